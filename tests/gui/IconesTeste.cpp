// Os ícones da janela vêm dos mesmos SVG que a página do xanto-web mostra: um recurso que faltasse
// deixaria a lista de arquivos sem ícone, sem erro nenhum.
#include "ui/Icones.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace xanto;
using namespace xanto::gui;

namespace {

struct CasoIcone {
    const char* nome;
    QPixmap (*desenho)(int);
    qreal x, y; // ponto no quadrado de 0 a 1, longe das bordas e dos traços brancos
    QColor cor;
};

bool parecida(QColor a, QColor b)
{
    return a.alpha() == 255 && std::abs(a.red() - b.red()) < 10 && std::abs(a.green() - b.green()) < 10 &&
           std::abs(a.blue() - b.blue()) < 10;
}

} // namespace

TEST(Icones, CadaEstadoTemASuaCorNoTamanhoPedido)
{
    const CasoIcone casos[] = {
        {"sucesso", [](int l) { return pixmapArquivo(IconeArquivo::Sucesso, l); }, 0.5, 0.3, QColor(0x2E, 0x9D, 0x3A)},
        {"com erros", [](int l) { return pixmapArquivo(IconeArquivo::ComErros, l); }, 0.5, 0.15, QColor(0xC6, 0x28, 0x28)},
        {"advertências", [](int l) { return pixmapArquivo(IconeArquivo::Advertencias, l); }, 0.3, 0.4, QColor(0xF5, 0x8A, 0x07)},
        {"sem registros", [](int l) { return pixmapArquivo(IconeArquivo::SemRegistros, l); }, 0.4, 0.5, QColor(Qt::white)},
        {"sendo preenchido", [](int l) { return pixmapArquivo(IconeArquivo::SendoPreenchido, l); }, 0.5, 0.8, QColor(0xE0, 0xA1, 0x00)},
        {"logotipo", [](int l) { return logotipo(l); }, 0.5, 0.08, QColor(0x0D, 0x47, 0xA1)},
    };
    for (const CasoIcone& c : casos) {
        for (int lado : {16, 64}) {
            const QImage img = c.desenho(lado).toImage();
            ASSERT_EQ(img.size(), QSize(lado, lado)) << c.nome;
            const QColor achada = img.pixelColor(int(c.x * lado), int(c.y * lado));
            EXPECT_TRUE(parecida(achada, c.cor)) << c.nome << " " << lado << "px: " << achada.name(QColor::HexArgb).toStdString();
            EXPECT_LT(img.pixelColor(0, lado - 1).alpha(), 255) << c.nome << ": o canto fica transparente";
        }
    }
}

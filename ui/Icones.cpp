#include "ui/Icones.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace xanto::gui {
namespace {

// Os desenhos são SVG de uma fonte só: a janela os pinta daqui e o xanto-web serve os mesmos arquivos à
// página, para o contador ver no navegador os ícones que conhece do programa.
QString arquivoIcone(IconeArquivo tipo)
{
    switch (tipo) {
    case IconeArquivo::ComErros:
        return QStringLiteral(":/icones/com-erros.svg");
    case IconeArquivo::Sucesso:
        return QStringLiteral(":/icones/sucesso.svg");
    case IconeArquivo::Advertencias:
        return QStringLiteral(":/icones/advertencias.svg");
    case IconeArquivo::SemRegistros:
        return QStringLiteral(":/icones/sem-registros.svg");
    case IconeArquivo::SendoPreenchido:
        return QStringLiteral(":/icones/sendo-preenchido.svg");
    }
    return QStringLiteral(":/icones/com-erros.svg");
}

QPixmap pintar(const QString& arquivo, int largura, int altura)
{
    QPixmap pm(largura, altura);
    pm.fill(Qt::transparent);
    QSvgRenderer svg(arquivo);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, largura, altura));
    return pm;
}

} // namespace

QPixmap pixmapArquivo(IconeArquivo tipo, int lado)
{
    return pintar(arquivoIcone(tipo), lado, lado);
}

QIcon iconeArquivo(IconeArquivo tipo)
{
    // Desenhados uma vez por tipo (só na thread da janela): a lista de arquivos troca o ícone de
    // cada linha durante a geração, e redesenhar a cada troca pesa numa sequência de arquivos.
    static QHash<int, QIcon> prontos;
    auto achado = prontos.constFind(int(tipo));
    if (achado != prontos.constEnd())
        return *achado;
    QIcon i;
    i.addPixmap(pixmapArquivo(tipo, 16));
    i.addPixmap(pixmapArquivo(tipo, 32));
    prontos.insert(int(tipo), i);
    return i;
}

QPixmap logotipo(int altura)
{
    return pintar(QStringLiteral(":/icones/logotipo.svg"), altura, altura);
}

QIcon iconePrograma()
{
    QIcon i;
    for (int t : {16, 32, 48, 64})
        i.addPixmap(logotipo(t));
    return i;
}

QLabel* rotuloTitulo(const QString& texto, qreal escala, const QString& cor)
{
    auto* titulo = new QLabel(texto);
    titulo->setObjectName(QStringLiteral("titulo"));
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * escala);
    titulo->setFont(f);
    if (!cor.isEmpty())
        titulo->setStyleSheet(QStringLiteral("color:%1;").arg(cor));
    return titulo;
}

} // namespace xanto::gui

#include "ui/Icones.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace xanto::gui {
namespace {

QPainterPath escudo(const QRectF& r)
{
    QPainterPath p;
    p.moveTo(r.center().x(), r.top());
    p.lineTo(r.right(), r.top() + r.height() * 0.18);
    p.cubicTo(r.right(), r.top() + r.height() * 0.65, r.center().x() + r.width() * 0.2, r.bottom() - r.height() * 0.08,
              r.center().x(), r.bottom());
    p.cubicTo(r.center().x() - r.width() * 0.2, r.bottom() - r.height() * 0.08, r.left(), r.top() + r.height() * 0.65, r.left(),
              r.top() + r.height() * 0.18);
    p.closeSubpath();
    return p;
}

} // namespace

QPixmap pixmapArquivo(IconeArquivo tipo, int lado)
{
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = lado;
    const QRectF r(s * 0.06, s * 0.06, s * 0.88, s * 0.88);
    QPen branca(Qt::white, s * 0.13, Qt::SolidLine, Qt::RoundCap);
    switch (tipo) {
    case IconeArquivo::ComErros: // círculo vermelho com um X branco
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC6, 0x28, 0x28));
        p.drawEllipse(r);
        p.setPen(branca);
        p.drawLine(QPointF(s * 0.33, s * 0.33), QPointF(s * 0.67, s * 0.67));
        p.drawLine(QPointF(s * 0.67, s * 0.33), QPointF(s * 0.33, s * 0.67));
        break;
    case IconeArquivo::Sucesso: // escudo verde com visto
    case IconeArquivo::Advertencias: { // escudo laranja com exclamação
        const bool ok = tipo == IconeArquivo::Sucesso;
        p.setPen(QPen(ok ? QColor(0x1B, 0x5E, 0x20) : QColor(0xB3, 0x5C, 0x00), s * 0.05));
        p.setBrush(ok ? QColor(0x2E, 0x9D, 0x3A) : QColor(0xF5, 0x8A, 0x07));
        p.drawPath(escudo(r));
        p.setPen(branca);
        if (ok) {
            QPainterPath v;
            v.moveTo(s * 0.3, s * 0.5);
            v.lineTo(s * 0.45, s * 0.65);
            v.lineTo(s * 0.7, s * 0.36);
            p.setBrush(Qt::NoBrush);
            p.drawPath(v);
        } else {
            p.drawLine(QPointF(s * 0.5, s * 0.26), QPointF(s * 0.5, s * 0.54));
            p.drawPoint(QPointF(s * 0.5, s * 0.72));
        }
        break;
    }
    case IconeArquivo::SemRegistros: { // folha em branco
        p.setPen(QPen(QColor(0x75, 0x75, 0x75), s * 0.06));
        p.setBrush(Qt::white);
        QPainterPath f;
        f.moveTo(s * 0.2, s * 0.08);
        f.lineTo(s * 0.62, s * 0.08);
        f.lineTo(s * 0.8, s * 0.26);
        f.lineTo(s * 0.8, s * 0.92);
        f.lineTo(s * 0.2, s * 0.92);
        f.closeSubpath();
        p.drawPath(f);
        p.drawLine(QPointF(s * 0.62, s * 0.08), QPointF(s * 0.62, s * 0.26));
        p.drawLine(QPointF(s * 0.62, s * 0.26), QPointF(s * 0.8, s * 0.26));
        break;
    }
    case IconeArquivo::SendoPreenchido: { // ampulheta
        p.setPen(QPen(QColor(0x4E, 0x34, 0x2E), s * 0.07));
        p.drawLine(QPointF(s * 0.22, s * 0.1), QPointF(s * 0.78, s * 0.1));
        p.drawLine(QPointF(s * 0.22, s * 0.9), QPointF(s * 0.78, s * 0.9));
        QPainterPath a;
        a.moveTo(s * 0.28, s * 0.12);
        a.lineTo(s * 0.72, s * 0.12);
        a.lineTo(s * 0.52, s * 0.5);
        a.lineTo(s * 0.72, s * 0.88);
        a.lineTo(s * 0.28, s * 0.88);
        a.lineTo(s * 0.48, s * 0.5);
        a.closeSubpath();
        p.setPen(QPen(QColor(0x4E, 0x34, 0x2E), s * 0.05));
        p.setBrush(QColor(0xFF, 0xF8, 0xE1));
        p.drawPath(a);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0xA1, 0x00));
        QPainterPath areia;
        areia.moveTo(s * 0.34, s * 0.86);
        areia.lineTo(s * 0.66, s * 0.86);
        areia.lineTo(s * 0.5, s * 0.62);
        areia.closeSubpath();
        p.drawPath(areia);
        break;
    }
    }
    return pm;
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
    const int largura = altura;
    QPixmap pm(largura, altura);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = altura;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0D, 0x47, 0xA1));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    p.setPen(QPen(QColor(0xFF, 0xC1, 0x07), s * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.28, s * 0.26), QPointF(s * 0.72, s * 0.74));
    p.setPen(QPen(Qt::white, s * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.72, s * 0.26), QPointF(s * 0.28, s * 0.74));
    return pm;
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

/*
 * Builds the printed validation log from DadosRelatorio and paints it onto a printer, a PDF or an
 * image. desenhar first turns the entries into blocks whose heights are known before painting. It
 * then splits the blocks into pages, and only after that paints each page's header, body and
 * footer, so the "Página: n/total" count is known from the first page on. The three public
 * painters differ only in the surface, its size and resolution, how a new page starts, and how
 * many pages get painted. dadosRelatorio gathers the client record, the logo and the print time
 * before any painting.
 */
#include "app/gui/RelLog.h"

#include "ui/Icones.h"
#include "util/Relogio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <functional>

namespace xanto::gui {
namespace {

// Um bloco do corpo do relatório: altura conhecida antes de pintar, para paginar.
struct Bloco {
    // Height in device units, used by the paginator; the painter has to stay inside it or it
    // overlaps the next block.
    qreal altura = 0;
    int entrada = 0; // índice da entrada que o bloco mostra (data/hora do cabeçalho)
    // Called with the rectangle the paginator assigned. The closures capture desenhar's locals by
    // reference, so they can only run inside desenhar.
    std::function<void(QPainter&, const QRectF&)> pintar;
};

QFont fonte(QPaintDevice* d, qreal pontos, bool negrito = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    Q_UNUSED(d);
    return f;
}

qreal alturaTexto(QPaintDevice* d, const QFont& f, const QString& texto, qreal largura)
{
    const QFontMetricsF fm(f, d);
    // The width is fixed and the height is effectively unbounded, so the text wraps only at the
    // width and the returned height is the wrapped height.
    return fm.boundingRect(QRectF(0, 0, largura, 1e9), Qt::TextWordWrap, texto).height();
}

} // namespace

DadosRelatorio dadosRelatorio(TDM& dm, const QList<EntradaLog>& entradas)
{
    DadosRelatorio d;
    d.entradas = entradas;
    // The client data is reopened so the header uses the current record and not one read earlier.
    dm.reabrirCliente();
    d.cliente = dm.cliente();
    try {
        auto cur = dm.Conexao().consultar(QStringLiteral("SELECT * FROM LOGO"));
        // Only the first row of LOGO is read. When the table is empty or the query throws, logo
        // stays empty and the header draws the program logo.
        if (cur.proximo())
            d.logo = cur.bytes(cur.indice(u"LOGO"));
    } catch (...) {
        // Sem logotipo o relatório sai mesmo assim.
    }
    d.impressao = Relogio::agora();
    return d;
}

namespace {

// Pinta o relatório em qualquer superfície paginada: `novaPagina` passa à próxima folha e
// `limite` diz quantas páginas pintar (0 = todas).
int desenhar(QPainter& p, QPaintDevice* impressora, qreal resolucao, const QSizeF& area, const std::function<void()>& novaPagina,
             const DadosRelatorio& dados, int limite)
{
    // Device units per millimetre. At 110 dpi one mm is about 4.33 units, so the 34 mm header is
    // about 147 units tall.
    const qreal mm = resolucao / 25.4;
    const QRectF pagina(QPointF(0, 0), area);
    const qreal largura = pagina.width();
    const qreal recuo = 4 * mm;

    const QFont fNome = fonte(impressora, 14, true);
    const QFont fNormal = fonte(impressora, 9);
    const QFont fTitulo = fonte(impressora, 12, true);
    const QFont fArquivo = fonte(impressora, 10, true);
    const QFont fRotulo = fonte(impressora, 9, true);
    const QFont fRodape = fonte(impressora, 8);

    const qreal altCabecalho = 34 * mm;
    const qreal altRodape = 10 * mm;
    // The body runs from 2 mm below the header line to 2 mm above the footer line.
    const qreal corpoTopo = altCabecalho + 2 * mm;
    const qreal corpoFim = pagina.height() - altRodape - 2 * mm;

    QImage logo;
    if (!dados.logo.isEmpty())
        logo.loadFromData(dados.logo);

    // Monta os blocos: uma faixa por arquivo, uma linha por registro, problema e solução por descrição.
    QList<Bloco> blocos;
    const QList<EntradaLog>& es = dados.entradas;
    for (int i = 0; i < es.size(); ++i) {
        const EntradaLog& e = es[i];
        // Groups come only from neighbouring entries, so the entries must arrive sorted by file,
        // record and description. Example: (A, 5, x), (A, 5, y), (B, 5, y) give band A, record 5,
        // x, y, then band B, record 5, y. A new file always reopens the record and the
        // description, even when their values repeat.
        const bool novoArquivo = i == 0 || es[i - 1].ARQUIVO != e.ARQUIVO;
        const bool novoRegistro = novoArquivo || es[i - 1].REGISTRO != e.REGISTRO;
        const bool novaDescricao = novoRegistro || es[i - 1].DESCRICAO != e.DESCRICAO;
        if (novoArquivo) {
            blocos.append({9 * mm, i, [&, i](QPainter& pp, const QRectF& r) {
                               const QRectF faixa = r.adjusted(0, 1.5 * mm, 0, -1 * mm);
                               pp.setPen(QPen(Qt::black, 0.3 * mm));
                               pp.setBrush(QColor(0xE3, 0xEB, 0xF6));
                               pp.drawRect(faixa);
                               pp.setFont(fArquivo);
                               pp.drawText(faixa.adjusted(2 * mm, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                           QStringLiteral("Arquivo: ") + es[i].ARQUIVO);
                           }});
        }
        if (novoRegistro) {
            blocos.append({7 * mm, i, [&, i](QPainter& pp, const QRectF& r) {
                               pp.setPen(QPen(Qt::gray, 0.2 * mm));
                               pp.drawLine(QPointF(r.left(), r.top() + 1 * mm), QPointF(r.right(), r.top() + 1 * mm));
                               pp.setPen(Qt::black);
                               pp.setFont(fRotulo);
                               pp.drawText(QRectF(r.left() + recuo, r.top() + 1.5 * mm, 30 * mm, 5 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                                           QStringLiteral("Registro:"));
                               pp.setFont(fNormal);
                               pp.drawText(QRectF(r.left() + recuo + 22 * mm, r.top() + 1.5 * mm, 60 * mm, 5 * mm),
                                           Qt::AlignLeft | Qt::AlignVCenter, QString::number(es[i].REGISTRO));
                           }});
        }
        if (novaDescricao) {
            const qreal rotulo = 22 * mm;
            // The text column starts after the label and ends one indent before the right edge.
            // Heights are measured at this width so the painted wrap matches the height used for
            // paging.
            const qreal larguraTexto = largura - 2 * recuo - rotulo;
            const qreal hProb = std::max<qreal>(5 * mm, alturaTexto(impressora, fNormal, e.DESCRICAO, larguraTexto));
            const qreal hSol = std::max<qreal>(5 * mm, alturaTexto(impressora, fNormal, e.RESOLVER, larguraTexto));
            // The drawing uses hProb + hSol + 3 mm and leaves 1 mm below the solution. Example:
            // two one-line texts give 5 + 5 + 4 = 14 mm.
            const qreal total = hProb + hSol + 4 * mm;
            blocos.append({total, i, [&, i, hProb, hSol, rotulo, larguraTexto](QPainter& pp, const QRectF& r) {
                               qreal y = r.top() + 1 * mm;
                               const qreal x = r.left() + recuo;
                               pp.setPen(Qt::black);
                               pp.setFont(fRotulo);
                               pp.drawText(QRectF(x, y, rotulo, 5 * mm), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Problema:"));
                               pp.setFont(fNormal);
                               pp.drawText(QRectF(x + rotulo, y, larguraTexto, hProb), Qt::TextWordWrap | Qt::AlignTop, es[i].DESCRICAO);
                               y += hProb + 1 * mm;
                               pp.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 0.15 * mm));
                               pp.drawLine(QPointF(x + rotulo, y), QPointF(r.right() - recuo, y));
                               y += 1 * mm;
                               pp.setPen(Qt::black);
                               pp.setFont(fRotulo);
                               pp.drawText(QRectF(x, y, rotulo, 5 * mm), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Solução:"));
                               pp.setFont(fNormal);
                               pp.drawText(QRectF(x + rotulo, y, larguraTexto, hSol), Qt::TextWordWrap | Qt::AlignTop, es[i].RESOLVER);
                           }});
        }
    }

    // Paginação: cada página leva os blocos que cabem; um bloco maior que a página vai sozinho.
    QList<QList<int>> paginas;
    // The first page exists even with no blocks, so an empty log still prints one page with a
    // header, a footer and a blank generation date.
    paginas.append(QList<int>());
    qreal y = corpoTopo;
    for (int b = 0; b < blocos.size(); ++b) {
        // A block that does not fit starts a new page unless the current page is still empty. A
        // block taller than the body therefore goes alone on its page and runs past corpoFim.
        if (y + blocos[b].altura > corpoFim && !paginas.last().isEmpty()) {
            paginas.append(QList<int>());
            y = corpoTopo;
        }
        paginas.last().append(b);
        y += blocos[b].altura;
    }

    const int total = int(paginas.size());
    // limite caps the pages that get painted but not total. A one-page preview of a three-page
    // report still says "Página: 1/3".
    for (int n = 0; n < total && (limite == 0 || n < limite); ++n) {
        // The first page is already open on the painter; each later page needs novaPagina first.
        if (n > 0)
            novaPagina();
        // Cabeçalho.
        const qreal ladoLogo = 22 * mm;
        // A logo stored in the database takes priority. When it is missing or its bytes don't
        // decode, the program logo is drawn instead.
        if (!logo.isNull())
            p.drawImage(QRectF(0, 0, ladoLogo, ladoLogo), logo);
        else
            p.drawPixmap(QRectF(0, 0, ladoLogo, ladoLogo), logotipo(256), QRectF(0, 0, 256, 256));
        const qreal xTexto = ladoLogo + 4 * mm;
        p.setPen(Qt::black);
        // O nome da entidade cabe inteiro: a fonte diminui quando ele é longo.
        const qreal larguraNome = largura - xTexto - 30 * mm;
        QFont fNomeAjustado = fNome;
        // The font shrinks in 0.5 pt steps and stops at 8 pt; starting from 14 pt, that is at most
        // 12 steps.
        while (fNomeAjustado.pointSizeF() > 8 && QFontMetricsF(fNomeAjustado, impressora).horizontalAdvance(dados.cliente.clnt1) > larguraNome)
            fNomeAjustado.setPointSizeF(fNomeAjustado.pointSizeF() - 0.5);
        p.setFont(fNomeAjustado);
        p.drawText(QRectF(xTexto, 0, larguraNome, 8 * mm), Qt::AlignLeft | Qt::AlignVCenter, dados.cliente.clnt1);
        p.setFont(fNormal);
        p.drawText(QRectF(xTexto, 8 * mm, largura - xTexto, 5 * mm), Qt::AlignLeft | Qt::AlignVCenter, dados.cliente.endere);
        p.drawText(QRectF(xTexto, 13 * mm, largura - xTexto, 5 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("CNPJ: ") + dados.cliente.cgc);
        // A folha solta na mesa diz de que remessa é: entidade e mês de referência.
        if (!dados.remessa.isEmpty())
            p.drawText(QRectF(xTexto, 18 * mm, largura - xTexto, 5 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(fNormal, impressora).elidedText(dados.remessa, Qt::ElideRight, largura - xTexto));
        p.drawText(QRectF(largura - 30 * mm, 0, 30 * mm, 6 * mm), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página: %1/%2").arg(n + 1).arg(total));
        p.setFont(fTitulo);
        p.drawText(QRectF(0, 23 * mm, largura, 5.5 * mm), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"));
        QString quando;
        if (!paginas[n].isEmpty()) {
            // The generation date and time are those of the first entry on this page, so pages of
            // a merged log can show different times.
            const EntradaLog& e = es[blocos[paginas[n].first()].entrada];
            quando = e.DATA.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + e.HORA.toString(QStringLiteral("hh:mm:ss"));
        }
        p.drawText(QRectF(0, 28.5 * mm, largura, 5.5 * mm), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("DATA/HORA DA GERAÇÃO: ") + quando);
        p.setPen(QPen(Qt::black, 0.4 * mm));
        p.drawLine(QPointF(0, altCabecalho), QPointF(largura, altCabecalho));

        // Corpo.
        qreal yy = corpoTopo;
        for (int b : paginas[n]) {
            // Each block paints into the slot the paginator gave it, at its own height, stacked
            // down from corpoTopo.
            blocos[b].pintar(p, QRectF(0, yy, largura, blocos[b].altura));
            yy += blocos[b].altura;
        }

        // Rodapé.
        const qreal topoRodape = pagina.height() - altRodape;
        p.setPen(QPen(Qt::black, 0.3 * mm));
        p.drawLine(QPointF(0, topoRodape), QPointF(largura, topoRodape));
        p.drawPixmap(QRectF(0, topoRodape + 1.5 * mm, 7 * mm, 7 * mm), logotipo(64), QRectF(0, 0, 64, 64));
        p.setFont(fRodape);
        p.drawText(QRectF(9 * mm, topoRodape + 1.5 * mm, 90 * mm, 7 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Xanto - Gerador E-Contas TCE-AM"));
        p.drawText(QRectF(largura - 80 * mm, topoRodape + 1.5 * mm, 80 * mm, 7 * mm), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Data: %1   Hora: %2")
                       .arg(dados.impressao.date().toString(QStringLiteral("dd/MM/yyyy")),
                            dados.impressao.time().toString(QStringLiteral("hh:mm:ss"))));
    }
    // Returns the full page count even when limite stopped painting early.
    return total;
}

} // namespace

int desenharRelLog(QPrinter* impressora, const DadosRelatorio& dados)
{
    QPainter p;
    // A printer that cannot start painting yields 0 pages.
    if (!p.begin(impressora))
        return 0;
    const qreal res = impressora->resolution();
    // paintRectPixels is the page minus the margins at the printer's resolution, so 0,0 is the
    // top-left corner inside the margins.
    const int n = desenhar(p, impressora, res, impressora->pageLayout().paintRectPixels(int(res)).size(),
                           [impressora] { impressora->newPage(); }, dados, 0);
    p.end();
    return n;
}

QImage primeiraPaginaRelLog(const DadosRelatorio& dados, int dpi)
{
    const qreal mm = dpi / 25.4;
    // A4 at the given dpi; at 110 dpi this is 909 by 1286 pixels.
    QImage img(qRound(210 * mm), qRound(297 * mm), QImage::Format_RGB32);
    // 110 dpi is about 4331 dots per metre. Setting it makes point sizes give the same pixel sizes
    // as on a printer of that resolution.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // These are the same 6.35 mm margins as the PDF. They are applied by moving the origin, so
    // desenhar sees the same inner area.
    const qreal margem = 6.35 * mm;
    p.translate(margem, margem);
    // A no-op new page and a limit of 1 paint only the first page onto the single image.
    desenhar(p, &img, dpi, QSizeF(img.width() - 2 * margem, img.height() - 2 * margem), [] {}, dados, 1);
    return img;
}

int gravarRelLogPdf(const QString& caminho, const DadosRelatorio& dados)
{
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(caminho);
    impressora.setPageSize(QPageSize(QPageSize::A4));
    impressora.setPageOrientation(QPageLayout::Portrait);
    // These margins match the ones primeiraPaginaRelLog applies, so the image and the PDF lay out
    // the same way.
    impressora.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    return desenharRelLog(&impressora, dados);
}

} // namespace xanto::gui

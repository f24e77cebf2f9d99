/*
 * Helpers that read a generation's folder on each call; none of them keeps state. They resolve an
 * entity's folder from the stored state, check REM file names, return one page of a file's lines
 * split into layout fields together with the conformance findings for those lines, and pack the
 * folder into a ZIP with libzip.
 */
#include "Remessa.h"

#include "config/Caminhos.h"
#include "engine/Conferencia.h"
#include "engine/Leiaute.h"
#include "engine/Lote.h"
#include "engine/Manifesto.h"
#include "util/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <zip.h>

namespace xanto::web {

QString pastaEntidade(const QJsonObject& estado, const QString& pastaGeracao, const QString& entidade)
{
    const bool lote = estado.value(QStringLiteral("lote")).toBool();
    // With no entity given, a single run answers with its own folder, and a batch answers with
    // nothing.
    if (entidade.isEmpty())
        return lote ? QString() : pastaGeracao;
    const QString codigo = normalizarEntidade(entidade);
    if (codigo.isEmpty())
        return {};
    // The entity must be listed in the state, compared by "codigo" after normalizarEntidade(). A
    // batch answers with that entity's subfolder; a single run answers with the generation folder.
    for (const QJsonValue v : estado.value(QStringLiteral("entidades")).toArray()) {
        if (v.toObject().value(QStringLiteral("codigo")).toString() == codigo)
            return lote ? juntar(pastaGeracao, xanto::pastaEntidade(codigo)) : pastaGeracao;
    }
    return {};
}

bool nomeRemValido(const QString& nome)
{
    // The name is 1 to 64 lowercase letters, digits or underscores, followed by ".rem" and
    // optionally ".parcial". No slash or extra dot can appear, so the name always refers to a file
    // directly inside the folder.
    static const QRegularExpression forma(QStringLiteral("^[a-z0-9_]{1,64}\\.rem(\\.parcial)?$"));
    return forma.match(nome).hasMatch();
}

QJsonObject linhasArquivo(const QString& pasta, const QString& nome, int inicio, int quantidade)
{
    const QString caminho = juntar(pasta, nome);
    QString base = nome;
    // The layout is looked up by the final name, so a partial file is shown with the layout of the
    // finished file.
    if (base.endsWith(SufixoParcial))
        base.chop(SufixoParcial.size());
    const Leiaute* leiaute = leiautePorArquivo(base);
    QJsonArray campos;
    QList<int> posicoes;
    if (leiaute) {
        // The layout positions are 1-based, hence the "posicoes[i] - 1" when the fields are cut.
        posicoes = leiaute->posicoes();
        for (qsizetype i = 0; i < leiaute->campos.size(); ++i) {
            const CampoLeiaute& c = leiaute->campos[i];
            campos.append(QJsonObject{{QStringLiteral("nome"), c.nome},
                                      {QStringLiteral("tipo"), c.tipo},
                                      {QStringLiteral("inicio"), posicoes.value(i)},
                                      {QStringLiteral("largura"), c.largura}});
        }
    }
    QFile f(caminho);
    QJsonArray linhas;
    int total = 0;
    // Every line is read so that "total" counts the whole file, but only the lines in the window
    // are decoded. A missing file gives total 0 and no lines.
    if (f.open(QIODevice::ReadOnly)) {
        while (!f.atEnd()) {
            QByteArray bruta = f.readLine();
            ++total;
            if (total <= inicio || total > inicio + quantidade)
                continue;
            // The LF is stripped and then the CR, so both LF and CRLF line ends are handled.
            if (bruta.endsWith('\n'))
                bruta.chop(1);
            if (bruta.endsWith('\r'))
                bruta.chop(1);
            const QString texto = Win1252::decodificar(bruta);
            QJsonArray valores;
            if (leiaute) {
                for (qsizetype i = 0; i < leiaute->campos.size(); ++i)
                    valores.append(texto.mid(posicoes[i] - 1, leiaute->campos[i].largura));
            } else {
                // Without a known layout, each line comes back as a single value and "campos" is
                // empty.
                valores.append(texto);
            }
            linhas.append(QJsonObject{{QStringLiteral("numero"), total}, {QStringLiteral("valores"), valores}});
        }
    }
    std::optional<ManifestoRemessa> manifesto;
    try {
        // Any failure to read the manifest counts as no manifest, and the conformance check runs
        // without it.
        manifesto = ManifestoRemessa::ler(juntar(pasta, ManifestoRemessa::NomeArquivo));
    } catch (...) {
    }
    QJsonArray achados;
    for (const Achado& a : conferirLeiaute(caminho, manifesto ? &*manifesto : nullptr)) {
        if (a.linha != 0 && (a.linha <= inicio || a.linha > inicio + quantidade))
            continue;
        achados.append(QJsonObject{{QStringLiteral("linha"), a.linha},
                                   {QStringLiteral("campo"), a.campo},
                                   {QStringLiteral("posicao"), a.posicao},
                                   {QStringLiteral("gravidade"), textoGravidade(a.gravidade)},
                                   {QStringLiteral("descricao"), a.descricao}});
    }
    return {{QStringLiteral("arquivo"), nome},
            {QStringLiteral("total"), total},
            {QStringLiteral("inicio"), inicio},
            {QStringLiteral("campos"), campos},
            {QStringLiteral("linhas"), linhas},
            {QStringLiteral("achados"), achados}};
}

namespace {

bool vaiNoZip(const QString& nome)
{
    // ".parcial" files do not end in ".rem", so only finished REM files are packed.
    return nome.endsWith(QLatin1String(".rem")) || nome == ManifestoRemessa::NomeArquivo || nome == LogValidacao::NomeArquivo ||
           nome == ResultadoLote::NomeResumo;
}

} // namespace

QString gravarZip(const QString& pastaGeracao, const QString& destino)
{
    int erro = 0;
    // ZIP_TRUNCATE replaces any existing archive at the destination.
    zip_t* z = zip_open(QFile::encodeName(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return QStringLiteral("O ZIP não pôde ser criado (erro %1 da libzip).").arg(erro);
    auto adicionar = [&](const QString& caminho, const QString& nomeNoZip) -> bool {
        zip_source_t* fonte = zip_source_file(z, QFile::encodeName(caminho).constData(), 0, -1);
        if (!fonte)
            return false;
        // When adding fails, the source still belongs to the caller and must be freed here. When
        // adding succeeds, the archive owns it.
        if (zip_file_add(z, nomeNoZip.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(fonte);
            return false;
        }
        return true;
    };
    const QDir raiz(pastaGeracao);
    bool ok = true;
    for (const QFileInfo& fi : raiz.entryInfoList(QDir::Files, QDir::Name))
        if (vaiNoZip(fi.fileName()))
            ok = ok && adicionar(fi.absoluteFilePath(), fi.fileName());
    // Only subfolders named "entidade-" plus 3 to 9 digits are packed, one level deep, under their
    // own folder name.
    static const QRegularExpression subpasta(QStringLiteral("^entidade-[0-9]{3,9}$"));
    for (const QFileInfo& d : raiz.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!subpasta.match(d.fileName()).hasMatch())
            continue;
        for (const QFileInfo& fi : QDir(d.absoluteFilePath()).entryInfoList(QDir::Files, QDir::Name))
            if (vaiNoZip(fi.fileName()))
                ok = ok && adicionar(fi.absoluteFilePath(), d.fileName() + QLatin1Char('/') + fi.fileName());
    }
    if (!ok) {
        const QString problema = QString::fromUtf8(zip_strerror(z));
        // Discarding throws away everything that was added, so a failed build leaves no archive
        // behind.
        zip_discard(z);
        return QStringLiteral("O ZIP não pôde ser montado: %1").arg(problema);
    }
    // The files are read and written at close time, so failures to read them show up here.
    if (zip_close(z) != 0) {
        const QString problema = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return QStringLiteral("O ZIP não pôde ser gravado: %1").arg(problema);
    }
    return {};
}

} // namespace xanto::web

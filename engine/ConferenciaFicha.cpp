/*
 * Lists a remessa folder, reads its REMESSA.json and checks the folder against it. listar keeps
 * only the names that look like remessa files (.rem, .rem with the partial suffix, and the
 * manifest itself), and moves any that are not regular files of this folder into recusados.
 * lerManifesto finds and parses the manifest, turning a missing or unreadable one into findings.
 * conferirManifesto then compares outcome, groups, per-file state, presence and SHA-256, and flags
 * listed files the manifest does not know. motivoRecusa is shared by all three, so a refused file
 * is reported once by listar and afterwards skipped rather than opened.
 */
#include "engine/ConferenciaInterna.h"

#include "config/Caminhos.h"
#include "engine/Contexto.h"
#include "util/Erros.h"
#include "util/Funcoes.h"

#include <QDir>
#include <QFileInfo>

namespace xanto::conferencia {

namespace {

// Só um arquivo comum que está na própria pasta é lido. Um link para um dispositivo (/dev/zero não
// acaba nunca), uma FIFO (a leitura espera para sempre) ou um link para fora da pasta (o conteúdo
// de outro arquivo iria para o relatório) são apontados, e o conteúdo não é lido.
QString motivoRecusa(const QString& pasta, const QString& caminho)
{
    // isSymLink looks at the entry itself, so a link is judged by where it points and not by what
    // the link file is.
    const QFileInfo info(caminho);
    if (info.isSymLink()) {
        // canonicalFilePath resolves every link and comes back empty when the target does not
        // exist, which is how a dangling link is told apart.
        const QString alvo = info.canonicalFilePath();
        // The folder is resolved too, so both sides are compared as real paths even when the
        // folder was given through a link.
        const QString dentro = QFileInfo(pasta).canonicalFilePath();
        if (alvo.isEmpty())
            return QStringLiteral("é um link para um arquivo que não existe");
        // Only the target's own directory is compared, so a link into a subfolder also counts as
        // outside; a folder that cannot be resolved refuses every link.
        if (dentro.isEmpty() || QFileInfo(alvo).absolutePath() != dentro)
            return QStringLiteral("é um link para fora da pasta da remessa");
        // A link to a regular file in the same folder is accepted; a link there to a directory,
        // device or FIFO is still refused.
        return QFileInfo(alvo).isFile() ? QString() : QStringLiteral("é um link para algo que não é um arquivo comum");
    }
    if (info.isDir())
        return QStringLiteral("é uma pasta");
    // Reached only by entries that are neither links nor directories, so anything that is not a
    // regular file lands here.
    if (!info.isFile())
        return QStringLiteral("não é um arquivo comum (dispositivo, FIFO ou soquete)");
    return {};
}

// The refusal is an Erro of Origem::Remessa under the name as it appears in the listing, with the
// reason embedded in the message.
Achado achadoRecusa(const QString& nome, const QString& motivo)
{
    return {Gravidade::Erro, Origem::Remessa, nome, 0, {}, 0, {},
            QStringLiteral("O arquivo não foi lido: %1. Ponha na pasta o arquivo gerado, e não um atalho.").arg(motivo)};
}

} // namespace

// Returns nullopt with erro filled only when the folder is missing or unreadable; an empty folder
// still gives an empty Pasta.
std::optional<Pasta> listar(const QString& pasta, QString& erro)
{
    const QFileInfo info(pasta);
    if (!info.exists()) {
        erro = QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(pasta));
        return std::nullopt;
    }
    if (!info.isDir() || !info.isReadable()) {
        erro = QStringLiteral("%1 não é uma pasta que possa ser lida.").arg(QDir::toNativeSeparators(pasta));
        return std::nullopt;
    }
    QDir d(pasta);
    Pasta p;
    // System and Hidden make devices, FIFOs, sockets, broken links and dot-files show up so they
    // can be refused instead of silently skipped; sorting by name keeps the finding order stable.
    for (const QString& n : d.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const bool rem = n.endsWith(QStringLiteral(".rem"), Qt::CaseInsensitive);
        const bool parcial = n.endsWith(QStringLiteral(".rem") + SufixoParcial, Qt::CaseInsensitive);
        // A manifest that passes the refusal check goes into neither list: it is read separately
        // by lerManifesto.
        const bool ficha = n.compare(ManifestoRemessa::NomeArquivo, Qt::CaseInsensitive) == 0;
        if (!rem && !parcial && !ficha)
            continue;
        // Every candidate, manifest included, is tested before anything is read from it.
        const QString motivo = motivoRecusa(pasta, juntar(pasta, n));
        if (!motivo.isEmpty())
            p.recusados.append(achadoRecusa(n, motivo));
        else if (rem)
            p.rem.append(n);
        else if (parcial)
            p.parciais.append(n);
    }
    return p;
}

std::optional<ManifestoRemessa> lerManifesto(const QString& pasta, QList<Achado>* achados)
{
    // An empty path means the manifest was not found in the folder.
    const QString caminho = acharArquivo(pasta, ManifestoRemessa::NomeArquivo);
    if (caminho.isEmpty()) {
        if (achados)
            achados->append({Gravidade::Advertencia, Origem::Remessa, {}, 0, {}, 0, {},
                             QStringLiteral("A pasta não tem o REMESSA.json: não há como saber se os arquivos são os que o Xanto gerou, "
                                            "de que entidade e mês são, nem como a geração terminou. Gere a remessa de novo.")});
        return std::nullopt;
    }
    // A ficha recusada (link, FIFO) já foi apontada na listagem da pasta.
    if (!motivoRecusa(pasta, caminho).isEmpty())
        return std::nullopt;
    try {
        // ManifestoRemessa::ler reports failure by throwing Erro, whose message becomes the
        // finding under the manifest's name.
        return ManifestoRemessa::ler(caminho);
    } catch (const Erro& e) {
        if (achados)
            achados->append({Gravidade::Erro, Origem::Remessa, ManifestoRemessa::NomeArquivo, 0, {}, 0, {}, e.mensagem()});
        return std::nullopt;
    }
}

// resumos: o que cada arquivo da pasta tem, pelo nome em disco minúsculo.
void conferirManifesto(const ManifestoRemessa& m, const QString& pasta, const Pasta& conteudo, const QHash<QString, ResumoArquivo>& resumos,
                       QList<Achado>& achados)
{
    // Como a geração terminou.
    if (!m.limpa()) {
        // Only the two milder outcomes give an Advertencia; any other unclean outcome is an Erro.
        const bool grave = m.desfecho != QLatin1String("advertencias") && m.desfecho != QLatin1String("sem_trava");
        achados.append({grave ? Gravidade::Erro : Gravidade::Advertencia, Origem::Remessa, {}, 0, {}, 0, {},
                        QStringLiteral("A geração não terminou limpa (%1): %2").arg(m.desfecho, m.mensagem)});
    }
    // Um ensaio é uma remessa de conferência: os arquivos valem, mas o mês não foi fechado.
    if (m.ensaio)
        achados.append({Gravidade::Nota, Origem::Remessa, {}, 0, {}, 0, {},
                        QStringLiteral("Ensaio: o diário não foi travado. Para fechar o mês, gere a remessa de novo sem o ensaio.")});
    // A remessa do mês leva os quatro grupos; um grupo desmarcado na geração falta ao tribunal.
    // Ficha sem a lista de grupos (de uma versão antiga): nada a dizer.
    if (!m.grupos.isEmpty()) {
        QStringList fora;
        // The four groups are fixed here, so a group missing from m.grupos is named once in the
        // order of this list.
        for (const QString& g : {Grupo::Orcamento, Grupo::Contabeis, Grupo::Execucao, Grupo::Juridicos})
            if (!m.grupos.contains(g))
                fora.append(g);
        if (!fora.isEmpty())
            achados.append({Gravidade::Advertencia, Origem::Remessa, {}, 0, {}, 0, {},
                            QStringLiteral("Grupo(s) fora desta geração: %1. A remessa do mês vai com os quatro grupos: gere os que "
                                           "faltam antes de enviar.")
                                .arg(fora.join(QStringLiteral(", ")))});
    }
    // Names are stored lowercase so the final loop matches the listing without regard to case.
    QSet<QString> naFicha;
    for (const ArquivoManifesto& a : m.arquivos) {
        naFicha.insert(a.nomeEmDisco.toLower());
        // Incomplete states are reported under nomeEmDisco, while the two log states use
        // a.arquivo.
        switch (a.estado) {
        case EstadoArquivo::Parado:
        case EstadoArquivo::NaoGerado:
            achados.append({Gravidade::Erro, Origem::Remessa, a.nomeEmDisco, 0, {}, 0, {},
                            QStringLiteral("Arquivo incompleto (%1): não pode ser enviado. Gere a remessa de novo.").arg(textoEstado(a.estado))});
            break;
        case EstadoArquivo::GeradoComErros:
            achados.append({Gravidade::Erro, Origem::Remessa, a.arquivo, 0, {}, 0, {},
                            QStringLiteral("A geração registrou %1 erro(s) deste arquivo no log de validação.").arg(a.errosLog)});
            break;
        case EstadoArquivo::GeradoComAdvertencias:
            achados.append({Gravidade::Advertencia, Origem::Remessa, a.arquivo, 0, {}, 0, {},
                            QStringLiteral("A geração registrou %1 advertência(s) deste arquivo no log de validação.").arg(a.advertenciasLog)});
            break;
        default:
            break;
        }
        // Presence is checked for every entry whatever its state, so an incomplete file that is
        // also missing gives two findings.
        const QString caminho = acharArquivo(pasta, a.nomeEmDisco);
        if (caminho.isEmpty()) {
            achados.append({Gravidade::Erro, Origem::Remessa, a.nomeEmDisco, 0, {}, 0, {},
                            QStringLiteral("O arquivo consta do REMESSA.json mas não está na pasta.")});
            continue;
        }
        const QString nome = QFileInfo(caminho).fileName().toLower();
        // A file with no summary is tested for refusal before resumirArquivo opens it, so a link
        // or FIFO is never read here.
        if (!resumos.contains(nome) && !motivoRecusa(pasta, caminho).isEmpty())
            continue; // apontado na listagem, e não lido
        const ResumoArquivo r = resumos.contains(nome) ? resumos.value(nome) : resumirArquivo(caminho, nullptr);
        // The hash is compared only when the file was actually read; an unread file gives no
        // tampering finding.
        if (r.lido && r.sha256 != a.sha256)
            achados.append({Gravidade::Erro, Origem::Remessa, a.nomeEmDisco, 0, {}, 0, {},
                            QStringLiteral("O arquivo foi alterado depois da geração: o SHA-256 não é o do REMESSA.json (na geração %1 "
                                           "linha(s) e %2 bytes; agora %3 linha(s) e %4 bytes).")
                                .arg(a.linhas)
                                .arg(a.bytes)
                                .arg(r.linhas)
                                .arg(r.bytes)});
    }
    // Only the .rem and partial files from the listing are checked; refused names and the manifest
    // itself are not in these lists.
    for (const QString& n : conteudo.rem + conteudo.parciais)
        if (!naFicha.contains(n.toLower()))
            achados.append({Gravidade::Erro, Origem::Remessa, n, 0, {}, 0, {},
                            QStringLiteral("O arquivo não é desta geração (não consta do REMESSA.json): tire-o da pasta antes de enviar.")});
}

} // namespace xanto::conferencia

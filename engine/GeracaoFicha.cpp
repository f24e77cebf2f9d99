// A ficha da remessa (REMESSA.json) que cada execução deixa na pasta: o pedido, cada arquivo com
// a situação em que ficou, relido do disco, e o desfecho.
#include "engine/Geracao.h"

#include "db/ModuloDados.h"
#include "util/Relogio.h"

#include <QFileInfo>

namespace xanto {

void Geracao::iniciarManifesto(const OpcoesGeracao& opcoes, const QStringList& escolhidos)
{
    m_fechados.clear();
    m_manifesto = ManifestoRemessa();
    m_manifesto.versaoPrograma = GetBuildInfo();
    m_manifesto.exercicio = ctx.Mexer;
    m_manifesto.entidade = ctx.EMPRESA.rightJustified(3, QLatin1Char('0'));
    m_manifesto.mes = ctx.mesNumero();
    // Usuário e senha ficam de fora. Na janela, a geração roda noutra thread com os parâmetros
    // copiados na partida: o módulo de dados não é tocado daqui.
    m_manifesto.banco = opcoes.conexao ? opcoes.conexao->banco : m_dm.Conexao().parametros().banco;
    m_manifesto.inicio = Relogio::agora();
    m_manifesto.ensaio = opcoes.ensaio;
    const bool marcados[] = {opcoes.grupos.orcamento, opcoes.grupos.contabil, opcoes.grupos.execucao, opcoes.grupos.juridico};
    const QString grupos[] = {Grupo::Orcamento, Grupo::Contabeis, Grupo::Execucao, Grupo::Juridicos};
    for (int i = 0; i < 4; ++i)
        if (marcados[i])
            m_manifesto.grupos.append(grupos[i]);
    m_manifesto.arquivosEscolhidos = escolhidos;
}

QString Geracao::gravarManifesto(const QString& desfecho, const QString& mensagem, const QString& trava)
{
    m_manifesto.fim = Relogio::agora();
    m_manifesto.desfecho = desfecho;
    // As mensagens das caixas separam as linhas com CR; na ficha vão numa linha só.
    m_manifesto.mensagem = mensagem.simplified();
    m_manifesto.trava = trava.simplified();
    m_manifesto.arquivos.clear();
    for (const StatusArquivo& s : m_fechados) {
        ArquivoManifesto a;
        a.arquivo = s.arquivo;
        a.grupo = s.grupo;
        a.nomeEmDisco = QFileInfo(s.caminho).fileName();
        a.estado = s.estado;
        a.status = s.status;
        // Lido de novo do disco: a ficha diz o que ficou na pasta, byte por byte.
        const ResumoArquivo r = resumirArquivo(s.caminho, leiautePorArquivo(s.arquivo));
        a.linhas = r.lido ? r.linhas : s.linhas;
        a.bytes = r.lido ? r.bytes : s.bytes;
        a.sha256 = r.sha256;
        a.somas = r.somas;
        for (const EntradaLog& e : m_log.entradas()) {
            if (e.ARQUIVO.compare(s.arquivo, Qt::CaseInsensitive) != 0)
                continue;
            if (e.STATUS == QLatin1String("ERRO"))
                ++a.errosLog;
            else
                ++a.advertenciasLog;
        }
        m_manifesto.arquivos.append(a);
    }
    try {
        m_manifesto.gravar(m_destino);
    } catch (const Erro& e) {
        return e.mensagem();
    }
    return {};
}

} // namespace xanto

#pragma once
// Uma instalação completa do sistema contábil numa pasta temporária, para os testes do motor e dos
// arquivos REM: pasta do programa com ZORP.INI, base do exercício (cópia do modelo com o esquema),
// TABDEF com TCE_PCASP.FDB e AM_RECEITAS_2015.xml, e uma pasta de destino para os arquivos.
#include "apoio/BasesTeste.h"
#include "db/ModuloDados.h"
#include "engine/Geracao.h"

#include <QTemporaryDir>

#include <memory>

namespace xanto::teste {

// Guarda tudo o que a geração conta à frente.
class ObservadorGravador : public ObservadorGeracao {
public:
    QStringList criados;
    QList<StatusArquivo> fechados;
    QStringList sqls;
    std::function<void()> aoCriar; // chamada a cada arquivo criado (para testar a parada)
    void arquivoCriado(const QString& arquivo, const QString&) override
    {
        criados.append(arquivo);
        if (aoCriar)
            aoCriar();
    }
    void arquivoFechado(const StatusArquivo& s) override { fechados.append(s); }
    void sqlExecutado(const QString&, const QString& sql) override { sqls.append(sql); }
};

// Quem responde pelos construtores numa geração de teste: só os do mapa (nome sem extensão).
std::function<FuncaoConstrutor(const QString&)> busca(QHash<QString, FuncaoConstrutor> mapa);
// LIQUIDACAO.REM de uma consulta sem linhas: um arquivo "sem registros".
void construtorVazio(Geracao& g);

enum class Acesso { Embutido, Servidor };

class Instalacao {
public:
    // Ano do exercício; scripts extras (relativos a fixtures/) aplicados ao modelo. Com
    // Acesso::Servidor a instalação fica na pasta do servidor de teste e o ZORP.INI aponta para
    // ele: o programa conecta pelo TCP (o teste precisa do XANTO_EXIGE_SERVIDOR antes).
    explicit Instalacao(const QString& ano = QStringLiteral("2016"), const QStringList& scriptsExtras = {},
                        Acesso acesso = Acesso::Embutido);
    ~Instalacao();

    QString pastaPrograma() const { return m_programa; }
    QString destino() const { return m_destino; }
    QString bancoExercicio() const { return m_banco; }
    QString pastaTabdef() const { return m_tabdef; }

    // Conexão direta com a base do exercício, para preparar os dados do teste (pelo servidor,
    // quando a instalação é de servidor).
    db::Conexao& base();
    // Parâmetros de uma conexão nova com a base do exercício, pelo mesmo caminho do programa.
    db::ParametrosConexao parametrosBase() const;
    void sql(const QString& comando, const db::Parametros& parametros = {});

    TDM& dm(); // criado na primeira chamada

    struct Resultado {
        ResultadoGeracao resultado;
        ObservadorGravador observador;
        QList<EntradaLog> log;
    };
    // Gera com os quatro grupos, mas só chama os construtores nomeados.
    Resultado gerar(const QString& empresa, const QString& mes, const QStringList& construtores);
    // Com quem responde pelos construtores e, se dada, a lista de escolha (padrão: tudo marcado).
    // `aoCriarGeracao` recebe a geração antes de executar (para ligar a parada, por exemplo).
    Resultado gerarCom(const QString& empresa, const QString& mes, std::function<FuncaoConstrutor(const QString&)> busca,
                       EscolhaArquivos* escolha = nullptr, const std::function<void(Geracao&, ObservadorGravador&)>& aoCriarGeracao = {});
    // Fecha as conexões deste processo (antes de outro processo abrir a base).
    void desconectar();

    QByteArray bytes(const QString& arquivo) const; // arquivo gerado no destino (nome minúsculo)
    // Um arquivo deixado no destino (o de uma geração anterior, por exemplo).
    void gravarNoDestino(const QString& arquivo, const QByteArray& bytes) const;
    // A trava do diário da entidade (TRAVADIARIO) está preenchida?
    bool diarioTravado(int empresa = 1);
    QStringList linhas(const QString& arquivo) const; // decodificadas de Windows-1252, sem o CR LF

private:
    Acesso m_acesso;
    std::unique_ptr<QTemporaryDir> m_dirServidor;
    QTemporaryDir m_dir;
    QString m_programa, m_destino, m_banco, m_tabdef;
    std::unique_ptr<db::Conexao> m_base;
    std::unique_ptr<TDM> m_dm;
};

} // namespace xanto::teste

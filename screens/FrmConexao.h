#pragma once
// "Configurar conexão": onde estão as bases do sistema contábil (uma pasta desta máquina ou um
// servidor Firebird) e o exercício. "Testar conexão" abre as bases e diz o que achou; "Salvar"
// grava o ZORP.INI na pasta do programa. Abre sozinha na primeira vez de quem instalou pelo
// pacote (sem ZORP.INI na pasta do usuário) e depois pela barra lateral.
#include "db/ConfiguracaoConexao.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace xanto::telas {

class FrmConexao : public QDialog {
    Q_OBJECT
public:
    // `pasta`: onde o ZORP.INI é lido (quando existe) e gravado.
    explicit FrmConexao(const QString& pasta, QWidget* pai = nullptr);

    DadosConexao dados() const;
    // Testa e mostra o que achou na própria janela; true quando tudo abriu.
    bool testar();
    // Testa e, dando certo, grava o ZORP.INI e fecha a janela (aceita). Senão diz o que falta.
    bool salvar();
    QString arquivoZorp() const;
    // O ZORP.INI é o da suíte (ao lado do executável): a janela mostra e testa, sem gravar.
    void somenteConsulta();

    QRadioButton* opcaoLocal() const { return m_local; }
    QRadioButton* opcaoServidor() const { return m_servidor; }
    QLineEdit* campoPasta() const { return m_pasta; }
    QLineEdit* campoHost() const { return m_host; }
    QSpinBox* campoPorta() const { return m_porta; }
    QComboBox* campoSistema() const { return m_sistema; }
    QLineEdit* campoPastaDados() const { return m_pastaDados; }
    QSpinBox* campoAno() const { return m_ano; }
    QLabel* resultado() const { return m_resultado; }
    QPushButton* botaoEscolher() const { return m_escolher; }
    QPushButton* botaoTestar() const { return m_testar; }
    QPushButton* botaoSalvar() const { return m_salvar; }

private:
    void atualizarModo();
    ArquivoIni montarIni() const;

    QString m_pastaZorp;
    ArquivoIni m_base; // o ZORP.INI que já existia: as outras chaves continuam
    QRadioButton* m_local = nullptr;
    QRadioButton* m_servidor = nullptr;
    QLineEdit* m_pasta = nullptr;
    QPushButton* m_escolher = nullptr;
    QLabel* m_rotuloPasta = nullptr;
    QLineEdit* m_host = nullptr;
    QSpinBox* m_porta = nullptr;
    QComboBox* m_sistema = nullptr;
    QLineEdit* m_pastaDados = nullptr;
    QSpinBox* m_ano = nullptr;
    QLabel* m_resultado = nullptr;
    QPushButton* m_testar = nullptr;
    QPushButton* m_salvar = nullptr;
};

// Abre a janela de forma modal; true quando o ZORP.INI foi gravado.
bool configurarConexao(const QString& pasta, QWidget* pai);

// Pela barra lateral: o ZORP.INI em uso, aberto para conferir ou mudar; a mudança vale na próxima
// vez que o programa abrir (a conexão de agora fica como está).
void abrirTelaConexao(QWidget* pai);

// Partida do programa de janelas sem ZORP.INI em `pastaIni`. Na pasta do programa do usuário (o
// programa instalado pelo pacote), a janela acima; numa instalação com o ZORP.INI ao lado do
// executável, a mensagem de sempre. true quando o ZORP.INI passou a existir e a partida segue.
bool primeiraConfiguracao(const QString& pastaIni);

// A base do exercício não abriu (a mensagem já foi mostrada). Na pasta do programa do usuário,
// pergunta se quer conferir a conexão e abre a janela; true quando um ZORP.INI novo foi gravado
// e vale tentar de novo. Numa instalação do sistema contábil, false sem perguntar.
bool corrigirConexao();

} // namespace xanto::telas

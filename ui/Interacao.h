#pragma once
// Tudo o que a interface pergunta ao usuário ou pede ao sistema passa por aqui: caixas de
// mensagem, escolha de pasta, visualização de impressão, abrir endereço ou arquivo e encerrar o
// programa. Os testes trocam a implementação por uma que responde e anota, sem janela modal.
#include "config/TraducaoErros.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class QPrinter;

namespace xanto::gui {

using Icone = MensagemErro::Icone;

class Interacao {
public:
    virtual ~Interacao() = default;
    virtual void mensagem(QWidget* dono, const QString& titulo, Icone icone, const QString& texto) = 0;
    // Com um texto à parte em "Detalhes" (o erro original do Firebird, por exemplo).
    virtual void mensagemComDetalhes(QWidget* dono, const QString& titulo, Icone icone, const QString& texto, const QString& detalhes)
    {
        Q_UNUSED(detalhes);
        mensagem(dono, titulo, icone, texto);
    }
    // Sim/Não; `naoPadrao` deixa o "Não" pré-selecionado.
    virtual bool pergunta(QWidget* dono, const QString& titulo, const QString& texto, bool naoPadrao) = 0;
    // Fecha (como "Não") as perguntas abertas sobre `dono` que deixaram de valer.
    virtual void desistirPerguntas(QWidget* dono) { Q_UNUSED(dono); }
    // Pasta escolhida, ou vazio quando o usuário desiste.
    virtual QString escolherPasta(QWidget* dono, const QString& inicial) = 0;
    // Visualização de impressão: `desenhar` pinta as páginas na impressora dada. `pdf`: o arquivo
    // que "Salvar em PDF" propõe (vazio: o título, na pasta atual).
    virtual void visualizarImpressao(QWidget* dono, const QString& titulo, const std::function<void(QPrinter*)>& desenhar,
                                     const QString& pdf) = 0;
    virtual bool abrirEndereco(const QString& url) = 0;
    virtual bool abrirArquivo(const QString& caminho) = 0;
    virtual bool iniciarPrograma(const QString& programa, const QStringList& argumentos) = 0;
    virtual void encerrarPrograma() = 0;
};

// Para as ferramentas que desenham ou medem as janelas sem ninguém diante delas (xanto-telas,
// a medição do congelamento): as mensagens vão para o terminal, as perguntas recebem "não" e os
// pedidos ao sistema são dados por atendidos, sem janela modal.
class InteracaoNoTerminal : public Interacao {
public:
    void mensagem(QWidget* dono, const QString& titulo, Icone icone, const QString& texto) override;
    bool pergunta(QWidget*, const QString&, const QString&, bool) override { return false; }
    QString escolherPasta(QWidget*, const QString&) override { return {}; }
    void visualizarImpressao(QWidget*, const QString&, const std::function<void(QPrinter*)>&, const QString&) override {}
    bool abrirEndereco(const QString&) override { return true; }
    bool abrirArquivo(const QString&) override { return true; }
    bool iniciarPrograma(const QString&, const QStringList&) override { return true; }
    void encerrarPrograma() override {}
};

// A implementação em uso (a padrão mostra janelas de verdade).
Interacao& interacao();
// Troca a implementação; devolve a anterior. nullptr volta à padrão.
std::unique_ptr<Interacao> definirInteracao(std::unique_ptr<Interacao> nova);

// Caixa de mensagem com os textos do sistema (quebras de linha CR viram quebras de verdade).
inline void mostrar(QWidget* dono, const QString& titulo, Icone icone, const QString& texto)
{
    interacao().mensagem(dono, titulo, icone, texto);
}

// Mostra as caixas de uma tradução de erro, sem os passos de reconexão e encerramento.
void mostrarCaixas(QWidget* dono, const Traducao& t);

// O tratador único de erros: traduz em português e mostra; conexão perdida reconecta;
// o impasse (deadlock) encerra o programa depois da mensagem.
void tratarErro(QWidget* dono, const std::exception& e);
void tratarErroAtual(QWidget* dono); // dentro de um catch (...)
// Quem sabe reconectar a base (o programa registra o módulo de dados).
void definirReconexao(std::function<void()> reconectar);

// Executa uma ação de interface; nenhum erro atravessa o laço de eventos.
template <typename F>
void protegido(QWidget* dono, F&& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        tratarErro(dono, e);
    } catch (...) {
        tratarErroAtual(dono);
    }
}

} // namespace xanto::gui

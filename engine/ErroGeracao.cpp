// O erro de uma geração: o arquivo e o registro em que ela parou, com a causa, e a mensagem que
// o contador vê.
#include "engine/Geracao.h"

namespace xanto {

// The message joins file, record and the cause's text; the original exception stays in m_causa so
// it can be translated later.
ErroGeracao::ErroGeracao(QString arquivo, int registro, std::exception_ptr causa, const QString& mensagemCausa)
    : Erro(QStringLiteral("Erro ao gerar o arquivo %1 (registro %2): %3").arg(arquivo).arg(registro).arg(mensagemCausa)),
      m_arquivo(std::move(arquivo)), m_registro(registro), m_causa(std::move(causa))
{
}

// Startup errors become one message that also ends the program. A generation error rethrows its
// stored cause to translate it, then prefixes the first message with "Arquivo X, registro N:" and
// a carriage return. If the cause yields no message, its own text is shown instead.
Traducao traduzirErroGeracao(const std::exception& e)
{
    if (const auto* ini = dynamic_cast<const ErroInicializacao*>(&e)) {
        Traducao t;
        t.mensagens.append({ini->titulo(), MensagemErro::Icone::Erro, ini->mensagem()});
        t.encerrarPrograma = true;
        return t;
    }
    if (const auto* ger = dynamic_cast<const ErroGeracao*>(&e)) {
        Traducao t;
        try {
            std::rethrow_exception(ger->causa());
        } catch (const std::exception& causa) {
            t = traduzirExcecao(causa);
        } catch (...) {
            t = traduzirExcecaoAtual();
        }
        const QString onde = QStringLiteral("Arquivo %1, registro %2:").arg(ger->arquivo()).arg(ger->registro()) + QChar(13);
        if (t.mensagens.isEmpty())
            t.mensagens.append({QStringLiteral("Atenção"), MensagemErro::Icone::Erro, ger->mensagem()});
        else
            t.mensagens.first().texto.prepend(onde);
        return t;
    }
    return traduzirExcecao(e);
}

} // namespace xanto

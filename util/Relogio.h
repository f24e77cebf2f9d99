#pragma once
// Único ponto de onde o sistema lê a data e a hora de hoje: os testes fixam o relógio aqui.
#include <QDateTime>

namespace xanto::Relogio {

QDateTime agora();
inline QDate hoje() { return agora().date(); }

// Fixa o instante devolvido por agora(); um QDateTime inválido volta ao relógio do sistema.
void fixar(const QDateTime& instante);

} // namespace xanto::Relogio

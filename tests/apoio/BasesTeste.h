#pragma once
// Bases Firebird reais para os testes, criadas com o motor embutido numa pasta temporária.
// O modelo (esquema do sistema contábil) é montado uma vez por processo e copiado para cada
// teste que precisa da sua própria base: o motor embutido não divide o arquivo entre processos.
#include "db/Firebird.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace xanto::teste {

QString pastaFixtures();
// Parâmetros com que o programa conecta (usuário do sistema, WIN1252, dialeto 3).
db::ParametrosConexao parametros(const QString& banco);
// Modelo com o esquema da base do exercício (e os scripts extras, relativos a fixtures/).
QString modeloExercicio(const QStringList& scriptsExtras = {});
QString modeloPcasp(const QStringList& scriptsExtras = {});
// Copia o modelo para destino (pastas criadas) e devolve o caminho.
QString copiar(const QString& modelo, const QString& destino);

} // namespace xanto::teste

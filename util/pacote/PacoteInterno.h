#pragma once
// O que a leitura, a gravação e a tabela do pacote de dados repartem: os nomes das marcas do XML e
// as mensagens de arquivo inválido. Não é usado fora de util/pacote/.
#include <QString>

namespace xanto::pacote {

inline const QString kRaiz = QStringLiteral("DATAPACKET");
inline const QString kMetadados = QStringLiteral("METADATA");
inline const QString kCampos = QStringLiteral("FIELDS");
inline const QString kCampo = QStringLiteral("FIELD");
inline const QString kParametros = QStringLiteral("PARAMS");
inline const QString kDados = QStringLiteral("ROWDATA");
inline const QString kLinha = QStringLiteral("ROW");
inline const QString kNomeCampo = QStringLiteral("attrname");
inline const QString kTipoCampo = QStringLiteral("fieldtype");
inline const QString kLargura = QStringLiteral("WIDTH");
inline const QString kEstadoLinha = QStringLiteral("RowState");
// Registro de alterações da tabela em memória: só faz sentido junto do RowState, que não gravamos.
inline const QString kRegistroAlteracoes = QStringLiteral("CHANGE_LOG");

QString nativo(const QString& caminho);
[[noreturn]] void arquivoInvalido(const QString& caminho, const QString& detalhe);

// Nome que pode ser atributo no XML (os campos do pacote viram atributos de cada linha).
bool nomeXmlValido(const QString& nome);

} // namespace xanto::pacote

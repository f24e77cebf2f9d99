#pragma once
// O registro de auditoria: uma linha JSON por fato (quem, quando, de onde, o quê). Nunca uma
// senha nem uma ficha de sessão ou CSRF: quem chama passa só os detalhes que podem ficar.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace xanto::web {

class Auditoria {
public:
    explicit Auditoria(const QString& pastaDados);
    using Detalhes = QList<QPair<QString, QVariant>>;
    void registrar(const QString& usuario, const QString& endereco, const QString& acao, const Detalhes& detalhes = {});
    QString caminho() const { return m_caminho; }

private:
    QString m_caminho;
};

} // namespace xanto::web

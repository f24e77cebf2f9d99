#pragma once
// Janela de espera sem borda, sempre à frente e centralizada, com título, aviso e barra de
// progresso; enquanto aparece, o cursor é a ampulheta.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace xanto::gui {

class FrmAguarde : public QWidget {
    Q_OBJECT
public:
    FrmAguarde(const QString& titulo, const QString& aviso, int partes, QWidget* pai = nullptr);
    ~FrmAguarde() override;
    void avancar(int feitos);
    QProgressBar* barra() const { return m_barra; }

private:
    QProgressBar* m_barra = nullptr;
};

} // namespace xanto::gui

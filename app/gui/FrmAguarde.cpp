/*
 * Builds a frameless, always-on-top wait window with an icon, a bold title, a notice and a
 * progress bar, centred on the primary screen. The wait cursor is pushed in the constructor and
 * restored in the destructor, so each window's creation and destruction must pair up.
 */
#include "app/gui/FrmAguarde.h"

#include "ui/Icones.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace xanto::gui {

FrmAguarde::FrmAguarde(const QString& titulo, const QString& aviso, int partes, QWidget* pai)
    : QWidget(pai, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setStyleSheet(QStringLiteral("#FrmAguarde{background:#FFFFFF; border:2px solid #0D47A1;}"));
    auto* l = new QHBoxLayout(this);
    auto* img = new QLabel;
    img->setPixmap(pixmapArquivo(IconeArquivo::SendoPreenchido, 48));
    l->addWidget(img);
    auto* col = new QVBoxLayout;
    auto* t = new QLabel(titulo);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    col->addWidget(t);
    col->addWidget(new QLabel(aviso));
    m_barra = new QProgressBar;
    // The maximum is at least 1, so zero or negative parts still give a determinate bar; a 0..0
    // range would make QProgressBar show a busy indicator.
    m_barra->setRange(0, std::max(1, partes));
    m_barra->setValue(0);
    col->addWidget(m_barra);
    l->addLayout(col, 1);
    resize(420, 120);
    if (const QScreen* tela = QApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

FrmAguarde::~FrmAguarde()
{
    QApplication::restoreOverrideCursor();
}

void FrmAguarde::avancar(int feitos)
{
    m_barra->setValue(feitos);
    // Runs pending events so the bar repaints while the caller works on the GUI thread.
    QCoreApplication::processEvents();
}

} // namespace xanto::gui

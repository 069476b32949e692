/*
 * Puts a WelcomeView and the application's menus into a window of one fixed size, all within the
 * constructor. The menu bar must be installed before the sizes are set, because its height is part
 * of the sum.
 */
#include "workspace/welcome/WelcomeWindow.h"

#include "ui/theme/Theme.h"
#include "workspace/commands/MenuBar.h"
#include "workspace/welcome/WelcomeView.h"

#include <QMenuBar>

WelcomeWindow::WelcomeWindow(WelcomePresenter& presenter, MenuCommands& menus, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(tr("Welcome to Quillmoor"));
    // Titled and closable only: no resizing, no minimising.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("WelcomeWindow"));
    m_view = new WelcomeView(presenter, this);
    setCentralWidget(m_view);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::canvasBackground());
    setPalette(palette);

    MenuBar::install(this, menus);

    // The content keeps its size: the window is not resizable.
    const QSize content(1000, 660);
    m_view->setFixedSize(content);
    // With a menu bar 24 pixels high the window becomes 1000 by 684, which leaves the view its
    // full 660.
    setFixedSize(content.width(), content.height() + menuBar()->sizeHint().height());
}

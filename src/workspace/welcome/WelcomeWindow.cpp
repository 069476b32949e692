#include "workspace/welcome/WelcomeWindow.h"

#include "ui/theme/Theme.h"
#include "workspace/SoftwareUpdateHook.h"
#include "workspace/welcome/WelcomePresenter.h"
#include "workspace/welcome/WelcomeView.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

std::function<void(QMainWindow*)>& welcomeMenuBarInstaller()
{
    static std::function<void(QMainWindow*)> installer;
    return installer;
}

} // namespace

void WelcomeWindow::setMenuBarInstaller(std::function<void(QMainWindow*)> installer)
{
    welcomeMenuBarInstaller() = std::move(installer);
}

WelcomeWindow::WelcomeWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(tr("Welcome to Quillmoor"));
    // Titled and closable only: no resizing, no minimising.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("WelcomeWindow"));
    m_view = new WelcomeView(this);
    setCentralWidget(m_view);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::canvasBackground());
    setPalette(palette);

    if (const auto& installer = welcomeMenuBarInstaller())
        installer(this);
    else
        addOwnMenus();

    // The content keeps its size: the window is not resizable.
    const QSize content(1000, 660);
    m_view->setFixedSize(content);
    setFixedSize(content.width(), content.height() + menuBar()->sizeHint().height());
}

void WelcomeWindow::addOwnMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* newProject = file->addAction(tr("&New Project"));
    newProject->setShortcut(QKeySequence::New);
    connect(newProject, &QAction::triggered, this, [] { WelcomePresenter::createNewProject(); });
    QAction* open = file->addAction(tr("&Open…"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, [] { WelcomePresenter::openExisting(); });
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit Quillmoor"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [] {
        if (const auto& action = WelcomePresenter::actions().quit)
            action();
    });

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* guide = help->addAction(tr("Quillmoor &Help"));
    guide->setShortcut(QKeySequence::HelpContents);
    connect(guide, &QAction::triggered, this, [] {
        if (const auto& action = WelcomePresenter::actions().showHelp)
            action();
    });

    help->addSeparator();
    UpdaterController& updater = UpdaterController::shared();
    QAction* updates = help->addAction(tr("Check for &Updates…"));
    updates->setObjectName(QStringLiteral("checkForUpdates"));
    updates->setEnabled(updater.canCheckForUpdates());
    connect(&updater, &UpdaterController::canCheckForUpdatesChanged, updates, &QAction::setEnabled);
    connect(updates, &QAction::triggered, &updater, &UpdaterController::checkForUpdates);
}

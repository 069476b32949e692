/*
 * Shows and hides the welcome window and carries out what is chosen in it through the callbacks in
 * m_actions. Each choice hides the window first and then runs its callback, if one is set. A
 * recent file that fails to open brings the window back after the error is shown.
 */
#include "workspace/welcome/WelcomePresenter.h"

#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"
#include "platform/log/SystemLog.h"
#include "platform/paths/ApplicationFolders.h"
#include "workspace/welcome/WelcomeWindow.h"

#include <QBuffer>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// Uses the primary screen when the pointer is on none, and leaves the window where it is without
// any screen. In an area of 1920 by 1080 at the origin the centre is (959, 539), so a window of
// 800 by 600 moves to (559, 239).
void centreOnPointerScreen(QWidget* window)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    const QSize size = window->frameSize().isValid() ? window->frameSize() : window->size();
    window->move(visible.center().x() - size.width() / 2, visible.center().y() - size.height() / 2);
}

void snapshotIfRequested(WelcomeWindow* window)
{
    if (qEnvironmentVariable("QM_WELCOME_SNAPSHOT") != QLatin1String("1"))
        return;
    // The window is the timer's context, so the callback is dropped if the window is destroyed
    // within the 1.5 seconds.
    QTimer::singleShot(1500, window, [window] {
        QWidget* content = window->centralWidget();
        if (!content) {
            SystemLog::write(QStringLiteral("welcome snapshot: no content view / rep"));
            return;
        }
        const QPixmap picture = content->grab();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (picture.isNull() || !picture.save(&buffer, "PNG")) {
            SystemLog::write(QStringLiteral("welcome snapshot: no content view / rep"));
            return;
        }
        const QString target = WelcomePresenter::snapshotPath();
        // The picture goes to the program's own folder, never a shared one.
        if (const auto failure = files::ensurePrivateFolder(QFileInfo(target).path())) {
            SystemLog::write(QStringLiteral("welcome snapshot: ") + *failure);
            return;
        }
        // Writing reports failure by exception, which is caught here because it must not escape
        // into Qt's event loop.
        try {
            files::writePrivateFile(target, png);
        } catch (const FileError& error) {
            SystemLog::write(QStringLiteral("welcome snapshot: ") + error.description());
            return;
        }
        const QRect bounds = content->rect();
        SystemLog::write(QStringLiteral("welcome snapshot: wrote %1 (%2, %3, %4, %5)")
                             .arg(target)
                             .arg(bounds.x())
                             .arg(bounds.y())
                             .arg(bounds.width())
                             .arg(bounds.height()));
    });
}

} // namespace

WelcomePresenter::WelcomePresenter(Actions actions, MenuCommands& menus, QObject* parent)
    : QObject(parent), m_actions(std::move(actions)), m_menus(menus)
{
}

// The window is not deleted on close, so the presenter has to free it.
WelcomePresenter::~WelcomePresenter()
{
    delete m_window.data();
}

void WelcomePresenter::show()
{
    if (m_window && m_window->isVisible()) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    // A hidden window is replaced by a new one, not shown again. Its deletion waits for the event
    // loop, in case one of its own events led here.
    if (m_window)
        m_window->deleteLater();
    auto* window = new WelcomeWindow(*this, m_menus);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    centreOnPointerScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
    m_window = window;
    snapshotIfRequested(window);
}

bool WelcomePresenter::isVisible() const
{
    return m_window && m_window->isVisible();
}

// Only hides the window; the object lives on until the next show() or the destructor.
void WelcomePresenter::close()
{
    if (m_window)
        m_window->hide();
}

QMainWindow* WelcomePresenter::window() const
{
    return m_window.data();
}

void WelcomePresenter::createNewProject(const CompositionPreset& preset, EditingMode editingMode)
{
    close();
    if (m_actions.createNewProject)
        m_actions.createNewProject(preset, editingMode);
}

void WelcomePresenter::openExisting()
{
    close();
    if (m_actions.openExisting)
        m_actions.openExisting();
}

// The callback returns a reason on failure and nothing on success. The queued step copies path and
// reason, since it runs after this call has returned, and is dropped if the presenter is destroyed
// first.
void WelcomePresenter::openRecent(const QString& path)
{
    close();
    if (!m_actions.openFile)
        return;
    const std::optional<QString> failure = m_actions.openFile(path);
    if (!failure)
        return;
    // After the click that asked for it has been handled.
    QTimer::singleShot(0, this, [this, path, reason = *failure] {
        if (m_actions.showError)
            m_actions.showError(QObject::tr("The document “%1” could not be opened.").arg(QFileInfo(path).fileName()),
                                reason);
        show();
    });
}

// Keeps the order of the recent documents and counts only matching files towards the limit, so
// others do not use up places. The suffix is compared in lower case; a limit of zero or less gives
// an empty list.
QStringList WelcomePresenter::recentProjectURLs(int limit) const
{
    QStringList result;
    if (!m_actions.recentDocuments)
        return result;
    for (const QString& path : m_actions.recentDocuments()) {
        if (result.size() >= limit)
            break;
        if (QFileInfo(path).suffix().toLower() == QLatin1String("quillmoor"))
            result.append(path);
    }
    return result;
}

QString WelcomePresenter::snapshotPath()
{
    return ApplicationFolders::applicationSupportPath() + QStringLiteral("/welcome.png");
}

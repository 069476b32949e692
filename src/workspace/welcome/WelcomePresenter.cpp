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

WelcomePresenter::Actions& welcomeActions()
{
    static WelcomePresenter::Actions actions;
    return actions;
}

QPointer<WelcomeWindow>& welcomeWindowSlot()
{
    static QPointer<WelcomeWindow> window;
    return window;
}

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

namespace WelcomePresenter {

void setActions(Actions actions)
{
    welcomeActions() = std::move(actions);
}

const Actions& actions()
{
    return welcomeActions();
}

void show()
{
    QPointer<WelcomeWindow>& slot = welcomeWindowSlot();
    if (slot && slot->isVisible()) {
        slot->raise();
        slot->activateWindow();
        return;
    }
    if (slot)
        slot->deleteLater();
    auto* window = new WelcomeWindow;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    centreOnPointerScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
    slot = window;
    snapshotIfRequested(window);
}

bool isVisible()
{
    const QPointer<WelcomeWindow>& slot = welcomeWindowSlot();
    return slot && slot->isVisible();
}

void close()
{
    if (QPointer<WelcomeWindow>& slot = welcomeWindowSlot())
        slot->hide();
}

QMainWindow* window()
{
    return welcomeWindowSlot().data();
}

void createNewProject(const CompositionPreset& preset, EditingMode editingMode)
{
    close();
    if (const auto& action = welcomeActions().createNewProject)
        action(preset, editingMode);
}

void openExisting()
{
    close();
    if (const auto& action = welcomeActions().openExisting)
        action();
}

void openRecent(const QString& path)
{
    close();
    const auto& open = welcomeActions().openFile;
    if (!open)
        return;
    const std::optional<QString> failure = open(path);
    if (!failure)
        return;
    // After the click that asked for it has been handled.
    QTimer::singleShot(0, [path, reason = *failure] {
        if (const auto& alert = welcomeActions().showError)
            alert(QObject::tr("The document “%1” could not be opened.").arg(QFileInfo(path).fileName()), reason);
        show();
    });
}

QStringList recentProjectURLs(int limit)
{
    QStringList result;
    const auto& recent = welcomeActions().recentDocuments;
    if (!recent)
        return result;
    for (const QString& path : recent()) {
        if (result.size() >= limit)
            break;
        if (QFileInfo(path).suffix().toLower() == QLatin1String("quillmoor"))
            result.append(path);
    }
    return result;
}

QString snapshotPath()
{
    return ApplicationFolders::applicationSupportPath() + QStringLiteral("/welcome.png");
}

} // namespace WelcomePresenter

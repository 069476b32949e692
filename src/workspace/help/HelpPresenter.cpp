/*
 * Keeps one help window for the whole process and brings it to the front on request. show() builds
 * it only when none exists and the index page can be found, and otherwise reuses the one it has.
 */
#include "workspace/help/HelpPresenter.h"

#include "workspace/help/HelpWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPointer>

namespace {

QPointer<HelpWindow>& helpWindowSlot()
{
    static QPointer<HelpWindow> window;
    return window;
}

QString& helpIndexOverride()
{
    static QString path;
    return path;
}

} // namespace

namespace HelpPresenter {

void show()
{
    QPointer<HelpWindow>& slot = helpWindowSlot();
    if (!slot) {
        const QString index = indexPath();
        if (!QFile::exists(index)) {
            QApplication::beep();
            return;
        }
        slot = new HelpWindow(index, [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

HelpWindow* window()
{
    return helpWindowSlot().data();
}

QString indexPath()
{
    const QString& given = helpIndexOverride();
    return given.isEmpty() ? QStringLiteral(":/Help/index.html") : given;
}

void setIndexPathForTesting(const QString& path)
{
    // Takes effect when the window is next built; one that already exists keeps its pages.
    helpIndexOverride() = path;
}

} // namespace HelpPresenter

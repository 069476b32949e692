/*
 * Posts a right click into the test window and reports the titles of the menu it brings up. An
 * application-wide event filter, alive for as long as the openMenuTitles coroutine runs, copies
 * the titles while the menu is being shown and queues its closing. The coroutine waits for both,
 * and each way out hands back at least one entry.
 */
#include "diagnostics/MenuProbe.h"

#include "diagnostics/SyntheticInput.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <memory>

namespace StageDiagnostics {

namespace {

// Catches the first menu shown while it lives and closes it.
class FirstMenuCatcher final : public QObject {
public:
    FirstMenuCatcher() { qApp->installEventFilter(this); }
    ~FirstMenuCatcher() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Titles already filled mean a menu was caught, so submenus or later menus pass through
        // unread and stay open.
        if (event->type() != QEvent::Show || !titles.isEmpty())
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        titles = menuTitles(*menu);
        // A menu without actions still leaves one entry, because an empty list means "not caught
        // yet" to this filter and to the waiting coroutine.
        if (titles.isEmpty())
            titles.append(QString());
        // Closed once it is fully shown, which ends its exec().
        QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
        return false;
    }
    QStringList titles;
};

} // namespace

QStringList menuTitles(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            titles.append(QStringLiteral("—"));
            continue;
        }
        QString title = action->text();
        // "&&" is a literal ampersand, a single "&" marks the mnemonic.
        title.replace(QLatin1String("&&"), QString(QChar(0x1)));
        // The doubled ampersand is parked as U+0001 first, or this removal would take it too: "Cut
        // && &Paste" ends as "Cut & Paste".
        title.remove(QLatin1Char('&'));
        title.replace(QChar(0x1), QLatin1Char('&'));
        titles.append(title.isEmpty() ? QStringLiteral("—") : title);
    }
    return titles;
}

SelfTestTask<QStringList> openMenuTitles(std::optional<QPointF> overlayPoint)
{
    using namespace std::chrono_literals;
    // In place before the click is posted, so the menu cannot open unseen.
    const auto catcher = std::make_unique<FirstMenuCatcher>();
    const QPointer<QWindow> window = testWindow();
    if (!window || !overlayPoint)
        co_return QStringList{QStringLiteral("<no window>")};
    const QPointF at = windowPointOfOverlayPoint(*overlayPoint, *window);
    post(MouseKind::moved, at, window, 0);
    co_await wait(300ms);
    post(MouseKind::rightDown, at, window, 1);
    post(MouseKind::rightUp, at, window, 1);
    // Until the menu has been caught and closed again.
    co_await waitUntil([&catcher] { return !catcher->titles.isEmpty() && !QApplication::activePopupWidget(); }, 2s);
    // Only a missing menu counts as failure; titles caught are returned even if the popup was
    // still open after the 2 s.
    if (catcher->titles.isEmpty())
        co_return QStringList{QStringLiteral("<no menu>")};
    co_return catcher->titles;
}

} // namespace StageDiagnostics

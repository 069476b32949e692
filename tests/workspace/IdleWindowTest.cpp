// A document window that nobody touches does no work: no layout that asks
// for itself again, no paints, no timers ticking in the background.

#include "WorkspaceWindowFixture.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QTimerEvent>
#include <QWidget>

#include <chrono>
#include <string>

namespace {

// Counts the events that mean work for the interface thread, by kind and
// by the class of their receiver, while it is installed.
class WorkCounter final : public QObject {
public:
    WorkCounter() { qApp->installEventFilter(this); }
    ~WorkCounter() override { qApp->removeEventFilter(this); }

    int layouts = 0;
    int paints = 0;
    int timers = 0;
    QHash<QString, int> byReceiver;

    std::string summary() const
    {
        std::string text;
        for (auto it = byReceiver.begin(); it != byReceiver.end(); ++it)
            text += it.key().toStdString() + ": " + std::to_string(it.value()) + "\n";
        return text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const char* kind = nullptr;
        if (type == QEvent::LayoutRequest) {
            ++layouts;
            kind = "layout";
        } else if (type == QEvent::Paint || type == QEvent::UpdateRequest) {
            ++paints;
            kind = "paint";
        } else if (type == QEvent::Timer) {
            ++timers;
            kind = "timer";
        }
        if (kind) {
            // A timer is told apart by what owns it.
            const QObject* owner = watched->parent() ? watched->parent() : watched;
            byReceiver[QStringLiteral("%1 %2 %3 (%4)")
                           .arg(QLatin1String(kind), QLatin1String(watched->metaObject()->className()),
                                watched->objectName(), QLatin1String(owner->metaObject()->className()))]++;
        }
        return false;
    }
};

} // namespace

TEST_F(WorkspaceWindowTest, AnOpenWindowLeftAloneDoesNoWork)
{
    // A project with something in each panel: layers with keyframes, a
    // selection shown in the inspector.
    const QUuid solid = addSolid();
    addText(QStringLiteral("Title"));
    addKeyframe(PropertyAddress::transform(solid, LayerTransform::Channel::opacity), seconds(0));
    addKeyframe(PropertyAddress::transform(solid, LayerTransform::Channel::opacity), seconds(2));
    open();
    editor().selection().selectLayer(solid);
    // Window sizes a person uses, the narrow one folding the transport and
    // viewer controls into their overflow menus.
    for (const QSize size : {QSize(1440, 900), QSize(900, 640)}) {
        window->resize(size);
        // What the start and the resize asked for runs first.
        runEventLoop(std::chrono::milliseconds(600));

        WorkCounter counter;
        runEventLoop(std::chrono::milliseconds(2000));
        EXPECT_LE(counter.layouts, 2) << size.width() << "\n" << counter.summary();
        EXPECT_LE(counter.paints, 2) << size.width() << "\n" << counter.summary();
        EXPECT_LE(counter.timers, 8) << size.width() << "\n" << counter.summary();
    }
}

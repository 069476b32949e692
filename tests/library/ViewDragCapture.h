#pragma once

// What leaves a library list when the pointer drags one of its rows: a
// left press and moves sent to the view's viewport as the window system
// sends them, then the release. The data is read from the drag the view
// hands to the platform: on a display, inside the platform's drag loop,
// which is then cancelled with Escape as a person would, so nothing is
// dropped anywhere; on the offscreen platform, whose drags end at once,
// right after the move that started it, before the drag is deleted.

#include <QAbstractItemView>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <map>
#include <optional>

namespace librarytest {

struct DraggedData {
    QStringList formats;
    std::map<QString, QByteArray> data;
    QList<QUrl> urls;
    bool hasPixmap = false;
};

// The data of the drag that a press at `from` and moves to `to` start, or
// none when no drag starts.
inline std::optional<DraggedData> dragFrom(QAbstractItemView& view, QPoint from, QPoint to)
{
    std::optional<DraggedData> dragged;
    const auto read = [&] {
        const QDrag* drag = view.findChild<QDrag*>();
        if (dragged || !drag || !drag->mimeData())
            return false;
        DraggedData seen;
        seen.formats = drag->mimeData()->formats();
        for (const QString& format : seen.formats)
            seen.data[format] = drag->mimeData()->data(format);
        seen.urls = drag->mimeData()->urls();
        seen.hasPixmap = !drag->pixmap().isNull();
        dragged = seen;
        return true;
    };
    QTimer inDragLoop;
    inDragLoop.setInterval(0);
    QObject::connect(&inDragLoop, &QTimer::timeout, &view, [&] {
        if (!read())
            return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &escape);
    });
    inDragLoop.start();
    QWidget* viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 3; ++step) {
        QTest::mouseMove(viewport, from + (to - from) * step / 3);
        read();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    inDragLoop.stop();
    // The drag the view handed over goes once the events are handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dragged;
}

} // namespace librarytest

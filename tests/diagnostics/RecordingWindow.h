/*
 * Keeps mouse events and key events in two separate vectors, each in arrival order, so a test can
 * compare a whole gesture with one equality check. The order between a mouse event and a key event
 * is not kept.
 */
#pragma once

// A top-level widget that records the mouse and key events it receives, and
// can answer a right click with a context menu.

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

struct RecordedEvent {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    QPoint at;
    bool operator==(const RecordedEvent&) const = default;
};

struct RecordedKey {
    QEvent::Type type;
    int key;
    QString text;
    bool operator==(const RecordedKey&) const = default;
};

class RecordingWindow : public QWidget {
public:
    RecordingWindow()
    {
        setFocusPolicy(Qt::StrongFocus);
        // Without tracking, moves arrive only while a button is held, so plain hovering leaves no
        // entry in `events`.
        setMouseTracking(false);
        // Tests build on the height of 200 when they flip y: window y 175 is widget y 25.
        resize(300, 200);
    }

    std::vector<RecordedEvent> events;
    std::vector<RecordedKey> keys;
    // Run on a context-menu request; none: no menu.
    std::function<void(const QPoint& globalAt)> contextMenu;

protected:
    void mousePressEvent(QMouseEvent* event) override { record(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { record(event); }
    void mouseMoveEvent(QMouseEvent* event) override { record(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { record(event); }
    void keyPressEvent(QKeyEvent* event) override { keys.push_back({event->type(), event->key(), event->text()}); }
    void keyReleaseEvent(QKeyEvent* event) override { keys.push_back({event->type(), event->key(), event->text()}); }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (contextMenu)
            contextMenu(event->globalPos());
    }

private:
    void record(QMouseEvent* event)
    {
        // The position is relative to this widget, with y down, and is rounded to whole pixels.
        events.push_back({event->type(), event->button(), event->buttons(), event->position().toPoint()});
    }
};

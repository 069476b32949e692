#pragma once

// The rectangles of the paints the widgets it watches get, for tests of
// what a change paints again.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRect>

#include <vector>

class PaintLog : public QObject {
public:
    std::vector<QRect> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent*>(event)->rect());
        return QObject::eventFilter(watched, event);
    }
};

#pragma once

// The sign that a strip which scrolls sideways holds more than it shows:
// over the scroll area's viewport, each edge beyond which content lies
// fades into the surface behind the strip. The strip has no scroll bar, so
// it takes a sideways wheel (a touchpad's) and Shift with the upright
// wheel; the upright wheel alone goes on to the panel around it.
//
// Named "scrollEdgeFade"; transparent to the mouse.

#include <QWidget>

class QAbstractScrollArea;

class ScrollEdgeFade : public QWidget {
    Q_OBJECT

public:
    // Lies over `area`'s viewport and follows it; the viewport owns it.
    explicit ScrollEdgeFade(QAbstractScrollArea* area);

    // Whether content lies beyond the leading or the trailing edge.
    bool fadesLeading() const;
    bool fadesTrailing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QAbstractScrollArea* m_area;
};

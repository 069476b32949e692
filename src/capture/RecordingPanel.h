#pragma once

// The floating panel shown while the screen is recorded: a small frameless
// window that stays on top, never takes the focus and is moved by dragging
// its background. What it shows is added by the recording controls.

#include <QPoint>
#include <QWidget>

#include <optional>

class RecordingPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 180;
    static constexpr int panelHeight = 40;

    explicit RecordingPanel(QWidget* parent = nullptr);

    // Where the panel goes on a screen whose available area is `available`:
    // 200 left of its right edge, its top 20 below the area's top.
    static QPoint placement(const QRect& available);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The press point within the panel while it is dragged.
    std::optional<QPoint> m_grab;
};

#pragma once

// The playhead across the timeline's ruler band and visible rows, at the
// player's current time less the horizontal scroll offset, clipped to the
// part right of the left column so that it is hidden, not drawn over the
// layer list, when scrolled out of view. It takes no input; its grab strip
// (a separate, transparent strip the mark's width over the ruler band only)
// scrubs the playhead when pressed and dragged.

#include <QWidget>

class PlaybackController;
class TimelinePanelState;
class TimelineScrub;

class PlayheadOverlay : public QWidget {
    Q_OBJECT

public:
    PlayheadOverlay(TimelinePanelState& state, PlaybackController& playback, TimelineScrub& scrub,
                    QWidget* parent = nullptr);

    // The playhead's x in the overlay, and the height of its mark: the ruler
    // and the visible rows.
    double playheadX() const;
    double markHeight() const;
    // Places the grab strip (a sibling above the overlay) over the playhead.
    void setGrabStrip(QWidget* strip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void follow();
    QRect markRect(double x) const;

    TimelinePanelState& m_state;
    PlaybackController& m_playback;
    TimelineScrub& m_scrub;
    QWidget* m_grabStrip = nullptr;
    QRect m_paintedRect;
    double m_paintedX = 0;
};

// The playhead's handle over the ruler band: pressing it scrubs to the
// frame under the pointer at once, dragging scrubs on, releasing ends the
// scrub. Positions are taken in the visible part of the track area and
// turned into content positions with the horizontal offset.
class PlayheadGrabStrip : public QWidget {
    Q_OBJECT

public:
    PlayheadGrabStrip(TimelinePanelState& state, TimelineScrub& scrub, QWidget* overlay, QWidget* parent = nullptr);

    // Ends a scrub that lost the mouse without a release.
    void cancel();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void scrubAt(const QPointF& local);

    TimelinePanelState& m_state;
    TimelineScrub& m_scrub;
    // The playhead overlay, whose x = 0 is the track area's left edge.
    QWidget* m_overlay;
    bool m_isDragging = false;
};

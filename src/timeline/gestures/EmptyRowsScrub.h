#pragma once

// A press on the empty rows of the track area (behind every clip, property
// row and the graph's grid): it moves the playhead to the frame under the
// pointer at once and scrubs while dragged; a release within 3 points of
// the press on both axes also clears the layer selection. The times come
// from the content positions, frame-aligned and never negative.

#include <QPointF>

class EditorState;
class TimelineScrub;
struct TimelineMetrics;

class EmptyRowsScrub {
public:
    // Less movement than this on both axes makes a click.
    static constexpr double clickTolerance = 3;

    EmptyRowsScrub(TimelineScrub& scrub, EditorState& editor) : m_scrub(scrub), m_editor(editor) {}

    bool isActive() const { return m_isActive; }
    void press(const QPointF& content, const TimelineMetrics& metrics);
    void move(const QPointF& content, const TimelineMetrics& metrics);
    void release(const QPointF& content);
    // The mouse was lost without a release: the scrub ends, the selection stays.
    void cancel();

private:
    TimelineScrub& m_scrub;
    EditorState& m_editor;
    bool m_isActive = false;
    QPointF m_pressContent;
};

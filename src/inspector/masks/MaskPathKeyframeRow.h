#pragma once

// The keyframe controls of one mask's path, which has no value editor here
// (paths are drawn on the stage): the keyframe count, a stopwatch that
// turns path animation on or off, and a marker button that adds or removes
// the path keyframe at the frame-snapped playhead. It reads the document
// afresh on every change and keeps nothing between refreshes.
//
// Children by object name: "maskKeyframeCount", "maskStopwatch",
// "maskKeyframeButton" (holding a KeyframeMarker).

#include "document/PropertyAddress.h"
#include "model/animation/QMTime.h"

#include <QWidget>

class IconButton;
class KeyframeMarker;
class QLabel;
class QMPlainButton;
class WorkspaceContext;

class MaskPathKeyframeRow : public QWidget {
    Q_OBJECT

public:
    MaskPathKeyframeRow(WorkspaceContext& context, PropertyAddress address, const QMTime& time,
                        QWidget* parent = nullptr);

    void setTime(const QMTime& time);
    void refresh();

    // "0 keyframes", "1 keyframe", "2 keyframes".
    static QString countText(qint64 count);
    bool isAnimated() const;
    bool hasKey() const;
    QString keyframeButtonTip() const;
    KeyframeMarker* marker() const { return m_marker; }

    void toggleAnimation();
    void toggleKeyframe();

private:
    WorkspaceContext& m_context;
    PropertyAddress m_address;
    QMTime m_time;
    QLabel* m_count = nullptr;
    IconButton* m_stopwatch = nullptr;
    QMPlainButton* m_keyButton = nullptr;
    KeyframeMarker* m_marker = nullptr;
};

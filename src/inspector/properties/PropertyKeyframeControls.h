#pragma once

// The leading view of a property row: the stopwatch that turns animation of
// the property on and off and, while it is animated, the keyframe button
// that adds or removes the keyframe at the playhead, shows its easing and
// opens the keyframe menu on a right click (easing presets with the graph
// editor, spatial interpolation for motion-path properties, and going to
// the previous or next keyframe). Without animation an empty square keeps
// the title where it is.

#include <QWidget>

#include <memory>
#include <optional>

class AnimatablePropertyRow;
class KeyframeMarker;
class QMenu;
class QMPlainButton;
class StatusTipModifier;
class SymbolLabel;

class PropertyKeyframeControls : public QWidget {
    Q_OBJECT

public:
    explicit PropertyKeyframeControls(AnimatablePropertyRow& row, QWidget* parent = nullptr);

    // Shows the row's property as last read.
    void refresh();
    // The menu's items for the keyframe at the playhead (or none).
    std::unique_ptr<QMenu> makeMenu();

    QMPlainButton* stopwatch() const { return m_stopwatch; }
    QMPlainButton* keyframeButton() const { return m_keyframeButton; }
    KeyframeMarker* marker() const { return m_marker; }

private:
    void stopwatchClicked();
    void keyframeClicked();

    AnimatablePropertyRow& m_row;
    QMPlainButton* m_stopwatch = nullptr;
    SymbolLabel* m_stopwatchSymbol = nullptr;
    StatusTipModifier* m_stopwatchTip = nullptr;
    QMPlainButton* m_keyframeButton = nullptr;
    KeyframeMarker* m_marker = nullptr;
    StatusTipModifier* m_keyframeTip = nullptr;
    QWidget* m_spacer = nullptr;
    bool m_isAnimated = false;
    // What the stopwatch shows (none before the first refresh).
    std::optional<bool> m_shownAnimated;
};

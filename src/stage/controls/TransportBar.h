#pragma once

// The strip under the viewer: the playhead as an editable timecode, jumps,
// frame steps, play and pause, the scrubber, looping, the work area, the
// animation-mode and snapping switches and the composition's frame rate, with
// the choice between clean and editing playback on the play button. It owns
// no model data: every change goes to the playback controller, the editor
// state or the document, and the bar redraws from what they publish.
//
// Its parts carry object names: "timecode", "duration", "scrubber",
// "workArea", "frameRate", "play", the other symbol buttons their symbol's
// name, the play button's menu "playbackModeMenu", the open popover
// "playbackOptions" and the button of the controls the bar's width cannot
// hold "overflow".

#include "model/project/Composition.h"

#include <QString>
#include <QWidget>

#include <functional>

class EditorState;
class QHBoxLayout;
class PlaybackController;
class ProjectDocument;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QTimer;
class QToolButton;
class RowOverflow;
class StageIconButton;
class UndoManager;
class WorkspaceContext;

class TransportBar : public QWidget {
    Q_OBJECT

public:
    // A press on the play button held this long, moving no further than the
    // slop, opens the playback options.
    static constexpr int longPressMilliseconds = 400;
    static constexpr int longPressSlop = 10;

    // Follows the document's active composition; its work-area edits are
    // steps of the window's undo history.
    explicit TransportBar(WorkspaceContext& context, QWidget* parent = nullptr);
    ~TransportBar() override;

    const Composition& composition() const { return m_composition; }
    QString timecodeText() const { return m_timecodeText; }
    bool isEditingTimecode() const { return m_isEditingTimecode; }
    bool showsPlaybackOptions() const { return m_showsPlaybackOptions; }
    bool cleanPlayback() const;
    void setCleanPlayback(bool clean);

    // Reads the field's text as a timecode: seeks there when it can be read,
    // else puts the playhead's timecode back. Ends editing either way.
    void commitTimecode();
    // Opens or closes the playback-options popover.
    void setShowsPlaybackOptions(bool shows);

    // As narrow as the bar can be with what it can do without in its
    // overflow menu.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's builders, one per group of the row, called in the
    // row's order.
    void buildTimecode(QHBoxLayout& row);
    void buildPlayControls(QHBoxLayout& row);
    void buildScrubber(QHBoxLayout& row);
    QWidget* buildWorkAreaControls(QHBoxLayout& row);
    void buildModes(QHBoxLayout& row);
    void buildFrameRate(QHBoxLayout& row);
    void buildOverflow(QHBoxLayout& row, QWidget* workAreaDivider);
    // A switch in the row's toggle look, named for its symbol.
    StageIconButton* makeToggle(const char* symbol, const QString& tip, std::function<void()> action);

    void followComposition();
    void followPlayhead();
    void refreshPlayState();
    void refreshWorkArea();
    // Shows the work area's state; whether the button's text changed.
    bool showWorkArea();
    void refreshModes();
    void refreshPlaybackChoice();
    void toggleWorkArea();
    QWidget* makePopover();

    ProjectDocument* m_document;
    EditorState* m_editor;
    PlaybackController* m_playback;
    UndoManager& m_undoManager;
    Composition m_composition;
    bool m_showsPlaybackOptions = false;
    QString m_timecodeText;
    bool m_isEditingTimecode = false;
    // The last playhead the field followed: it follows changes only.
    QMTime m_shownPlayhead;

    QLineEdit* m_timecodeField = nullptr;
    QLabel* m_durationLabel = nullptr;
    StageIconButton* m_goToStart = nullptr;
    StageIconButton* m_stepBackward = nullptr;
    StageIconButton* m_play = nullptr;
    StageIconButton* m_stepForward = nullptr;
    StageIconButton* m_goToEnd = nullptr;
    QSlider* m_scrubber = nullptr;
    StageIconButton* m_loop = nullptr;
    StageIconButton* m_inPoint = nullptr;
    StageIconButton* m_outPoint = nullptr;
    QToolButton* m_workAreaButton = nullptr;
    StageIconButton* m_animationMode = nullptr;
    StageIconButton* m_snapping = nullptr;
    QLabel* m_frameRate = nullptr;
    QMenu* m_modeMenu = nullptr;
    RowOverflow* m_overflow = nullptr;
    QWidget* m_popover = nullptr;
    QTimer* m_longPress = nullptr;
    QPoint m_pressPosition;
};

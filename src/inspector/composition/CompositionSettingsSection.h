#pragma once

// The Composition tab: three sections. The settings section, headed by the
// editing mode, tells how the timeline is organised, switches a sequence's
// crossfading overlaps, and edits name, size, frame rate, duration,
// background and transparency as drafts that reach the document only with
// Apply, as one step "Composition Settings"; Revert reloads them. "Timing"
// shows the frame count and the end of the content and fits the duration to
// the layers. "Motion Blur" switches motion blur and edits the shutter angle.
// Everything but the drafts writes at once, one undo step per edit.
//
// The drafts are loaded when the section is made, when another composition
// is handed in, on Revert and after a fit; a change of the same composition
// from elsewhere (an undo, say) leaves them as they are.
//
// The background draft is held as a model colour: an unedited background
// compares equal to the stored one, component for component.
//
// Children by object name: "compositionName", "templateMenu" (its label "templateTitle"), "compositionWidth",
// "compositionHeight", "frameRate", "compositionDuration", "compositionBackground",
// "compositionTransparent", "applySettings", "revertSettings", "timelineSummary",
// "overlapsSwitch", "overlapsNote", "frameCount", "contentEnds", "fitDuration",
// "motionBlurSwitch", "shutterAngle".

#include "model/animation/FrameRate.h"
#include "model/animation/QMColor.h"
#include "model/project/Composition.h"
#include "model/project/CompositionPreset.h"
#include "ui/controls/NumericField.h"

#include <QString>
#include <QWidget>

class ColorWheelPicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SwitchControl;
class WorkspaceContext;

class CompositionSettingsSection : public QWidget {
    Q_OBJECT

public:
    struct Draft {
        QString name;
        double width = 1920;
        double height = 1080;
        double seconds = 10;
        FrameRate frameRate = FrameRate::fps30;
        QMColor background = QMColor::black;
        bool transparent = false;
    };

    CompositionSettingsSection(WorkspaceContext& context, const Composition& composition, QWidget* parent = nullptr);

    // The composition as it is now; another composition reloads the drafts.
    void setComposition(const Composition& composition);
    const Composition& composition() const { return m_composition; }

    const Draft& draft() const { return m_draft; }
    // Edits of the drafts, as the controls make them.
    void setDraft(const Draft& draft);
    bool hasChanges() const;
    QString templateMenuTitle() const;
    void applyTemplate(const CompositionPreset& preset);
    void apply();
    void loadDraft();
    void fitDurationToLayers();

private:
    void showDraft();
    void showComposition();
    void updateButtons();
    // A number field that edits one draft.
    NumericField* draftField(double Draft::*draft, NumericField::Range range, double sensitivity, int decimals,
                             std::optional<QString> suffix);
    QWidget* makeSettingsSection();
    QWidget* makeTimingSection();
    QWidget* makeMotionBlurSection();

    WorkspaceContext& m_context;
    Composition m_composition;
    Draft m_draft;

    QLabel* m_timelineText = nullptr;
    QWidget* m_overlapsRow = nullptr;
    SwitchControl* m_overlaps = nullptr;
    QLabel* m_overlapsNote = nullptr;
    QLineEdit* m_name = nullptr;
    QToolButton* m_template = nullptr;
    QLabel* m_templateTitle = nullptr;
    NumericField* m_width = nullptr;
    NumericField* m_height = nullptr;
    QComboBox* m_frameRate = nullptr;
    NumericField* m_duration = nullptr;
    ColorWheelPicker* m_background = nullptr;
    SwitchControl* m_transparent = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_revert = nullptr;
    QLabel* m_frames = nullptr;
    QLabel* m_contentEnds = nullptr;
    SwitchControl* m_motionBlur = nullptr;
    NumericField* m_shutter = nullptr;
};

#pragma once

// The panel in the middle of the workspace window that shows the active
// composition on the stage: at the fit scale or a chosen zoom, centred in
// the surround colour, scrolling where the canvas is larger than the stage,
// zoomed by pinching (or Ctrl+wheel). It owns the stage interaction that
// holds a drag's values and stacks, from the bottom: the transparency grid,
// the stage picture, the guides, the editing overlays and the building
// indicator. The guides, overlays, header controls and indicator are made
// by other parts of the interface and handed in as stage members.
//
// The stage's widgets are named: the stack ViewerCanvas::space, in it
// "transparencyGrid" and "stagePicture".

#include "model/project/Composition.h"
#include "stage/ViewerGeometry.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class EditorState;
struct Layer;
class PlaybackController;
class ProjectDocument;
class WorkspaceContext;
class QLabel;
class QHBoxLayout;
class QScrollArea;
class StageInteraction;
class StagePicture;
class TransparencyGrid;

// What a member of the stage stack is given on every layout and change; the
// window's objects it reaches through the context it was made with.
struct StageView {
    StageInteraction* interaction = nullptr;
    // As stored in the document, without a drag's held values.
    const Composition* composition = nullptr;
    // The time the stage follows.
    QMTime time;
    ViewerGeometry geometry;
    // The text layer being edited on the stage, when the composition has it
    // and it is a text layer.
    const Layer* editedTextLayer = nullptr;
};

class ViewerPanel : public QWidget {
    Q_OBJECT

public:
    // The members of the stage stack above the picture, bottom to top.
    enum class StageSlot {
        grid,
        safeAreas,
        centreGuides,
        transformOverlay,
        motionPathOverlay,
        textEditor,
        cropOverlay,
        maskOverlay,
        buildingIndicator,
    };
    static constexpr int stageSlotCount = 9;

    // How a member is made (once, as a child of the stage stack) and told
    // about each new context. Members fill the stack, except the building
    // indicator, which sits at its size in the top-left corner.
    struct StageMember {
        std::function<QWidget*(QWidget* stage)> make;
        std::function<void(QWidget* member, const StageView& view)> update;
    };

    // The text shown as the stage area's tip.
    static QString surroundTip();

    // Shows the document's active composition and follows its edits.
    explicit ViewerPanel(WorkspaceContext& context, QWidget* parent = nullptr);
    ~ViewerPanel() override;

    WorkspaceContext& context() const { return m_context; }

    void setComposition(const Composition& composition);
    const Composition& composition() const { return m_composition; }

    // The row of controls in the header, beside the title.
    void setViewerControls(QWidget* controls);
    void setStageMember(StageSlot slot, StageMember member);
    QWidget* stageMember(StageSlot slot) const { return m_members[size_t(slot)].widget; }

    // Reads the four settings again (after any writer changed them).
    void reloadSettings();
    bool usesGPUStagePreview() const { return m_usesGPUStagePreview; }
    bool smartGuidesEnabled() const { return m_smartGuidesEnabled; }
    bool cleanPlayback() const { return m_cleanPlayback; }
    const QString& surroundHex() const { return m_surroundHex; }
    QColor surroundColor() const;

    // Derived values of the current state.
    bool showsOverlays() const;
    QSizeF compositionSize() const;
    double fitScale() const;
    double effectiveZoom() const;
    const QSizeF& viewSize() const { return m_viewSize; }
    const ViewerGeometry& viewerGeometry() const { return m_geometry; }

    // Takes a measured stage size: changes of half a point or less are
    // ignored; while the zoom is automatic it follows the fit scale.
    void syncViewSize(const QSizeF& size);
    // One change of a pinch, with the gesture's scale since it began, and
    // its end.
    void magnifyChanged(double scale);
    void magnifyEnded();

    StageInteraction* interaction() const { return m_interaction; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Member {
        StageMember spec;
        QPointer<QWidget> widget;
    };

    void layoutStage();
    void updateMembers();
    void restack();
    bool memberShown(StageSlot slot, const StageView& view) const;
    StageView stageView() const;
    void applySurround();
    void updateHeader();

    WorkspaceContext& m_context;
    EditorState* m_editor;
    PlaybackController* m_playback;
    Composition m_composition;

    bool m_usesGPUStagePreview = true;
    QString m_surroundHex;
    bool m_smartGuidesEnabled = true;
    bool m_cleanPlayback = true;

    QSizeF m_viewSize;
    std::optional<double> m_magnifyAtStart;
    // The scale of the native pinch in progress, and the last one followed.
    double m_nativePinchScale = 1;
    double m_appliedPinchScale = 1;
    StageInteraction* m_interaction;

    QLabel* m_icon;
    QLabel* m_title;
    // The editing mode the header shows (none before the first).
    std::optional<EditingMode> m_headerMode;
    QHBoxLayout* m_accessory;
    QScrollArea* m_scrollArea;
    QWidget* m_stage;
    TransparencyGrid* m_transparencyGrid;
    StagePicture* m_picture;
    std::array<Member, stageSlotCount> m_members;
    ViewerGeometry m_geometry;
};

#pragma once

// The box in which a text layer's text is typed on the stage: laid over the
// layer where it is drawn, turned with its bottom edge, in the layer's font,
// colour and alignment at about its on-screen size. Every change of the
// text is written at once as a live step of one session that opens when the
// box appears (once no mouse button is down) and closes as one "Edit Text"
// step when Esc is pressed in the box, when the box leaves the stage, when
// the person edits elsewhere in the window, or before a step of its own is
// made meanwhile. A change of the layer's text made elsewhere is shown
// without being written back. Outside the box the pointer reaches the stage
// members beneath.

#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "stage/ViewerGeometry.h"
#include "stage/overlays/StageOverlay.h"
#include "stage/overlays/StageTextEditorLayout.h"

#include <QGraphicsView>

#include <functional>
#include <optional>

class QGraphicsProxyWidget;
class QPlainTextEdit;
class QTimer;
class WorkspaceContext;
struct StageView;

class StageTextEditor : public StageOverlay<QGraphicsView> {
    Q_OBJECT

public:
    // Where the box lies, in view space.
    struct Placement {
        QPointF centre;
        QSizeF size;
        // Radians; positive turns clockwise on screen.
        double rotation = 0;
        // View points per composition pixel along the layer's x axis.
        double scale = 1;
    };

    explicit StageTextEditor(WorkspaceContext& context, QWidget* parent = nullptr);
    ~StageTextEditor() override;

    void setView(const StageView& view);

    static std::optional<Placement> placement(const Layer& layer, const Composition& composition,
                                              const QMProject& project, const QMTime& time,
                                              const ViewerGeometry& geometry);
    std::optional<Placement> placement() const;
    std::optional<StageTextEditorLayout::Layout> layout() const;

    QPlainTextEdit* box() const { return m_box; }
    QGraphicsProxyWidget* proxy() const { return m_proxy; }
    const QString& draft() const { return m_draft; }
    bool didBegin() const { return m_didBegin; }
    // Whether a mouse button is down now; tests put in their own.
    std::function<bool()> buttonsDown;

    // Closes the editing: the interaction as one "Edit Text" step, then the
    // editor state's text editing. Nothing before the interaction opened.
    void finish();

protected:
    // The box takes the pointer; the view hands it the events.
    bool takesPointerAt(const QPointF& point) const override;
    std::unique_ptr<OverlayDrag> pressed(QMouseEvent* event) override;
    bool moved(QMouseEvent* event) override;
    void released(QMouseEvent* event) override;
    void doubleClicked(QMouseEvent* event) override;
    void menuRequested(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void appear();
    void tryBegin();
    void draftChanged();
    void place();
    bool onBox(const QPoint& point) const;
    // Whether the keys going to `focus` mean the person edits outside the
    // stage.
    bool isEditingElsewhere(const QWidget& focus) const;

    std::optional<Layer> m_layer;
    QGraphicsScene* m_scene;
    QWidget* m_frame;
    QPlainTextEdit* m_box;
    QGraphicsProxyWidget* m_proxy;
    QTimer* m_beginTimer;
    QString m_draft;
    std::optional<QString> m_shownString;
    bool m_appeared = false;
    bool m_didBegin = false;
};

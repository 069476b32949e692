#pragma once

// Test support for the stage's overlays (transform, crop, mask, motion path,
// text): a window's context over a 400 × 300 composition of the given
// layers, one overlay of type `Overlay` fed by hand as the viewer would feed
// it (view scale 1 unless a test sets another: view y = 300 − composition
// y), and synthetic mouse input sent straight to it with the modifiers held.
// The transform overlay also gets injected keys, clock and live-preview
// answer.

#include "render/CompositionFixtures.h"
#include "stage/StageInteraction.h"
#include "stage/ViewerPanel.h"
#include "stage/overlays/StageHitTest.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "support/StageTestSupport.h"
#include "support/TestWorkspace.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include <memory>
#include <type_traits>

namespace stageoverlay {

inline const QSizeF compositionSize(400, 300);

inline QMProject projectWith(std::vector<Layer> layers)
{
    Composition composition = fixtures::compositionOf(QMSize(400, 300), std::move(layers));
    return QMProject::make({.compositions = CowVector<Composition>({composition})});
}

// Solid of `w` × `h` centred at (`x`, `y`) in composition units, y up.
inline Layer solid(double x, double y, double w, double h, const QString& name = QStringLiteral("Solid"))
{
    return fixtures::solidLayer(QMColor(0.5, 0.5, 0.5, 1), QMSize(w, h), QPointF(x, y), name);
}

// A stage member that records the mouse events reaching it.
class MemberBeneath : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::pair<QEvent::Type, QPointF>> events;

protected:
    void mousePressEvent(QMouseEvent* e) override { events.emplace_back(e->type(), e->position()); }
    void mouseMoveEvent(QMouseEvent* e) override { events.emplace_back(e->type(), e->position()); }
    void mouseReleaseEvent(QMouseEvent* e) override { events.emplace_back(e->type(), e->position()); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { events.emplace_back(e->type(), e->position()); }
};

template <class Overlay>
struct OverlayStage {
    static constexpr bool isTransformOverlay = std::is_same_v<Overlay, ViewerTransformOverlay>;

    explicit OverlayStage(std::vector<Layer> layers, QMTime at = QMTime::zero)
        : workspace(projectWith(std::move(layers))), time(at)
    {
        stagetest::settings();
        if constexpr (isTransformOverlay) {
            overlay = std::make_unique<Overlay>(workspace.context, interaction);
            StageInputSources& sources = overlay->session().sources();
            sources.modifiers = [this] { return modifiers; };
            sources.now = [this] { return now; };
            sources.canPreviewLive = [this](const Composition&, const QMTime&) { return live; };
            sources.smartGuidesEnabled = [this] { return guidesOn; };
        } else {
            overlay = std::make_unique<Overlay>(workspace.context);
        }
        overlay->resize(400, 300);
        refresh();
        QObject::connect(&workspace.document, &ProjectDocument::revisionChanged, overlay.get(), [this] { refresh(); });
    }

    // What the viewer does on every change: hands over the stored composition.
    void refresh()
    {
        composition = *workspace.document.activeComposition();
        StageView view;
        view.interaction = &interaction;
        view.composition = &composition;
        view.time = time;
        view.geometry = ViewerGeometry(compositionSize * scale, compositionSize, scale);
        overlay->setView(view);
    }
    void setScale(double s)
    {
        scale = s;
        refresh();
    }

    const Layer& layer(int index = 0) const { return workspace.document.activeComposition()->layers[size_t(index)]; }
    QPointF position(int index) const { return layer(index).transform.position.pointValueAt(time).toPointF(); }
    void edit(int index, const std::function<void(Layer&)>& change)
    {
        workspace.document.performWithoutUndo([&](QMProject& project) {
            project.updateActiveComposition([&](Composition& c) { c.update(c.layers[size_t(index)].id, change); });
        });
    }
    EditorState& editor() { return workspace.editor(); }
    ProjectDocument& document() { return workspace.document; }
    UndoManager& undo() { return workspace.undo; }

    // The widget the overlay's mouse input reaches: a view's viewport.
    QWidget* receiver() const
    {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(overlay.get()))
            return area->viewport();
        return overlay.get();
    }
    void send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, receiver()->mapToGlobal(at), button, buttons, modifiers);
        QCoreApplication::sendEvent(receiver(), &event);
    }
    void press(const QPointF& at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void moveTo(const QPointF& at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(const QPointF& at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void hover(const QPointF& at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void click(const QPointF& at)
    {
        press(at);
        release(at);
        now += 1;
    }
    void doubleClick(const QPointF& at)
    {
        press(at);
        release(at);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(at);
    }
    // A press at `from`, moves in `steps` to `to`, and the release there.
    void drag(const QPointF& from, const QPointF& to, int steps = 4)
    {
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * (double(i) / steps));
        release(to);
    }
    // A press and moves to `to` whose release never comes: the overlay
    // loses the mouse instead.
    void dragAndLose(const QPointF& from, const QPointF& to)
    {
        press(from);
        moveTo(from + (to - from) * 0.5);
        moveTo(to);
        QEvent lost(QEvent::UngrabMouse);
        QCoreApplication::sendEvent(overlay.get(), &lost);
    }

    // Stacks the overlay over a member of a shown stage, as the viewer
    // does; before an overlay that edits is opened, since the move hides it.
    MemberBeneath& overMember()
    {
        stage = std::make_unique<QWidget>();
        stage->resize(400, 300);
        auto* beneath = new MemberBeneath(stage.get());
        beneath->resize(400, 300);
        overlay->setParent(stage.get());
        overlay->setGeometry(0, 0, 400, 300);
        stage->show();
        return *beneath;
    }

    // Saves the overlay's picture under QM_UI_SNAPSHOTS when it is set.
    // Under it, each layer's outline filled in a mid grey stands in for the
    // stage picture.
    void snapshot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("QM_UI_SNAPSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QImage image(overlay->size(), QImage::Format_ARGB32);
        image.fill(QColor(40, 40, 40));
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const ViewerGeometry geometry(compositionSize * scale, compositionSize, scale);
            painter.setBrush(QColor(110, 120, 135));
            painter.setPen(Qt::NoPen);
            for (const Layer& layer : composition.layers) {
                const auto corners =
                    StageHitTest::layerCorners(layer, composition, workspace.document.project(), time, geometry);
                if (corners)
                    painter.drawPolygon(QPolygonF(QList<QPointF>(corners->begin(), corners->end())));
            }
        }
        static_cast<QWidget*>(overlay.get())->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    TestWorkspace workspace;
    StageInteraction interaction;
    Composition composition;
    QMTime time;
    double scale = 1;
    // Made by overMember(); destroyed after the overlay.
    std::unique_ptr<QWidget> stage;
    std::unique_ptr<Overlay> overlay;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The transform overlay's injected clock, live-preview answer and guides
    // setting.
    double now = 100;
    bool live = false;
    bool guidesOn = true;
};

using Stage = OverlayStage<ViewerTransformOverlay>;

} // namespace stageoverlay

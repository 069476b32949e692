#pragma once

// Test support for the stage's transform overlay: a window's context over
// a small composition of solid layers, the overlay on it at view scale 1
// (view y = 300 − composition y), injected keys, clock and live-preview
// answer, and synthetic mouse input sent straight to the overlay.

#include "render/CompositionFixtures.h"
#include "stage/StageInteraction.h"
#include "stage/ViewerPanel.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "support/StageTestSupport.h"
#include "support/TestWorkspace.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <memory>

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

struct Stage {
    explicit Stage(std::vector<Layer> layers, QMTime at = QMTime::zero)
        : workspace(projectWith(std::move(layers))), time(at)
    {
        stagetest::settings();
        overlay = std::make_unique<ViewerTransformOverlay>(workspace.context, interaction);
        overlay->resize(400, 300);
        StageInputSources& sources = overlay->session().sources();
        sources.modifiers = [this] { return modifiers; };
        sources.now = [this] { return now; };
        sources.canPreviewLive = [this](const Composition&, const QMTime&) { return live; };
        sources.smartGuidesEnabled = [this] { return guidesOn; };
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
        view.geometry = ViewerGeometry(compositionSize, compositionSize, 1.0);
        overlay->setView(view);
    }

    const Layer& layer(int index) const { return workspace.document.activeComposition()->layers[size_t(index)]; }
    QPointF position(int index) const { return layer(index).transform.position.pointValueAt(time).toPointF(); }
    EditorState& editor() { return workspace.editor(); }
    ProjectDocument& document() { return workspace.document; }

    void send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, overlay->mapToGlobal(at), button, buttons, modifiers);
        QCoreApplication::sendEvent(overlay.get(), &event);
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

    TestWorkspace workspace;
    StageInteraction interaction;
    Composition composition;
    QMTime time;
    std::unique_ptr<ViewerTransformOverlay> overlay;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    double now = 100;
    bool live = false;
    bool guidesOn = true;
};

} // namespace stageoverlay

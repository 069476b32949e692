#pragma once

// Test support for the stage's editing overlays (crop, mask, motion path,
// text): a window's context over a 400 × 300 composition of the given
// layers, one overlay of type `Overlay` fed by hand as the viewer would feed
// it (view scale 1 unless a test sets another: view y = 300 − composition
// y), and synthetic mouse input sent straight to it with the modifiers held.

#include "render/CompositionFixtures.h"
#include "stage/StageInteraction.h"
#include "stage/ViewerPanel.h"
#include "stage/overlays/StageHitTest.h"
#include "support/StageTestSupport.h"
#include "support/TestWorkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace editingoverlay {

inline QMProject projectOf(std::vector<Layer> layers)
{
    Composition composition = fixtures::compositionOf(QMSize(400, 300), std::move(layers));
    return QMProject::make({.compositions = CowVector<Composition>({composition})});
}

// Solid of `w` × `h` centred at (`x`, `y`) in composition units, y up.
inline Layer solid(double x, double y, double w, double h)
{
    return fixtures::solidLayer(QMColor(0.5, 0.5, 0.5, 1), QMSize(w, h), QPointF(x, y));
}

template <class Overlay>
struct Stage {
    explicit Stage(std::vector<Layer> layers) : workspace(projectOf(std::move(layers)))
    {
        stagetest::settings();
        overlay = std::make_unique<Overlay>(workspace.context);
        overlay->resize(400, 300);
        refresh();
        QObject::connect(&workspace.document, &ProjectDocument::revisionChanged, overlay.get(), [this] { refresh(); });
    }

    // What the viewer does on every change.
    void refresh()
    {
        composition = *workspace.document.activeComposition();
        StageView view;
        view.interaction = &interaction;
        view.composition = &composition;
        view.time = time;
        view.geometry = ViewerGeometry(QSizeF(400, 300) * scale, QSizeF(400, 300), scale);
        overlay->setView(view);
    }
    void setScale(double s)
    {
        scale = s;
        refresh();
    }

    const Layer& layer(int index = 0) const { return workspace.document.activeComposition()->layers[size_t(index)]; }
    void edit(int index, const std::function<void(Layer&)>& change)
    {
        workspace.document.performWithoutUndo([&](QMProject& project) {
            project.updateActiveComposition([&](Composition& c) { c.update(c.layers[size_t(index)].id, change); });
        });
    }
    EditorState& editor() { return workspace.editor(); }
    ProjectDocument& document() { return workspace.document; }
    UndoManager& undo() { return workspace.undo; }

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
    }
    void doubleClick(const QPointF& at)
    {
        press(at);
        release(at);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        release(at);
    }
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
            const ViewerGeometry geometry(QSizeF(400, 300) * scale, QSizeF(400, 300), scale);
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
    QMTime time = QMTime::zero;
    double scale = 1;
    std::unique_ptr<Overlay> overlay;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

} // namespace editingoverlay

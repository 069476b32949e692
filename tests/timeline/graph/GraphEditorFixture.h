/*
 * Puts a canvas and a curve list on one test workspace with no timeline panel between them. open()
 * builds all three and connects the document, the layer selection and the hidden curves to feed(),
 * so a change to any of these feeds both widgets again. feed() reads the scale, range, size and
 * offset from the fixture's fields. The mouse helpers all go through send(), while layout() and
 * markerOf() tell a test where to aim. open() has to run first, since the pointers are null until
 * then.
 */
#pragma once

// Test support: a graph editor's canvas and curve list on a real document,
// fed as the timeline feeds them (the curves of the selected layers, of
// every layer when none is, the hidden ones left out of the canvas), with
// synthetic mouse input.

#include "support/TestWorkspace.h"
#include "timeline/graph/GraphEditorCanvas.h"
#include "timeline/graph/GraphEditorPropertyList.h"
#include "ui/keyframes/KeyframeFixtures.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

class GraphEditorTest : public testing::Test {
protected:
    // The canvas shows the content from 0 to `width` × `height`; the plot
    // range runs from 0 to `plotEnd` seconds.
    void open(std::vector<Layer> layers, double pixelsPerSecond = 100, double plotEnd = 3, double width = 300,
              double height = 200)
    {
        workspace = std::make_unique<TestWorkspace>(keyframefixtures::projectOfLayers(std::move(layers)));
        this->pixelsPerSecond = pixelsPerSecond;
        this->plotEnd = plotEnd;
        canvas = std::make_unique<GraphEditorCanvas>(workspace->context);
        canvas->resize(int(width), int(height));
        list = std::make_unique<GraphEditorPropertyList>(workspace->context);
        list->resize(240, int(height));
        contentSize = QSizeF(width, height);
        // One handler serves all three signals. A test that changes `offset`, `pixelsPerSecond` or
        // `plotEnd` sends no signal and must call feed() itself. The canvas is the context object
        // of the connections, so they end with it.
        const auto refeed = [this] { feed(); };
        QObject::connect(&workspace->document, &ProjectDocument::projectChanged, canvas.get(), refeed);
        QObject::connect(&workspace->editor().selection(), &SelectionState::selectedLayerIDsChanged, canvas.get(),
                         refeed);
        QObject::connect(&workspace->editor().timelineView(), &TimelineViewState::hiddenGraphCurvesChanged,
                         canvas.get(), refeed);
        feed();
    }

    std::vector<GraphCurve> allCurves() const
    {
        // Layers keep the composition's order and each layer's curves the order
        // GraphCurve::curves() gives, so tests can rely on the order of the rows.
        std::vector<GraphCurve> curves;
        const QSet<QUuid>& selected = workspace->editor().selection().selectedLayerIDs();
        for (const Layer& layer : workspace->document.activeComposition()->layers) {
            if (selected.isEmpty() || selected.contains(layer.id)) {
                for (GraphCurve& curve : GraphCurve::curves(layer))
                    curves.push_back(std::move(curve));
            }
        }
        return curves;
    }

    void feed()
    {
        std::vector<GraphCurve> curves = allCurves();
        // The list is fed before the hidden curves are erased: it still needs a row for each of
        // them, from which they can be shown again.
        list->setCurves(curves);
        std::erase_if(curves, [&](const GraphCurve& curve) {
            return !workspace->editor().timelineView().isGraphCurveVisible(curve.id());
        });
        GraphCanvasInputs inputs;
        inputs.curves = std::move(curves);
        inputs.pixelsPerSecond = pixelsPerSecond;
        inputs.plotRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(plotEnd));
        inputs.width = contentSize.width();
        inputs.height = contentSize.height();
        inputs.offset = offset;
        canvas->setInputs(std::move(inputs));
    }

    // The layout the canvas shows now, made as it makes it.
    GraphCanvasLayout layout(const std::optional<QHash<QString, GraphValueRange>>& frozen = std::nullopt) const
    {
        // The visible rectangle is in content coordinates: it starts at the scroll offset and has
        // the canvas's size.
        return GraphCanvasLayout::make(canvas->inputs(), workspace->editor().selection().selectedKeyframes(), frozen,
                                       QRectF(offset, QSizeF(canvas->size())));
    }
    // The centre of a keyframe's marker on a curve, in the canvas's coordinates.
    QPointF markerOf(const QUuid& keyframe, const QString& curveID) const
    {
        // A position keyframe has a marker on both its X and its Y curve, so the keyframe's ID
        // alone would not settle which one is meant. `marker.curve` is an index into the canvas's
        // curves, which holds because layout() was made from the same inputs.
        const GraphCanvasLayout laid = layout();
        for (const GraphCanvasLayout::Marker& marker : laid.markers) {
            if (marker.keyframe.id == keyframe && canvas->inputs().curves[marker.curve].id() == curveID)
                return marker.centre - offset;
        }
        // This marks the test as failed but does not stop it; the caller goes on with the point
        // (0, 0).
        ADD_FAILURE() << "no marker";
        return {};
    }

    static void send(QWidget& widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, modifiers);
        // Delivered synchronously: the widget has handled the event when this returns, so a test
        // can check the outcome on its next line.
        QApplication::sendEvent(&widget, &event);
    }
    static void press(QWidget& widget, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    static void move(QWidget& widget, const QPointF& at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        // Qt reports no causing button for a move, just the ones held down. Pass Qt::NoButton as
        // `buttons` for a plain hover.
        send(widget, QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
    static void release(QWidget& widget, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    static void click(QWidget& widget, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(widget, at, modifiers);
        release(widget, at, modifiers);
    }
    // A press, moves in a few steps by `by`, and a release.
    static void drag(QWidget& widget, const QPointF& from, const QPointF& by, bool releasing = true)
    {
        press(widget, from);
        // Dividing by 4.0 keeps the fraction: with `by` at (40, 0) the moves land 10, 20, 30 and
        // 40 from the start. With `releasing` false the button stays down, so a test can look at
        // the drag half done and release it itself.
        for (int step = 1; step <= 4; ++step)
            move(widget, from + by * (step / 4.0));
        if (releasing)
            release(widget, from + by);
    }

    const Layer& layer(const QUuid& id) const { return *workspace->document.activeComposition()->layer(id); }
    QSet<QUuid> selectedKeyframes() const { return workspace->editor().selection().selectedKeyframes(); }

    // Declared before the widgets, so it is destroyed after them; both were built on its context.
    std::unique_ptr<TestWorkspace> workspace;
    std::unique_ptr<GraphEditorCanvas> canvas;
    std::unique_ptr<GraphEditorPropertyList> list;
    double pixelsPerSecond = 100;
    double plotEnd = 3;
    QSizeF contentSize;
    QPointF offset;
};

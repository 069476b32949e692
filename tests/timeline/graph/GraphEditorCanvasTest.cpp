// The graph editor's canvas on a real document: what it draws, how clicks
// select, how a keyframe drag moves a keyframe in time and value as one
// undo step, the marker's menu, and drags that lose their release.

#include "GraphEditorFixture.h"

#include "support/Snapshot.h"
#include "ui/theme/Theme.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace {

using namespace keyframefixtures;

class GraphEditorCanvasTest : public GraphEditorTest {
protected:
    // One solid layer: opacity 0, 100, 50 at 0, 1 and 2 s (linear), and a
    // position from (0, 200) to (100, 0) at 0.5 and 1.5 s, so that no two
    // markers meet.
    void SetUp() override
    {
        Layer solid = clip(0, 10, LayerKind::solid);
        solid.transform.opacity = numbers({0, 100, 50});
        solid.transform.position = points({{0, 200}, {100, 0}}, 0.5);
        layerID = solid.id;
        open({solid});
    }

    PropertyAddress opacity() const { return PropertyAddress::transform(layerID, LayerTransform::Channel::opacity); }
    PropertyAddress position() const { return PropertyAddress::transform(layerID, LayerTransform::Channel::position); }
    const std::vector<Keyframe>& opacityKeys() const { return layer(layerID).transform.opacity.keyframes; }
    const std::vector<Keyframe>& positionKeys() const { return layer(layerID).transform.position.keyframes; }
    QString opacityCurve() const { return opacity().key() + QStringLiteral("#scalar"); }
    // The canvas over the window's backdrop.
    QImage rendered() const
    {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(QMTheme::Palette::canvasBackground());
        canvas->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
    static bool near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
            && std::abs(a.blue() - b.blue()) <= 2;
    }
    // Whether a selected (white) marker is drawn at the point.
    bool isSelectedMarkerAt(const QPointF& point) const
    {
        return near(rendered().pixelColor(point.toPoint()), Qt::white);
    }
    QPointF opacityMarker(int i) const { return markerOf(opacityKeys()[size_t(i)].id, opacityCurve()); }

    QUuid layerID;
};

TEST_F(GraphEditorCanvasTest, DrawsTheGridCurvesAndMarkersFromItsInputs)
{
    const GraphCanvasLayout laid = layout();
    // Position X, position Y, opacity; each sampled in 150 steps over 3 s.
    ASSERT_EQ(laid.lines.size(), 3u);
    for (const QPainterPath& line : laid.lines)
        EXPECT_EQ(line.elementCount(), 151);
    EXPECT_EQ(laid.markers.size(), 7u);

    // Over the window's dark backdrop, at the right end, between the curves:
    // the grid's edges brighter than its inner lines, both brighter than the
    // background.
    QImage image = rendered();
    const int x = 295;
    const auto grey = [&](int y) { return qGray(image.pixel(x, y)); };
    EXPECT_GT(grey(16), grey(58));
    EXPECT_GT(grey(58), grey(30));
    EXPECT_EQ(grey(58), grey(142));
    EXPECT_EQ(grey(184), grey(16));
    // A selected marker is white inside, an unselected one its curve's colour.
    const QPointF middle = opacityMarker(1);
    EXPECT_TRUE(near(image.pixelColor(middle.toPoint()), QMTheme::Palette::Channel::opacity()));
    workspace->editor().selection().setSelectedKeyframes({opacityKeys()[1].id});
    EXPECT_TRUE(near(rendered().pixelColor(middle.toPoint()), Qt::white));
}

TEST_F(GraphEditorCanvasTest, AClickSelectsAloneAndShiftOrCtrlTogglesInTheSelection)
{
    click(*canvas, opacityMarker(0));
    EXPECT_EQ(selectedKeyframes(), QSet<QUuid>{opacityKeys()[0].id});
    click(*canvas, opacityMarker(2), Qt::ShiftModifier);
    EXPECT_EQ(selectedKeyframes(), (QSet<QUuid>{opacityKeys()[0].id, opacityKeys()[2].id}));
    click(*canvas, opacityMarker(0), Qt::ControlModifier);
    EXPECT_EQ(selectedKeyframes(), QSet<QUuid>{opacityKeys()[2].id});
    // A press that moves less than 2 points is still a click and writes nothing.
    const qint64 revision = workspace->document.revision();
    press(*canvas, opacityMarker(1));
    move(*canvas, opacityMarker(1) + QPointF(1, 1));
    release(*canvas, opacityMarker(1) + QPointF(1, 1));
    EXPECT_EQ(selectedKeyframes(), QSet<QUuid>{opacityKeys()[1].id});
    EXPECT_EQ(workspace->document.revision(), revision);
    // The X and Y markers of one position keyframe are one keyframe.
    click(*canvas, markerOf(positionKeys()[1].id, position().key() + QStringLiteral("#y")));
    EXPECT_EQ(selectedKeyframes(), QSet<QUuid>{positionKeys()[1].id});
}

TEST_F(GraphEditorCanvasTest, DraggingAKeyframeMovesItInTimeAndValueAsOneUndoStep)
{
    workspace->editor().selection().setSelectedKeyframes({opacityKeys()[0].id, opacityKeys()[2].id});
    const QUuid dragged = opacityKeys()[1].id;
    // Half a second later (50 points at 100 points per second) and down by a
    // quarter of the plot's 168 points, a quarter of the range's 128.
    const QPointF from = opacityMarker(1);
    drag(*canvas, from, QPointF(50, 42), false);
    EXPECT_EQ(selectedKeyframes(), QSet<QUuid>{dragged});
    EXPECT_TRUE(workspace->document.isInteracting());
    // Far above the plot: the value stops at the range as it was when the
    // drag began, 114, which stays at the plot's top edge while the drag runs.
    move(*canvas, from + QPointF(50, -300));
    EXPECT_NEAR(opacityKeys()[1].value.doubleValue().value(), 114, 1e-9);
    EXPECT_TRUE(isSelectedMarkerAt(QPointF(150, 16)));
    move(*canvas, from + QPointF(50, 42));
    release(*canvas, from + QPointF(50, 42));

    ASSERT_EQ(opacityKeys().size(), 3u);
    EXPECT_EQ(opacityKeys()[1].id, dragged);
    EXPECT_EQ(opacityKeys()[1].time, QMTime::fromSeconds(1.5));
    EXPECT_NEAR(opacityKeys()[1].value.doubleValue().value(), 68, 1e-9);
    EXPECT_FALSE(workspace->document.isInteracting());
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Edit Keyframe"));

    workspace->undo.undo();
    EXPECT_EQ(opacityKeys()[1].time, QMTime::fromSeconds(1));
    EXPECT_EQ(opacityKeys()[1].value.doubleValue(), 100);
    EXPECT_FALSE(workspace->undo.canUndo());
}

TEST_F(GraphEditorCanvasTest, ADraggedKeyframeStaysWithinZeroAndThePlotRangeAndSnapsToFrames)
{
    // 1 s, dragged 150 points left: not before zero.
    drag(*canvas, opacityMarker(1), QPointF(-150, 0));
    EXPECT_EQ(opacityKeys()[0].time, QMTime::zero);
    EXPECT_EQ(opacityKeys().size(), 2u) << "the keyframe at zero was replaced";
    workspace->undo.undo();
    // 2 s, dragged 2 s later: not past the plot range's end at 3 s.
    drag(*canvas, opacityMarker(2), QPointF(200, 0));
    EXPECT_EQ(opacityKeys()[2].time, QMTime::fromSeconds(3));
    workspace->undo.undo();
    // Between frames: the start of the frame (30 per second).
    drag(*canvas, opacityMarker(1), QPointF(5.5, 0));
    EXPECT_EQ(opacityKeys()[1].time, QMTime(31, 30));
}

TEST_F(GraphEditorCanvasTest, AKeyframeDroppedOnAnotherReplacesItForGood)
{
    const QUuid landedOn = opacityKeys()[2].id;
    const QPointF from = opacityMarker(1);
    press(*canvas, from);
    move(*canvas, from + QPointF(100, 0));
    EXPECT_EQ(opacityKeys().size(), 2u);
    move(*canvas, from + QPointF(130, 0));
    release(*canvas, from + QPointF(130, 0));
    ASSERT_EQ(opacityKeys().size(), 2u);
    for (const Keyframe& keyframe : opacityKeys())
        EXPECT_NE(keyframe.id, landedOn);
    workspace->undo.undo();
    ASSERT_EQ(opacityKeys().size(), 3u);
    EXPECT_EQ(opacityKeys()[2].id, landedOn);
}

TEST_F(GraphEditorCanvasTest, DraggingTheXMarkerOfAPositionChangesOnlyItsX)
{
    const QString y = position().key() + QStringLiteral("#y");
    const QPointF yMarker = markerOf(positionKeys()[1].id, y);
    drag(*canvas, markerOf(positionKeys()[1].id, position().key() + QStringLiteral("#x")), QPointF(0, -20));
    const QMPoint moved = positionKeys()[1].value.pointValue().value();
    EXPECT_GT(moved.x, 100);
    EXPECT_EQ(moved.y, 0);
    EXPECT_EQ(positionKeys()[1].time, QMTime::fromSeconds(1.5));
    EXPECT_EQ(markerOf(positionKeys()[1].id, y), yMarker);
}

TEST_F(GraphEditorCanvasTest, AMarkersMenuSetsItsEasingOrDeletesItAlone)
{
    workspace->editor().selection().setSelectedKeyframes({opacityKeys()[0].id, opacityKeys()[2].id});
    const QUuid target = opacityKeys()[1].id;
    QContextMenuEvent event(QContextMenuEvent::Mouse, opacityMarker(1).toPoint(),
                            canvas->mapToGlobal(opacityMarker(1).toPoint()));
    QApplication::sendEvent(canvas.get(), &event);
    QMenu* menu = canvas->findChild<QMenu*>(QStringLiteral("graphKeyframeMenu"));
    ASSERT_TRUE(menu);
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Easy Ease"), QStringLiteral("Ease In"), QStringLiteral("Ease Out"),
                                   QStringLiteral("Linear"), QStringLiteral("Hold"), QStringLiteral("-"),
                                   QStringLiteral("Delete Keyframe")}));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("easing.linear"))->property("symbolName"),
              QStringLiteral("checkmark"));

    menu->findChild<QAction*>(QStringLiteral("easing.hold"))->trigger();
    EXPECT_EQ(opacityKeys()[1].mode, InterpolationMode::hold);
    EXPECT_EQ(opacityKeys()[0].mode, InterpolationMode::linear);
    menu->close();

    QMenu second;
    ASSERT_TRUE(canvas->fillKeyframeMenu(second, opacityMarker(1)));
    EXPECT_FALSE(canvas->fillKeyframeMenu(second, QPointF(150, 5)));
    second.findChild<QAction*>(QStringLiteral("deleteKeyframe"))->trigger();
    ASSERT_EQ(opacityKeys().size(), 2u);
    for (const Keyframe& keyframe : opacityKeys())
        EXPECT_NE(keyframe.id, target);
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Delete Keyframe"));
    EXPECT_EQ(selectedKeyframes(), (QSet<QUuid>{opacityKeys()[0].id, opacityKeys()[1].id}));
    workspace->undo.undo();
    EXPECT_EQ(opacityKeys().size(), 3u);
}

TEST_F(GraphEditorCanvasTest, ADragThatLostItsReleaseEndsAsOneBeforeTheNextBegins)
{
    // The first drag never sees its release: the next press ends it as a
    // release would, under its own name, and starts a drag of its own.
    const QPointF first = opacityMarker(1);
    press(*canvas, first);
    move(*canvas, first + QPointF(0, -10));
    const double firstValue = opacityKeys()[1].value.doubleValue().value();
    const QPointF second = opacityMarker(2);
    drag(*canvas, second, QPointF(0, 20));
    EXPECT_FALSE(workspace->document.isInteracting());
    EXPECT_EQ(opacityKeys()[1].value.doubleValue(), firstValue);
    EXPECT_LT(opacityKeys()[2].value.doubleValue().value(), 50);
    // Both are undo steps of their own, and the second started from its own keyframe.
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Edit Keyframe"));
    workspace->undo.undo();
    EXPECT_EQ(opacityKeys()[2].value.doubleValue(), 50);
    EXPECT_EQ(opacityKeys()[1].value.doubleValue(), firstValue);
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Edit Keyframe"));
    workspace->undo.undo();
    EXPECT_EQ(opacityKeys()[1].value.doubleValue(), 100);

    // A move that arrives with the button up ends the drag too, and the
    // ranges are released: the value 114 is drawn below the top edge again.
    press(*canvas, opacityMarker(1));
    move(*canvas, opacityMarker(1) + QPointF(0, -300));
    EXPECT_TRUE(isSelectedMarkerAt(QPointF(100, 16)));
    move(*canvas, QPointF(10, 10), Qt::NoButton);
    EXPECT_FALSE(workspace->document.isInteracting());
    EXPECT_EQ(workspace->undo.undoActionName(), QStringLiteral("Edit Keyframe"));
    EXPECT_FALSE(isSelectedMarkerAt(QPointF(100, 16)));
    EXPECT_TRUE(isSelectedMarkerAt(opacityMarker(1)));
}

TEST_F(GraphEditorCanvasTest, AMaskPathCurveDrawsNoLineAndNoMarkers)
{
    Layer masked = clip(0, 10, LayerKind::solid);
    LayerMask mask(MaskPath(), QStringLiteral("Oval"));
    mask.path = AnimatedProperty(PropertyValue::fromMaskPath(MaskPath()),
                                 {Keyframe(sec(0), PropertyValue::fromMaskPath(MaskPath())),
                                  Keyframe(sec(1), PropertyValue::fromMaskPath(MaskPath()))});
    masked.masks = {mask};
    open({masked});
    const GraphCanvasLayout laid = layout();
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_TRUE(laid.lines[0].isEmpty());
    EXPECT_TRUE(laid.markers.empty());
}

TEST_F(GraphEditorCanvasTest, ADragStepRepaintsOnlyWhatMovedAndLooksAsAWholePaint)
{
    // The last opacity keyframe, at 2 s (x 200): its step changes the line
    // from the keyframe before it (1 s, x 100) on, and its marker.
    const QPointF from = opacityMarker(2);
    press(*canvas, from);
    move(*canvas, from + QPointF(0, 8)); // the drag begins: everything is painted
    QImage shown = rendered();
    const std::vector<QPointF> steps = {QPointF(0, 14), QPointF(12, 20), QPointF(23, 31), QPointF(23, 31)};
    for (size_t step = 0; step < steps.size(); ++step) {
        const QPointF by = steps[step];
        move(*canvas, from + by);
        const QRegion changed = canvas->pendingRepaint();
        if (step > 0 && by == steps[step - 1]) {
            EXPECT_TRUE(changed.isEmpty()) << "nothing moved, nothing is painted";
            continue;
        }
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_GE(changed.boundingRect().left(), 90) << "the lines and markers before the segment stay";
        EXPECT_TRUE(changed.contains((from + by).toPoint()));
        // As the window does: the backdrop, then the canvas, only there.
        QPainter backdrop(&shown);
        backdrop.setClipRegion(changed);
        backdrop.fillRect(shown.rect(), QMTheme::Palette::canvasBackground());
        backdrop.end();
        canvas->render(&shown, changed.boundingRect().topLeft(), changed, QWidget::DrawChildren);
    }
    const QImage whole = rendered();
    saveSnapshot(shown, QStringLiteral("graph-canvas-painted-in-parts"));
    saveSnapshot(whole, QStringLiteral("graph-canvas-painted-whole"));
    release(*canvas, from + QPointF(23, 31));
    int most = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const QColor a = shown.pixelColor(x, y);
            const QColor b = whole.pixelColor(x, y);
            most = std::max(
                {most, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
    }
    // Antialiased edges composited in another order may round apart by a few levels.
    EXPECT_LE(most, 4);
}

// The backdrop is painted in bands; its pixels are those of one fill and
// one line per grid line, at any scroll offset and pixel ratio.
TEST_F(GraphEditorCanvasTest, TheBackdropInBandsPaintsAsOneFillAndOneLinePerGridLine)
{
    GraphCanvasInputs inputs;
    inputs.pixelsPerSecond = 100;
    inputs.plotRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(10));
    inputs.width = 1000;
    inputs.height = 240;
    for (const QPointF offset : {QPointF(0, 0), QPointF(37, 0), QPointF(129, 40)}) {
        for (const qreal ratio : {1.0, 2.0}) {
            inputs.offset = offset;
            canvas->setInputs(inputs);
            QImage painted(canvas->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            painted.setDevicePixelRatio(ratio);
            QImage expected = painted;
            // A backdrop unlike the background, so that a band painted twice shows.
            painted.fill(Qt::white);
            expected.fill(Qt::white);
            canvas->render(&painted, {}, {}, QWidget::DrawChildren);

            QPainter painter(&expected);
            painter.translate(-offset);
            const QRectF shown(offset, QSizeF(canvas->size()));
            painter.fillRect(QRectF(0, 0, inputs.width, inputs.height).intersected(shown),
                             QMTheme::withAlpha(QMTheme::Palette::graphBackground(), 0.82));
            const std::vector<double> grid = layout().gridLines;
            for (size_t i = 0; i < grid.size(); ++i) {
                const bool edge = i == 0 || i + 1 == grid.size();
                painter.setPen(QPen(QMTheme::withAlpha(QMTheme::Palette::graphGrid(), edge ? 0.7 : 0.35), 1));
                painter.drawLine(QPointF(shown.left(), grid[i]), QPointF(shown.right(), grid[i]));
            }
            painter.end();
            EXPECT_EQ(painted, expected) << "offset " << offset.x() << ", " << offset.y() << " at " << ratio;
        }
    }
}

} // namespace

/*
 * Sends synthetic pinch and wheel events to the panel's viewport and checks the zoom they leave in
 * the timeline view state. `pinch` turns a list of cumulative factors into a begin event, one zoom
 * event for each factor and an end event, in that order. The expected values all start from a zoom
 * of 90 points per second.
 */
#include "TimelineFixtures.h"

#include "ui/state/EditorState.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

void sendGesture(QWidget& target, Qt::NativeGestureType type, double value = 0)
{
    const QPointF at(50, 20);
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, target.mapToGlobal(at), value,
                              QPointF());
    // Delivery is synchronous, so the zoom can be read right after the call, and the event may
    // live on the stack.
    QApplication::sendEvent(&target, &event);
}

// A pinch whose cumulative factor passes through `factors`, each sent as the
// change since the previous one, as the platform does.
void pinch(QWidget& target, std::initializer_list<double> factors)
{
    sendGesture(target, Qt::BeginNativeGesture);
    double previous = 1;
    for (const double factor : factors) {
        // For 1.5, 2, 0.8 the values sent are 0.5, 0.333 and −0.6; the steps 1.5 × 1.333 × 0.4
        // multiply back to 0.8.
        sendGesture(target, Qt::ZoomNativeGesture, factor / previous - 1);
        previous = factor;
    }
    sendGesture(target, Qt::EndNativeGesture);
}

} // namespace

TEST(TimelinePinchZoomTest, APinchScalesTheZoomAtItsStartWithinTheLimits)
{
    struct Case {
        // Aggregate initialization keeps the list's array alive as long as the Case; a constructor
        // taking the list would leave it dangling.
        std::initializer_list<double> factors;
        double expected;
    };
    // Unlimited, 100 would give 9000 and 0.001 would give 0.09; the results stop at 3000 and 2.
    const Case cases[] = {
        {{0.5}, 45},
        {{100}, 3000},
        {{0.001}, 2},
        // Each change from the zoom at the start, not from the previous change.
        {{1.5, 2, 0.8}, 72},
        // Less than the least change: no pinch at all.
        {{1.005}, 90},
    };
    for (const Case& c : cases) {
        PanelFixture fixture(composition(2));
        TimelineViewState& view = fixture.editor().timelineView();
        const QPointF before(fixture.state().horizontalOffset(), fixture.state().verticalOffset());
        pinch(fixture.viewport(), c.factors);
        EXPECT_NEAR(view.pixelsPerSecond(), c.expected, 1e-9);
        EXPECT_EQ(QPointF(fixture.state().horizontalOffset(), fixture.state().verticalOffset()), before);
    }
}

TEST(TimelinePinchZoomTest, TwoPinchesEachStartFromTheirOwnZoom)
{
    PanelFixture fixture(composition(2));
    TimelineViewState& view = fixture.editor().timelineView();
    pinch(fixture.viewport(), {2});
    // The second factor applies to the 180 left by the first pinch, not to 90.
    pinch(fixture.viewport(), {2});
    EXPECT_NEAR(view.pixelsPerSecond(), 360, 1e-9);
}

TEST(TimelinePinchZoomTest, CtrlAndTheWheelZoomByTheCommandsStep)
{
    PanelFixture fixture(composition(2));
    TimelineViewState& view = fixture.editor().timelineView();
    const QPointF at(40, 10);
    QWheelEvent up(at, fixture.viewport().mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&fixture.viewport(), &up);
    EXPECT_NEAR(view.pixelsPerSecond(), 90 * 1.4, 1e-9);
    // Twice the angle divides by 1.4 twice: 126 / 1.96 ≈ 64.29, which is 90 / 1.4.
    QWheelEvent down(at, fixture.viewport().mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&fixture.viewport(), &down);
    EXPECT_NEAR(view.pixelsPerSecond(), 90 / 1.4, 1e-9);
}

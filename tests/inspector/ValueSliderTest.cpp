// The inspector's value slider as drawn: a value beyond its range shows as
// the nearest end of the range, its thumb and fill inside the groove.

#include "inspector/properties/ValueSlider.h"

#include "support/EventLoop.h"
#include "support/PaintLog.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>

namespace {

QImage drawn(ValueSlider& slider, double value)
{
    slider.setValue(value);
    return slider.grab().toImage();
}

} // namespace

TEST(ValueSliderTest, AValueBeyondTheRangeIsDrawnAtTheRangesEnd)
{
    ValueSlider slider(0, 100);
    slider.resize(100, 18);
    const QImage lowest = drawn(slider, 0);
    const QImage highest = drawn(slider, 100);
    ASSERT_NE(lowest, highest);
    const struct {
        double value;
        const QImage& looksLike;
    } cases[] = {
        {150, highest},
        {1e12, highest},
        {std::numeric_limits<double>::infinity(), lowest}, // not finite: the lower end
        {-20, lowest},
        {-1e12, lowest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(drawn(slider, c.value), c.looksLike);
    }
    // Inside the range the thumb moves along the groove.
    EXPECT_NE(drawn(slider, 50), lowest);
    EXPECT_NE(drawn(slider, 50), highest);
}

// The inspector sets every slider on each edit of the document: the value it
// shows already (or one clamped to it) paints nothing.
TEST(ValueSliderTest, SettingTheValueShownPaintsNothing)
{
    ValueSlider slider(0, 100);
    slider.resize(100, 18);
    slider.setValue(100);
    slider.show();
    runEventLoop(std::chrono::milliseconds(5));
    PaintLog log;
    slider.installEventFilter(&log);
    slider.setValue(100);
    slider.setValue(250);
    runEventLoop(std::chrono::milliseconds(5));
    EXPECT_TRUE(log.painted.empty());
    slider.setValue(40);
    runEventLoop(std::chrono::milliseconds(5));
    EXPECT_FALSE(log.painted.empty());
}

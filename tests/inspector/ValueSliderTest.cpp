// The inspector's value slider as drawn: a value beyond its range shows as
// the nearest end of the range, its thumb and fill inside the groove.

#include "inspector/properties/ValueSlider.h"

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

/*
 * Builds the descriptions that tell a property row which editor to show; factories taking a range
 * put its bounds in order first, and the presets are slider or point with fixed tuning.
 */
#include "inspector/properties/PropertyEditorKind.h"

#include <utility>

namespace {

PropertyEditorKind::Range ordered(PropertyEditorKind::Range range)
{
    // 100…0 becomes 0…100; equal bounds stay as they are.
    if (range.lower > range.upper)
        std::swap(range.lower, range.upper);
    return range;
}

} // namespace

PropertyEditorKind PropertyEditorKind::number(std::optional<Range> range, double sensitivity,
                                              std::optional<QString> suffix, qint64 decimals)
{
    if (range)
        range = ordered(*range);
    return {Number{range, sensitivity, std::move(suffix), decimals}};
}

PropertyEditorKind PropertyEditorKind::slider(Range range, std::optional<QString> suffix)
{
    return {Slider{ordered(range), std::move(suffix)}};
}

PropertyEditorKind PropertyEditorKind::point(std::optional<QString> suffix, double sensitivity, qint64 decimals)
{
    return {Point{std::move(suffix), sensitivity, decimals}};
}

PropertyEditorKind PropertyEditorKind::opacity()
{
    return slider({0, 100}, QStringLiteral("%"));
}

PropertyEditorKind PropertyEditorKind::percentPoint()
{
    return point(QStringLiteral("%"), 0.5, 1);
}

PropertyEditorKind PropertyEditorKind::pixelPoint()
{
    return point(QStringLiteral("px"), 1.0, 1);
}

PropertyEditorKind PropertyEditorKind::unitPoint()
{
    // Three decimals because one pixel of drag moves the value by 0.002, which one decimal would
    // not show; 50 pixels give 0.1.
    return point(std::nullopt, 0.002, 3);
}

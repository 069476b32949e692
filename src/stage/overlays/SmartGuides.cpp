#include "stage/overlays/SmartGuides.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SmartGuides {

std::optional<Box> Box::fromCorners(const std::vector<QPointF>& corners)
{
    if (corners.empty())
        return std::nullopt;
    Box box{corners[0].x(), corners[0].x(), corners[0].y(), corners[0].y()};
    for (const QPointF& p : corners) {
        box.minX = std::min(box.minX, p.x());
        box.maxX = std::max(box.maxX, p.x());
        box.minY = std::min(box.minY, p.y());
        box.maxY = std::max(box.maxY, p.y());
    }
    return box;
}

namespace {

std::array<double, 3> values(const Box& b, Axis axis)
{
    if (axis == Axis::vertical)
        return {b.minX, b.midX(), b.maxX};
    return {b.minY, b.midY(), b.maxY};
}

double low(const Box& b, Axis axis)
{
    return axis == Axis::vertical ? b.minX : b.minY;
}

double high(const Box& b, Axis axis)
{
    return axis == Axis::vertical ? b.maxX : b.maxY;
}

Axis crossAxis(Axis axis)
{
    return axis == Axis::vertical ? Axis::horizontal : Axis::vertical;
}

// The boxes beside `box` along `axis`: those overlapping it on the other axis.
std::vector<Box> neighbours(const Box& box, const std::vector<Box>& others, Axis axis)
{
    std::vector<Box> row;
    for (const Box& other : others) {
        if (axis == Axis::vertical ? box.sharesRow(other) : box.sharesColumn(other))
            row.push_back(other);
    }
    return row;
}

// The first box of `boxes` passing `keep` with the best key (`better`
// strictly), or none.
template <class Keep, class Key, class Better>
std::optional<Box> firstBest(const std::vector<Box>& boxes, Keep keep, Key key, Better better)
{
    std::optional<Box> best;
    for (const Box& b : boxes) {
        if (keep(b) && (!best || better(key(b), key(*best))))
            best = b;
    }
    return best;
}

std::optional<double> spacingOffset(Axis axis, const Box& m, const std::vector<Box>& others, double tolerance)
{
    const std::vector<Box> row = neighbours(m, others, axis);
    const auto hi = [axis](const Box& b) { return high(b, axis); };
    const auto lo = [axis](const Box& b) { return low(b, axis); };
    const auto greater = [](double a, double b) { return a > b; };
    const auto less = [](double a, double b) { return a < b; };
    const std::optional<Box> left = firstBest(
        row, [&](const Box& b) { return hi(b) <= lo(m) + tolerance; }, hi, greater);
    const std::optional<Box> right = firstBest(
        row, [&](const Box& b) { return lo(b) >= hi(m) - tolerance; }, lo, less);

    std::vector<double> candidates;
    if (left && right)
        candidates.push_back(((hi(*left) + lo(*right)) - (lo(m) + hi(m))) * 0.5);
    if (left) {
        const std::optional<Box> prev = firstBest(
            row, [&](const Box& b) { return hi(b) <= lo(*left); }, hi, greater);
        if (prev) {
            const double gap = lo(*left) - hi(*prev);
            if (gap > 0)
                candidates.push_back(hi(*left) + gap - lo(m));
        }
    }
    if (right) {
        const std::optional<Box> next = firstBest(
            row, [&](const Box& b) { return lo(b) >= hi(*right); }, lo, less);
        if (next) {
            const double gap = lo(*next) - hi(*right);
            if (gap > 0)
                candidates.push_back(lo(*right) - gap - hi(m));
        }
    }
    std::optional<double> best;
    for (const double c : candidates) {
        if (std::abs(c) <= tolerance && (!best || std::abs(c) < std::abs(*best)))
            best = c;
    }
    return best;
}

double offset(Axis axis, const Box& moving, const std::vector<Box>& others, const Box& frame, double tolerance)
{
    std::optional<double> best;
    for (const double m : values(moving, axis)) {
        const auto consider = [&](const Box& target) {
            for (const double c : values(target, axis)) {
                const double d = c - m;
                if (std::abs(d) <= tolerance && (!best || std::abs(d) < std::abs(*best)))
                    best = d;
            }
        };
        consider(frame);
        for (const Box& other : others)
            consider(other);
    }
    if (best)
        return *best;
    return spacingOffset(axis, moving, others, tolerance).value_or(0);
}

std::vector<Alignment> alignments(Axis axis, const Box& s, const std::vector<Box>& others, const Box& frame)
{
    const Axis cross = crossAxis(axis);
    std::vector<Box> targets{frame};
    targets.insert(targets.end(), others.begin(), others.end());
    std::vector<Alignment> found;
    for (const double v : values(s, axis)) {
        for (const Box& target : targets) {
            const auto lines = values(target, axis);
            if (std::none_of(lines.begin(), lines.end(), [v](double t) { return std::abs(t - v) < 0.5; }))
                continue;
            Alignment a;
            a.axis = axis;
            a.value = v;
            a.from = std::min(low(s, cross), low(target, cross));
            a.to = std::max(high(s, cross), high(target, cross));
            found.push_back(a);
            break;
        }
    }
    // Lines closer than half a unit are one line over both extents.
    std::vector<Alignment> kept;
    for (const Alignment& a : found) {
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&](const Alignment& k) { return std::abs(k.value - a.value) < 0.5; });
        if (same == kept.end()) {
            kept.push_back(a);
        } else {
            same->from = std::min(same->from, a.from);
            same->to = std::max(same->to, a.to);
        }
    }
    return kept;
}

std::optional<Spacing> spacings(Axis axis, const Box& s, const std::vector<Box>& others)
{
    std::vector<Box> items = neighbours(s, others, axis);
    if (items.empty())
        return std::nullopt;
    items.push_back(s);
    std::stable_sort(items.begin(), items.end(),
                     [axis](const Box& a, const Box& b) { return low(a, axis) < low(b, axis); });
    if (items.size() < 3)
        return std::nullopt;
    const auto index = qint64(std::find(items.begin(), items.end(), s) - items.begin());
    const auto count = qint64(items.size());
    const auto gap = [&](qint64 k) -> std::optional<Gap> {
        if (k < 0 || k + 1 >= count)
            return std::nullopt;
        const double from = high(items[size_t(k)], axis);
        const double to = low(items[size_t(k + 1)], axis);
        if (to > from + 0.5)
            return Gap{from, to};
        return std::nullopt;
    };
    const std::pair<qint64, qint64> pairs[] = {{index - 1, index}, {index - 2, index - 1}, {index, index + 1}};
    for (const auto& [first, second] : pairs) {
        const std::optional<Gap> a = gap(first);
        const std::optional<Gap> b = gap(second);
        if (a && b && std::abs((a->second - a->first) - (b->second - b->first)) < 1.0) {
            Spacing spacing;
            spacing.axis = axis;
            spacing.gaps = {*a, *b};
            spacing.cross = axis == Axis::vertical ? s.midY() : s.midX();
            return spacing;
        }
    }
    return std::nullopt;
}

} // namespace

Result resolve(const Box& moving, const std::vector<Box>& others, const QSizeF& canvas, double tolerance)
{
    const Box frame{0, canvas.width(), 0, canvas.height()};
    const double dx = offset(Axis::vertical, moving, others, frame, tolerance);
    const double dy = offset(Axis::horizontal, moving, others, frame, tolerance);
    const Box snapped = moving.offsetBy(dx, dy);
    Result result;
    result.offset = QPointF(dx, dy);
    for (const Axis axis : {Axis::vertical, Axis::horizontal}) {
        for (Alignment& a : alignments(axis, snapped, others, frame))
            result.alignments.push_back(std::move(a));
    }
    for (const Axis axis : {Axis::vertical, Axis::horizontal}) {
        if (std::optional<Spacing> s = spacings(axis, snapped, others))
            result.spacings.push_back(std::move(*s));
    }
    return result;
}

} // namespace SmartGuides

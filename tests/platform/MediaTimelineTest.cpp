/*
 * Builds timelines in memory and checks which edits they take, which they refuse and what they
 * hold afterwards. A test gets track identifiers from addTrack, places source ranges with
 * insertRange, may stretch them with scaleRange, and reads the result back through segmentAt,
 * track and duration. Times are compared as exact fractions, so rounding inside the timeline
 * arithmetic shows up as a failure. A refused edit throws a MediaError, while addTrack reports
 * refusal with std::nullopt.
 */
#include "platform/media/MediaError.h"
#include "platform/media/MediaTimeline.h"

#include <gtest/gtest.h>

#include <limits>

using media::MediaTimeline;
using media::TrackKind;

namespace {

MediaTime t(qint64 value, qint32 timescale)
{
    return MediaTime::make(value, timescale);
}

// Compares by cross-multiplication instead of division, so equal times in different timescales
// match: 1200/600 equals 2/1 because 1200 * 1 == 2 * 600. The 128-bit products cannot overflow,
// and invalid or indefinite times never match. The denominator must not be zero.
bool isExactly(const MediaTime& time, qint64 numerator, qint64 denominator)
{
    return time.isNumeric() && __int128(time.value) * denominator == __int128(numerator) * time.timescale;
}

const QString clip = QStringLiteral("/media/clip.mov");

// Expects `edit` to be refused with a refusedEdit MediaError.
template <class Edit>
void expectRefused(Edit edit)
{
    try {
        edit();
        // Records the failure without leaving the test, so the caller's later checks still run.
        ADD_FAILURE() << "the edit was accepted";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaError::Kind::refusedEdit);
        EXPECT_FALSE(error.description().isEmpty());
    }
}

TEST(MediaTimelineTest, TracksGetTheLowestFreeIdentifierFromOne)
{
    MediaTimeline timeline;
    EXPECT_EQ(timeline.addTrack(TrackKind::video), 1);
    // Taking 3 early leaves 2 free, so the next request without a preference gets 2 and the one
    // after it, with 1 to 3 taken, gets 4.
    EXPECT_EQ(timeline.addTrack(TrackKind::audio, 3), 3);
    EXPECT_EQ(timeline.addTrack(TrackKind::video), 2);
    EXPECT_EQ(timeline.addTrack(TrackKind::audio), 4);
    // A preferred identifier that is taken, or negative, adds nothing.
    EXPECT_EQ(timeline.addTrack(TrackKind::video, 3), std::nullopt);
    EXPECT_EQ(timeline.addTrack(TrackKind::video, -2), std::nullopt);
    ASSERT_EQ(timeline.tracks().size(), 4u);
    // Still audio, so the refused video request for identifier 3 did not replace the track.
    EXPECT_EQ(timeline.track(3)->kind, TrackKind::audio);
    EXPECT_EQ(timeline.track(5), nullptr);
    // Tracks without segments give a numeric zero, not an invalid time.
    EXPECT_TRUE(isExactly(timeline.duration(), 0, 1));
}

TEST(MediaTimelineTest, PlacedRangesAreFoundOverHalfOpenSpans)
{
    MediaTimeline timeline;
    const auto track = *timeline.addTrack(TrackKind::video);
    // 1 s to 3 s of the file at 2 s (timescale 600), then 0.5 s of another
    // stream at 4 s (timescale 90000).
    timeline.insertRange(track, clip, 0, {t(600, 600), t(1200, 600)}, t(2, 1));
    // The first range lasts 1200/600 = 2 s and covers [2, 4), so this one follows without a gap
    // and covers [4, 4.5).
    timeline.insertRange(track, clip, 1, {t(0, 1), t(45000, 90000)}, t(4, 1));

    struct Case {
        MediaTime at;
        int expectedStream; // -1: no segment
    };
    // The times sit on both sides of each boundary. 1199/600 is one tick before 2 s,
    // 3999999/1000000 is a microsecond before 4 s, and 4 s itself already belongs to the second
    // range. 404999/90000 is the last tick before 4.5 s, where the span ends and nothing is found.
    const Case cases[] = {
        {t(0, 1), -1}, {t(1199, 600), -1},
        {t(2, 1), 0},  {t(3999999, 1000000), 0},
        {t(4, 1), 1},  {t(44999 + 4 * 90000, 90000), 1},
        {t(9, 2), -1}, {MediaTime::invalid(), -1},
    };
    for (const Case& c : cases) {
        const auto segment = timeline.segmentAt(track, c.at);
        EXPECT_EQ(segment ? segment->streamIndex : -1, c.expectedStream) << c.at.value << "/" << c.at.timescale;
    }
    // A lookup on an unknown track finds nothing, whereas an edit of one throws.
    EXPECT_EQ(timeline.segmentAt(track + 1, t(2, 1)), std::nullopt);

    const auto first = timeline.segmentAt(track, t(2, 1));
    ASSERT_TRUE(first);
    EXPECT_TRUE(isExactly(first->sourceStart, 1, 1));
    EXPECT_TRUE(isExactly(first->timelineEnd(), 4, 1));
    EXPECT_FALSE(first->isScaled());
    EXPECT_EQ(first->path, clip);
    // The duration is the end of the last segment, 4 + 0.5 = 9/2 s, and includes the gap before
    // the first.
    EXPECT_TRUE(isExactly(timeline.duration(), 9, 2));
}

TEST(MediaTimelineTest, InsertionsThatOverlapOrAreEmptyAreRefusedAndChangeNothing)
{
    MediaTimeline timeline;
    const auto track = *timeline.addTrack(TrackKind::audio);
    timeline.insertRange(track, clip, 0, {t(0, 1), t(2, 1)}, t(2, 1)); // [2, 4)

    const MediaTimeRange second{t(0, 1), t(1, 1)};
    // Touching ranges fit on either side.
    timeline.insertRange(track, clip, 0, second, t(1, 1)); // [1, 2)
    timeline.insertRange(track, clip, 0, second, t(4, 1)); // [4, 5)
    ASSERT_EQ(timeline.track(track)->segments.size(), 3u);
    // Segments are kept in timeline order, not insertion order: [2, 4) was placed first but moves
    // to index 1 once [1, 2) is there.
    EXPECT_TRUE(isExactly(timeline.track(track)->segments[1].timelineStart, 2, 1));

    // Overlapping a placed range from the left, from the right, inside it and
    // around it, in another timescale.
    for (const MediaTime& at : {t(1, 2), t(2999, 1000), t(5, 2), t(2, 1)})
        expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), t(3, 2)}, at); });
    // [0, 7) surrounds the occupied span [1, 5), so neither of its ends falls inside a placed
    // range and a check of the ends alone would miss the overlap.
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), t(7, 1)}, t(0, 1)); });

    // Empty, negative or invalid ranges and positions, unknown tracks and
    // streams.
    const MediaTime later = t(10, 1);
    // The position of 10 s lies past everything placed, so these refusals come from the bad
    // argument and not from an overlap.
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), t(0, 600)}, later); });
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), t(-1, 600)}, later); });
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), MediaTime::invalid()}, later); });
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), MediaTime::indefiniteTime()}, later); });
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(-1, 30), t(1, 1)}, later); });
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), t(1, 1)}, t(-1, 30)); });
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), t(1, 1)}, MediaTime::invalid()); });
    expectRefused([&] { timeline.insertRange(track, clip, -1, {t(0, 1), t(1, 1)}, later); });
    expectRefused([&] { timeline.insertRange(track, QString(), 0, {t(0, 1), t(1, 1)}, later); });
    expectRefused([&] { timeline.insertRange(track + 7, clip, 0, {t(0, 1), t(1, 1)}, later); });
    // An end that no media time can hold exactly.
    const MediaTime huge = t(std::numeric_limits<qint64>::max() - 1, 1);
    // 10 + (2^63 - 2) exceeds the largest qint64, so the end has to be refused before it wraps
    // round to a negative time.
    expectRefused([&] { timeline.insertRange(track, clip, 0, {t(0, 1), huge}, later); });

    EXPECT_EQ(timeline.track(track)->segments.size(), 3u);
    EXPECT_TRUE(isExactly(timeline.duration(), 5, 1));
}

TEST(MediaTimelineTest, AShortSourceRangeIsStretchedOverTheWholeLength)
{
    MediaTimeline timeline;
    const auto canvas = *timeline.addTrack(TrackKind::video);
    const MediaTime frame = t(1, 30);
    timeline.insertRange(canvas, QStringLiteral("/cache/blank.mov"), 0, {t(0, 1), frame}, t(0, 1));
    // A range to stretch is named by its place on the timeline and must match a whole segment.
    // 20/600 equals the 1/30 placed above, so the match goes by value, not by timescale.
    timeline.scaleRange(canvas, {t(0, 600), t(20, 600)}, t(1001, 100));

    const auto segment = timeline.segmentAt(canvas, t(10, 1));
    ASSERT_TRUE(segment);
    EXPECT_TRUE(segment->isScaled());
    // Stretching changes only the length on the timeline. The source range stays one frame long,
    // and the difference between the two makes the segment scaled.
    EXPECT_TRUE(isExactly(segment->sourceDuration, 1, 30));
    EXPECT_TRUE(isExactly(segment->duration, 1001, 100));
    EXPECT_EQ(timeline.segmentAt(canvas, t(1001, 100)), std::nullopt);
    EXPECT_TRUE(isExactly(timeline.duration(), 1001, 100));

    // A copy keeps what it was given while the original changes.
    const MediaTimeline snapshot = timeline;
    // A second stretch has to name the current span of 10.01 s, not the original 1/30 s. It may
    // also shorten the segment.
    timeline.scaleRange(canvas, {t(0, 1), t(1001, 100)}, t(2, 1));
    EXPECT_TRUE(isExactly(snapshot.duration(), 1001, 100));
    EXPECT_TRUE(isExactly(timeline.duration(), 2, 1));
}

TEST(MediaTimelineTest, StretchingIsRefusedWhenNothingMatchesOrItWouldOverlap)
{
    MediaTimeline timeline;
    const auto track = *timeline.addTrack(TrackKind::video);
    timeline.insertRange(track, clip, 0, {t(0, 1), t(1, 1)}, t(0, 1)); // [0, 1)
    timeline.insertRange(track, clip, 0, {t(0, 1), t(1, 1)}, t(3, 1)); // [3, 4)

    const MediaTimeRange first{t(0, 1), t(1, 1)};
    expectRefused([&] { timeline.scaleRange(track, {t(0, 1), t(1, 2)}, t(2, 1)); }); // part of a range
    expectRefused([&] { timeline.scaleRange(track, {t(1, 1), t(1, 1)}, t(2, 1)); }); // a gap
    expectRefused([&] { timeline.scaleRange(track, first, t(0, 1)); });
    expectRefused([&] { timeline.scaleRange(track, first, MediaTime::invalid()); });
    // The new length would end at 3.001 s, a millisecond into the next range.
    expectRefused([&] { timeline.scaleRange(track, first, t(3001, 1000)); }); // into [3, 4)
    expectRefused([&] { timeline.scaleRange(track + 1, first, t(2, 1)); });
    EXPECT_FALSE(timeline.track(track)->segments.front().isScaled());

    // Up to the next range is fine.
    timeline.scaleRange(track, first, t(3, 1));
    // 2.999 s was in the gap before the stretch, so finding stream 0 here proves that the segment
    // now reaches up to 3 s.
    EXPECT_EQ(timeline.segmentAt(track, t(2999, 1000))->streamIndex, 0);
    EXPECT_TRUE(timeline.segmentAt(track, t(2999, 1000))->isScaled());
}

TEST(MediaTimelineTest, PreferredTransformsBelongToTheirTrack)
{
    MediaTimeline timeline;
    const auto first = *timeline.addTrack(TrackKind::video);
    const auto second = *timeline.addTrack(TrackKind::video);
    // Maps (x, y) to (48 - y, x), a quarter turn with a shift, which cannot be mistaken for the
    // identity a new track starts with.
    timeline.setPreferredTransform(second, QTransform(0, 1, -1, 0, 48, 0));
    EXPECT_TRUE(timeline.track(first)->preferredTransform.isIdentity());
    EXPECT_EQ(timeline.track(second)->preferredTransform, QTransform(0, 1, -1, 0, 48, 0));
    expectRefused([&] { timeline.setPreferredTransform(9, QTransform()); });
}

TEST(MediaTimelineTest, RefusalsExplainThemselves)
{
    MediaTimeline timeline;
    const auto track = *timeline.addTrack(TrackKind::video);
    timeline.insertRange(track, clip, 0, {t(0, 1), t(1, 1)}, t(0, 1));
    try {
        timeline.insertRange(track, clip, 0, {t(0, 1), t(1, 1)}, t(1, 2));
        FAIL();
    } catch (const MediaError& error) {
        // The text names the file without its folder, gives the start in seconds (1/2 becomes 0.5)
        // and the track by its identifier.
        EXPECT_EQ(error.description(), QStringLiteral("\"clip.mov\" cannot be placed on the timeline. (the range "
                                                      "from 0.5 s overlaps media already on track 1)"));
    }
    try {
        timeline.setPreferredTransform(4, QTransform());
        FAIL();
    } catch (const MediaError& error) {
        // This edit involves no file, so the message opens with a general sentence instead of a
        // file name.
        EXPECT_EQ(error.description(),
                  QStringLiteral("The timeline cannot take this edit. (the timeline has no track 4)"));
    }
}

} // namespace

/*
 * Checks the built-in composition presets against literal tables: their fields and order, their
 * sections, lookup by pixel size, the text derived for custom presets, and the compositions they
 * produce. The static accessors are expected to return references into the one list given by
 * all(), so several checks compare addresses and not just values. List order is more than display
 * order here, because a size shared by several presets resolves to the earliest of them.
 */
#include "model/project/CompositionPreset.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Group = CompositionPreset::Group;

TEST(CompositionPreset, BuiltInList)
{
    const auto& all = CompositionPreset::all();
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all.front().id, QStringLiteral("youtube.1080"));
    EXPECT_EQ(all.back().id, QStringLiteral("vertical.1080"));
    EXPECT_EQ(CompositionPreset::defaultPreset().id, QStringLiteral("hd.1080"));
    // Comparing addresses means that a default which is merely an equal copy of the element would
    // fail.
    EXPECT_EQ(&CompositionPreset::defaultPreset(), &CompositionPreset::hd1080());

    // A few rows in full, one per group and the odd ones out.
    struct Row {
        // Held by reference, so the table compares the list's own elements and copies none.
        const CompositionPreset& preset;
        const char* id;
        const char* name;
        Group group;
        QMSize size;
        FrameRate rate;
        double seconds;
        const char* detail;
    };
    const Row rows[] = {
        {CompositionPreset::youTube4K(),
         "youtube.4k",
         "YouTube 4K",
         Group::youTube,
         {3840, 2160},
         FrameRate::fps30,
         30,
         "3840 × 2160 · 30 fps"},
        {CompositionPreset::instagramStories(),
         "instagram.stories",
         "Instagram Stories",
         Group::social,
         {1080, 1920},
         FrameRate::fps30,
         15,
         "1080 × 1920 · 30 fps"},
        {CompositionPreset::facebookLandscape(),
         "facebook.landscape",
         "Facebook / LinkedIn",
         Group::social,
         {1200, 630},
         FrameRate::fps30,
         30,
         "1200 × 630 · 30 fps"},
        {CompositionPreset::hd1080(),
         "hd.1080",
         "Full HD 1080p",
         Group::general,
         {1920, 1080},
         FrameRate::fps30,
         10,
         "1920 × 1080 · 30 fps"},
        {CompositionPreset::cinema24(),
         "cinema.1080p24",
         "Cinema 1080p 24",
         Group::general,
         {1920, 1080},
         FrameRate::fps24,
         10,
         "1920 × 1080 · 24 fps"},
        {CompositionPreset::sd480(),
         "sd.480",
         "SD 480p",
         Group::general,
         {854, 480},
         FrameRate::fps30,
         10,
         "854 × 480 · 30 fps"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // Building a whole preset from the row lets one comparison cover all its fields. The
        // detail is passed in explicitly, so the built-in text has to match it character for
        // character.
        const CompositionPreset expected(QString::fromUtf8(r.id), QString::fromUtf8(r.name), r.group, r.size.width,
                                         r.size.height, r.rate, r.seconds, QString::fromUtf8(r.detail));
        EXPECT_EQ(r.preset, expected);
        // Durations use a timescale of 600000, so 15 seconds is 9000000/600000. The seconds in the
        // rows are whole, so the cast to an integer loses nothing.
        EXPECT_EQ(r.preset.duration, QMTime(qint64(r.seconds * 600000), 600000));
    }

    // Identifiers are distinct, and each static member is the list's own element.
    QSet<QString> ids;
    for (const CompositionPreset& p : all)
        ids.insert(p.id);
    EXPECT_EQ(ids.size(), qsizetype(all.size()));
    EXPECT_EQ(&CompositionPreset::youTube1080(), &all[0]);
    EXPECT_EQ(&CompositionPreset::vertical1080(), &all[17]);
}

TEST(CompositionPreset, GroupsInCaseOrderWithoutCustom)
{
    const auto sections = CompositionPreset::grouped();
    ASSERT_EQ(sections.size(), 3u);
    // The counts add up to 4 + 7 + 7 = 18, the length of the full list, so a preset dropped from
    // its section would show here.
    const std::pair<Group, size_t> expected[] = {{Group::youTube, 4}, {Group::social, 7}, {Group::general, 7}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sections[i].first, expected[i].first);
        EXPECT_EQ(sections[i].second.size(), expected[i].second);
        for (const CompositionPreset& p : sections[i].second)
            EXPECT_EQ(p.group, sections[i].first);
    }
    // Grouping must keep list order within a section: vertical1080 closes both the last section
    // and the whole list.
    EXPECT_EQ(sections[1].second.front(), CompositionPreset::tikTok());
    EXPECT_EQ(sections[2].second.back(), CompositionPreset::vertical1080());

    EXPECT_EQ(allCases<Group>(), (std::vector{Group::youTube, Group::social, Group::general, Group::custom}));
    EXPECT_EQ(rawValue(Group::social), QStringLiteral("Social Media"));
    EXPECT_EQ(fromRawValue<Group>(QStringLiteral("Social Media")), Group::social);
    // Raw values are matched with regard to case, so the lower-case spelling names no group.
    EXPECT_FALSE(fromRawValue<Group>(QStringLiteral("social media")).has_value());
    // custom can still be read from its raw value although no section carries it.
    EXPECT_EQ(fromRawValue<Group>(QStringLiteral("Custom")), Group::custom);
}

TEST(CompositionPreset, MatchingBySizeTakesTheFirstInListOrder)
{
    struct Case {
        double width, height;
        // Null stands for a size that no preset may match.
        const CompositionPreset* expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each side is rounded to a whole number before comparing: 1919.6 by 1080.4 becomes 1920 by
    // 1080, while 1919.4 becomes 1919 and finds nothing. Full HD is shared by several presets, and
    // the YouTube one comes first in the list. Infinite and NaN sides must end in no match;
    // converting them directly to an integer would be undefined in C++.
    const Case cases[] = {
        {1920, 1080, &CompositionPreset::youTube1080()},
        {1919.6, 1080.4, &CompositionPreset::youTube1080()},
        {1919.5, 1079.5, &CompositionPreset::youTube1080()}, // halves round up
        {1919.4, 1080, nullptr},
        {1080, 1920, &CompositionPreset::youTubeShorts()},
        {3840, 2160, &CompositionPreset::youTube4K()},
        {1200, 630, &CompositionPreset::facebookLandscape()},
        {854, 480, &CompositionPreset::sd480()},
        {1000, 1000, nullptr},
        {inf, 1080, nullptr},
        {nan, nan, nullptr},
    };
    for (const Case& c : cases) {
        const auto found = CompositionPreset::matching(c.width, c.height);
        // An empty optional is unequal to a preset, so a missed match fails the comparison without
        // being dereferenced.
        if (c.expected)
            EXPECT_EQ(found, *c.expected) << c.width << " x " << c.height;
        else
            EXPECT_FALSE(found.has_value()) << c.width << " x " << c.height;
    }
}

TEST(CompositionPreset, CustomPresetsAndTheirDetail)
{
    // With no detail given the text is derived. It cuts each side to a whole number, so 1280.9
    // reads 1280, where matching would round to 1281; the stored size keeps its fraction. Rate and
    // duration fall back to 30 fps and 10 seconds.
    const CompositionPreset fraction(QStringLiteral("custom"), QStringLiteral("Mine"), Group::custom, 1280.9, 720);
    EXPECT_EQ(fraction.detail, QStringLiteral("1280 × 720 · 30 fps"));
    EXPECT_EQ(fraction.size, QMSize(1280.9, 720));
    EXPECT_EQ(fraction.duration, QMTime(6000000, 600000));

    const CompositionPreset ntsc(QStringLiteral("ai.custom"), QStringLiteral("AI"), Group::custom, 640, 480,
                                 FrameRate::fps29_97, 2.5);
    // A fractional rate is written with three decimals, unlike the plain 30 above.
    EXPECT_TRUE(ntsc.detail.endsWith(QStringLiteral("29.970 fps")));
    // 2.5 seconds × 600000 = 1500000, so half seconds are kept.
    EXPECT_EQ(ntsc.duration, QMTime(1500000, 600000));

    const CompositionPreset own(QStringLiteral("custom"), QStringLiteral("Mine"), Group::custom, 1280.9, 720,
                                FrameRate::fps30, 10, QStringLiteral("My own words"));
    EXPECT_EQ(own.detail, QStringLiteral("My own words"));
    // The two differ in their detail alone, so equality has to take that text into account.
    EXPECT_NE(own, fraction);

    const CompositionPreset odd(QStringLiteral("custom"), QStringLiteral("Odd"), Group::custom,
                                std::numeric_limits<double>::quiet_NaN(), -0.5);
    // NaN has no whole number to show and -0.5 cuts to zero, so both sides read 0, with no minus
    // sign.
    EXPECT_EQ(odd.detail, QStringLiteral("0 × 0 · 30 fps"));

    // A custom preset is never part of the sections.
    for (const auto& section : CompositionPreset::grouped())
        EXPECT_NE(section.first, Group::custom);
}

TEST(CompositionPreset, MakesCompositionsInEitherMode)
{
    const Composition layers = CompositionPreset::hd1080().makeComposition(QStringLiteral("Intro"));
    EXPECT_EQ(layers.name, QStringLiteral("Intro"));
    EXPECT_EQ(layers.size, QMSize(1920, 1080));
    EXPECT_EQ(layers.frameRate, FrameRate::fps30);
    EXPECT_EQ(layers.duration, QMTime::fromSeconds(10));
    // The work area is filled in with the full ten seconds, whereas a default-constructed
    // Composition has none.
    EXPECT_EQ(layers.workArea, QMTimeRange(QMTime::zero, QMTime::fromSeconds(10)));
    EXPECT_EQ(layers.editingMode, EditingMode::layers);
    EXPECT_TRUE(layers.tracks.empty());
    EXPECT_TRUE(layers.layers.empty());
    EXPECT_EQ(layers.backgroundColor, QMColor::black);
    EXPECT_EQ(layers.audioSampleRate, 48000);
    EXPECT_TRUE(layers.overlapsCrossfade);

    const Composition sequence =
        CompositionPreset::cinema24().makeComposition(QStringLiteral("Edit"), EditingMode::sequence);
    EXPECT_EQ(sequence.editingMode, EditingMode::sequence);
    EXPECT_EQ(sequence.frameRate, FrameRate::fps24);
    // Stops the test here on a wrong count, since the indexing below would otherwise run past the
    // end.
    ASSERT_EQ(sequence.tracks.size(), 4u);
    EXPECT_EQ(sequence.tracks[0].name, QStringLiteral("V3"));
    EXPECT_EQ(sequence.tracks[3].name, QStringLiteral("A1"));

    // The name is taken as given, and every call makes a new composition.
    const Composition again = CompositionPreset::hd1080().makeComposition(QStringLiteral("Intro"));
    EXPECT_NE(again.id, layers.id);
    EXPECT_EQ(CompositionPreset::hd1080().makeComposition(QStringLiteral("  ")).name, QStringLiteral("  "));
}

} // namespace

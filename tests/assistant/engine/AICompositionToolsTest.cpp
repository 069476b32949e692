// The composition tools: a new composition from a few optional settings,
// and changes to the active one where each setting is acceptable.

#include "assistant/AssistantFixtures.h"

using namespace AIToolExecutor;

TEST(AICompositionToolsTest, NewCompositionsTakeDefaultsAndLowerBounds)
{
    const struct {
        QJsonObject arguments;
        QString name;
        QMSize size;
        FrameRate frameRate;
        double seconds;
        QString reported; // "<w>x<h>, <s>s"
        EditingMode mode;
    } cases[] = {
        {{}, "Composition 2", QMSize(1920, 1080), FrameRate::fps30, 10, "1920x1080, 10.0s", EditingMode::layers},
        {{{"width", 8}, {"height", 4000.5}, {"duration_seconds", 0}, {"name", ""}},
         "",
         QMSize(16, 4000.5),
         FrameRate::fps30,
         0.1,
         "8x4000, 0.0s",
         EditingMode::layers},
        {{{"frame_rate", 25}, {"editing_mode", "Sequence"}, {"width", "-3.5"}},
         "Composition 2",
         QMSize(16, 1080),
         FrameRate::fps30,
         10,
         "-3x1080, 10.0s",
         EditingMode::layers},
        {{{"frame_rate", "25"}, {"editing_mode", "sequence"}, {"name", "Composition 1"}, {"duration_seconds", 2.5}},
         "Composition 1",
         QMSize(1920, 1080),
         FrameRate::fps25,
         2.5,
         "1920x1080, 2.5s",
         EditingMode::sequence},
    };
    for (const auto& c : cases) {
        // A project with "Composition 1" and a selection.
        ToolBench bench(projectWith({Composition::make(
            {.name = QStringLiteral("Composition 1"), .layers = CowVector<Layer>{textLayer("Title")}})}));
        bench.selection.selectLayers({bench.top().id});
        const AIToolResult result = bench.run(QStringLiteral("create_composition"), c.arguments);
        ASSERT_FALSE(result.isError) << result.content.toStdString();
        const Composition& created = bench.composition();
        ASSERT_EQ(bench.document.project().compositions.size(), 2u);
        EXPECT_EQ(bench.document.project().compositions.back().id, created.id);
        EXPECT_EQ(result.content, QStringLiteral("Created composition %1 (%2).").arg(idText(created.id), c.reported));
        EXPECT_EQ(created.name, c.name);
        EXPECT_EQ(created.size, c.size);
        EXPECT_EQ(created.frameRate, c.frameRate);
        EXPECT_EQ(created.duration, QMTime::fromSeconds(c.seconds));
        EXPECT_EQ(created.editingMode, c.mode);
        QStringList tracks;
        for (const SequenceTrack& track : created.tracks)
            tracks.append(track.name);
        const QStringList expectedTracks =
            c.mode == EditingMode::sequence ? QStringList{"V3", "V2", "V1", "A1"} : QStringList{};
        EXPECT_EQ(tracks, expectedTracks);
        EXPECT_TRUE(bench.selection.layers.isEmpty());
    }
}

TEST(AICompositionToolsTest, TheActiveCompositionTakesOnlyAcceptableSettings)
{
    const Composition original = Composition::make({.name = QStringLiteral("Main"),
                                                    .size = QMSize(1920, 1080),
                                                    .layers = CowVector<Layer>{textLayer("Title", 0, 8)}});
    const struct {
        QJsonObject arguments;
        std::function<void(Composition&)> expected;
    } cases[] = {
        {{{"width", 1280}}, [](Composition&) {}},
        {{{"width", 10}, {"height", 720}}, [](Composition&) {}},
        // Either side under 16 pixels, or negative, leaves the size alone.
        {{{"width", 1920}, {"height", 4}}, [](Composition&) {}},
        {{{"width", 1920}, {"height", 15.9}}, [](Composition&) {}},
        {{{"width", -1920}, {"height", 1080}}, [](Composition&) {}},
        {{{"width", 1920}, {"height", -1080}}, [](Composition&) {}},
        {{{"width", 16}, {"height", 16}}, [](Composition& c) { c.size = QMSize(16, 16); }},
        {{{"width", 1280}, {"height", "720.5"}}, [](Composition& c) { c.size = QMSize(1280, 720.5); }},
        {{{"duration_seconds", 0}, {"name", ""}}, [](Composition&) {}},
        {{{"duration_seconds", -5}}, [](Composition&) {}},
        {{{"duration_seconds", 2.5}, {"name", "Short"}},
         [](Composition& c) {
             c.duration = QMTime::fromSeconds(2.5);
             c.name = QStringLiteral("Short");
         }},
        {{{"frame_rate", "59.94"}}, [](Composition& c) { c.frameRate = FrameRate(60000, 1001); }},
        {{{"frame_rate", "fast"}}, [](Composition&) {}},
        {{{"transparent", "yes"}}, [](Composition& c) { c.isTransparent = true; }},
        {{{"background", QJsonObject{{"r", 1}, {"g", 0}}}}, [](Composition&) {}},
        {{{"background", QJsonObject{{"r", 1}, {"g", 0}, {"b", "0.5"}}}},
         [](Composition& c) { c.backgroundColor = QMColor(1, 0, 0.5, 1); }},
    };
    for (const auto& c : cases) {
        ToolBench bench(projectWith({original}));
        const AIToolResult result = bench.run(QStringLiteral("update_composition"), c.arguments);
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(result.content, QStringLiteral("Updated active composition."));
        Composition expected = original;
        c.expected(expected);
        EXPECT_EQ(bench.composition(), expected) << QJsonDocument(c.arguments).toJson().toStdString();
    }

    ToolBench transparent(projectWith({Composition::make({.isTransparent = true})}));
    transparent.run(QStringLiteral("update_composition"), QJsonObject{{"transparent", "off"}});
    EXPECT_FALSE(transparent.composition().isTransparent);

    ToolBench empty(projectWithoutCompositions());
    const AIToolResult none = empty.run(QStringLiteral("update_composition"), QJsonObject{{"name", "X"}});
    EXPECT_TRUE(none.isError);
    EXPECT_EQ(none.content, QStringLiteral("No active composition."));
}

TEST(AICompositionToolsTest, SidesBeyondTheBitmapCapAndLengthsNoTimeHoldsAreRefused)
{
    const struct {
        QString tool;
        QJsonObject arguments;
        QString message;
    } cases[] = {
        {"create_composition", {{"width", 16385}}, "Invalid number for 'width'."},
        {"create_composition", {{"height", "1e300"}}, "Invalid number for 'height'."},
        {"create_composition", {{"duration_seconds", 2e13}}, "Invalid number for 'duration_seconds'."},
        {"update_composition", {{"width", 20000}, {"height", 720}}, "Invalid number for 'width'."},
        {"update_composition", {{"duration_seconds", -2e13}}, "Invalid number for 'duration_seconds'."},
    };
    for (const auto& c : cases) {
        ToolBench bench;
        const QMProject before = bench.document.project();
        const AIToolResult result = bench.run(c.tool, c.arguments);
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.content, c.message);
        EXPECT_EQ(bench.document.project(), before);
    }
    // At the cap, and an infinite value, which reads as absent.
    ToolBench bench;
    bench.run(QStringLiteral("update_composition"), QStringLiteral(R"({"width": 16384, "height": "inf"})"));
    EXPECT_EQ(bench.composition().size, QMProject::starter().activeComposition()->size);
    bench.run(QStringLiteral("update_composition"), QStringLiteral(R"({"width": 16384, "height": 16384})"));
    EXPECT_EQ(bench.composition().size, QMSize(16384, 16384));
}

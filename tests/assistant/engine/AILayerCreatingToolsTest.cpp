// The tools that add layers: what each layer gets from the factory and from
// the arguments, where it lands, what is selected, and the turn's limit.

#include "assistant/AssistantFixtures.h"

#include <QJsonArray>

using namespace AIToolExecutor;

namespace {

// Gives a braced list of members a type, so that a test can write the tool's JSON arguments within
// the call.
QJsonObject args(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    return QJsonObject(members);
}

} // namespace

TEST(AILayerCreatingToolsTest, ATextLayerGoesOnTopSelectedWithTheFactorysDefaults)
{
    // The layer already there has the name that a new text layer would get, which is why the new
    // one is expected to be "Text 2".
    ToolBench bench(projectWith({Composition::make({.layers = CowVector<Layer>{textLayer(QStringLiteral("Text"))}})}));
    // Arguments may be given as JSON text or as an object. An empty object leaves everything to
    // the defaults.
    const AIToolResult result = bench.run(QStringLiteral("add_text_layer"), QStringLiteral("{}"));
    ASSERT_FALSE(result.isError) << result.content.toStdString();
    const QUuid id = trailingIdentifier(result.content);
    EXPECT_EQ(result.content, QStringLiteral("Added text layer ") + id.toString(QUuid::WithoutBraces).toUpper());

    const Layer& layer = bench.top();
    EXPECT_EQ(layer.id, id);
    EXPECT_EQ(layer.name, QStringLiteral("Text 2"));
    EXPECT_EQ(layer.content.textContent()->string, QStringLiteral("Text"));
    // The size follows the composition's height: 1080 × 0.08 = 86.4.
    EXPECT_EQ(layer.content.textContent()->fontSize, 1080 * 0.08);
    EXPECT_EQ(layer.timeRange.start, QMTime::zero);
    // The middle of the frame, where a layer lands when no position is given.
    EXPECT_EQ(layer.transform.position.pointValueAt(QMTime::zero), QMPoint(960, 540));
    // The selection is exactly the new layer, so whatever was selected before is replaced and not
    // extended.
    EXPECT_EQ(bench.selection.layers, QSet<QUuid>{id});
    EXPECT_EQ(bench.selection.primary, id);
}

TEST(AILayerCreatingToolsTest, TextArgumentsAreAppliedAsGiven)
{
    ToolBench bench;
    // An empty text and an empty name are taken as given and do not bring the defaults back. The
    // font size arrives as text and is still read as a number.
    ASSERT_FALSE(bench
                     .run(QStringLiteral("add_text_layer"),
                          args({{"text", ""}, {"name", ""}, {"font_size", "48"}, {"x", 100}, {"start_seconds", 1.5}}))
                     .isError);
    const Layer& layer = bench.top();
    EXPECT_EQ(layer.content.textContent()->string, QString());
    EXPECT_EQ(layer.name, QString());
    EXPECT_EQ(layer.content.textContent()->fontSize, 48);
    // Only x was given: the centred y stays.
    EXPECT_EQ(layer.transform.position.pointValueAt(QMTime::zero), QMPoint(100, 540));
    // Even with a start of 1.5 s the position goes into the base value, not into a keyframe.
    EXPECT_FALSE(layer.transform.position.isAnimated());
    EXPECT_EQ(layer.timeRange.start, QMTime::fromSeconds(1.5));
}

TEST(AILayerCreatingToolsTest, ShapesAreNamedByTheirTypeAndUnknownOnesRefused)
{
    // Shape names are put into lower case but not trimmed: "ELLIPSE" is found, while " Star"
    // becomes " star" and is refused, with the lowered form in the message.
    struct Case {
        QString shape;
        QString failure;
        QString displayName;
    } cases[] = {
        {QStringLiteral("ELLIPSE"), QString(), QStringLiteral("Ellipse")},
        {QStringLiteral("star"), QString(), QStringLiteral("Star")},
        {QStringLiteral("circle"), QStringLiteral("Unknown shape 'circle'."), QString()},
        {QStringLiteral(" Star"), QStringLiteral("Unknown shape ' star'."), QString()},
    };
    for (const Case& c : cases) {
        ToolBench bench;
        const AIToolResult result =
            bench.run(QStringLiteral("add_shape_layer"), args({{"shape", c.shape}, {"x", 10}, {"y", 20}}));
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(result.content, c.failure);
            EXPECT_TRUE(bench.composition().layers.empty());
            // The refused call has used up one of the turn's creations although no layer was made.
            EXPECT_EQ(bench.limits.layersCreated, 1);
            continue;
        }
        const QUuid id = trailingIdentifier(result.content);
        EXPECT_EQ(result.content,
                  QStringLiteral("Added %1 layer %2").arg(c.displayName, id.toString(QUuid::WithoutBraces).toUpper()));
        EXPECT_EQ(bench.top().name, c.displayName);
        EXPECT_EQ(bench.top().transform.position.pointValueAt(QMTime::zero), QMPoint(10, 20));
    }
    ToolBench bench;
    ASSERT_FALSE(bench.run(QStringLiteral("add_shape_layer"), QStringLiteral("{}")).isError);
    // A call that names no shape gives a rectangle.
    EXPECT_EQ(bench.top().content.shapeContent()->type, ShapeContent::ShapeType::rectangle);
}

TEST(AILayerCreatingToolsTest, SolidsAndAdjustmentsTakeTheirArgumentsUnclampedAndIgnorePositions)
{
    ToolBench bench;
    // Only red is given, so green, blue and alpha keep their defaults of 0.2, 0.25 and 1. The x is
    // ignored without an error and the layer stays in the middle.
    ASSERT_FALSE(bench.run(QStringLiteral("add_solid_layer"), args({{"r", 1}, {"x", 5}})).isError);
    EXPECT_EQ(bench.top().content.solidContent()->color, QMColor(1, 0.2, 0.25, 1));
    EXPECT_EQ(bench.top().transform.position.pointValueAt(QMTime::zero), QMPoint(960, 540));
    EXPECT_EQ(bench.top().name, QStringLiteral("Solid"));

    ASSERT_FALSE(bench.run(QStringLiteral("add_solid_layer"), args({{"r", 2}, {"a", -1}})).isError);
    EXPECT_EQ(bench.top().content.solidContent()->color, QMColor(2, 0.2, 0.25, -1));
    EXPECT_EQ(bench.top().name, QStringLiteral("Solid 2"));

    // Two layers may share a name that was given. Only default names are numbered, as with "Solid
    // 2" above.
    for (int i = 0; i < 2; ++i) {
        const AIToolResult result = bench.run(QStringLiteral("add_adjustment_layer"), args({{"name", "Grade"}}));
        EXPECT_TRUE(result.content.startsWith(QStringLiteral("Added adjustment layer ")));
        EXPECT_EQ(bench.top().name, QStringLiteral("Grade"));
        EXPECT_EQ(bench.top().kind(), LayerKind::adjustment);
    }
}

TEST(AILayerCreatingToolsTest, MediaIsFoundByIdentifierThenByName)
{
    const MediaAsset beachMov = videoAsset(QStringLiteral("Beach.mov"));
    const MediaAsset beach = videoAsset(QStringLiteral("beach"));
    const MediaAsset sunset = videoAsset(QStringLiteral("Sunset Beach.mov"));
    const MediaAsset clip = videoAsset(QStringLiteral("beach clip.mov"));
    const QString unknownID = QStringLiteral("6F1C2A4E-0000-4000-8000-00000000FFFF");
    // An asset_id that matches wins over the name, and one that matches nothing falls back to it.
    // An exact name comes first: "beach" picks the asset of that name although "Beach.mov" stands
    // before it. Failing that, the first asset in project order whose name contains the query, or
    // is contained in it, is taken whatever its case. That is why swapping sunset and clip changes
    // the result.
    struct Case {
        std::vector<MediaAsset> assets;
        QJsonObject arguments;
        QString result; // the asset's name, or the failure
        bool fails = false;
    } cases[] = {
        {{beachMov, beach}, args({{"name", "beach"}}), QStringLiteral("beach")},
        {{sunset, clip}, args({{"name", "BEACH"}}), QStringLiteral("Sunset Beach.mov")},
        {{clip, sunset}, args({{"name", "BEACH"}}), QStringLiteral("beach clip.mov")},
        // The query may also contain the name.
        {{beach}, args({{"name", "the beach at dawn"}}), QStringLiteral("beach")},
        {{beach, clip},
         args({{"asset_id", clip.id.toString(QUuid::WithoutBraces)}, {"name", "beach"}}),
         QStringLiteral("beach clip.mov")},
        {{beach}, args({{"asset_id", unknownID}, {"name", "beach"}}), QStringLiteral("beach")},
        {{beach},
         args({{"asset_id", unknownID}}),
         QStringLiteral("Provide asset_id or name for add_media_layer."),
         true},
        {{beach}, args({{"name", ""}}), QStringLiteral("Provide asset_id or name for add_media_layer."), true},
        {{beach}, args({{"name", "bea ch"}}), QStringLiteral("No media named 'bea ch' in the project."), true},
        // A path is only a name to match: no file is ever opened.
        {{beach},
         args({{"name", "/etc/passwd"}}),
         QStringLiteral("No media named '/etc/passwd' in the project."),
         true},
    };
    for (const Case& c : cases) {
        ToolBench bench(projectWith({Composition::make({})}, c.assets));
        const QMProject before = bench.document.project();
        const AIToolResult result = bench.run(QStringLiteral("add_media_layer"), c.arguments);
        const std::string what = QJsonDocument(c.arguments).toJson().toStdString();
        EXPECT_EQ(result.isError, c.fails) << what;
        if (c.fails) {
            EXPECT_EQ(result.content, c.result) << what;
            // A failed lookup must leave no trace: neither a layer nor an asset.
            EXPECT_EQ(bench.document.project(), before) << what;
            continue;
        }
        const QUuid id = trailingIdentifier(result.content);
        EXPECT_EQ(
            result.content,
            QStringLiteral("Added media '%1' as layer %2").arg(c.result, id.toString(QUuid::WithoutBraces).toUpper()))
            << what;
        // The layer takes the asset's full name, extension included, and not the text that was
        // searched for.
        EXPECT_EQ(bench.top().name, c.result) << what;
        // The layer uses the asset already in the project, so the list of assets does not grow.
        EXPECT_EQ(bench.document.project().assets, before.assets) << what;
    }
}

TEST(AILayerCreatingToolsTest, TheFirstFootageLengthensAnEmptyComposition)
{
    // The composition starts at 10 s. A clip of 30 s stretches it to 30 when it is empty, but not
    // when it already holds a layer. A clip of 4 s does not shorten it, and a still image leaves
    // it alone.
    struct Case {
        MediaAsset asset;
        bool composed = false; // the composition already holds a layer
        double expectedSeconds;
    } cases[] = {
        {videoAsset(QStringLiteral("long"), 30), false, 30},
        {videoAsset(QStringLiteral("long"), 30), true, 10},
        {videoAsset(QStringLiteral("short"), 4), false, 10},
        {imageAsset(QStringLiteral("still")), false, 10},
    };
    for (const Case& c : cases) {
        Composition composition = Composition::make({});
        if (c.composed)
            composition.layers.push_back(textLayer(QStringLiteral("Title")));
        ToolBench bench(projectWith({composition}, {c.asset}));
        ASSERT_FALSE(bench.run(QStringLiteral("add_media_layer"), args({{"name", c.asset.name}})).isError);
        EXPECT_EQ(bench.composition().duration, QMTime::fromSeconds(c.expectedSeconds)) << c.asset.name.toStdString();
    }

    ToolBench bench(projectWith({Composition::make({})}, {videoAsset(QStringLiteral("clip"), 30)}));
    ASSERT_FALSE(
        bench
            .run(QStringLiteral("add_media_layer"),
                 args({{"name", "clip"}, {"start_seconds", 2}, {"source_start_seconds", 3}, {"duration_seconds", 4}}))
            .isError);
    // The second value is the duration: the layer runs from 2 s to 6 s and plays its source from 3
    // s on.
    EXPECT_EQ(bench.top().timeRange, QMTimeRange(QMTime::fromSeconds(2), QMTime::fromSeconds(4)));
    EXPECT_EQ(bench.top().sourceStart, QMTime::fromSeconds(3));
}

TEST(AILayerCreatingToolsTest, WithoutACompositionEveryCallFailsAndCounts)
{
    ToolBench bench(projectWithoutCompositions({videoAsset(QStringLiteral("clip"))}));
    const QMProject before = bench.document.project();
    const char* tools[] = {"add_text_layer", "add_shape_layer", "add_solid_layer", "add_adjustment_layer"};
    for (const char* tool : tools) {
        const AIToolResult result = bench.run(QLatin1String(tool), QStringLiteral("{}"));
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.content, QStringLiteral("No active composition.")) << tool;
    }
    // The name matches an asset of the project, so the only thing left to fail on is the
    // composition.
    EXPECT_EQ(bench.run(QStringLiteral("add_media_layer"), args({{"name", "clip"}})).content,
              QStringLiteral("No active composition."));
    // Four calls in the loop and one for media: each is counted before the composition is looked
    // for.
    EXPECT_EQ(bench.limits.layersCreated, 5);
    EXPECT_EQ(bench.document.project(), before);
    EXPECT_TRUE(bench.selection.layers.isEmpty());
}

TEST(AILayerCreatingToolsTest, TheTwentyFifthCallOfATurnFailsBeforeItsArgumentsAreRead)
{
    ToolBench bench;
    // 23 successes and the failed call below make up the 24 that a turn allows, so the call after
    // them is the first over the limit.
    for (int i = 0; i < 23; ++i)
        ASSERT_FALSE(bench.run(QStringLiteral("add_solid_layer"), QStringLiteral("{}")).isError);
    // A failed call counts too.
    EXPECT_TRUE(bench.run(QStringLiteral("add_shape_layer"), args({{"shape", "circle"}})).isError);
    const size_t layers = bench.composition().layers.size();
    const QString limit = QStringLiteral("Layer creation limit (24) reached for this turn.");
    // The same bad shape as before now gets the limit's message instead of "Unknown shape", which
    // shows that the limit is tested first.
    EXPECT_EQ(bench.run(QStringLiteral("add_shape_layer"), args({{"shape", "circle"}})).content, limit);
    EXPECT_EQ(bench.run(QStringLiteral("add_text_layer"), QStringLiteral("{}")).content, limit);
    EXPECT_EQ(bench.composition().layers.size(), layers);
    EXPECT_EQ(layers, 23u);

    // A new turn starts again from nothing.
    bench.limits = TurnLimits();
    // The 23 layers are still in the composition, so the limit depends on the turn's counter and
    // not on the number of layers.
    EXPECT_FALSE(bench.run(QStringLiteral("add_text_layer"), QStringLiteral("{}")).isError);
}

TEST(AILayerCreatingToolsTest, InASequenceTheInsertRulePlacesTheLayerOnATrack)
{
    ToolBench bench(projectWith({Composition::make({.editingMode = EditingMode::sequence})}));
    // The later layer is added first, so the second call has to place one in front of it in time.
    ASSERT_FALSE(bench.run(QStringLiteral("add_text_layer"), args({{"start_seconds", 2}})).isError);
    ASSERT_FALSE(bench.run(QStringLiteral("add_text_layer"), args({{"start_seconds", 0}})).isError);
    const Composition& composition = bench.composition();
    ASSERT_EQ(composition.layers.size(), 2u);
    for (const Layer& layer : composition.layers)
        EXPECT_TRUE(layer.trackID && composition.track(*layer.trackID));
}

TEST(AILayerCreatingToolsTest, TimesBeyondTheTimeRangeAreRefused)
{
    ToolBench bench;
    const QMProject before = bench.document.project();
    // The value is a valid JSON number but far beyond what a time can hold, so it is refused by
    // name instead of being cut to fit.
    EXPECT_EQ(bench.run(QStringLiteral("add_text_layer"), args({{"start_seconds", 1e300}})).content,
              QStringLiteral("Invalid number for 'start_seconds'."));
    EXPECT_EQ(bench.document.project(), before);
    EXPECT_EQ(bench.limits.layersCreated, 1);
}

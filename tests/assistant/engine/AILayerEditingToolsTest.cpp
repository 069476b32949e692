// The tools that change, remove or select existing layers: what each writes,
// the bounds they apply, and that a layer the model names wrongly is left
// alone with the usual message.

#include "assistant/AssistantFixtures.h"

#include <QJsonArray>

using namespace AIToolExecutor;

namespace {

Layer solidLayer(const QString& name)
{
    return Layer(name, LayerContent::solid(SolidContent(QMSize(1920, 1080))),
                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)));
}

// A composition of a text layer "Title" (1 s to 6 s, an opacity keyframe at
// 1.5 s) and a solid "Back" below it.
struct EditBench : ToolBench {
    EditBench() : ToolBench(makeProject()) {}

    static QMProject makeProject()
    {
        Layer title = textLayer(QStringLiteral("Title"), 1, 5);
        title.transform.opacity.upsertKeyframe(PropertyValue::fromDouble(50), QMTime::fromSeconds(1.5),
                                               InterpolationMode::hold, std::nullopt);
        return projectWith(
            {Composition::make({.layers = CowVector<Layer>{title, solidLayer(QStringLiteral("Back"))}})});
    }

    QUuid title() const { return composition().layers[0].id; }
    QUuid back() const { return composition().layers[1].id; }

    // Runs a call that must succeed and returns its message.
    QString ok(const QString& tool, const QJsonObject& arguments)
    {
        const AIToolResult result = run(tool, arguments);
        EXPECT_FALSE(result.isError) << result.content.toStdString();
        return result.content;
    }
};

} // namespace

TEST(AILayerEditingToolsTest, CallsNamingNoLayerChangeNothingAndSucceed)
{
    EditBench bench;
    const QString missing = QStringLiteral("0f0e0d0c-0b0a-4909-8807-060504030201");
    const QString shown = missing.toUpper();
    const struct {
        QString tool;
        QJsonObject arguments;
        QString message;
    } cases[] = {
        {QStringLiteral("rename_layer"),
         {{"layer_id", missing}, {"name", "X"}},
         QStringLiteral("Renamed layer %1 to 'X'.").arg(shown)},
        {QStringLiteral("set_layer_timing"),
         {{"layer_id", missing}, {"start_seconds", 3}},
         QStringLiteral("Updated timing for layer %1.").arg(shown)},
        {QStringLiteral("set_layer_transform"),
         {{"layer_id", missing}, {"x", 3}},
         QStringLiteral("Updated transform for layer %1.").arg(shown)},
        {QStringLiteral("set_text_content"),
         {{"layer_id", missing}, {"text", "Hi"}},
         QStringLiteral("Updated text on layer %1.").arg(shown)},
        {QStringLiteral("set_blend_mode"),
         {{"layer_id", missing}, {"blend_mode", "add"}},
         QStringLiteral("Set blend mode add on layer %1.").arg(shown)},
        {QStringLiteral("delete_layers"),
         {{"layer_ids", QJsonArray{missing, missing}}},
         QStringLiteral("Deleted 2 layer(s).")},
    };
    const QMProject before = bench.document.project();
    for (const auto& c : cases)
        EXPECT_EQ(bench.ok(c.tool, c.arguments), c.message) << c.tool.toStdString();
    EXPECT_EQ(bench.document.project(), before);

    // And in a project without compositions.
    ToolBench empty(projectWithoutCompositions());
    for (const auto& c : cases) {
        const AIToolResult result = empty.run(c.tool, c.arguments);
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(result.content, c.message);
    }
}

TEST(AILayerEditingToolsTest, RequiredArgumentsFailBeforeAnyChange)
{
    EditBench bench;
    const QString title = bench.title().toString(QUuid::WithoutBraces);
    const struct {
        QString tool;
        QJsonObject arguments;
        QString message;
    } cases[] = {
        {QStringLiteral("rename_layer"),
         {{"layer_id", title}, {"name", ""}},
         QStringLiteral("Missing string 'name'.")},
        {QStringLiteral("rename_layer"),
         {{"layer_id", " " + title}, {"name", "X"}},
         QStringLiteral("Invalid UUID for 'layer_id'.")},
        {QStringLiteral("set_blend_mode"),
         {{"layer_id", title}, {"blend_mode", "SoftLight"}},
         QStringLiteral("Unknown blend mode 'SoftLight'.")},
        {QStringLiteral("set_blend_mode"),
         {{"layer_id", title}, {"blend_mode", "soft light"}},
         QStringLiteral("Unknown blend mode 'soft light'.")},
        {QStringLiteral("delete_layers"), {{"layer_ids", title}}, QStringLiteral("Missing array 'layer_ids'.")},
        {QStringLiteral("select_layers"),
         {{"layer_ids", QJsonArray{title, "nope"}}},
         QStringLiteral("Invalid UUID in 'layer_ids'.")},
        // The behaviour is looked up before the layers are read.
        {QStringLiteral("apply_behavior"),
         {{"behavior_id", "entrance.nope"}, {"layer_ids", 3}},
         QStringLiteral("Unknown behavior_id 'entrance.nope'.")},
        {QStringLiteral("apply_behavior"),
         {{"behavior_id", "entrance.slide-left"}},
         QStringLiteral("Missing array 'layer_ids'.")},
        {QStringLiteral("set_layer_timing"),
         {{"layer_id", title}, {"start_seconds", 2}, {"duration_seconds", 1e20}},
         QStringLiteral("Invalid number for 'duration_seconds'.")},
    };
    const QMProject before = bench.document.project();
    for (const auto& c : cases) {
        const AIToolResult result = bench.run(c.tool, c.arguments);
        EXPECT_TRUE(result.isError) << c.tool.toStdString();
        EXPECT_EQ(result.content, c.message) << c.tool.toStdString();
    }
    EXPECT_EQ(bench.document.project(), before);
}

TEST(AILayerEditingToolsTest, DeletingClearsTheSelectionAndOrphansChildren)
{
    EditBench bench;
    const QUuid title = bench.title(), back = bench.back();
    bench.document.performWithoutUndo([&](QMProject& project) {
        project.updateActiveComposition(
            [&](Composition& c) { c.update(back, [&](Layer& layer) { layer.parentLayerID = title; }); });
    });
    bench.selection.selectLayers({title, back});
    EXPECT_EQ(bench.ok(QStringLiteral("delete_layers"),
                       {{"layer_ids", QJsonArray{idText(title), idText(title),
                                                 QStringLiteral("0f0e0d0c-0b0a-4909-8807-060504030201")}}}),
              QStringLiteral("Deleted 3 layer(s)."));
    ASSERT_EQ(bench.composition().layers.size(), 1u);
    EXPECT_EQ(bench.top().id, back);
    EXPECT_EQ(bench.top().parentLayerID, std::nullopt);
    EXPECT_TRUE(bench.selection.layers.isEmpty());

    bench.selection.selectLayers({back});
    EXPECT_EQ(bench.ok(QStringLiteral("delete_layers"), {{"layer_ids", QJsonArray{}}}),
              QStringLiteral("Deleted 0 layer(s)."));
    EXPECT_EQ(bench.composition().layers.size(), 1u);
    EXPECT_TRUE(bench.selection.layers.isEmpty());
}

TEST(AILayerEditingToolsTest, RenamingTakesTheNameAsGivenAndReportsTheIdentifierInCapitals)
{
    EditBench bench;
    const QString lower = bench.title().toString(QUuid::WithoutBraces).toLower();
    EXPECT_EQ(bench.ok(QStringLiteral("rename_layer"), {{"layer_id", lower}, {"name", "  "}}),
              QStringLiteral("Renamed layer %1 to '  '.").arg(idText(bench.title())));
    EXPECT_EQ(bench.top().name, QStringLiteral("  "));
}

TEST(AILayerEditingToolsTest, TimingMovesKeyframesAndBoundsAtZero)
{
    const struct {
        QJsonObject arguments;
        double start, duration, sourceStart, keyframe;
    } cases[] = {
        {{{"start_seconds", 2}}, 2, 5, 0, 2.5},
        {{{"start_seconds", -3}}, 0, 5, 0, 0.5},
        {{{"duration_seconds", 0}}, 1, 5, 0, 1.5},
        {{{"duration_seconds", "60"}}, 1, 60, 0, 1.5}, // beyond the composition: not limited
        {{{"source_start_seconds", -1}}, 1, 5, 0, 1.5},
        {{{"source_start_seconds", 4}, {"start_seconds", 3}, {"duration_seconds", 2}}, 3, 2, 4, 3.5},
    };
    for (const auto& c : cases) {
        EditBench bench;
        QJsonObject arguments = c.arguments;
        arguments.insert(QStringLiteral("layer_id"), idText(bench.title()));
        EXPECT_EQ(bench.ok(QStringLiteral("set_layer_timing"), arguments),
                  QStringLiteral("Updated timing for layer %1.").arg(idText(bench.title())));
        const Layer& layer = bench.top();
        EXPECT_EQ(layer.timeRange.start, QMTime::fromSeconds(c.start));
        EXPECT_EQ(layer.timeRange.duration, QMTime::fromSeconds(c.duration));
        EXPECT_EQ(layer.sourceStart, QMTime::fromSeconds(c.sourceStart));
        ASSERT_EQ(layer.transform.opacity.keyframes.size(), 1u);
        EXPECT_EQ(layer.transform.opacity.keyframes[0].time, QMTime::fromSeconds(c.keyframe));
    }
}

TEST(AILayerEditingToolsTest, TransformsAreWrittenAtTimeZeroWithoutAnimation)
{
    EditBench bench;
    const QString title = idText(bench.title());
    bench.document.setPlayhead(QMTime::fromSeconds(3));
    const QMPoint position = bench.top().transform.position.pointValueAt(QMTime::zero);
    bench.ok(QStringLiteral("set_layer_transform"), {{"layer_id", title},
                                                     {"x", 100},
                                                     {"scale_x", 50},
                                                     {"rotation", 720},
                                                     {"opacity", 150},
                                                     {"anchor_x", 2},
                                                     {"anchor_y", -1}});
    const LayerTransform& transform = bench.top().transform;
    EXPECT_EQ(transform.position.baseValue.pointValue(), QMPoint(100, position.y));
    EXPECT_FALSE(transform.position.isAnimated());
    EXPECT_EQ(transform.scale.baseValue.pointValue(), QMPoint(100, 100)); // one axis alone changes nothing
    EXPECT_EQ(transform.rotation.baseValue.doubleValue(), 720);
    EXPECT_EQ(transform.anchorPoint.baseValue.pointValue(), QMPoint(2, -1));
    // Opacity has a keyframe at 1.5 s: the value becomes a keyframe at 0 and the base stays.
    ASSERT_EQ(transform.opacity.keyframes.size(), 2u);
    EXPECT_EQ(transform.opacity.keyframes[0].time, QMTime::zero);
    EXPECT_EQ(transform.opacity.keyframes[0].value.doubleValue(), 100);
    EXPECT_EQ(transform.opacity.keyframes[0].mode, InterpolationMode::linear);
    EXPECT_EQ(transform.opacity.baseValue.doubleValue(), 100);

    bench.ok(QStringLiteral("set_layer_transform"), {{"layer_id", title}, {"opacity", -5}, {"scale_y", 20}});
    EXPECT_EQ(bench.top().transform.opacity.keyframes[0].value.doubleValue(), 0);
    EXPECT_EQ(bench.top().transform.scale.baseValue.pointValue(), QMPoint(100, 100));

    // A keyframe already at 0 keeps its other coordinate and its easing.
    bench.document.performWithoutUndo([&](QMProject& project) {
        project.updateActiveComposition([&](Composition& c) {
            c.update(bench.title(), [](Layer& layer) {
                layer.transform.position.upsertKeyframe(PropertyValue::fromPoint(QMPoint(1, 2)), QMTime::zero,
                                                        InterpolationMode::hold, std::nullopt);
                layer.transform.position.upsertKeyframe(PropertyValue::fromPoint(QMPoint(3, 4)),
                                                        QMTime::fromSeconds(2), InterpolationMode::linear,
                                                        std::nullopt);
            });
        });
    });
    bench.ok(QStringLiteral("set_layer_transform"), {{"layer_id", title}, {"x", 9}});
    const AnimatedProperty& moved = bench.top().transform.position;
    ASSERT_EQ(moved.keyframes.size(), 2u);
    EXPECT_EQ(moved.keyframes[0].value.pointValue(), QMPoint(9, 2));
    EXPECT_EQ(moved.keyframes[0].mode, InterpolationMode::hold);
}

TEST(AILayerEditingToolsTest, TextAndBlendModesAreSetWhereTheyApply)
{
    EditBench bench;
    const QString title = idText(bench.title()), back = idText(bench.back());
    const TextContent before = *bench.top().content.textContent();
    bench.ok(QStringLiteral("set_text_content"), {{"layer_id", title}, {"text", ""}, {"font_size", "72"}});
    const TextContent& after = *bench.top().content.textContent();
    EXPECT_EQ(after.string, QString());
    EXPECT_EQ(after.fontSize, 72);
    EXPECT_EQ(after.fontName, before.fontName);

    const QMProject project = bench.document.project();
    EXPECT_EQ(bench.ok(QStringLiteral("set_text_content"), {{"layer_id", back}, {"text", "Hi"}}),
              QStringLiteral("Updated text on layer %1.").arg(back));
    EXPECT_EQ(bench.document.project(), project);

    EXPECT_EQ(bench.ok(QStringLiteral("set_blend_mode"), {{"layer_id", back}, {"blend_mode", "softLight"}}),
              QStringLiteral("Set blend mode softLight on layer %1.").arg(back));
    EXPECT_EQ(bench.layer(bench.back()).blendMode, QMBlendMode::softLight);
}

TEST(AILayerEditingToolsTest, BehavioursApplyToEligibleLayersInsideTheTurn)
{
    EditBench bench;
    const QUuid title = bench.title(), back = bench.back();
    const QMProject before = bench.document.project();
    bench.document.beginProgrammaticInteraction();

    // A text behaviour on a text and a solid layer: only the text layer.
    EXPECT_EQ(bench.ok(QStringLiteral("apply_behavior"),
                       {{"behavior_id", "text.type-on"}, {"layer_ids", QJsonArray{idText(back), idText(title)}}}),
              QStringLiteral("Applied behavior 'text.type-on' to 1 layer(s)."));
    EXPECT_NE(bench.layer(title), before.activeComposition()->layers[0]);
    EXPECT_EQ(bench.layer(back), before.activeComposition()->layers[1]);

    bench.document.performWithoutUndo([&](QMProject& project) {
        project.updateActiveComposition([&](Composition& c) { c.update(back, [](Layer& l) { l.isLocked = true; }); });
    });
    for (const QJsonArray& ids : {QJsonArray{idText(back)}, QJsonArray{}}) {
        const AIToolResult result = bench.run(QStringLiteral("apply_behavior"),
                                              QJsonObject{{"behavior_id", "entrance.slide-left"}, {"layer_ids", ids}});
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.content, QStringLiteral("Behavior did not apply to any of the given layers."));
    }
    bench.ok(QStringLiteral("set_layer_transform"), {{"layer_id", idText(title)}, {"rotation", 45}});

    // The turn's one step undoes the behaviour with the rest; it made no step of its own.
    EXPECT_FALSE(bench.undo.canUndo());
    bench.document.endInteraction(QStringLiteral("AI Edit"), bench.undo);
    EXPECT_EQ(bench.undo.undoActionName(), QStringLiteral("AI Edit"));
    bench.undo.undo();
    EXPECT_EQ(bench.document.project().activeComposition()->layers, before.activeComposition()->layers);
    EXPECT_FALSE(bench.undo.canUndo());
}

TEST(AILayerEditingToolsTest, SelectingTakesTheIdentifiersAsGiven)
{
    EditBench bench;
    const QUuid unknown = QUuid::createUuid();
    bench.selection.asset = QUuid::createUuid();
    EXPECT_EQ(bench.ok(QStringLiteral("select_layers"),
                       {{"layer_ids", QJsonArray{idText(bench.back()), idText(unknown), idText(bench.back())}}}),
              QStringLiteral("Selected 3 layer(s)."));
    EXPECT_EQ(bench.selection.layers, (QSet<QUuid>{bench.back(), unknown}));
    EXPECT_EQ(bench.selection.primary, bench.back());
    EXPECT_TRUE(!bench.selection.asset);

    EXPECT_EQ(bench.ok(QStringLiteral("select_layers"), {{"layer_ids", QJsonArray{}}}),
              QStringLiteral("Selected 0 layer(s)."));
    EXPECT_TRUE(bench.selection.layers.isEmpty());
    EXPECT_EQ(bench.selection.primary, std::nullopt);
}

// The tools that change, remove or select existing layers: what each writes,
// the bounds they apply, and that a layer the model names wrongly is left
// alone with the usual message.

#include "assistant/AssistantFixtures.h"

#include <QJsonArray>

using namespace AIToolExecutor;

namespace {

// The solid covers 0 to 5 s and carries no text, so the tests can use it as the layer a text tool
// must leave alone. The tests tell these layers apart by id; the name is only a label.
Layer solidLayer(const QString& name)
{
    return Layer(name, LayerContent::solid(SolidContent(QMSize(1920, 1080))),
                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)));
}

// A composition of a text layer "Title" (1 s to 6 s, an opacity keyframe at
// 1.5 s) and a solid "Back" below it.
struct EditBench : ToolBench {
    // The project has to exist before the ToolBench base is constructed, so it comes from a static
    // function that touches no member of EditBench.
    EditBench() : ToolBench(makeProject()) {}

    // The order in the vector is part of the contract: title() reads index 0 and back() reads
    // index 1.
    static QMProject makeProject()
    {
        Layer title = textLayer(QStringLiteral("Title"), 1, 5);
        // The key sits at 1.5 s of composition time, half a second into a layer that starts at 1
        // s, which lets the timing test see keys travel with the layer. It also makes opacity the
        // one animated property here, so set_layer_transform has to write a keyframe for it and
        // not just a base value.
        title.transform.opacity.upsertKeyframe(PropertyValue::fromDouble(50), QMTime::fromSeconds(1.5),
                                               InterpolationMode::hold, std::nullopt);
        return projectWith(
            {Composition::make({.layers = CowVector<Layer>{title, solidLayer(QStringLiteral("Back"))}})});
    }

    // Both lookups go by position on each call, so they hold only while the two layers keep their
    // places. A test that deletes a layer copies the ids first: once the title is gone, index 0 is
    // the solid and index 1 does not exist.
    QUuid title() const { return composition().layers[0].id; }
    QUuid back() const { return composition().layers[1].id; }

    // Runs a call that must succeed and returns its message.
    QString ok(const QString& tool, const QJsonObject& arguments)
    {
        const AIToolResult result = run(tool, arguments);
        // A non-fatal check, since ASSERT macros need a function returning void. On an error the
        // text still goes back to the caller, whose own comparison then shows it too.
        EXPECT_FALSE(result.isError) << result.content.toStdString();
        return result.content;
    }
};

} // namespace

// A well-formed id that matches no layer is not an error: the tool answers with the same sentence
// as for a real edit. The table runs against a project with layers and against one with no
// composition at all, so neither lookup may fail or create anything.
TEST(AILayerEditingToolsTest, CallsNamingNoLayerChangeNothingAndSucceed)
{
    EditBench bench;
    // The id is written in lower case and contains letters, so it differs from its capital form
    // and the messages can show which of the two they print.
    const QString missing = QStringLiteral("0f0e0d0c-0b0a-4909-8807-060504030201");
    const QString shown = missing.toUpper();
    const struct {
        QString tool;
        QJsonObject arguments;
        QString message;
    } cases[] = {
        {QStringLiteral("rename_layer"),
         {{QStringLiteral("layer_id"), missing}, {QStringLiteral("name"), QStringLiteral("X")}},
         QStringLiteral("Renamed layer %1 to 'X'.").arg(shown)},
        {QStringLiteral("set_layer_timing"),
         {{QStringLiteral("layer_id"), missing}, {QStringLiteral("start_seconds"), 3}},
         QStringLiteral("Updated timing for layer %1.").arg(shown)},
        {QStringLiteral("set_layer_transform"),
         {{QStringLiteral("layer_id"), missing}, {QStringLiteral("x"), 3}},
         QStringLiteral("Updated transform for layer %1.").arg(shown)},
        {QStringLiteral("set_text_content"),
         {{QStringLiteral("layer_id"), missing}, {QStringLiteral("text"), QStringLiteral("Hi")}},
         QStringLiteral("Updated text on layer %1.").arg(shown)},
        {QStringLiteral("set_blend_mode"),
         {{QStringLiteral("layer_id"), missing}, {QStringLiteral("blend_mode"), QStringLiteral("add")}},
         QStringLiteral("Set blend mode add on layer %1.").arg(shown)},
        {QStringLiteral("delete_layers"),
         {{QStringLiteral("layer_ids"), QJsonArray{missing, missing}}},
         QStringLiteral("Deleted 2 layer(s).")},
    };
    // One snapshot covers all six calls, because none of them may write. Projects compare by
    // value, so a stray edit to either layer would show. The delete case lists the same unknown id
    // twice and is answered with 2: the message counts the identifiers given, not the layers
    // removed.
    const QMProject before = bench.document.project();
    for (const auto& c : cases)
        EXPECT_EQ(bench.ok(c.tool, c.arguments), c.message) << c.tool.toStdString();
    EXPECT_EQ(bench.document.project(), before);

    // And in a project without compositions.
    ToolBench empty(projectWithoutCompositions());
    for (const auto& c : cases) {
        // This bench is a plain ToolBench, which lacks the ok() helper, so the error flag is
        // checked by hand.
        const AIToolResult result = empty.run(c.tool, c.arguments);
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(result.content, c.message);
    }
}

// Each row has one argument that must be refused, and the expected message names it, so a row also
// pins which check fires. Identifiers are not trimmed (a leading space is enough to refuse one),
// blend mode names must match in case and spacing, and one bad entry refuses a whole id list.
TEST(AILayerEditingToolsTest, RequiredArgumentsFailBeforeAnyChange)
{
    EditBench bench;
    // A real layer's id, so a refusal can't be put down to the layer being unknown.
    const QString title = bench.title().toString(QUuid::WithoutBraces);
    const struct {
        QString tool;
        QJsonObject arguments;
        QString message;
    } cases[] = {
        {QStringLiteral("rename_layer"),
         {{QStringLiteral("layer_id"), title}, {QStringLiteral("name"), QStringLiteral("")}},
         QStringLiteral("Missing string 'name'.")},
        {QStringLiteral("rename_layer"),
         {{QStringLiteral("layer_id"), QStringLiteral(" ") + title}, {QStringLiteral("name"), QStringLiteral("X")}},
         QStringLiteral("Invalid UUID for 'layer_id'.")},
        {QStringLiteral("set_blend_mode"),
         {{QStringLiteral("layer_id"), title}, {QStringLiteral("blend_mode"), QStringLiteral("SoftLight")}},
         QStringLiteral("Unknown blend mode 'SoftLight'.")},
        {QStringLiteral("set_blend_mode"),
         {{QStringLiteral("layer_id"), title}, {QStringLiteral("blend_mode"), QStringLiteral("soft light")}},
         QStringLiteral("Unknown blend mode 'soft light'.")},
        {QStringLiteral("delete_layers"),
         {{QStringLiteral("layer_ids"), title}},
         QStringLiteral("Missing array 'layer_ids'.")},
        {QStringLiteral("select_layers"),
         {{QStringLiteral("layer_ids"), QJsonArray{title, QStringLiteral("nope")}}},
         QStringLiteral("Invalid UUID in 'layer_ids'.")},
        // The behaviour is looked up before the layers are read.
        {QStringLiteral("apply_behavior"),
         {{QStringLiteral("behavior_id"), QStringLiteral("entrance.nope")}, {QStringLiteral("layer_ids"), 3}},
         QStringLiteral("Unknown behavior_id 'entrance.nope'.")},
        {QStringLiteral("apply_behavior"),
         {{QStringLiteral("behavior_id"), QStringLiteral("entrance.slide-left")}},
         QStringLiteral("Missing array 'layer_ids'.")},
        {QStringLiteral("set_layer_timing"),
         {{QStringLiteral("layer_id"), title},
          {QStringLiteral("start_seconds"), 2},
          {QStringLiteral("duration_seconds"), 1e20}},
         QStringLiteral("Invalid number for 'duration_seconds'.")},
    };
    const QMProject before = bench.document.project();
    for (const auto& c : cases) {
        const AIToolResult result = bench.run(c.tool, c.arguments);
        EXPECT_TRUE(result.isError) << c.tool.toStdString();
        EXPECT_EQ(result.content, c.message) << c.tool.toStdString();
    }
    // The last row matters most here: its start of 2 is valid and only the duration of 1e20 is
    // refused. An unchanged project shows that the arguments are all read before the first one is
    // written.
    EXPECT_EQ(bench.document.project(), before);
}

// Deleting one layer has two side effects: the whole selection is dropped, and layers parented to
// the deleted one lose that link instead of pointing at an id that is gone.
TEST(AILayerEditingToolsTest, DeletingClearsTheSelectionAndOrphansChildren)
{
    EditBench bench;
    // Copied now, because back() reads index 1 and only one layer is left after the deletion.
    const QUuid title = bench.title(), back = bench.back();
    // Hangs the solid on the title directly in the document, so the tool has a parent link to
    // clear.
    bench.document.performWithoutUndo([&](QMProject& project) {
        project.updateActiveComposition(
            [&](Composition& c) { c.update(back, [&](Layer& layer) { layer.parentLayerID = title; }); });
    });
    // Both layers are selected but only the title is deleted. The selection must still end up
    // empty, surviving layer included.
    bench.selection.selectLayers({title, back});
    // The title appears twice, followed by an unknown id. The message says 3 for the three
    // entries, while a single layer leaves the composition; a repeated id does no further harm.
    EXPECT_EQ(
        bench.ok(QStringLiteral("delete_layers"),
                 {{QStringLiteral("layer_ids"),
                   QJsonArray{idText(title), idText(title), QStringLiteral("0f0e0d0c-0b0a-4909-8807-060504030201")}}}),
        QStringLiteral("Deleted 3 layer(s)."));
    // Fatal, because the checks below read the one layer that should remain.
    ASSERT_EQ(bench.composition().layers.size(), 1u);
    EXPECT_EQ(bench.top().id, back);
    EXPECT_EQ(bench.top().parentLayerID, std::nullopt);
    EXPECT_TRUE(bench.selection.layers.isEmpty());

    // An empty list deletes nothing and still succeeds, and it clears the selection just as a real
    // deletion does.
    bench.selection.selectLayers({back});
    EXPECT_EQ(bench.ok(QStringLiteral("delete_layers"), {{QStringLiteral("layer_ids"), QJsonArray{}}}),
              QStringLiteral("Deleted 0 layer(s)."));
    EXPECT_EQ(bench.composition().layers.size(), 1u);
    EXPECT_TRUE(bench.selection.layers.isEmpty());
}

// A call names at most maxIdentifiersPerCall layers: one naming more is
// refused whole before anything is looked up, and one naming that many
// removes them in one pass.
TEST(AILayerEditingToolsTest, ACallNamesAtMostAThousandLayers)
{
    // 1200 layers give a list well over the limit and leave 200 behind once the largest permitted
    // list has been deleted.
    CowVector<Layer> layers;
    for (int i = 0; i < 1200; ++i)
        layers.push_back(solidLayer(QStringLiteral("Solid %1").arg(i)));
    // Each layer below the first thousand hangs on one of them.
    for (size_t i = 1000; i < layers.size(); ++i)
        layers.mutableAt(i).parentLayerID = layers[i - 1000].id;
    // The local vector is kept as the reference for the ids and order expected after the deletion.
    ToolBench bench(projectWith({Composition::make({.layers = layers})}));
    QJsonArray all;
    for (const Layer& layer : layers)
        all.append(idText(layer.id));
    // Cut down to one more than the limit, 1001 ids, which is the smallest list that must be
    // refused. The full 1200 is tried as well.
    QJsonArray tooMany = all;
    while (tooMany.size() > AIToolExecutor::maxIdentifiersPerCall + 1)
        tooMany.removeLast();

    // The text spells out 1000 while the loops use the constant. Whoever changes
    // maxIdentifiersPerCall has to change this string, the parent offsets and the expected 200
    // with it.
    const QString refusal = QStringLiteral("Too many identifiers in 'layer_ids'; at most 1000 are taken.");
    const QMProject before = bench.document.project();
    // A selection is set up because a successful delete would clear it and a successful select
    // would replace it. Finding it intact afterwards shows that the refusals stopped before either
    // step.
    bench.selection.selectLayers({layers[0].id});
    // Three tools share the limit and its message. The behaviour id has to be a known one, since
    // that is looked up before the list and an unknown id would give a different error.
    const struct {
        QString tool;
        QJsonObject arguments;
    } cases[] = {
        {QStringLiteral("delete_layers"), {{QStringLiteral("layer_ids"), tooMany}}},
        {QStringLiteral("delete_layers"), {{QStringLiteral("layer_ids"), all}}},
        {QStringLiteral("select_layers"), {{QStringLiteral("layer_ids"), tooMany}}},
        {QStringLiteral("apply_behavior"),
         {{QStringLiteral("behavior_id"), QStringLiteral("entrance.fade-in")},
          {QStringLiteral("layer_ids"), tooMany}}},
    };
    for (const auto& c : cases) {
        const AIToolResult result = bench.run(c.tool, c.arguments);
        EXPECT_TRUE(result.isError) << c.tool.toStdString();
        EXPECT_EQ(result.content, refusal) << c.tool.toStdString();
    }
    EXPECT_EQ(bench.document.project(), before);
    EXPECT_EQ(bench.selection.layers, QSet<QUuid>{layers[0].id});

    // The first thousand, once each: they go, and the layers that hung on them stay without a parent.
    QJsonArray thousand = all;
    // Trimmed to exactly the limit, so the boundary is tested from both sides: 1001 refused, 1000
    // accepted.
    while (thousand.size() > AIToolExecutor::maxIdentifiersPerCall)
        thousand.removeLast();
    const AIToolResult deleted = bench.run(QStringLiteral("delete_layers"), {{QStringLiteral("layer_ids"), thousand}});
    EXPECT_FALSE(deleted.isError) << deleted.content.toStdString();
    EXPECT_EQ(deleted.content, QStringLiteral("Deleted 1000 layer(s)."));
    ASSERT_EQ(bench.composition().layers.size(), 200u);
    // Survivors keep their order, so position i now holds what was layer 1000 + i. Its parent was
    // layer i, which is deleted: old layer 1007 hung on layer 7, sits at index 7 now and must have
    // no parent.
    for (size_t i = 0; i < 200; ++i) {
        EXPECT_EQ(bench.composition().layers[i].id, layers[1000 + i].id);
        EXPECT_EQ(bench.composition().layers[i].parentLayerID, std::nullopt);
    }
}

// A name of two spaces is accepted and stored untrimmed. Only the empty string counts as missing,
// as the test of required arguments shows.
TEST(AILayerEditingToolsTest, RenamingTakesTheNameAsGivenAndReportsTheIdentifierInCapitals)
{
    EditBench bench;
    // The id goes in as lower case, while the reply must use the form idText gives. Matching a
    // layer therefore doesn't depend on the case of the letters.
    const QString lower = bench.title().toString(QUuid::WithoutBraces).toLower();
    EXPECT_EQ(bench.ok(QStringLiteral("rename_layer"),
                       {{QStringLiteral("layer_id"), lower}, {QStringLiteral("name"), QStringLiteral("  ")}}),
              QStringLiteral("Renamed layer %1 to '  '.").arg(idText(bench.title())));
    EXPECT_EQ(bench.top().name, QStringLiteral("  "));
}

// The numbers in a row are the state expected after the call, starting from start 1, duration 5,
// source start 0 and a key at 1.5. Arguments left out keep those values. A duration of 0 leaves
// the 5 in place, and a number sent as the string "60" is read as 60.
TEST(AILayerEditingToolsTest, TimingMovesKeyframesAndBoundsAtZero)
{
    // Keys move by the change in start that was really applied. Start 2 is a shift of +1, so 1.5
    // becomes 2.5. Start -3 is held at 0, a shift of -1, so the key lands on 0.5; shifting by the
    // requested -4 would put it at -2.5. In the last row only the start's +2 counts (1.5 to 3.5),
    // not the new source start.
    const struct {
        QJsonObject arguments;
        double start, duration, sourceStart, keyframe;
    } cases[] = {
        {{{QStringLiteral("start_seconds"), 2}}, 2, 5, 0, 2.5},
        {{{QStringLiteral("start_seconds"), -3}}, 0, 5, 0, 0.5},
        {{{QStringLiteral("duration_seconds"), 0}}, 1, 5, 0, 1.5},
        {{{QStringLiteral("duration_seconds"), QStringLiteral("60")}},
         1,
         60,
         0,
         1.5}, // beyond the composition: not limited
        {{{QStringLiteral("source_start_seconds"), -1}}, 1, 5, 0, 1.5},
        {{{QStringLiteral("source_start_seconds"), 4},
          {QStringLiteral("start_seconds"), 3},
          {QStringLiteral("duration_seconds"), 2}},
         3,
         2,
         4,
         3.5},
    };
    for (const auto& c : cases) {
        // A new bench for each row, so shifts don't add up from one row to the next.
        EditBench bench;
        QJsonObject arguments = c.arguments;
        // The id can't be in the table, because it belongs to the bench made for this row.
        arguments.insert(QStringLiteral("layer_id"), idText(bench.title()));
        EXPECT_EQ(bench.ok(QStringLiteral("set_layer_timing"), arguments),
                  QStringLiteral("Updated timing for layer %1.").arg(idText(bench.title())));
        const Layer& layer = bench.top();
        EXPECT_EQ(layer.timeRange.start, QMTime::fromSeconds(c.start));
        EXPECT_EQ(layer.timeRange.duration, QMTime::fromSeconds(c.duration));
        EXPECT_EQ(layer.sourceStart, QMTime::fromSeconds(c.sourceStart));
        // Fatal, since the next line indexes the key. It also shows that the key was moved, not
        // copied.
        ASSERT_EQ(layer.transform.opacity.keyframes.size(), 1u);
        EXPECT_EQ(layer.transform.opacity.keyframes[0].time, QMTime::fromSeconds(c.keyframe));
    }
}

TEST(AILayerEditingToolsTest, TransformsAreWrittenAtTimeZeroWithoutAnimation)
{
    EditBench bench;
    const QString title = idText(bench.title());
    // The playhead is moved away from 0 so that a value written at the playhead would be told
    // apart from one written at time zero.
    bench.document.setPlayhead(QMTime::fromSeconds(3));
    // Only x is passed below, so the y from before the call is needed to check that it is kept.
    const QMPoint position = bench.top().transform.position.pointValueAt(QMTime::zero);
    // Covers the rules per property: a lone x for position, a lone axis for scale, a full pair for
    // the anchor, a rotation of two turns that must not be wrapped, and an opacity above its
    // range.
    bench.ok(QStringLiteral("set_layer_transform"), {{QStringLiteral("layer_id"), title},
                                                     {QStringLiteral("x"), 100},
                                                     {QStringLiteral("scale_x"), 50},
                                                     {QStringLiteral("rotation"), 720},
                                                     {QStringLiteral("opacity"), 150},
                                                     {QStringLiteral("anchor_x"), 2},
                                                     {QStringLiteral("anchor_y"), -1}});
    const LayerTransform& transform = bench.top().transform;
    // With no keys on position, the new x goes into the base value and the property stays
    // unanimated.
    EXPECT_EQ(transform.position.baseValue.pointValue(), QMPoint(100, position.y));
    EXPECT_FALSE(transform.position.isAnimated());
    EXPECT_EQ(transform.scale.baseValue.pointValue(), QMPoint(100, 100)); // one axis alone changes nothing
    EXPECT_EQ(transform.rotation.baseValue.doubleValue(), 720);
    EXPECT_EQ(transform.anchorPoint.baseValue.pointValue(), QMPoint(2, -1));
    // Opacity has a keyframe at 1.5 s: the value becomes a keyframe at 0 and the base stays.
    ASSERT_EQ(transform.opacity.keyframes.size(), 2u);
    EXPECT_EQ(transform.opacity.keyframes[0].time, QMTime::zero);
    // 150 is limited to 100 before it is written. The new key is linear although the existing one
    // at 1.5 s is hold, so it does not borrow its neighbour's easing.
    EXPECT_EQ(transform.opacity.keyframes[0].value.doubleValue(), 100);
    EXPECT_EQ(transform.opacity.keyframes[0].mode, InterpolationMode::linear);
    EXPECT_EQ(transform.opacity.baseValue.doubleValue(), 100);

    bench.ok(QStringLiteral("set_layer_transform"),
             {{QStringLiteral("layer_id"), title}, {QStringLiteral("opacity"), -5}, {QStringLiteral("scale_y"), 20}});
    // The key at 0 now exists from the first call, so its value is replaced. The lower bound
    // applies here: -5 becomes 0.
    EXPECT_EQ(bench.top().transform.opacity.keyframes[0].value.doubleValue(), 0);
    EXPECT_EQ(bench.top().transform.scale.baseValue.pointValue(), QMPoint(100, 100));

    // A keyframe already at 0 keeps its other coordinate and its easing.
    bench.document.performWithoutUndo([&](QMProject& project) {
        project.updateActiveComposition([&](Composition& c) {
            // Two keys with different values and modes, so the check can tell which of them
            // supplied the coordinate that was not passed.
            c.update(bench.title(), [](Layer& layer) {
                layer.transform.position.upsertKeyframe(PropertyValue::fromPoint(QMPoint(1, 2)), QMTime::zero,
                                                        InterpolationMode::hold, std::nullopt);
                layer.transform.position.upsertKeyframe(PropertyValue::fromPoint(QMPoint(3, 4)),
                                                        QMTime::fromSeconds(2), InterpolationMode::linear,
                                                        std::nullopt);
            });
        });
    });
    bench.ok(QStringLiteral("set_layer_transform"), {{QStringLiteral("layer_id"), title}, {QStringLiteral("x"), 9}});
    const AnimatedProperty& moved = bench.top().transform.position;
    // Still two keys: the one at 0 was rewritten in place. Its y of 2 comes from the key itself,
    // not from the base value or from the key at 2 s.
    ASSERT_EQ(moved.keyframes.size(), 2u);
    EXPECT_EQ(moved.keyframes[0].value.pointValue(), QMPoint(9, 2));
    EXPECT_EQ(moved.keyframes[0].mode, InterpolationMode::hold);
}

TEST(AILayerEditingToolsTest, TextAndBlendModesAreSetWhereTheyApply)
{
    EditBench bench;
    const QString title = idText(bench.title()), back = idText(bench.back());
    // A copy, not a reference, because the call below changes the layer's text content.
    const TextContent before = *bench.top().content.textContent();
    // An empty text is a valid value here, unlike an empty name in rename_layer, and the font size
    // may arrive as a string.
    bench.ok(QStringLiteral("set_text_content"), {{QStringLiteral("layer_id"), title},
                                                  {QStringLiteral("text"), QStringLiteral("")},
                                                  {QStringLiteral("font_size"), QStringLiteral("72")}});
    const TextContent& after = *bench.top().content.textContent();
    EXPECT_EQ(after.string, QString());
    EXPECT_EQ(after.fontSize, 72);
    // The font was not passed, so it must come through the edit unchanged.
    EXPECT_EQ(after.fontName, before.fontName);

    // Taken after the text edit above, so the comparison covers only the call that follows.
    const QMProject project = bench.document.project();
    // Setting text on a solid is answered like a success but writes nothing, the same treatment as
    // for an unknown layer.
    EXPECT_EQ(bench.ok(QStringLiteral("set_text_content"),
                       {{QStringLiteral("layer_id"), back}, {QStringLiteral("text"), QStringLiteral("Hi")}}),
              QStringLiteral("Updated text on layer %1.").arg(back));
    EXPECT_EQ(bench.document.project(), project);

    // This exact spelling is the accepted one; "SoftLight" and "soft light" are refused in the
    // test of required arguments.
    EXPECT_EQ(
        bench.ok(QStringLiteral("set_blend_mode"),
                 {{QStringLiteral("layer_id"), back}, {QStringLiteral("blend_mode"), QStringLiteral("softLight")}}),
        QStringLiteral("Set blend mode softLight on layer %1.").arg(back));
    EXPECT_EQ(bench.layer(bench.back()).blendMode, QMBlendMode::softLight);
}

// The document is put into an interaction first, as during an AI turn, so edits made by several
// tools must end up in one undo step.
TEST(AILayerEditingToolsTest, BehavioursApplyToEligibleLayersInsideTheTurn)
{
    EditBench bench;
    const QUuid title = bench.title(), back = bench.back();
    const QMProject before = bench.document.project();
    // From here until endInteraction, edits gather in the open interaction and the undo stack
    // stays empty.
    bench.document.beginProgrammaticInteraction();

    // A text behaviour on a text and a solid layer: only the text layer.
    EXPECT_EQ(bench.ok(QStringLiteral("apply_behavior"),
                       {{QStringLiteral("behavior_id"), QStringLiteral("text.type-on")},
                        {QStringLiteral("layer_ids"), QJsonArray{idText(back), idText(title)}}}),
              QStringLiteral("Applied behavior 'text.type-on' to 1 layer(s)."));
    EXPECT_NE(bench.layer(title), before.activeComposition()->layers[0]);
    EXPECT_EQ(bench.layer(back), before.activeComposition()->layers[1]);

    // Locking makes the solid ineligible for a behaviour that is not tied to text. The change is
    // made inside the interaction, so the undo below takes it back as well.
    bench.document.performWithoutUndo([&](QMProject& project) {
        project.updateActiveComposition([&](Composition& c) { c.update(back, [](Layer& l) { l.isLocked = true; }); });
    });
    // A list with only a locked layer and an empty list end the same way: nothing was applied,
    // which is an error here. For delete_layers and select_layers an empty list succeeds with a
    // count of 0.
    for (const QJsonArray& ids : {QJsonArray{idText(back)}, QJsonArray{}}) {
        const AIToolResult result =
            bench.run(QStringLiteral("apply_behavior"),
                      QJsonObject{{QStringLiteral("behavior_id"), QStringLiteral("entrance.slide-left")},
                                  {QStringLiteral("layer_ids"), ids}});
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.content, QStringLiteral("Behavior did not apply to any of the given layers."));
    }
    // A second kind of edit in the same turn, to show that it shares the step with the behaviour.
    bench.ok(QStringLiteral("set_layer_transform"),
             {{QStringLiteral("layer_id"), idText(title)}, {QStringLiteral("rotation"), 45}});

    // The turn's one step undoes the behaviour with the rest; it made no step of its own.
    EXPECT_FALSE(bench.undo.canUndo());
    // Closing the interaction is what creates the undo step, under the name given here.
    bench.document.endInteraction(QStringLiteral("AI Edit"), bench.undo);
    EXPECT_EQ(bench.undo.undoActionName(), QStringLiteral("AI Edit"));
    bench.undo.undo();
    // A single undo must restore both layers completely: behaviour, rotation and lock.
    EXPECT_EQ(bench.document.project().activeComposition()->layers, before.activeComposition()->layers);
    EXPECT_FALSE(bench.undo.canUndo());
}

// Selecting does not check the ids against the composition. An unknown one is selected too, and a
// repeated one adds to the count in the message but not to the set.
TEST(AILayerEditingToolsTest, SelectingTakesTheIdentifiersAsGiven)
{
    EditBench bench;
    const QUuid unknown = QUuid::createUuid();
    // An asset is selected beforehand because choosing layers must drop it.
    bench.selection.asset = QUuid::createUuid();
    EXPECT_EQ(bench.ok(QStringLiteral("select_layers"),
                       {{QStringLiteral("layer_ids"),
                         QJsonArray{idText(bench.back()), idText(unknown), idText(bench.back())}}}),
              QStringLiteral("Selected 3 layer(s)."));
    // Three entries make a set of two.
    EXPECT_EQ(bench.selection.layers, (QSet<QUuid>{bench.back(), unknown}));
    EXPECT_EQ(bench.selection.primary, bench.back());
    EXPECT_TRUE(!bench.selection.asset);

    // An empty list is the way to clear the selection, and it must reset the primary layer along
    // with the set.
    EXPECT_EQ(bench.ok(QStringLiteral("select_layers"), {{QStringLiteral("layer_ids"), QJsonArray{}}}),
              QStringLiteral("Selected 0 layer(s)."));
    EXPECT_TRUE(bench.selection.layers.isEmpty());
    EXPECT_EQ(bench.selection.primary, std::nullopt);
}

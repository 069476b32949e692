// The effect and keyframe tools: instances from the catalog, parameter
// values read by the kind of each parameter, and transform keyframes
// snapped to the composition's frames.

#include "assistant/AssistantFixtures.h"

#include "effects/EffectCatalog.h"

#include <QJsonArray>

using namespace AIToolExecutor;

namespace {

// A 30-fps composition with one text layer.
struct EffectBench : ToolBench {
    // With this text layer as the only one, top() is the layer that the tools address, and the
    // effects added by a test are counted from index 0.
    EffectBench() : ToolBench(projectWith({Composition::make({.layers = CowVector<Layer>{textLayer("Title")}})})) {}

    QString layerID() const { return idText(top().id); }

    // Adds the catalog effect and returns its instance identifier.
    QUuid addEffect(const QString& effectID)
    {
        // The new instance's identifier is known only from the reply, so the tool is run first and
        // its message is then read.
        const AIToolResult result =
            run(QStringLiteral("add_effect"), QJsonObject{{"layer_id", layerID()}, {"effect_id", effectID}});
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT returns without a value and
        // cannot stand in a function that returns a QUuid. After a failure the caller therefore
        // goes on with whatever the next line parses, which is a null QUuid if the text holds no
        // identifier.
        EXPECT_FALSE(result.isError) << result.content.toStdString();
        // Reads the 36 characters after the first opening bracket, the length of a UUID written
        // without braces. In "Added effect 'Name' (ID) to layer ID." that is the instance and not
        // the layer. A change of the message's wording, or an effect name with a bracket in it,
        // would break this.
        return QUuid::fromString(result.content.mid(result.content.indexOf(u'(') + 1, 36));
    }
    AIToolResult setParameters(const QUuid& instance, const QJsonValue& parameters)
    {
        // The value is passed on as any JSON value, not as an object, so that a test can also send
        // a string, null or an array in place of "parameters".
        return run(QStringLiteral("set_effect_parameters"),
                   QJsonObject{
                       {"layer_id", layerID()}, {"effect_instance_id", idText(instance)}, {"parameters", parameters}});
    }
    const EffectInstance& effect(size_t index) const { return top().effects.at(index); }
    // Looks at the base value of the first effect only. A value that went into a keyframe does not
    // show here, so the test of animated parameters reads the property itself.
    PropertyValue parameter(const QString& id) const { return effect(0).parameters.at(id).baseValue; }
};

// The first catalog parameter whose default has this kind, as (effect, parameter).
std::pair<QString, QString> parameterOfKind(PropertyValue::Kind kind)
{
    // Searching by kind keeps the caller free of a fixed parameter name: it goes on working when
    // the catalog changes, as long as one parameter of that kind is left.
    for (const EffectDescriptor& descriptor : EffectCatalog::all()) {
        for (const EffectParameterDescriptor& parameter : descriptor.parameters) {
            if (parameter.defaultValue.kind() == kind)
                return {descriptor.id, parameter.id};
        }
    }
    // Two empty strings when no parameter has the kind. The caller does not look for this case;
    // add_effect then gets an empty effect_id.
    return {};
}

} // namespace

TEST(AIEffectToolsTest, EffectsComeFromTheCatalogAndAppendInCallOrder)
{
    EffectBench bench;
    const QUuid first = bench.addEffect(QStringLiteral("blur.gaussian"));
    const QUuid second = bench.addEffect(QStringLiteral("blur.gaussian"));
    const EffectDescriptor& blur = *EffectCatalog::descriptor(QStringLiteral("blur.gaussian"));
    // ASSERT, because the lines below index both effects and must not run with fewer than two.
    ASSERT_EQ(bench.top().effects.size(), 2u);
    EXPECT_NE(first, second);
    EXPECT_EQ(bench.effect(0).id, first);
    EXPECT_EQ(bench.effect(1).id, second);
    EXPECT_TRUE(bench.effect(0).isEnabled);
    // A fresh instance stores the descriptor's full set of defaults rather than an empty map. The
    // later test that needs a parameter to be absent has to erase it for this reason.
    EXPECT_EQ(bench.effect(0).parameters, blur.makeDefaultParameters());
    // Run directly instead of through addEffect, since the whole message is compared. Reading the
    // identifier from effect(2) also shows that the third effect was appended behind the two
    // blurs.
    const AIToolResult sharpen =
        bench.run(QStringLiteral("add_effect"), QJsonObject{{"layer_id", bench.layerID()}, {"effect_id", "sharpen"}});
    EXPECT_EQ(sharpen.content, QStringLiteral("Added effect '%1' (%2) to layer %3.")
                                   .arg(EffectCatalog::descriptor(QStringLiteral("sharpen"))->name,
                                        idText(bench.effect(2).id), bench.layerID()));

    // The identifier differs from a catalog entry only in its capitals, so the lookup has to
    // respect case to refuse it.
    const AIToolResult unknown = bench.run(QStringLiteral("add_effect"),
                                           QJsonObject{{"layer_id", bench.layerID()}, {"effect_id", "Blur.Gaussian"}});
    EXPECT_TRUE(unknown.isError);
    EXPECT_EQ(unknown.content,
              QStringLiteral("Unknown effect_id 'Blur.Gaussian'. Examples: blur.gaussian, blur.directional, sharpen, "
                             "color.brightness, color.contrast, color.exposure, color.saturation, color.hue, "
                             "color.temperature, color.blackAndWhite, stylize.minimax, stylize.dropShadow"));

    // A layer that is not there: nothing changes, and the message names an instance of no effect.
    const QMProject before = bench.document.project();
    // Written in lower case on purpose: the expected text below uses toUpper(), which shows that
    // the tool prints a normalised identifier instead of echoing the argument.
    const QString missing = QStringLiteral("0f0e0d0c-0b0a-4909-8807-060504030201");
    const AIToolResult nowhere =
        bench.run(QStringLiteral("add_effect"), QJsonObject{{"layer_id", missing}, {"effect_id", "sharpen"}});
    EXPECT_FALSE(nowhere.isError);
    // Only the end of the message is compared, because the instance identifier in front of it is
    // made anew by each call and cannot be known here.
    EXPECT_TRUE(nowhere.content.endsWith(QStringLiteral(") to layer %1.").arg(missing.toUpper())));
    EXPECT_EQ(bench.document.project(), before);
}

TEST(AIEffectToolsTest, ParameterValuesAreReadByTheirKind)
{
    struct Case {
        PropertyValue base;
        QJsonValue given;
        std::optional<PropertyValue> stored; // none: left as it was
    };
    // Booleans take words in either case and numbers, where 2 counts as true. Numbers take numeric
    // text without a leading space, and true becomes 1. A colour needs r, g and b, accepts numeric
    // text, keeps a component of 2 as it is and fills a missing alpha with 1. A point is stricter:
    // both members must be real numbers, so y as "4" leaves (1, 1) in place.
    const Case cases[] = {
        {PropertyValue::fromBool(false), "Yes", PropertyValue::fromBool(true)},
        {PropertyValue::fromBool(false), "off", PropertyValue::fromBool(false)},
        {PropertyValue::fromBool(false), 2, PropertyValue::fromBool(true)},
        {PropertyValue::fromBool(false), 0, PropertyValue::fromBool(false)},
        {PropertyValue::fromBool(false), QJsonObject{}, std::nullopt},
        {PropertyValue::fromDouble(5), "12.5", PropertyValue::fromDouble(12.5)},
        {PropertyValue::fromDouble(5), 1e6, PropertyValue::fromDouble(1e6)}, // beyond the slider: kept
        {PropertyValue::fromDouble(5), true, PropertyValue::fromDouble(1)},
        {PropertyValue::fromDouble(5), "abc", std::nullopt},
        {PropertyValue::fromDouble(5), " 3", std::nullopt},
        {PropertyValue::fromColor(QMColor::white), QJsonObject{{"r", 1}, {"g", "0.5"}}, std::nullopt},
        {PropertyValue::fromColor(QMColor::white), QJsonObject{{"r", 2}, {"g", "0.5"}, {"b", 0}},
         PropertyValue::fromColor(QMColor(2, 0.5, 0, 1))},
        {PropertyValue::fromColor(QMColor::white), "red", std::nullopt},
        {PropertyValue::fromPoint(QMPoint(1, 1)), QJsonObject{{"x", 10}, {"y", -4}},
         PropertyValue::fromPoint(QMPoint(10, -4))},
        {PropertyValue::fromPoint(QMPoint(1, 1)), QJsonObject{{"x", 10}, {"y", "4"}}, std::nullopt},
        {PropertyValue::fromPoint(QMPoint(1, 1)), 10, std::nullopt},
    };
    // Each value goes to a parameter the instance stores with a base of the case's kind.
    const QString parameterID = QStringLiteral("probe");
    // A new bench for each case keeps a value stored by one case from serving as the base of the
    // next.
    for (const Case& c : cases) {
        EffectBench bench;
        const QUuid instance = bench.addEffect(QStringLiteral("sharpen"));
        // The property is written straight into the layer, so a case can choose any kind without a
        // catalog parameter of that kind having to exist.
        bench.document.performWithoutUndo([&](QMProject& project) {
            project.updateActiveComposition([&](Composition& composition) {
                composition.update(bench.top().id, [&](Layer& layer) {
                    layer.effects[0].parameters[parameterID] = AnimatedProperty(c.base);
                });
            });
        });
        const AIToolResult result = bench.setParameters(instance, QJsonObject{{parameterID, c.given}});
        // The reply is the same whether the value was stored or passed over. Only the comparison
        // below tells the two apart.
        EXPECT_EQ(result.content, QStringLiteral("Updated parameters on effect %1.").arg(idText(instance)));
        // Where a case expects nothing to be stored, value_or falls back to the base: "abc" on a
        // base of 5 must still read 5. The given value is wrapped in an array for the failure text
        // because a QJsonDocument holds only an object or an array at its top level.
        EXPECT_EQ(bench.parameter(parameterID), c.stored.value_or(c.base))
            << QJsonDocument(QJsonArray{c.given}).toJson().toStdString();
    }
}

TEST(AIEffectToolsTest, ParametersAreStoredByIdentifierAtTimeZero)
{
    EffectBench bench;
    // The effect and its parameter are looked up together, so that the instance added next is sure
    // to know the parameter.
    const auto [effectID, parameterID] = parameterOfKind(PropertyValue::Kind::double_);
    const QUuid instance = bench.addEffect(effectID);

    // A catalog parameter the instance does not store yet is stored; an unknown one is ignored.
    bench.document.performWithoutUndo([&](QMProject& project) {
        project.updateActiveComposition([&](Composition& c) {
            // add_effect has already stored the defaults, so the entry has to be erased before the
            // call below can show that a missing one is put back.
            c.update(bench.top().id, [&](Layer& layer) { layer.effects[0].parameters.erase(parameterID); });
        });
    });
    // Both members go in one call: the unknown name must neither turn the result into an error nor
    // keep the 7 from being stored.
    EXPECT_FALSE(bench.setParameters(instance, QJsonObject{{parameterID, 7}, {"nonsense", 1}}).isError);
    EXPECT_EQ(bench.parameter(parameterID), PropertyValue::fromDouble(7));
    EXPECT_FALSE(bench.effect(0).parameters.contains(QStringLiteral("nonsense")));

    // An animated parameter keeps its base and gets a keyframe at 0, whatever the playhead.
    bench.document.setPlayhead(QMTime::fromSeconds(2));
    bench.document.performWithoutUndo([&](QMProject& project) {
        project.updateActiveComposition([&](Composition& c) {
            c.update(bench.top().id, [&](Layer& layer) {
                // One keyframe is enough to make the property animated. It sits at 1 s, away from
                // both the playhead at 2 s and time zero, so the keyframe made by the next call
                // cannot be mistaken for it.
                layer.effects[0].parameters[parameterID].upsertKeyframe(
                    PropertyValue::fromDouble(1), QMTime::fromSeconds(1), InterpolationMode::linear, std::nullopt);
            });
        });
    });
    bench.setParameters(instance, QJsonObject{{parameterID, 9}});
    const AnimatedProperty& animated = bench.effect(0).parameters.at(parameterID);
    // Still the 7 from the earlier call: the 9 went into the keyframe alone.
    EXPECT_EQ(animated.baseValue, PropertyValue::fromDouble(7));
    // Keyframes are kept in order of time, not of insertion. The new one, 9 at 0 s, is therefore
    // at index 0, in front of the older one, 1 at 1 s.
    ASSERT_EQ(animated.keyframes.size(), 2u);
    EXPECT_EQ(animated.keyframes[0].time, QMTime::zero);
    EXPECT_EQ(animated.keyframes[0].value, PropertyValue::fromDouble(9));

    // Nothing to change, and a wrong shape for "parameters".
    const QMProject before = bench.document.project();
    EXPECT_FALSE(bench.setParameters(instance, QJsonObject{}).isError);
    // A random identifier matches no effect on the layer. As with add_effect on a missing layer,
    // that is reported as success and changes nothing.
    EXPECT_FALSE(bench.setParameters(QUuid::createUuid(), QJsonObject{{parameterID, 3}}).isError);
    EXPECT_EQ(bench.document.project(), before);
    // The string holds valid JSON for an object and is still refused, so text is not parsed a
    // second time. A default QJsonValue is null, which QJsonObject keeps as a member, so here the
    // key is present without an object behind it.
    for (const QJsonValue& wrong : {QJsonValue("{}"), QJsonValue(), QJsonValue(QJsonArray{})}) {
        const AIToolResult result = bench.setParameters(instance, wrong);
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.content, QStringLiteral("parameters object required"));
    }
}

TEST(AIEffectToolsTest, KeyframesAreSnappedToFramesAndEased)
{
    EffectBench bench;
    const QString layer = bench.layerID();
    // Takes its arguments by value, so that the layer's identifier can be added to them without
    // each call having to repeat it.
    const auto key = [&](QJsonObject arguments) {
        arguments.insert(QStringLiteral("layer_id"), layer);
        return bench.run(QStringLiteral("add_keyframe"), arguments);
    };
    // No time_seconds is given, and the keyframe is reported at 0.0s.
    EXPECT_EQ(key({{"property", "opacity"}, {"value", 0}}).content,
              QStringLiteral("Keyframed opacity at 0.0s on layer %1.").arg(layer));
    // The message repeats the time as asked for, 1.01, although the keyframe itself lands on a
    // frame at 1 s.
    EXPECT_EQ(key({{"property", "opacity"}, {"value", 150}, {"time_seconds", 1.01}}).content,
              QStringLiteral("Keyframed opacity at 1.01s on layer %1.").arg(layer));
    // Snapping goes down to the frame at or before the time, not to the nearest one. At 30 frames
    // per second 1.02 s is frame 30.6, which becomes frame 30, or exactly 1 s. Rounding to the
    // nearest would give frame 31 and a third keyframe.
    key({{"property", "opacity"}, {"value", 80}, {"time_seconds", "1.02"}, {"easing", "hold"}});
    key({{"property", "opacity"}, {"value", 80}, {"time_seconds", 1.02}, {"easing", "linear"}});
    // Bound after the last opacity call, so that it shows the property as all four calls left it.
    const AnimatedProperty& opacity = bench.top().transform.opacity;
    EXPECT_EQ(opacity.baseValue, PropertyValue::fromDouble(100));
    // Four calls leave two keyframes: one at 0 s, and one at 1 s where each later call took the
    // place of the one before, since 1.01 and 1.02 fall on the same frame.
    ASSERT_EQ(opacity.keyframes.size(), 2u);
    // The first call named no easing, so this is the default.
    EXPECT_EQ(opacity.keyframes[0].mode, InterpolationMode::easeInOut);
    EXPECT_EQ(opacity.keyframes[1].time, QMTime::fromSeconds(1));
    EXPECT_EQ(opacity.keyframes[1].value, PropertyValue::fromDouble(80));
    // The last call decides the easing as well as the value: linear has replaced the earlier hold.
    EXPECT_EQ(opacity.keyframes[1].mode, InterpolationMode::linear);

    // A position accepts y as numeric text, which a point parameter of an effect does not. The
    // easing name is matched by case: "Linear" is not recognised and falls back to easeInOut
    // without an error.
    key({{"property", "position"}, {"x", 10}, {"y", "20"}, {"time_seconds", 2}, {"easing", "Linear"}});
    const AnimatedProperty& position = bench.top().transform.position;
    ASSERT_EQ(position.keyframes.size(), 1u);
    EXPECT_EQ(position.keyframes[0].value, PropertyValue::fromPoint(QMPoint(10, 20)));
    EXPECT_EQ(position.keyframes[0].mode, InterpolationMode::easeInOut);
}

TEST(AIEffectToolsTest, KeyframeCallsFailBeforeAnyChange)
{
    EffectBench bench;
    const QString layer = bench.layerID();
    const QString missing = QStringLiteral("0f0e0d0c-0b0a-4909-8807-060504030201");
    // Each entry breaks one rule. Property names respect case, an empty name counts as missing,
    // position wants x and y while rotation wants value, and a time of 1e14 seconds is refused as
    // a number instead of being stored.
    const struct {
        QJsonObject arguments;
        QString message;
    } cases[] = {
        {{{"layer_id", layer}, {"property", "skew"}, {"value", 1}},
         QStringLiteral("Unknown property 'skew'. Use position, scale, rotation, opacity or anchorPoint.")},
        {{{"layer_id", layer}, {"property", "Opacity"}, {"value", 1}},
         QStringLiteral("Unknown property 'Opacity'. Use position, scale, rotation, opacity or anchorPoint.")},
        {{{"layer_id", layer}, {"property", "position"}, {"x", 1}}, QStringLiteral("position needs x and y.")},
        {{{"layer_id", layer}, {"property", "rotation"}, {"x", 1}, {"y", 1}}, QStringLiteral("rotation needs value.")},
        {{{"layer_id", layer}, {"property", ""}}, QStringLiteral("Missing string 'property'.")},
        {{{"layer_id", missing}, {"property", "opacity"}, {"value", 1}},
         QStringLiteral("No layer with id %1.").arg(missing.toUpper())},
        {{{"layer_id", layer}, {"property", "opacity"}, {"value", 1}, {"time_seconds", 1e14}},
         QStringLiteral("Invalid number for 'time_seconds'.")},
    };
    // One snapshot serves the whole loop, because no call in it may change the project. A change
    // made by any of them would still show in the comparison at the end.
    const QMProject before = bench.document.project();
    for (const auto& c : cases) {
        const AIToolResult result = bench.run(QStringLiteral("add_keyframe"), c.arguments);
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.content, c.message);
    }
    EXPECT_EQ(bench.document.project(), before);

    ToolBench empty(projectWithoutCompositions());
    // The arguments are complete and well formed, and the layer belongs to the other bench. That
    // the message speaks of the composition shows that its absence is noticed before the layer is
    // looked for.
    EXPECT_EQ(empty
                  .run(QStringLiteral("add_keyframe"),
                       QJsonObject{{"layer_id", layer}, {"property", "scale"}, {"x", 1}, {"y", 1}})
                  .content,
              QStringLiteral("No active composition."));
}

/*
 * Builds the list of tools offered to a model, each as a name, a description and a JSON Schema
 * object serialised to text. Small helpers make one property schema each, `props` gathers them
 * under their parameter names, and `tool` wraps that map into a whole definition; `all` is a table
 * written with these helpers. Nothing here holds state, so calls may come in any order.
 * ClaudeClient parses the schema text back into an object when it puts the tools into a request
 * body.
 */
#include "assistant/engine/AIToolSchema.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace AIToolSchema {

namespace {

// The common base of the property schemas: the public builders differ in the JSON Schema type name
// they pass and, for objects and arrays, in the one member they add afterwards. `type` is read as
// Latin-1, so it has to stay plain ASCII.
QJsonObject typed(const char* type, const QString& description)
{
    return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("description"), description}};
}

// A property map from (name, schema) pairs.
QJsonObject props(std::initializer_list<std::pair<const char*, QJsonObject>> entries)
{
    // QJsonObject keeps its keys sorted, so the order of the entries is not what the model sees:
    // the parameters of create_composition go out as duration_seconds, editing_mode, frame_rate,
    // height, name, width.
    QJsonObject map;
    // A parameter name given twice does not fail: insert replaces the value, so the later schema
    // wins silently.
    for (const auto& [name, schema] : entries)
        map.insert(QLatin1String(name), schema);
    return map;
}

// Shared wording for the single `layer_id` parameters, so that the tools aimed at one layer
// describe it alike. The `layer_ids` lists carry their own text in the table.
QString layerID()
{
    return QStringLiteral("Layer UUID");
}

} // namespace

// The schema lists no allowed values. Where a parameter takes one of a few words, as `shape` and
// `easing` do, the choices stand only in the description. Frame rates are strings too, which lets
// a label such as "29.97" through as written.
QJsonObject stringProp(const QString& description)
{
    return typed("string", description);
}

// "number" admits fractions and negative values, and no minimum or maximum is written. Units and
// ranges, such as "Opacity 0-100", reach the model through the description alone, so 250 still
// satisfies the schema.
QJsonObject numberProp(const QString& description)
{
    return typed("number", description);
}

// Admits JSON true and false only; the text "true" or the number 1 does not satisfy it.
QJsonObject boolProp(const QString& description)
{
    return typed("boolean", description);
}

QJsonObject objectProp(const QString& description)
{
    QJsonObject schema = typed("object", description);
    // States that the members are free, in contrast to the closed object `tool` writes around it.
    // `parameters` needs this because its keys are parameter ids, which depend on the effect; for
    // `background` the expected r, g and b are told only in the description.
    schema.insert(QStringLiteral("additionalProperties"), true);
    return schema;
}

QJsonObject arrayOfStrings(const QString& description)
{
    QJsonObject schema = typed("array", description);
    // `items` applies to each element, so ["a", "b"] fits and ["a", 3] does not. No minimum length
    // is set: an empty list satisfies the schema even where the parameter is required.
    schema.insert(QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}});
    return schema;
}

// Every name in `required` must also be a key of `props`. Nothing checks this, and since other
// properties are refused, a required name absent from `props` would give a schema that no
// arguments can satisfy.
AIToolDefinition tool(const QString& name, const QString& description, const QJsonObject& props,
                      const QStringList& required)
{
    QJsonObject schema{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"), props},
        {QStringLiteral("additionalProperties"), false},
    };
    // Tools such as create_composition pass no names and get no "required" member, so a call with
    // {} fits their schema. delete_layers passes one name and gets "required":["layer_ids"].
    if (!required.isEmpty())
        schema.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    // Compact output leaves out indentation and line breaks, which keeps the definitions small in
    // each request that carries them. toJson gives UTF-8, so fromUtf8 preserves non-ASCII
    // characters such as the dash in the `background` description.
    return AIToolDefinition{name, description,
                            QString::fromUtf8(QJsonDocument(schema).toJson(QJsonDocument::Compact))};
}

// Tool names must match those `AIToolExecutor::dispatch` knows letter for letter, or a call ends
// in its unknown-tool error; a tool added or renamed here needs the same change there. Parameter
// names are the keys under which the model sends its arguments.
std::vector<AIToolDefinition> all()
{
    // Wordings shared by several layer-creating tools; editing one changes what the model reads
    // for each of them. Tools that word the same parameter differently, as add_text_layer does for
    // its start time, use their own literal.
    const QString startTime = QStringLiteral("Start time");
    const QString layerName = QStringLiteral("Layer name");
    // Units differ between parameters: times are in seconds, colour channels and anchors run 0-1,
    // while scale and opacity are percentages. Half opacity is therefore 50 in
    // set_layer_transform, but `a` is 0.5 for a half-transparent solid. Alternatives stay out of
    // the required names: add_keyframe needs `x` and `y` for a position but `value` for a
    // rotation, and add_media_layer can match by either `asset_id` or `name`, so the descriptions
    // alone explain which to send.
    return {
        tool(QStringLiteral("create_composition"),
             QStringLiteral("Create a new composition and make it active. Optional size, duration (seconds), frame "
                            "rate."),
             props({
                 {"name", stringProp(QStringLiteral("Composition name"))},
                 {"width", numberProp(QStringLiteral("Width in pixels"))},
                 {"height", numberProp(QStringLiteral("Height in pixels"))},
                 {"duration_seconds", numberProp(QStringLiteral("Duration in seconds"))},
                 {"frame_rate", stringProp(QStringLiteral("One of: 24, 25, 30, 29.97, 60"))},
                 {"editing_mode", stringProp(QStringLiteral("layers (one row per layer, default) or sequence (tracks "
                                                            "of clips end to end)"))},
             })),
        tool(QStringLiteral("update_composition"),
             QStringLiteral("Update the active composition settings (name, size, duration, frame rate, background)."),
             props({
                 {"name", stringProp(QStringLiteral("New name"))},
                 {"width", numberProp(QStringLiteral("Width"))},
                 {"height", numberProp(QStringLiteral("Height"))},
                 {"duration_seconds", numberProp(QStringLiteral("Duration in seconds"))},
                 {"frame_rate", stringProp(QStringLiteral("Frame rate label"))},
                 {"transparent", boolProp(QStringLiteral("True for a see-through background (alpha export)"))},
                 {"background", objectProp(QStringLiteral("Background colour {r,g,b} in 0\u20131"))},
             })),
        tool(QStringLiteral("add_text_layer"), QStringLiteral("Add a text layer to the active composition."),
             props({
                 {"text", stringProp(QStringLiteral("Text string"))},
                 {"name", stringProp(layerName)},
                 {"start_seconds", numberProp(QStringLiteral("Start time on timeline"))},
                 {"font_size", numberProp(QStringLiteral("Font size"))},
                 {"x", numberProp(QStringLiteral("Position X"))},
                 {"y", numberProp(QStringLiteral("Position Y"))},
             }),
             {QStringLiteral("text")}),
        tool(QStringLiteral("add_shape_layer"),
             QStringLiteral("Add a shape layer (rectangle, ellipse, line, polygon, star)."),
             props({
                 {"shape", stringProp(QStringLiteral("rectangle|ellipse|line|polygon|star"))},
                 {"name", stringProp(layerName)},
                 {"start_seconds", numberProp(startTime)},
                 {"x", numberProp(QStringLiteral("Position X"))},
                 {"y", numberProp(QStringLiteral("Position Y"))},
             }),
             {QStringLiteral("shape")}),
        tool(QStringLiteral("add_solid_layer"), QStringLiteral("Add a solid colour layer."),
             props({
                 {"r", numberProp(QStringLiteral("Red 0-1"))},
                 {"g", numberProp(QStringLiteral("Green 0-1"))},
                 {"b", numberProp(QStringLiteral("Blue 0-1"))},
                 {"a", numberProp(QStringLiteral("Alpha 0-1"))},
                 {"start_seconds", numberProp(startTime)},
                 {"name", stringProp(layerName)},
             })),
        tool(QStringLiteral("add_adjustment_layer"), QStringLiteral("Add an adjustment layer."),
             props({
                 {"start_seconds", numberProp(startTime)},
                 {"name", stringProp(layerName)},
             })),
        tool(QStringLiteral("add_media_layer"),
             QStringLiteral("Place an existing project media asset on the timeline. Match by asset_id or name."),
             props({
                 {"asset_id", stringProp(QStringLiteral("Media asset UUID"))},
                 {"name", stringProp(QStringLiteral("Media name to match"))},
                 {"start_seconds", numberProp(QStringLiteral("Timeline start"))},
                 {"source_start_seconds", numberProp(QStringLiteral("In-point in source"))},
                 {"duration_seconds", numberProp(QStringLiteral("Clip duration"))},
             })),
        tool(QStringLiteral("delete_layers"), QStringLiteral("Delete layers by id."),
             props({{"layer_ids", arrayOfStrings(QStringLiteral("Layer UUIDs"))}}), {QStringLiteral("layer_ids")}),
        tool(QStringLiteral("rename_layer"), QStringLiteral("Rename a layer."),
             props({
                 {"layer_id", stringProp(layerID())},
                 {"name", stringProp(QStringLiteral("New name"))},
             }),
             {QStringLiteral("layer_id"), QStringLiteral("name")}),
        tool(QStringLiteral("set_layer_timing"),
             QStringLiteral("Set layer start, duration, and/or source in-point (seconds)."),
             props({
                 {"layer_id", stringProp(layerID())},
                 {"start_seconds", numberProp(QStringLiteral("Timeline start"))},
                 {"duration_seconds", numberProp(QStringLiteral("Duration"))},
                 {"source_start_seconds", numberProp(QStringLiteral("Source in-point"))},
             }),
             {QStringLiteral("layer_id")}),
        tool(QStringLiteral("set_layer_transform"),
             QStringLiteral("Set layer transform constants (position, scale %, rotation, opacity %, anchor 0-1)."),
             props({
                 {"layer_id", stringProp(layerID())},
                 {"x", numberProp(QStringLiteral("Position X"))},
                 {"y", numberProp(QStringLiteral("Position Y"))},
                 {"scale_x", numberProp(QStringLiteral("Scale X percent"))},
                 {"scale_y", numberProp(QStringLiteral("Scale Y percent"))},
                 {"rotation", numberProp(QStringLiteral("Rotation degrees"))},
                 {"opacity", numberProp(QStringLiteral("Opacity 0-100"))},
                 {"anchor_x", numberProp(QStringLiteral("Anchor X 0-1"))},
                 {"anchor_y", numberProp(QStringLiteral("Anchor Y 0-1"))},
             }),
             {QStringLiteral("layer_id")}),
        tool(QStringLiteral("set_text_content"), QStringLiteral("Update text on a text layer."),
             props({
                 {"layer_id", stringProp(layerID())},
                 {"text", stringProp(QStringLiteral("New string"))},
                 {"font_size", numberProp(QStringLiteral("Font size"))},
             }),
             {QStringLiteral("layer_id")}),
        tool(QStringLiteral("add_effect"), QStringLiteral("Add an effect from the catalog to a layer."),
             props({
                 {"layer_id", stringProp(layerID())},
                 {"effect_id", stringProp(QStringLiteral("Catalog effect id"))},
             }),
             {QStringLiteral("layer_id"), QStringLiteral("effect_id")}),
        tool(QStringLiteral("add_keyframe"),
             QStringLiteral("Set a transform property at a time, creating animation between keyframes."),
             props({
                 {"layer_id", stringProp(layerID())},
                 {"property", stringProp(QStringLiteral("position|scale|rotation|opacity|anchorPoint"))},
                 {"time_seconds", numberProp(QStringLiteral("Time on the timeline"))},
                 {"x", numberProp(QStringLiteral("X for position/scale(percent)/anchorPoint(0-1)"))},
                 {"y", numberProp(QStringLiteral("Y for position/scale(percent)/anchorPoint(0-1)"))},
                 {"value", numberProp(QStringLiteral("Value for rotation (degrees) or opacity (0-100)"))},
                 {"easing", stringProp(QStringLiteral("linear|ease|hold (default ease)"))},
             }),
             {QStringLiteral("layer_id"), QStringLiteral("property"), QStringLiteral("time_seconds")}),
        tool(QStringLiteral("set_blend_mode"), QStringLiteral("Set how a layer blends with the layers beneath it."),
             props({
                 {"layer_id", stringProp(layerID())},
                 {"blend_mode",
                  stringProp(QStringLiteral(
                      "normal|multiply|screen|overlay|softLight|hardLight|darken|lighten|difference|add"))},
             }),
             {QStringLiteral("layer_id"), QStringLiteral("blend_mode")}),
        tool(QStringLiteral("set_effect_parameters"),
             QStringLiteral("Set parameters on an effect instance. Numbers for sliders/angles, true/false for "
                            "toggles, {r,g,b,a} for colours, {x,y} for points."),
             props({
                 {"layer_id", stringProp(layerID())},
                 {"effect_instance_id", stringProp(QStringLiteral("Effect instance UUID on the layer"))},
                 {"parameters", objectProp(QStringLiteral("Map of parameter id to number or string"))},
             }),
             {QStringLiteral("layer_id"), QStringLiteral("effect_instance_id"), QStringLiteral("parameters")}),
        tool(QStringLiteral("apply_behavior"), QStringLiteral("Apply a motion-graphics behavior preset to layers."),
             props({
                 {"behavior_id", stringProp(QStringLiteral("Behavior catalog id"))},
                 {"layer_ids", arrayOfStrings(QStringLiteral("Layer UUIDs"))},
             }),
             {QStringLiteral("behavior_id"), QStringLiteral("layer_ids")}),
        tool(QStringLiteral("select_layers"), QStringLiteral("Select layers in the editor UI."),
             props({{"layer_ids", arrayOfStrings(QStringLiteral("Layer UUIDs"))}}), {QStringLiteral("layer_ids")}),
    };
}

} // namespace AIToolSchema

/*
 * Carries out one tool call of the model and turns its outcome into a result. `execute` decodes
 * the arguments and hands them to `dispatch`, which finds the tool by name in a fixed table and
 * runs it. Tools report failure by throwing, and `execute` turns the exception into an error
 * result, so a failed call still gets an answer. The remaining functions are a layer counter and
 * lenient parsers for frame rates and colours.
 */
#include "assistant/engine/AIToolExecutor.h"

#include "assistant/engine/AITools.h"
#include "model/animation/Rounding.h"

#include <cmath>
#include <limits>
#include <vector>

namespace AIToolExecutor {

AIToolResult execute(const AIToolCall& call, const ToolContext& context)
{
    // Decoding sits inside the try as well, so malformed JSON is answered like a failing tool.
    // Each result carries `call.id`, which ties it to its call.
    try {
        const Args args = Args::fromJSON(call.argumentsJSON);
        // ToolError derives from std::exception, so its handler must come first; it uses the
        // QString description directly.
        return AIToolResult{call.id, dispatch(call.name, args, context), false};
    } catch (const ToolError& error) {
        return AIToolResult{call.id, error.description(), true};
    } catch (const std::exception& error) {
        // A failure of something a tool called; the turn goes on.
        return AIToolResult{call.id, QString::fromUtf8(error.what()), true};
    }
}

namespace {

// `name` is compared exactly, letter case included, with the name the model sends. A new tool
// needs its entry here, or `dispatch` answers that it is unknown.
struct ToolEntry {
    const char* name;
    QString (*run)(const Args&, const ToolContext&);
};

// In the order of the tool schema.
const std::vector<ToolEntry>& tools()
{
    static const std::vector<ToolEntry> entries{
        {"create_composition", &createComposition},
        {"update_composition", &updateComposition},
        {"add_text_layer", &addTextLayer},
        {"add_shape_layer", &addShapeLayer},
        {"add_solid_layer", &addSolidLayer},
        {"add_adjustment_layer", &addAdjustmentLayer},
        {"add_media_layer", &addMediaLayer},
        {"delete_layers", &deleteLayers},
        {"rename_layer", &renameLayer},
        {"set_layer_timing", &setLayerTiming},
        {"set_layer_transform", &setLayerTransform},
        {"set_text_content", &setTextContent},
        {"add_effect", &addEffect},
        {"add_keyframe", &addKeyframe},
        {"set_blend_mode", &setBlendMode},
        {"set_effect_parameters", &setEffectParameters},
        {"apply_behavior", &applyBehavior},
        {"select_layers", &selectLayers},
    };
    return entries;
}

} // namespace

QString dispatch(const QString& name, const Args& args, const ToolContext& context)
{
    for (const ToolEntry& tool : tools()) {
        if (name == QLatin1String(tool.name))
            return tool.run(args, context);
    }
    throw ToolError::unknownTool(name);
}

void bumpLayerLimit(TurnLimits& limits)
{
    // Counted before the test and not taken back on failure, so once the limit is passed every
    // further call with the same `limits` throws. A tool must call this before it adds the layer
    // for the limit to hold.
    ++limits.layersCreated;
    if (limits.layersCreated > maxLayersPerTurn)
        throw ToolError::message(
            QStringLiteral("Layer creation limit (%1) reached for this turn.").arg(maxLayersPerTurn));
}

std::optional<FrameRate> parseFrameRate(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Trimming serves only the labels: " 24 " is found below, while " 50" reaches `numberFromText`
    // with its space and gives nothing. "29,97" needs its own label because a decimal comma is no
    // number there.
    const QString label = text->trimmed();
    if (label == QLatin1String("24"))
        return FrameRate::fps24;
    if (label == QLatin1String("25"))
        return FrameRate::fps25;
    if (label == QLatin1String("30"))
        return FrameRate::fps30;
    if (label == QLatin1String("29.97") || label == QLatin1String("29,97"))
        return FrameRate::fps29_97;
    if (label == QLatin1String("60"))
        return FrameRate::fps60;
    if (label == QLatin1String("23.976") || label == QLatin1String("23.98"))
        return FrameRate::fps23_976;
    // Any other text is a number, read untrimmed.
    const std::optional<double> fps = numberFromText(*text);
    if (!fps || !std::isfinite(*fps) || *fps <= 0)
        return std::nullopt;
    // A number within 0.005 of a standard rate becomes that rate, so a rounded decimal does not
    // turn into a slightly different fraction.
    for (const FrameRate& rate : FrameRate::standardRates()) {
        if (std::abs(rate.fps() - *fps) < 0.005)
            return rate;
    }
    // Other rates are kept in thousandths: 12.345 becomes 12345/1000. 0.0001 rounds to 0 and is
    // refused, as is 3000000, whose 3000000000 thousandths exceed a qint32.
    const qint64 thousandths = roundToInt64(*fps * 1000.0);
    if (thousandths < 1 || thousandths > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return FrameRate(qint32(thousandths), 1000);
}

std::optional<QMColor> parseColor(const QJsonObject& object)
{
    // Follows the same reading rules as `Args::number`; null, an array or a missing key gives
    // nothing.
    const auto component = [&](const char* key) -> std::optional<double> {
        const QJsonValue value = object.value(QLatin1String(key));
        std::optional<double> read;
        if (value.isDouble())
            read = value.toDouble();
        else if (value.isBool())
            read = value.toBool() ? 1.0 : 0.0;
        else if (value.isString())
            read = numberFromText(value.toString());
        // A colour is a property value, and those are finite.
        if (read && !std::isfinite(*read))
            return std::nullopt;
        return read;
    };
    const std::optional<double> red = component("r");
    const std::optional<double> green = component("g");
    const std::optional<double> blue = component("b");
    if (!red || !green || !blue)
        return std::nullopt;
    // `{"r": 1, "g": "0.5", "b": false}` gives 1, 0.5, 0 and alpha 1. An unreadable alpha also
    // becomes 1, whereas an unreadable red, green or blue refuses the colour. Components are
    // passed on as read, neither scaled nor clamped here.
    return QMColor(*red, *green, *blue, component("a").value_or(1.0));
}

} // namespace AIToolExecutor

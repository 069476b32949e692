/*
 * Turns the open project into the text the model is given. build collects plain lines section by
 * section (counts, active composition, media, effects, blend modes, behaviours) and joins them
 * once at the end, while the helpers above it each format one line or one entry. systemPrompt puts
 * the fixed rules in front. Nothing but the rules text is kept between calls, so each call
 * describes the project as it is passed in.
 */
#include "assistant/engine/AIProjectContext.h"

#include "assistant/engine/AITextForms.h"
#include "effects/BehaviorCatalog.h"
#include "effects/EffectCatalog.h"

#include <QStringList>

namespace AIProjectContext {

namespace {

// The media lines listed before the rest is only counted.
constexpr qsizetype listedAssets = 80;

// The text ends with a line feed so that the first heading from build starts on a line of its own.
// It sends the model to the list under "Available effects", so that heading in build has to keep
// those words, and the units it states are the ones the model will use in tool arguments.
const QString& rules()
{
    static const QString text = QStringLiteral(
        "You are Quillmoor\u2019s composition assistant. You edit the open project using tools.\n"
        "\n"
        "Rules:\n"
        "- Prefer tools over prose when changing the project.\n"
        "- Use existing media from the library (add_media_layer) \u2014 never invent file paths.\n"
        "- Keep layer counts reasonable; do not spam layers.\n"
        "- After edits, briefly confirm what you did.\n"
        "- Times are in seconds. Scale is percent (100 = 100%). Opacity is 0\u2013100.\n"
        "- Position is the layer's anchor in composition pixels with the origin at the\n"
        "  BOTTOM-LEFT: y increases upwards, so the top edge of a 1080-high composition is y=1080\n"
        "  and the centre is (width/2, height/2).\n"
        "- To animate, call add_keyframe for each property at two or more times (e.g. opacity 0 at\n"
        "  0 s and 100 at 1 s for a fade-in, or position at start and end for a move). Behaviors\n"
        "  are ready-made animations; prefer them for common moves.\n"
        "- Transparent output: set update_composition transparent=true when the user wants\n"
        "  the background see-through (they can then export ProRes 4444 / HEVC with alpha).\n"
        "- Effect parameters: use the ids listed under Available effects; bools take true/false,\n"
        "  colours take {r,g,b,a} in 0\u20131.\n"
        "\n"
        "Current project state:\n");
    return text;
}

// Times are written as plain numbers in seconds, the unit the rules announce and the tools read
// with their "_seconds" arguments.
QString seconds(const QMTime& time)
{
    return shortestFloatText(time.seconds());
}

// Width comes first: 1920 by 1080 gives "1920x1080".
QString pixelSize(const QMSize& size)
{
    return wholePixelsText(size.width) + QLatin1Char('x') + wholePixelsText(size.height);
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Builds one line of space-separated key=value fields. The first five are always there; asset_id,
// blend, animated and effects appear only when they have something to tell, which keeps the line
// of a plain layer short.
QString layerSummary(const Layer& layer, const QMProject& project)
{
    QStringList fields{
        QStringLiteral("- id=") + identifierText(layer.id),
        QStringLiteral("name=\"") + layer.displayName(project) + QLatin1Char('"'),
        QStringLiteral("kind=") + rawValue(layer.kind()),
        QStringLiteral("start=") + seconds(layer.timeRange.start),
        QStringLiteral("duration=") + seconds(layer.timeRange.duration),
    };
    if (const std::optional<QUuid> asset = layer.content.assetID())
        fields.append(QStringLiteral("asset_id=") + identifierText(*asset));
    // Normal mode is left out, so a line without a blend field means a layer in normal mode.
    if (layer.blendMode != QMBlendMode::normal)
        fields.append(QStringLiteral("blend=") + rawValue(layer.blendMode));
    // Lists which transform channels are animated, but not their keyframes or values. The names
    // follow the order of the enumeration, whatever order they were animated in.
    QStringList animated;
    for (const LayerTransform::Channel channel : allCases<LayerTransform::Channel>()) {
        if (layer.transform[channel].isAnimated())
            animated.append(rawValue(channel));
    }
    if (!animated.isEmpty())
        fields.append(QStringLiteral("animated=[") + animated.join(QLatin1Char(',')) + QLatin1Char(']'));
    if (!layer.effects.empty()) {
        QStringList effects;
        // Each entry is the catalogue's effect id, an "@", then the identifier of this one
        // instance, so two instances of the same effect on a layer can be told apart.
        for (const EffectInstance& effect : layer.effects)
            effects.append(effect.effectID + QLatin1Char('@') + identifierText(effect.id));
        fields.append(QStringLiteral("effects=[") + effects.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return fields.join(QLatin1Char(' '));
}

// Writes the composition's settings one per line, then a line for each layer in the order the
// composition stores them. The project is passed along because a layer's display name is worked
// out with it.
void appendComposition(QStringList& lines, const Composition& composition, const QMProject& project)
{
    lines.append(QStringLiteral("id: ") + identifierText(composition.id));
    lines.append(QStringLiteral("name: ") + composition.name);
    lines.append(QStringLiteral("size: ") + pixelSize(composition.size));
    lines.append(QStringLiteral("transparent_background: ") + flag(composition.isTransparent));
    QString mode = QStringLiteral("editing_mode: ") + rawValue(composition.editingMode);
    // Only a sequence gets its track names and the rule about clips added to the mode line. With
    // tracks A and B the addition starts "(tracks: A,B; clips on a track never overlap".
    if (composition.isSequence()) {
        QStringList tracks;
        for (const SequenceTrack& track : composition.tracks)
            tracks.append(track.name);
        mode += QStringLiteral(" (tracks: ") + tracks.join(QLatin1Char(','))
              + QStringLiteral("; clips on a track never overlap \u2014 new clips go after the last one)");
    }
    lines.append(mode);
    lines.append(QStringLiteral("duration_seconds: ") + seconds(composition.duration));
    lines.append(QStringLiteral("frame_rate: ") + composition.frameRate.displayName());
    lines.append(QStringLiteral("layers (%1):").arg(composition.layers.size()));
    for (const Layer& layer : composition.layers)
        lines.append(layerSummary(layer, project));
}

// The id and the name are both of use to the model: resolveAsset tries asset_id first and falls
// back on a match by name. The duration carries an "s" here, unlike in the layer lines.
QString mediaLine(const MediaAsset& asset)
{
    return QStringLiteral("- id=") + identifierText(asset.id) + QStringLiteral(" name=\"") + asset.name
         + QStringLiteral("\" kind=") + rawValue(asset.kind) + QStringLiteral(" file=") + asset.fileName()
         + QLatin1Char(' ') + pixelSize(asset.naturalSize) + QStringLiteral(" duration=") + seconds(asset.duration)
         + QLatin1Char('s');
}

// Tells the model the type of value a parameter takes, in the notation the rules describe for
// bools and colours. Only a slider also gets its range: an id of "amount" with limits 0 and 50
// reads "amount=number 0…50".
QString parameterEntry(const EffectParameterDescriptor& parameter)
{
    using Kind = EffectParameterDescriptor::Editor::Kind;
    // There is no default case, so a compiler that checks switches over enumerations can point out
    // a new kind that lacks an entry here.
    switch (parameter.editor.kind) {
    case Kind::slider:
        return parameter.id + QStringLiteral("=number ") + shortestFloatText(parameter.editor.minimum) + QChar(0x2026)
             + shortestFloatText(parameter.editor.maximum);
    case Kind::angle:
        return parameter.id + QStringLiteral("=degrees");
    case Kind::toggle:
        return parameter.id + QStringLiteral("=bool");
    case Kind::color:
        return parameter.id + QStringLiteral("=color{r,g,b,a}");
    case Kind::point:
        return parameter.id + QStringLiteral("=point{x,y}");
    }
    // A kind without a case above still yields the bare id, so the parameter is listed even though
    // its type is not.
    return parameter.id;
}

QString effectLine(const EffectDescriptor& descriptor)
{
    QStringList parameters;
    for (const EffectParameterDescriptor& parameter : descriptor.parameters)
        parameters.append(parameterEntry(parameter));
    return QStringLiteral("- ") + descriptor.id + QStringLiteral(" [") + rawValue(descriptor.category)
         + QStringLiteral("]: ") + parameters.join(QStringLiteral(", "));
}

} // namespace

QString systemPrompt(const QMProject& project)
{
    return rules() + build(project);
}

QString build(const QMProject& project)
{
    QStringList lines{
        QStringLiteral("## Project"),
        QStringLiteral("Compositions: %1").arg(project.compositions.size()),
        QStringLiteral("Media assets: %1").arg(project.assets.size()),
    };
    // Without an active composition a single line says so, and the sections after it are still
    // written, so the model can see the media and the catalogues either way.
    if (const Composition* active = project.activeComposition()) {
        // An empty entry becomes a blank line once the lines are joined, which sets the sections
        // apart.
        lines.append(QString());
        lines.append(QStringLiteral("## Active composition"));
        appendComposition(lines, *active, project);
    } else {
        lines.append(QStringLiteral("No active composition."));
    }

    lines.append(QString());
    lines.append(QStringLiteral("## Media library"));
    if (project.assets.empty())
        lines.append(QStringLiteral("(empty)"));
    // The count is made signed to match listedAssets, as std::min needs both arguments of one
    // type.
    const qsizetype assetCount = qsizetype(project.assets.size());
    for (qsizetype i = 0; i < std::min(assetCount, listedAssets); ++i)
        lines.append(mediaLine(project.assets[size_t(i)]));
    // With 83 assets, 80 are listed and the last line reads "… 3 more"; with exactly 80 there is
    // no such line. The assets left out can still be added by name, since resolveAsset searches
    // the whole library.
    if (assetCount > listedAssets)
        lines.append(QChar(0x2026) + QStringLiteral(" %1 more").arg(assetCount - listedAssets));

    lines.append(QString());
    lines.append(QStringLiteral("## Available effects (id: parameter ids with type and range)"));
    // The effects, blend modes and behaviours come from the catalogues and the enumeration, not
    // from the project, so a new entry there reaches the model without a change here.
    for (const EffectDescriptor& descriptor : EffectCatalog::all())
        lines.append(effectLine(descriptor));

    lines.append(QString());
    lines.append(QStringLiteral("## Blend modes"));
    QStringList modes;
    for (const QMBlendMode mode : allCases<QMBlendMode>())
        modes.append(rawValue(mode));
    lines.append(modes.join(QStringLiteral(", ")));

    lines.append(QString());
    lines.append(QStringLiteral("## Available behavior ids"));
    QStringList behaviors;
    for (const Behavior& behavior : BehaviorCatalog::all())
        behaviors.append(behavior.id);
    lines.append(behaviors.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

} // namespace AIProjectContext

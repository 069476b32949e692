// The tools that work on compositions as a whole: making a new one (which
// becomes the active one) and changing the settings of the active one.
// Sides and lengths have lower bounds only; a side beyond the bitmap cap or
// a length no time can hold is refused rather than handed to the renderer.

#include "assistant/engine/AITextForms.h"
#include "assistant/engine/AITools.h"
#include "model/project/CompositionPreset.h"

#include <algorithm>

namespace AIToolExecutor {

namespace {

// The largest side a composition may have: the renderer's bitmap cap.
constexpr double maximumSide = 16384;

// `key` as a pixel side; above the cap fails with "Invalid number for '<key>'.".
std::optional<double> side(const Args& args, const QString& key)
{
    const std::optional<double> value = args.number(key);
    if (value && *value > maximumSide)
        throw invalidNumber(key);
    return value;
}

// "duration_seconds" as seconds, refused when no time can hold them.
std::optional<double> durationSeconds(const Args& args)
{
    const QString key = QStringLiteral("duration_seconds");
    const std::optional<double> value = args.number(key);
    if (value && !timeFromSeconds(*value))
        throw invalidNumber(key);
    return value;
}

} // namespace

QString createComposition(const Args& args, const ToolContext& context)
{
    const CompositionPreset& fallback = CompositionPreset::defaultPreset();
    const std::optional<QString> name = args.string(QStringLiteral("name"));
    const double width = side(args, QStringLiteral("width")).value_or(fallback.size.width);
    const double height = side(args, QStringLiteral("height")).value_or(fallback.size.height);
    const double seconds = durationSeconds(args).value_or(fallback.duration.seconds());
    const FrameRate frameRate = parseFrameRate(args.string(QStringLiteral("frame_rate"))).value_or(fallback.frameRate);
    const CompositionPreset preset(QStringLiteral("ai.custom"), name.value_or(QStringLiteral("AI Composition")),
                                   CompositionPreset::Group::custom, std::max(16.0, width), std::max(16.0, height),
                                   frameRate, std::max(0.1, seconds));
    // Exactly "sequence"; any other word makes a layers composition.
    const EditingMode mode = args.string(QStringLiteral("editing_mode")) == QStringLiteral("sequence")
                               ? EditingMode::sequence
                               : EditingMode::layers;

    QUuid created;
    mutate(context.document, [&](QMProject& project) {
        Composition composition = preset.makeComposition(name.value_or(project.uniqueCompositionName()));
        if (mode == EditingMode::sequence) {
            composition.editingMode = EditingMode::sequence;
            composition.tracks = Composition::defaultTracks();
        }
        created = composition.id;
        project.addComposition(std::move(composition), true);
    });
    context.selection.clearLayerSelection();
    context.selection.clearAssetSelection();
    // The sides and length asked for, before the lower bounds.
    return QStringLiteral("Created composition %1 (%2x%3, %4s).")
        .arg(identifierText(created), wholePixelsText(width), wholePixelsText(height), shortestFloatText(seconds));
}

QString updateComposition(const Args& args, const ToolContext& context)
{
    if (!context.document.activeComposition())
        throw ToolError::message(QStringLiteral("No active composition."));
    const std::optional<QString> name = args.string(QStringLiteral("name"));
    const std::optional<double> width = side(args, QStringLiteral("width"));
    const std::optional<double> height = side(args, QStringLiteral("height"));
    const std::optional<QMTime> duration = args.seconds(QStringLiteral("duration_seconds"));
    const std::optional<FrameRate> frameRate = parseFrameRate(args.string(QStringLiteral("frame_rate")));
    const std::optional<bool> transparent = args.flag(QStringLiteral("transparent"));
    const std::optional<QJsonObject> background = args.object(QStringLiteral("background"));
    const std::optional<QMColor> backgroundColor = background ? parseColor(*background) : std::nullopt;

    mutate(context.document, [&](QMProject& project) {
        project.updateActiveComposition([&](Composition& composition) {
            if (name && !name->isEmpty())
                composition.name = *name;
            if (width && height && *width >= 16 && *height >= 16)
                composition.size = QMSize(*width, *height);
            if (duration && QMTime::zero < *duration)
                composition.duration = *duration;
            if (frameRate)
                composition.frameRate = *frameRate;
            if (transparent)
                composition.isTransparent = *transparent;
            if (backgroundColor)
                composition.backgroundColor = *backgroundColor;
        });
    });
    return QStringLiteral("Updated active composition.");
}

} // namespace AIToolExecutor

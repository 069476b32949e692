/*
 * Writes log lines about the effect catalog and about images made from the active composition's
 * layers. runEffectPresetGroup finds a shape layer, gets its source image once and renders it
 * again for each preset of one effect. presetEntry turns each result into text, using tiffBytes
 * for the data it hashes. The coroutine has no co_await, so the layer pointers it takes from the
 * document are used without a pause in between.
 */
#include "diagnostics/EffectPresetGroup.h"

#include "diagnostics/GroupMath.h"
#include "diagnostics/LogText.h"
#include "document/ProjectDocument.h"
#include "effects/EffectCatalog.h"
#include "inspector/effects/EffectPresetRenderer.h"
#include "media/ThumbnailService.h"
#include "platform/log/StageDiagnostics.h"
#include "ui/WorkspaceContext.h"

#include <QBuffer>
#include <QImageWriter>
#include <QStringList>

namespace StageDiagnostics {

namespace {

// The pointer leads into the composition's own layer list, so it must not be kept across an edit
// of the layers. The result is null without an active composition as well as without a match. The
// plain function pointer accepts only lambdas that capture nothing.
const Layer* firstLayerWhere(const ProjectDocument& document, bool (*matches)(const Layer&))
{
    const Composition* composition = document.activeComposition();
    if (!composition)
        return nullptr;
    for (const Layer& layer : composition->layers) {
        if (matches(layer))
            return &layer;
    }
    return nullptr;
}

QString presetSizeText(const QImage& image)
{
    return LogText::size(QSizeF(image.size()));
}

} // namespace

QString catalogCountsLine()
{
    QStringList entries;
    for (const EffectDescriptor& descriptor : EffectCatalog::all())
        entries.append(descriptor.id + QLatin1Char(':') + LogText::integer(qint64(descriptor.presets.size())));
    return QStringLiteral("presets: catalog counts=") + entries.join(QLatin1Char(' '));
}

std::optional<QByteArray> tiffBytes(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // The write can fail for a valid image too, for instance when Qt has no TIFF plugin.
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QString presetEntry(const QString& name, const QImage& preview)
{
    const std::optional<QByteArray> tiff = tiffBytes(preview);
    if (!tiff)
        return name + QStringLiteral("=nil");
    // The four-argument arg() fills all places in one pass, so a preset name that holds "%2" is
    // left as it is. The hash covers the encoded file, not the bare pixels.
    return QStringLiteral("%1=%2x%3#%4")
        .arg(name, LogText::number(preview.width()), LogText::number(preview.height()),
             LogText::integer(shortHash(fnv1a64(*tiff))));
}

SelfTestTask<GroupEnd> runEffectPresetGroup(SelfTestRun& run)
{
    if (!run.context)
        co_return GroupEnd::stop;
    const ProjectDocument& document = run.context->document();
    const Layer* shape = firstLayerWhere(document, [](const Layer& l) { return l.kind() == LayerKind::shape; });
    // Without a shape layer the group ends here, before the catalog line and the media line are
    // written.
    if (!shape)
        co_return GroupEnd::goOn;
    // The built-in catalog always has it; without it there is nothing to draw.
    const EffectDescriptor* hue = EffectCatalog::descriptor(QStringLiteral("color.hue"));
    note([] { return catalogCountsLine(); });

    const ThumbnailService& thumbnails = ThumbnailService::shared();
    const QImage source = EffectPresetRenderer::sourceImage(*shape, document.project(), QMTime::zero, thumbnails);
    if (source.isNull()) {
        note([] { return QStringLiteral("presets: no source image for shape"); });
    } else if (hue) {
        QStringList entries;
        for (const EffectPreset& preset : hue->presets) {
            EffectValues values;
            // The defaults go in first and the preset's own values overwrite them below, so a
            // preset need only list the parameters it changes. The map starts afresh for each
            // preset, and nothing carries over from the one before.
            for (const auto& [parameter, property] : hue->makeDefaultParameters())
                values[parameter] = property.valueAt(QMTime::zero);
            for (const auto& [parameter, value] : preset.values)
                values[parameter] = value;
            const QImage preview = EffectPresetRenderer::render(source, *hue, values, source.width());
            entries.append(presetEntry(preset.name, preview));
        }
        note([&] {
            return QStringLiteral("presets: shape source %1 → %2")
                .arg(presetSizeText(source), entries.join(QLatin1Char(' ')));
        });
    }

    // The test is for an asset ID, not for a layer kind.
    if (const Layer* media =
            firstLayerWhere(document, [](const Layer& l) { return l.content.assetID().has_value(); })) {
        // The image is made inside the lambda, so the work is done only if note() calls it.
        note([&] {
            const QImage preview =
                EffectPresetRenderer::sourceImage(*media, document.project(), QMTime::zero, thumbnails);
            return QStringLiteral("presets: media source=")
                 + (preview.isNull() ? LogText::optional(std::nullopt)
                                     : LogText::optional(QStringLiteral("(%1)").arg(presetSizeText(preview))));
        });
    }
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics

/*
 * Takes over the maps it is given and derives from them the output size, the list of tracks and
 * the layer keys; both size functions go through one helper, so they cannot round differently.
 */
#include "render/RenderPlan.h"

#include "platform/image/Pixel.h"

#include <cmath>
#include <utility>

namespace {

// A side of the output: at least 2 pixels, and no more than a bitmap can
// hold (sizes come from project files; a side that is not a number is 2).
int outputSide(double compositionSide, double scale)
{
    // A side of 5 at scale 0.5 gives 2.5, which rounds to 3.
    const double side = std::round(compositionSide * scale);
    // Written as a negation because NaN fails every comparison and so lands here too.
    if (!(side >= 2))
        return 2;
    // Compared while still a double: casting a value beyond int's range is undefined.
    return side >= imaging::maximumBitmapSide ? imaging::maximumBitmapSide : int(side);
}

} // namespace

RenderPlan::RenderPlan(Composition composition, std::map<QUuid, Composition> compositionsByID,
                       std::map<QUuid, std::int32_t> videoTrackIDs, std::optional<std::int32_t> canvasTrackID,
                       std::map<QUuid, FootageGeometry> footageGeometry, std::map<QUuid, QString> stillImagePaths,
                       double renderScale)
    : composition(std::move(composition)), compositionsByID(std::move(compositionsByID)),
      videoTrackIDs(std::move(videoTrackIDs)), canvasTrackID(canvasTrackID),
      footageGeometry(std::move(footageGeometry)), stillImagePaths(std::move(stillImagePaths)),
      renderScale(renderScale)
{
}

QSize RenderPlan::renderSize() const
{
    return outputSize(composition.size, renderScale);
}

QSize RenderPlan::outputSize(const QMSize& compositionSize, double scale)
{
    return {outputSide(compositionSize.width, scale), outputSide(compositionSize.height, scale)};
}

std::vector<std::int32_t> RenderPlan::allVideoTrackIDs() const
{
    std::vector<std::int32_t> tracks;
    tracks.reserve(videoTrackIDs.size() + 1);
    for (const auto& [layer, track] : videoTrackIDs)
        tracks.push_back(track);
    if (canvasTrackID)
        tracks.push_back(*canvasTrackID);
    return tracks;
}

QUuid RenderPlan::layerKey(const std::optional<QUuid>& showing, const QUuid& layerID)
{
    // A version 5 UUID is a hash of its inputs, so the same nesting path gives the same key each
    // time.
    return showing ? QUuid::createUuidV5(*showing, layerID.toRfc4122()) : layerID;
}

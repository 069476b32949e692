#pragma once

// Builds every new layer for a composition (footage, text, shape, solid,
// adjustment, nested composition, detached audio) with its default name,
// length, content and transform. It only builds values: inserting the layer,
// placing it on a track and selecting it are left to the caller. Fields it
// does not name keep the layer's defaults, and the label colour is left to
// the one suggested for the content's kind.

#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "model/project/MediaAsset.h"

#include <QUuid>

#include <optional>

namespace LayerFactory {

// A video, audio or image layer showing `asset` from `start`. The source
// in-point is clamped to the asset (a still always starts at zero); absent
// `sourceDuration` means as much as the asset offers.
Layer layer(const MediaAsset& asset, const Composition& composition, const QMTime& start,
            const QMTime& sourceStart = QMTime::zero, const std::optional<QMTime>& sourceDuration = std::nullopt);

// The length such a layer gets: what the source offers (a still's default
// length when it offers nothing), cut at the composition's end unless the
// start leaves no more than one frame of room there.
QMTime duration(const MediaAsset& asset, const Composition& composition, const QMTime& start,
                const QMTime& sourceStart = QMTime::zero, const std::optional<QMTime>& sourceDuration = std::nullopt);

// Generated layers run from `start` to the composition's end (at least one
// frame) and are named uniquely in the composition.
Layer textLayer(const Composition& composition, const QMTime& start);
Layer shapeLayer(ShapeContent::ShapeType type, const Composition& composition, const QMTime& start);
Layer solidLayer(const QMColor& color, const Composition& composition, const QMTime& start);
Layer adjustmentLayer(const Composition& composition, const QMTime& start);

// A layer in `host` that shows the composition `nested` (whose identifier is
// `compositionID`) for its whole length, cut at the host's end.
Layer precompositionLayer(const QUuid& compositionID, const Composition& nested, const Composition& host,
                          const QMTime& start);

// An audio layer playing `assetID` with the source layer's timing and sound
// settings, named after the source layer followed by " Audio".
Layer detachedAudioLayer(const Layer& source, const QUuid& assetID);

} // namespace LayerFactory

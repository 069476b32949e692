#pragma once

// How to draw the frames of one assembled composition: what is drawn, which
// nested compositions drawing may reach, where the decoded frames of each
// footage layer arrive, how footage is turned upright, where each still
// lies, and at what scale. A plain value: a copy that has been handed on is
// never changed, so readers on other threads need no lock.

#include "model/project/Composition.h"
#include "render/FootageGeometry.h"

#include <QSize>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct RenderPlan {
    Composition composition;
    // Every composition drawing may reach through nested-composition layers.
    std::map<QUuid, Composition> compositionsByID;
    // By layer (not asset) identifier, at any nesting level: the media
    // timeline track that carries the layer's decoded frames.
    std::map<QUuid, std::int32_t> videoTrackIDs;
    // The blank canvas track spanning the whole timeline.
    std::optional<std::int32_t> canvasTrackID;
    std::map<QUuid, FootageGeometry> footageGeometry;
    std::map<QUuid, QString> stillImagePaths;
    // Composition pixels to output pixels.
    double renderScale = 1;
    // Whether layers are made and worked on in their own pixels whatever
    // the scale, and only placed at it (export, whose frames at any size
    // are the full-size drawing scaled). Otherwise, below full size, each
    // layer is drawn small from the start (previews).
    bool fullSizeLayers = false;

    explicit RenderPlan(Composition composition, std::map<QUuid, Composition> compositionsByID = {},
                        std::map<QUuid, std::int32_t> videoTrackIDs = {},
                        std::optional<std::int32_t> canvasTrackID = std::nullopt,
                        std::map<QUuid, FootageGeometry> footageGeometry = {},
                        std::map<QUuid, QString> stillImagePaths = {}, double renderScale = 1);

    // The output size: each side of the composition times the scale, to the
    // nearest pixel (halves away from zero), never below 2 pixels nor above
    // the largest bitmap a frame can be drawn into.
    QSize renderSize() const;
    // The same rule for any composition size and scale.
    static QSize outputSize(const QMSize& compositionSize, double scale);
    // Every footage track, in the order of videoTrackIDs, then the canvas
    // track when there is one: the tracks each frame needs.
    std::vector<std::int32_t> allVideoTrackIDs() const;

    // The key of the layer maps above for the layer `layerID` as drawn in
    // `showing`: a layer of the root composition (no showing) is keyed by
    // its own identifier. A composition shown at two places draws its own
    // footage frames at each, so a layer inside a nested composition is
    // keyed by the key of the nested-composition layer that shows it
    // together with its own identifier, from the root down.
    static QUuid layerKey(const std::optional<QUuid>& showing, const QUuid& layerID);
};

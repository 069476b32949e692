/*
 * Builds layers and sequence compositions from plain seconds and names, so that a test can state a
 * timeline as literals. A layer made by clip goes onto a track through place, which finds the
 * track by name, stamps its identifier on the layer and appends it. layerNames and trackNames then
 * read the result back in stored order for comparison.
 */
#pragma once

// Test support: clips and sequence compositions built in code.

#include "model/project/Composition.h"

#include <QString>

#include <vector>

inline QMTime sec(double s)
{
    return QMTime::fromSeconds(s);
}

inline Layer clip(double start, double duration, LayerKind kind = LayerKind::video,
                  QString name = QStringLiteral("Clip"))
{
    // Video content is the starting value, and kinds without a case of their own, video among
    // them, keep it.
    LayerContent content = LayerContent::video(QUuid::createUuid());
    switch (kind) {
    case LayerKind::audio:
        content = LayerContent::audio(QUuid::createUuid());
        break;
    case LayerKind::image:
        content = LayerContent::image(QUuid::createUuid());
        break;
    case LayerKind::text:
        content = LayerContent::text(TextContent());
        break;
    case LayerKind::precomposition:
        content = LayerContent::precomposition(QUuid::createUuid());
        break;
    default:
        break;
    }
    return Layer(std::move(name), std::move(content), QMTimeRange(sec(start), sec(duration)));
}

// A sequence composition with the default tracks "V3", "V2", "V1", "A1".
inline Composition sequence(bool overlapsCrossfade = true)
{
    return Composition::make({.editingMode = EditingMode::sequence, .overlapsCrossfade = overlapsCrossfade});
}

inline QUuid trackNamed(const Composition& c, const QString& name)
{
    for (const SequenceTrack& t : c.tracks) {
        if (t.name == name)
            return t.id;
    }
    // An unknown name gives a null identifier, which place would store as it is.
    return {};
}

// Puts a clip on a track as it is, without fitting or reordering.
inline QUuid place(Composition& c, Layer l, const QString& trackName)
{
    l.trackID = trackNamed(c, trackName);
    // Read before the move, since the layer's contents are handed over by push_back.
    const QUuid id = l.id;
    c.layers.push_back(std::move(l));
    return id;
}

inline std::vector<QString> layerNames(const Composition& c)
{
    std::vector<QString> names;
    for (const Layer& l : c.layers)
        names.push_back(l.name);
    return names;
}

inline std::vector<QString> trackNames(const Composition& c)
{
    std::vector<QString> names;
    for (const SequenceTrack& t : c.tracks)
        names.push_back(t.name);
    return names;
}

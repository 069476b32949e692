#pragma once

// The outline of a layer mask: Bézier vertices in the layer's pixel space
// (origin bottom-left, y up), open or closed. Also the payload of mask-path
// property values, so it animates by whole paths.

#include "model/animation/QMPoint.h"

#include <QPainterPath>

#include <vector>

struct MaskVertex {
    QMPoint point;
    QMPoint inTangent;  // offset from `point` to the incoming control point
    QMPoint outTangent; // offset from `point` to the outgoing control point

    MaskVertex() = default;
    explicit MaskVertex(QMPoint point, QMPoint inTangent = QMPoint::zero, QMPoint outTangent = QMPoint::zero)
        : point(point), inTangent(inTangent), outTangent(outTangent)
    {
    }

    bool operator==(const MaskVertex&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(point);
        h.add(inTangent);
        h.add(outTangent);
    }
};

struct MaskPath {
    bool closed = true;
    std::vector<MaskVertex> vertices;

    MaskPath() = default;
    explicit MaskPath(bool closed, std::vector<MaskVertex> vertices = {})
        : closed(closed), vertices(std::move(vertices))
    {
    }

    // The closed four-corner rectangle filling `size`, inset on every side
    // (never less than 0) and never narrower or lower than 1.
    static MaskPath rectangle(const QMSize& size, double inset = 0);
    // The closed four-vertex ellipse touching the edges of `size`.
    static MaskPath ellipse(const QMSize& size);

    // The outline as cubic curves, coordinates unchanged (y up), non-zero fill.
    QPainterPath painterPath() const;

    // Vertex by vertex towards `target`; paths of different shape (vertex
    // count or closed flag) switch at progress 0.5. Progress is not clamped.
    MaskPath interpolated(const MaskPath& target, double progress) const;

    bool operator==(const MaskPath&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(closed);
        h.add(vertices);
    }
};

QM_DECLARE_HASH(MaskVertex)
QM_DECLARE_HASH(MaskPath)

QJsonValue toJson(const MaskVertex& vertex);
template <>
MaskVertex fromJson<MaskVertex>(const json::Value& json);
QJsonValue toJson(const MaskPath& path);
template <>
MaskPath fromJson<MaskPath>(const json::Value& json);

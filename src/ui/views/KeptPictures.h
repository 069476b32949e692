#pragma once

// Pictures of the parts of a view (a motion path, a selection box) kept
// while each part looks the same: a paint copies the kept pictures and draws
// afresh only the parts that changed, so that a small change under many
// overlapping parts costs what that one part costs. A part is drawn alone
// into a transparent picture of its bounds at the device's pixel ratio and
// copied over what lies beneath; its pixels match the ones painted in place
// but where the part's own strokes overlap, by a rounding step.
//
// `Look` names everything a part's drawing depends on and compares equal
// only when two parts draw the same.

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QUuid>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

template <class Look>
class KeptPictures {
public:
    // Whether a paint through `painter` of a view of `viewSize` at `ratio`
    // can copy pictures: their pixels meet the device's one for one, and
    // the parts' `bounds` together stay within a few times the view.
    static bool usable(const QPainter& painter, double ratio, const QSize& viewSize, const std::vector<QRect>& bounds)
    {
        if (!(ratio > 0 && ratio == std::floor(ratio) && painter.worldTransform().type() == QTransform::TxNone))
            return false;
        qint64 area = 0;
        for (const QRect& part : bounds)
            area += qint64(part.width()) * part.height();
        return area <= 4 * qint64(viewSize.width()) * viewSize.height();
    }

    // Paints the part `id` within `bounds` (whole points): its kept
    // picture while it has the same look and bounds, else the one `draw`
    // makes, drawing with the part's own coordinates. A part whose look
    // changed since the last paint (one being dragged) is drawn in place
    // while it keeps changing, and gets a picture again once a paint finds
    // it as the one before left it: a picture made for one paint alone
    // costs more than drawing the part.
    void paint(QPainter& painter, const QUuid& id, const Look& look, const QRect& bounds, double ratio,
               const std::function<void(QPainter&)>& draw)
    {
        auto found = m_kept.find(id);
        const bool same =
            found != m_kept.end() && found->look == look && found->bounds == bounds && found->ratio == ratio;
        if (same && !found->image.isNull()) {
            painter.drawImage(bounds.topLeft(), found->image);
            return;
        }
        if (found != m_kept.end() && !same) {
            *found = Picture{look, bounds, ratio, QImage()};
            painter.save();
            draw(painter);
            painter.restore();
            return;
        }
        Picture made{look, bounds, ratio, QImage(bounds.size() * ratio, QImage::Format_ARGB32_Premultiplied)};
        made.image.setDevicePixelRatio(ratio);
        made.image.fill(Qt::transparent);
        {
            QPainter picture(&made.image);
            picture.setRenderHints(painter.renderHints());
            picture.translate(-QPointF(bounds.topLeft()));
            draw(picture);
        }
        ++m_made;
        found = m_kept.insert(id, std::move(made));
        painter.drawImage(bounds.topLeft(), found->image);
    }

    // One paint of a view's `parts` through `painter`, leaving out those
    // wholly outside `area`: each part's kept picture where pictures can be
    // used (see usable), else each part drawn in place, and afterwards only
    // the pictures of the parts shown kept. `idOf(part)` names a part,
    // `boundsOf(part)` holds all it draws, and `draw(painter, part, area)`
    // draws it, free to leave out what lies wholly outside `area`.
    template <class IdOf, class BoundsOf, class Draw>
    void paintParts(QPainter& painter, double ratio, const QSize& viewSize, const QRectF& area,
                    const std::vector<Look>& parts, IdOf idOf, BoundsOf boundsOf, Draw draw)
    {
        std::vector<QRect> bounds;
        bounds.reserve(parts.size());
        for (const Look& part : parts)
            bounds.push_back(boundsOf(part).toAlignedRect());
        const bool keep = usable(painter, ratio, viewSize, bounds);
        std::vector<QUuid> shown;
        shown.reserve(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            const Look& part = parts[i];
            shown.push_back(idOf(part));
            const QRectF partArea(bounds[i]);
            if (!area.intersects(partArea))
                continue;
            if (keep)
                paint(painter, shown.back(), part, bounds[i], ratio,
                      [&](QPainter& picture) { draw(picture, part, partArea); });
            else
                draw(painter, part, area);
        }
        if (keep)
            keepOnly(shown);
        else
            clear();
    }

    // Keeps the pictures of the parts `ids` still shown (those the paint
    // did not reach too) and lets the others go; called after each paint.
    template <class Ids>
    void keepOnly(const Ids& ids)
    {
        QHash<QUuid, Picture> kept;
        for (const QUuid& id : ids) {
            if (auto found = m_kept.find(id); found != m_kept.end())
                kept.emplace(id, std::move(*found));
        }
        m_kept = std::move(kept);
    }
    void clear() { m_kept.clear(); }

    // How many pictures were made so far (for tests).
    qint64 made() const { return m_made; }

private:
    struct Picture {
        Look look;
        QRect bounds;
        double ratio = 1;
        QImage image;
    };
    QHash<QUuid, Picture> m_kept;
    qint64 m_made = 0;
};

#pragma once

// Small glyphs that a view paints many times over (keyframe markers, the
// squares and knobs of a motion path), each drawn once per look and copied
// after. Antialiased filling and stroking costs tens of microseconds a glyph
// where copying a few hundred pixels costs next to nothing, and a drag that
// repaints dozens of glyphs at every step pays it for each of them.
//
// A sprite is made for the glyph's look, the painter's pixel ratio and where
// the glyph's centre falls within a device pixel (in quarters), so that a
// copied glyph differs from one painted in place by at most an eighth of a
// pixel. A painter that rotates, shears or scales unevenly paints in place.

#include <QHash>
#include <QImage>
#include <QPointF>

#include <functional>
#include <span>

class QPainter;

class GlyphSprites {
public:
    // Paints the glyph `draw` paints about the origin (in the painter's
    // logical units, reaching at most `reach` from it in any direction)
    // centred at `centre`. `look` names everything `draw` depends on:
    // glyphs that look different must have different looks.
    void paint(QPainter& painter, quint64 look, double reach, const QPointF& centre,
               const std::function<void(QPainter&)>& draw);
    // The same glyph centred at each of `centres`, in order, with the
    // painter set up once for them all.
    void paintAll(QPainter& painter, quint64 look, double reach, std::span<const QPointF> centres,
                  const std::function<void(QPainter&)>& draw);

    // How many sprites were drawn so far (for tests: a look seen again is
    // copied, not drawn).
    qint64 spritesMade() const { return m_made; }

private:
    struct Key {
        quint64 look;
        double scale;
        double pixelRatio;
        double reach;
        int phase;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed = 0)
    {
        return qHashMulti(seed, key.look, key.scale, key.pixelRatio, key.reach, key.phase);
    }

    QHash<Key, QImage> m_sprites;
    qint64 m_made = 0;
};

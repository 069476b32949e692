#pragma once

// One keyframe glyph as a view: where a keyframe is a control of its own
// (the inspector's keyframe button, a property row's marker, the glyph
// legend). Its outline is always its colour; only the inside shows the
// selection (white) and whether it is filled. Views that show many
// keyframes paint the same look with `paint` instead of a widget each.

#include "model/animation/Easing.h"
#include "ui/keyframes/KeyframeGlyph.h"

#include <QColor>
#include <QWidget>

class KeyframeMarker : public QWidget {
    Q_OBJECT

public:
    struct Look {
        InterpolationMode mode = InterpolationMode::linear;
        QColor color{}; // invalid: the theme's keyframe colour
        double size = KeyframeGlyph::size;
        bool isSelected = false;
        bool isFilled = true;
    };

    // The colour defaults to the theme's keyframe colour.
    explicit KeyframeMarker(InterpolationMode mode, QWidget* parent = nullptr);
    explicit KeyframeMarker(const Look& look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);
    void setMode(InterpolationMode mode);
    void setColor(const QColor& color);
    void setSelected(bool isSelected);
    void setFilled(bool isFilled);

    // Paints the marker look centred at `centre`.
    static void paint(QPainter& painter, const Look& look, const QPointF& centre);
    // The inside: white when selected, else clear when not filled, else the colour.
    static QColor fill(const Look& look);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

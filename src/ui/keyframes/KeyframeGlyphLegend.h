#pragma once

// A small key to the keyframe glyphs: under the heading "KEYFRAME SHAPES",
// one glyph per interpolation mode with the mode's name, two to a row in the
// order of the modes. The graph editor's curve list shows it.

#include <QWidget>

class KeyframeGlyphLegend : public QWidget {
    Q_OBJECT

public:
    static constexpr int columns = 2;

    explicit KeyframeGlyphLegend(QWidget* parent = nullptr);
};

#pragma once

// The rows of the graph editor's curve list, laid out from the curves it is
// given, the hidden curves of the editor state, its width and the timeline's
// vertical scroll offset: a row to show hidden curves again when there are
// any, then one row per curve, each 26 points high whatever the timeline's
// own row height, moved up by the offset. The list paints and hit-tests
// from it; it is a plain value.

#include "ui/keyframes/GraphCurve.h"

#include <QCoreApplication>
#include <QRectF>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

struct GraphCurveListLayout {
    Q_DECLARE_TR_FUNCTIONS(GraphEditorPropertyList)

public:
    static constexpr double rowHeight = 26;
    // The swatch's square, and the square around it that takes clicks.
    static constexpr double swatchSide = 9;
    static constexpr double swatchHitSide = 20;

    struct Row {
        enum class Kind { showAll, curve };
        Kind kind = Kind::curve;
        QRectF rect;
        // For a curve row: its index in the given curves, whether it is shown
        // on the graph, the swatch's click area and the range text.
        size_t curve = 0;
        bool isVisible = true;
        QRectF swatch;
        QString range;
        // The show-all text, or the curve's name.
        QString title;
        QString tip;
        QString swatchTip;
    };

    // A value's bound as the list writes it: a whole number from a magnitude
    // of 100 on, else one decimal; a number too large for a whole number in
    // exponent form.
    static QString formatBound(double value);
    // The two bounds joined by an en dash.
    static QString rangeText(const GraphValueRange& range);

    static GraphCurveListLayout make(const std::vector<GraphCurve>& curves, const QSet<QString>& hiddenCurves,
                                     double width, double verticalOffset);

    // How many listed curves are hidden.
    int hiddenCount = 0;
    std::vector<Row> rows;

    const Row* rowAt(const QPointF& point) const;
};

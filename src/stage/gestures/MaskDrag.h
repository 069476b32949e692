#pragma once

// A drag on the mask overlay: a vertex, or one of the selected vertex's two
// Bézier handles. The new path is always computed from the path as shown
// when the drag began and the total translation, taken into the layer's own
// pixels. A handle drag keeps the partner tangent pointing exactly opposite
// with its own length, unless Alt was held at the drag's first change. One
// "Edit Mask" step.

#include "model/animation/MaskPath.h"
#include "stage/gestures/OverlayDrag.h"

#include <QUuid>

class MaskDrag : public OverlayDrag {
public:
    enum class Kind { vertex, outHandle, inHandle };

    MaskDrag(WorkspaceContext& context, const OverlayInputs& inputs, const QUuid& layerID, const QUuid& maskID,
             Kind kind, int index, MaskPath shownPath, bool pathIsAnimated);

    QString undoName() const override { return QStringLiteral("Edit Mask"); }
    QString noteWord() const override { return QStringLiteral("mask"); }

    Kind kind() const { return m_kind; }
    int index() const { return m_index; }

    // `origin` with the drag applied: `delta` in layer pixels. None when
    // `index` is not a vertex of `origin`.
    static std::optional<MaskPath> dragged(const MaskPath& origin, Kind kind, int index, const QPointF& delta,
                                           bool breakHandles);

protected:
    void begin(Qt::KeyboardModifiers modifiers) override;
    void change(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;

private:
    QUuid m_layerID;
    QUuid m_maskID;
    Kind m_kind;
    int m_index;
    MaskPath m_origin;
    bool m_pathIsAnimated;
    bool m_breakHandles = false;
};

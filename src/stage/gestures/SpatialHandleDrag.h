#pragma once

// A drag of one of a position keyframe's spatial handles on the motion
// path: the dragged tangent becomes its start plus the total translation in
// composition units, and, unless Alt is held at that change, the opposite
// tangent is turned to point exactly away from it with its own start
// length. Writing the handles makes the keyframe's path Bézier. The
// keyframe selection is left alone. One "Adjust Motion Path" step.

#include "document/PropertyAddress.h"
#include "model/animation/Keyframe.h"
#include "stage/gestures/OverlayDrag.h"

#include <QUuid>

class SpatialHandleDrag : public OverlayDrag {
public:
    enum class Side { out, in };

    SpatialHandleDrag(WorkspaceContext& context, const OverlayInputs& inputs, PropertyAddress address,
                      const QUuid& keyframeID, Side side);

    QString undoName() const override { return QStringLiteral("Adjust Motion Path"); }
    QString noteWord() const override { return QStringLiteral("path"); }

    // `start` with the `side` tangent moved by `delta` (composition units).
    static SpatialHandles adjusted(const SpatialHandles& start, Side side, const QMPoint& delta, bool breakHandles);

protected:
    void begin(Qt::KeyboardModifiers modifiers) override;
    void change(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;

private:
    PropertyAddress m_address;
    QUuid m_keyframeID;
    Side m_side;
    SpatialHandles m_origin;
};

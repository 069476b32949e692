#pragma once

// A drag of a position keyframe's square on the motion path: the keyframe's
// point becomes the point it had when the drag began plus the total
// translation in composition units, with no snapping and no limits. The
// first change selects that keyframe alone. One "Move Keyframe" step.

#include "document/PropertyAddress.h"
#include "model/animation/QMPoint.h"
#include "stage/gestures/OverlayDrag.h"

#include <QUuid>

class KeyframePathDrag : public OverlayDrag {
public:
    KeyframePathDrag(WorkspaceContext& context, const OverlayInputs& inputs, PropertyAddress address,
                     const QUuid& keyframeID, const QMPoint& origin);

    QString undoName() const override { return QStringLiteral("Move Keyframe"); }
    QString noteWord() const override { return QStringLiteral("path"); }

protected:
    void begin(Qt::KeyboardModifiers modifiers) override;
    void change(const QPointF& translation, Qt::KeyboardModifiers modifiers) override;

private:
    PropertyAddress m_address;
    QUuid m_keyframeID;
    QMPoint m_origin;
};

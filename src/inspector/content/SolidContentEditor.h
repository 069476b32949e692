#pragma once

// The "Solid" section of a solid layer: its colour, opacity included, one
// undo step "Edit Solid" per colour the picker reports, and its pixel size
// as text that nothing here changes.
//
// Children by object name: "solidColor", "solidSize".

#include "inspector/InspectorSection.h"
#include "model/layer/SolidContent.h"

#include <QUuid>

class ColorWheelPicker;
class QLabel;
class WorkspaceContext;

class SolidContentEditor : public InspectorSection {
    Q_OBJECT

public:
    SolidContentEditor(WorkspaceContext& context, const QUuid& layerID, const SolidContent& content,
                       QWidget* parent = nullptr);

    const SolidContent& content() const { return m_content; }
    void setContent(const SolidContent& content);

    // "1920 x 1080 px": each side cut to a whole number toward zero; a side
    // that is not finite shows as "—".
    static QString sizeText(const QMSize& size);

private:
    WorkspaceContext& m_context;
    QUuid m_layerID;
    SolidContent m_content;
    ColorWheelPicker* m_color = nullptr;
    QLabel* m_size = nullptr;
};

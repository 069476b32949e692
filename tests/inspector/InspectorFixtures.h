#pragma once

// What the inspector's tests share: a window context over a 10-second,
// 30 fps composition with one solid layer carrying a drop shadow (a colour
// parameter) and find edges (a switch parameter).

#include "document/LayerFactory.h"
#include "support/TestWorkspace.h"
#include "ui/controls/NumericField.h"

#include <QLineEdit>

#include <QUuid>

// Puts `text` in the field's box and commits it, as typing it in does.
inline void commitTyped(NumericField* field, const QString& text)
{
    field->editBox()->setText(text);
    field->commitText();
}

inline QMTime frameTime(qint64 index)
{
    return FrameRate::fps30.timeForFrame(index);
}

inline Composition inspectorComposition(EditingMode mode = EditingMode::layers)
{
    Composition shown = Composition::make({.editingMode = mode});
    Layer layer = LayerFactory::solidLayer(QMColor::white, shown, QMTime::zero);
    layer.name = QStringLiteral("Backdrop");
    layer.effects = {EffectInstance(QStringLiteral("stylize.dropShadow")),
                     EffectInstance(QStringLiteral("stylize.findEdges"))};
    shown.layers.push_back(layer);
    return shown;
}

class InspectorFixture {
public:
    explicit InspectorFixture(const Composition& shown = inspectorComposition())
        : workspace(QMProject::make({.compositions = {shown}}))
    {
    }
    explicit InspectorFixture(QMProject project) : workspace(std::move(project)) {}

    const Composition& composition() const { return *workspace.context.composition(); }
    const Layer& layer() const { return composition().layers.front(); }
    QUuid layerID() const { return layer().id; }
    PropertyAddress transform(LayerTransform::Channel channel) const
    {
        return PropertyAddress::transform(layerID(), channel);
    }
    PropertyAddress effect(int index, const char* parameter) const
    {
        return PropertyAddress::effectParameter(layerID(), layer().effects[size_t(index)].id,
                                                QString::fromLatin1(parameter));
    }

    TestWorkspace workspace;
};

#pragma once

// The "Masks" section of the Layer tab: one card per mask of the layer, in
// the layer's order, and the "Add Mask" menu (rectangle or ellipse). A card
// shows the mask's name as plain text, its enable and invert toggles, a
// delete button, the path keyframe row, the feather row and "Edit on
// Stage", which hands the mask to the stage's mask overlay. The card of the
// mask selected for the stage is highlighted.
//
// Only the cards in view are made (see LazyCardList), so a layer with
// thousands of masks costs what the few cards on screen cost. Cards are
// kept by mask id across refreshes, so a card keeps its place and state
// when the masks change around it; two masks may share a name.
//
// Children by object name: "masksSection", "masksEmpty", "addMask",
// cards "maskCard" (property "maskID") with "maskName", "maskEnabled",
// "maskInverted", "maskDelete", "editMaskOnStage".

#include "document/MaskShapePreset.h"
#include "model/layer/Layer.h"

#include <QUuid>
#include <QWidget>

#include <vector>

class AnimatablePropertyRow;
class IconToggleButton;
class InspectorSection;
class LazyCardList;
class MaskCard;
class MaskPathKeyframeRow;
class QLabel;
class QToolButton;
class WorkspaceContext;

class MasksSection : public QWidget {
    Q_OBJECT

public:
    MasksSection(WorkspaceContext& context, const Layer& layer, const QMTime& time, QWidget* parent = nullptr);
    ~MasksSection() override;

    void setLayer(const Layer& layer);
    void setTime(const QMTime& time);
    InspectorSection* section() const { return m_section; }
    QToolButton* addMenuButton() const { return m_add; }
    // The cards made, in their order on screen (masks far out of view have
    // none yet).
    std::vector<MaskCard*> cards() const;

    void addMask(MaskShapePreset shape);
    void toggleEnabled(const LayerMask& shown);
    void toggleInverted(const LayerMask& shown);
    void deleteMask(const QUuid& maskID);
    void editOnStage(const QUuid& maskID);

private:
    void showSelection();

    WorkspaceContext& m_context;
    Layer m_layer;
    QMTime m_time;
    InspectorSection* m_section = nullptr;
    QLabel* m_empty = nullptr;
    LazyCardList* m_cardList = nullptr;
    QToolButton* m_add = nullptr;
};

// One mask's card; made and refreshed by its section.
class MaskCard : public QWidget {
    Q_OBJECT

public:
    MaskCard(WorkspaceContext& context, MasksSection& section, const QUuid& layerID, const LayerMask& mask,
             const QMTime& time, QWidget* parent = nullptr);

    const QUuid& maskID() const { return m_mask.id; }
    const LayerMask& mask() const { return m_mask; }
    void setMask(const LayerMask& mask);
    void setTime(const QMTime& time);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LayerMask m_mask;
    bool m_highlighted = false;
    QLabel* m_name = nullptr;
    IconToggleButton* m_enabled = nullptr;
    IconToggleButton* m_inverted = nullptr;
    MaskPathKeyframeRow* m_pathRow = nullptr;
    AnimatablePropertyRow* m_feather = nullptr;
};

#pragma once

// The right-hand column of the welcome window: a new project in two steps,
// first the kind of timeline (layers or sequence), then a size card under
// one of the group tabs. A click on a size card hands that card's preset and
// the kind chosen at that moment on (`presetChosen`); choosing a kind or a
// tab starts nothing by itself.
//
// Its controls are named "kindCard.<mode>", "groupTab.<group>" and
// "sizeCard.<preset id>"; the notes "infoLine" and "footnote".

#include "model/project/CompositionPreset.h"
#include "model/project/EditingMode.h"

#include <QSizeF>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QLabel;

class NewProjectChooser : public QWidget {
    Q_OBJECT

public:
    explicit NewProjectChooser(QWidget* parent = nullptr);

    EditingMode editingMode() const { return m_editingMode; }
    void setEditingMode(EditingMode mode);
    CompositionPreset::Group selectedGroup() const { return m_selectedGroup; }
    void setSelectedGroup(CompositionPreset::Group group);
    // The size card under the pointer, by preset id.
    const std::optional<QString>& hoveredPresetID() const { return m_hoveredPresetID; }
    // The pointer entered or left the card of a preset. Leaving clears the
    // highlight only when it is still that card's, so moving straight from
    // one card onto the next keeps the card entered last whatever order the
    // two events come in.
    void presetEntered(const QString& presetID);
    void presetLeft(const QString& presetID);

    // The tabs: every group of the built-in list but the custom one.
    static std::vector<CompositionPreset::Group> visibleGroups();
    // The built-in presets of the selected group, in the list's order.
    std::vector<CompositionPreset> presetsInGroup() const;
    QString footnote() const;

    // The size of the aspect drawing of a preset of `presetSize` in `space`:
    // the preset's proportions fitted into the space less 8 on each side,
    // a height under 1 taken as 1 and a ratio under 0.01 as 0.01.
    static QSizeF previewSize(const QSizeF& presetSize, const QSizeF& space);

Q_SIGNALS:
    void editingModeChanged(EditingMode mode);
    void selectedGroupChanged(CompositionPreset::Group group);
    void hoveredPresetChanged();
    // A size card was clicked.
    void presetChosen(const CompositionPreset& preset, EditingMode mode);

private:
    QWidget* makeStepLabel(int step, const QString& title);
    void rebuildGrid();
    void refreshLooks();

    EditingMode m_editingMode = EditingMode::layers;
    CompositionPreset::Group m_selectedGroup = CompositionPreset::Group::general;
    std::optional<QString> m_hoveredPresetID;

    QList<QAbstractButton*> m_kindCards;
    QList<QAbstractButton*> m_groupTabs;
    QList<QAbstractButton*> m_sizeCards;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QLabel* m_footnote = nullptr;
};

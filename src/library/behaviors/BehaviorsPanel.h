#pragma once

// The behaviours tab of the library column: the catalog's ready-made
// animations in one section per category, searched by text and narrowed to
// the kind of the selected layer, applied to the selected layers as one
// undo step or dragged onto a clip. Its state (the search, the highlighted
// behaviour, the narrowing switch) lives as long as the panel.

#include "effects/Behavior.h"
#include "model/layer/LayerContent.h"

#include <QWidget>

#include <optional>

class BehaviorsListView;
class IconButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class WorkspaceContext;

class BehaviorsPanel : public QWidget {
    Q_OBJECT

public:
    explicit BehaviorsPanel(WorkspaceContext& context, QWidget* parent = nullptr);
    ~BehaviorsPanel() override;

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool filterToSelection() const { return m_filterToSelection; }
    void setFilterToSelection(bool on);
    const std::optional<QString>& selectedBehaviorID() const { return m_selectedBehaviorID; }

    // The kind the list is narrowed to, if any.
    std::optional<LayerKind> focusKind() const;
    bool isCompatible(const Behavior& behavior) const;
    void apply(const Behavior& behavior);

    BehaviorsListView& list() const { return *m_list; }

private:
    QWidget* makeEmptyState();
    void refresh();

    WorkspaceContext& m_context;
    QString m_searchText;
    std::optional<QString> m_selectedBehaviorID;
    bool m_filterToSelection = true;

    IconButton* m_filterButton = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_main = nullptr;
    BehaviorsListView* m_list = nullptr;
    QWidget* m_emptyState = nullptr;
    QLabel* m_emptyText = nullptr;
    QPushButton* m_showAll = nullptr;
    QLabel* m_selectionText = nullptr;
};

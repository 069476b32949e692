#pragma once

// The behaviours panel's scrolling list: one section per category, a
// header with the category's symbol, name and count above its behaviour
// rows. Rows are painted and made as they come into view. A click selects a
// row, a double click and its "+" apply it, its menu offers "Apply to
// Selection", and a drag carries the behaviour's payload.

#include "effects/Behavior.h"
#include "library/tree/RowDragStart.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class RegionStatusTip;

struct BehaviorsListEntry {
    // A section header when `behavior` is none.
    BehaviorCategory category = BehaviorCategory::entrance;
    qint64 count = 0;
    bool isFirstSection = false;
    std::optional<Behavior> behavior{};
    bool isSelected = false;
    bool isCompatible = true;
};

class BehaviorsListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit BehaviorsListModel(QObject* parent = nullptr);

    void setEntries(std::vector<BehaviorsListEntry> entries);
    const std::vector<BehaviorsListEntry>& entries() const { return m_entries; }
    const BehaviorsListEntry* entry(const QModelIndex& index) const;
    int rowOf(const QString& behaviorID) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    std::vector<BehaviorsListEntry> m_entries;
};

class BehaviorsListView : public QListView {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void(const Behavior&)> select;
        std::function<void(const Behavior&)> apply;
    };

    static constexpr double headerHeight = 18;
    static constexpr double sectionSpacing = 12;
    static constexpr double rowSpacing = 4;
    static constexpr int padding = 8;

    explicit BehaviorsListView(Handlers handlers, QWidget* parent = nullptr);
    ~BehaviorsListView() override;

    BehaviorsListModel& listModel() const { return *m_model; }
    // The painted rectangle of the behaviour's row, in the viewport.
    QRectF rowRect(const QString& behaviorID) const;
    // The row's context menu; none for a header.
    QMenu* makeContextMenu(const QString& behaviorID, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    class Delegate;
    QRectF paintedRect(const QModelIndex& index) const;

    Handlers m_handlers;
    BehaviorsListModel* m_model;
    std::unique_ptr<RegionStatusTip> m_tip;
    RowDragStart m_dragStart{*this};
};

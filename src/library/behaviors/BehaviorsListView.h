#pragma once

// The behaviours panel's scrolling list: one section per category, a
// header with the category's symbol, name and count above its behaviour
// rows. Rows are painted and made as they come into view. A click selects a
// row, a double click and its "+" apply it, its menu offers "Apply to
// Selection", and a drag carries the behaviour's payload.

#include "effects/Behavior.h"
#include "library/list/LibraryListModel.h"
#include "library/list/LibraryListView.h"

#include <functional>
#include <optional>
#include <vector>

class QMenu;

struct BehaviorsListEntry {
    // A section header when `behavior` is none.
    BehaviorCategory category = BehaviorCategory::entrance;
    qint64 count = 0;
    bool isFirstSection = false;
    std::optional<Behavior> behavior{};
    bool isSelected = false;
    bool isCompatible = true;
};

// Rows found by their behaviour's id; a behaviour's row drags its payload.
class BehaviorsListModel : public LibraryListModel<BehaviorsListEntry> {
    Q_OBJECT

public:
    explicit BehaviorsListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QStringList mimeTypes() const override;

protected:
    bool isSameRow(const BehaviorsListEntry& a, const BehaviorsListEntry& b) const override;
    const QString* rowID(const BehaviorsListEntry& entry) const override;
    bool isDraggable(const BehaviorsListEntry& entry) const override { return entry.behavior.has_value(); }
    QMimeData* dragData(const BehaviorsListEntry& entry) const override;
};

class BehaviorsListView : public LibraryListView {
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
    void paintRow(QPainter& painter, const QRect& item, const QModelIndex& index) const override;
    QSize rowSize(const QModelIndex& index) const override;
    std::optional<Control> controlAt(const QPointF& point) const override;
    QString tipAt(const QPoint& point) const override;
    QMenu* menuAt(const QPoint& point) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRectF paintedRect(const QModelIndex& index) const;
    // Whether `point` is on the "+" of a behaviour's row.
    bool onApplyButton(const QPointF& point) const;

    Handlers m_handlers;
    BehaviorsListModel* m_model;
};

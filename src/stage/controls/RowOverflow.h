#pragma once

// Fits a row of controls into the width its parent gives it. Groups of
// controls the row can do without leave it, the least needed first, while
// the row's layout needs more than its width, and come back as room returns;
// while any group is out, the overflow button shows and its menu offers what
// the missing controls do. The row calls `fit` when its width changes and
// reports `compactWidth` as its least width.

#include <QObject>

#include <functional>
#include <vector>

class QMenu;
class QToolButton;
class QWidget;

class RowOverflow : public QObject {
    Q_OBJECT

public:
    struct Group {
        std::vector<QWidget*> widgets;
        // Adds to the overflow menu what the group's controls do.
        std::function<void(QMenu&)> addActions;
    };

    // Makes the overflow button ("overflow") inside `row`; the row places it.
    explicit RowOverflow(QWidget* row);

    QToolButton* button() const { return m_button; }
    // Groups in the order they leave the row.
    void addGroup(Group group);
    // Shows as many groups as the row's width holds.
    void fit();
    // Whether the group (by its order of adding) is out of the row.
    bool isOut(size_t group) const { return group < m_out.size() && m_out[group]; }
    // The row's least width: every group out and the overflow button shown.
    int compactWidth() const;
    // The row's ideal width: every group in and no overflow button.
    int fullWidth() const;

private:
    void showGroup(size_t group, bool shown);
    int needed() const;
    void fillMenu();

    QWidget* m_row;
    QToolButton* m_button;
    QMenu* m_menu;
    std::vector<Group> m_groups;
    std::vector<bool> m_out;
    bool m_fitting = false;
};

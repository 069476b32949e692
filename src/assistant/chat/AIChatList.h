#pragma once

// The transcript of the assistant window: a scrolling column of bubble rows
// laid out by hand. Each row keeps its height for the width it was last
// measured at, so a new line is measured and placed on its own below the
// last one, and the rows above it are neither measured nor moved again. Only
// a change of width measures every row again.
//
// With no lines, the column shows a hint of what to ask instead.

#include "assistant/AIChatDisplayMessage.h"

#include <QScrollArea>

#include <vector>

class AIChatRow;
class QLabel;

class AIChatList : public QScrollArea {
    Q_OBJECT

public:
    explicit AIChatList(QWidget* parent = nullptr);

    // Brings the rows in line with `messages`, a transcript that has grown
    // or lost lines at its end since the last call (or been replaced): the
    // rows of the lines still in place are kept as they are, the rest
    // removed, new lines appended. The cost follows the lines added or
    // removed, not the length of the transcript.
    void syncTo(const std::vector<AIChatDisplayMessage>& messages);

    const std::vector<AIChatRow*>& rows() const { return m_rows; }
    QLabel* emptyState() const { return m_emptyState; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width the rows are laid out at: the view's less the margins.
    int rowWidth() const;
    // Measures and places the rows from `first` on, then sizes the column.
    void layOutFrom(std::size_t first);
    void fitColumn();

    QWidget* m_column;
    QLabel* m_emptyState;
    std::vector<AIChatRow*> m_rows;
    // Where the next row goes.
    int m_bottom = 0;
    int m_laidOutWidth = -1;
};

#pragma once

// The transcript of the assistant window: a scrolling column of bubble rows
// laid out by hand. Every line keeps its height for the width it was last
// measured at and its place in the column, but only the lines in view, and
// those within a view's height above and below it, have a row widget: the
// rest are built as they scroll into that band and dropped as they leave
// it. A new line is measured and placed on its own below the last one, and
// the lines above it are neither measured nor moved again; only a change of
// width measures every line again. So what a line costs follows what is on
// screen, not the length of the transcript.
//
// With no lines, the column shows a hint of what to ask instead.

#include "assistant/engine/AIChatDisplayMessage.h"

#include <QHash>
#include <QScrollArea>

#include <memory>
#include <vector>

class AIChatBubble;
class AIChatRow;
class QLabel;

class AIChatList : public QScrollArea {
    Q_OBJECT

public:
    explicit AIChatList(QWidget* parent = nullptr);
    ~AIChatList() override;

    // Brings the lines in line with `messages`, a transcript that has grown
    // or lost lines at its end since the last call (or been replaced): the
    // lines still in place are kept as they are, the rest removed, new lines
    // appended. The cost follows the lines added or removed, not the length
    // of the transcript.
    void syncTo(const std::vector<AIChatDisplayMessage>& messages);

    std::size_t lineCount() const { return m_lines.size(); }
    // The rows built now, top to bottom.
    std::vector<AIChatRow*> rows() const;
    QLabel* emptyState() const { return m_emptyState; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Line {
        AIChatDisplayMessage message;
        int top = 0;
        // The bubble's size at the width laid out at; its height is the line's.
        QSize bubble = {};
        AIChatRow* row = nullptr;
    };

    // The width the rows are laid out at: the view's less the margins.
    int rowWidth() const;
    QRect placeOf(const Line& line) const;
    // Measures and places the lines from `first` on (all of them when the
    // width changed), sizes the column and builds the rows in view.
    void layOutFrom(std::size_t first);
    void fitColumn();
    // Builds the rows of the lines in the band around the view and drops
    // the others.
    void buildRowsInView();
    void dropRow(Line& line);

    QWidget* m_column;
    QLabel* m_emptyState;
    // A bubble off screen that measures the lines without rows, and the
    // sizes it gave texts at the width laid out at.
    std::unique_ptr<AIChatBubble> m_measurer;
    QHash<QString, QSize> m_measured;
    std::vector<Line> m_lines;
    // The lines that have rows: [m_builtBegin, m_builtEnd).
    std::size_t m_builtBegin = 0;
    std::size_t m_builtEnd = 0;
    // Where the next line goes.
    int m_bottom = 0;
    int m_laidOutWidth = -1;
};

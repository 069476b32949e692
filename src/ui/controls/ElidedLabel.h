#pragma once

// A label that never cuts its text short silently: where its width is too
// small it shows the text with "…" at the end, in the middle or at the start
// (its elision mode) and gives the whole text as its tooltip. One line by
// default, or wrapped onto up to a few lines, the last of them cut at its
// end; as tall as the lines its text takes, or always as tall as all of
// them. It asks for its whole text's width and makes do with its readable
// width (by default that of a few characters). The text is always plain.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);
    // In `font` and `color`, taking whatever width its place gives it and
    // asking none of its own: the text of a sheet, a card or a list row,
    // which never widens what holds it.
    ElidedLabel(const QFont& font, const QColor& color, Qt::TextElideMode mode, QWidget* parent = nullptr);

    // The whole text, as set.
    QString fullText() const { return m_fullText; }
    void setFullText(const QString& text);
    // What the label shows at its present width, lines joined by "\n".
    QString displayedText() const;
    // QLabel's own text is what is shown; the label sets it.
    void setText(const QString&) = delete;
    bool isElided() const;

    // How much height wrapped lines take: as many lines as the text needs at
    // the label's width, or always all of them, the text at the top, so
    // that labels side by side keep one height whatever their texts.
    enum class LineRoom { asNeeded, always };
    void setMaximumLines(int lines, LineRoom room = LineRoom::asNeeded);
    // The least width worth showing of the text.
    void setReadableWidth(int width);
    // A tooltip shown whether or not the text is shortened, in place of the
    // whole text.
    void setHoverText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maximumLines > 1 && m_lineRoom == LineRoom::asNeeded; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // The lines shown at `width`; `cut` tells whether any text was left out.
    QStringList linesFor(int width, bool* cut) const;
    // The lines shown at the present width.
    QStringList shownLines(bool* cut) const;
    // The whole text's width in the label's font, measured once per text and
    // font: shaping a text is most of what a label costs to make and show.
    int fullAdvance() const;

    QString m_fullText;
    QString m_hoverText;
    Qt::TextElideMode m_mode = Qt::ElideRight;
    int m_maximumLines = 1;
    LineRoom m_lineRoom = LineRoom::asNeeded;
    int m_readableWidth = -1;       // -1: a few characters
    mutable int m_fullAdvance = -1; // -1: not measured yet
};

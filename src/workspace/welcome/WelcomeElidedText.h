#pragma once

// A line of text that is cut short, with an ellipsis, where the room ends:
// at the end or in the middle. Given more lines, the text wraps at word
// boundaries first and only the last line is cut short.

#include <QColor>
#include <QWidget>

class WelcomeElidedText : public QWidget {
public:
    WelcomeElidedText(const QString& text, const QFont& font, const QColor& color, Qt::TextElideMode mode,
                      QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // Wraps onto as many as `lines` lines (at least one) before eliding.
    void setMaximumLines(int lines);
    // The text as drawn at the current width, its lines joined by spaces.
    QString shownText() const;
    // The lines drawn at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::TextElideMode m_mode;
    int m_maximumLines = 1;
};

#pragma once

// One line of text that is cut short, with an ellipsis, where the room ends:
// at the end or in the middle.

#include <QColor>
#include <QWidget>

class WelcomeElidedText : public QWidget {
public:
    WelcomeElidedText(const QString& text, const QFont& font, const QColor& color, Qt::TextElideMode mode,
                      QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The text as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::TextElideMode m_mode;
};

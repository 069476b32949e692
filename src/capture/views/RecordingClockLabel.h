#pragma once

// The elapsed time of a recording as "mm:ss", drawn with every digit in a
// cell as wide as the widest digit of the font, so that the text keeps its
// width while it counts and the row around it does not move.

#include <QColor>
#include <QString>
#include <QWidget>

class RecordingClockLabel : public QWidget {
    Q_OBJECT

public:
    RecordingClockLabel(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    // "%02d:%02d" of whole minutes and seconds: the seconds truncated toward
    // zero, the minutes never folded into hours. Negative (the clock set
    // back during a recording) reads 00:00.
    static QString timecode(double seconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int cellWidth() const;
    int textWidth(const QString& text) const;

    QString m_text;
    QColor m_color;
};

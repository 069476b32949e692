#pragma once

// A one-line label that never cuts its text short silently: where its width
// is too small it shows the text elided with "…" and gives the whole text as
// its tooltip. It asks for its whole text's width and makes do with its
// readable width (by default that of a few characters).

#include <QLabel>
#include <QString>

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The whole text, as set.
    QString fullText() const { return m_fullText; }
    void setFullText(const QString& text);
    // What the label shows at its present width.
    QString displayedText() const;
    bool isElided() const { return displayedText() != m_fullText; }
    // The least width worth showing of the text.
    void setReadableWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QString m_fullText;
    int m_readableWidth = -1;
};

#pragma once

// Shows one still frame stretched over its whole bounds, aspect ratio not
// kept; opaque black where there is no image.

#include <QImage>
#include <QWidget>

class ScrubPreviewLayerView : public QWidget {
    Q_OBJECT

public:
    explicit ScrubPreviewLayerView(QImage image = QImage(), QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(QImage image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

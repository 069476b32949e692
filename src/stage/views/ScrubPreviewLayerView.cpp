/*
 * Holds one QImage and schedules a repaint whenever it is replaced.
 */
#include "stage/views/ScrubPreviewLayerView.h"

#include "ui/theme/Theme.h"
#include "ui/views/PictureViewTraits.h"

#include <QPainter>

ScrubPreviewLayerView::ScrubPreviewLayerView(QImage image, QWidget* parent) : QWidget(parent)
{
    makePictureOnly(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setImage(std::move(image));
}

void ScrubPreviewLayerView::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

void ScrubPreviewLayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent tells Qt not to clear the widget first, so this fill must cover every
    // pixel, before the return for a null image.
    painter.fillRect(rect(), QMTheme::Palette::pictureBackground());
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_image);
}

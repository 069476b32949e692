#include "capture/views/CameraPreviewView.h"

#include "capture/CameraCaptureSession.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

CameraPreviewView::CameraPreviewView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraPreview"));
    // Every pixel is painted here, so a frame never makes what lies behind
    // repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

CameraCaptureSession* CameraPreviewView::session() const
{
    return m_session.data();
}

void CameraPreviewView::setSession(CameraCaptureSession* session)
{
    disconnect(m_frames);
    m_session = session;
    m_frame = QImage();
    if (session) {
        // The session posts its frames from the capture thread to its own;
        // they reach the view queued, once per posted frame.
        m_frames = connect(session, &CameraCaptureSession::previewFrameChanged, this, &CameraPreviewView::takeFrame,
                           Qt::QueuedConnection);
        m_frame = session->previewFrame();
    }
    update();
}

void CameraPreviewView::takeFrame()
{
    if (!m_session)
        return;
    m_frame = m_session->previewFrame();
    update();
}

QRectF CameraPreviewView::fittedRect(const QSizeF& picture, const QRectF& area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSizeF size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return {area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(), size.height()};
}

void CameraPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The corners outside the rounded rectangle show the sheet's colour.
    painter.fillRect(rect(), QMTheme::Palette::panelBackground());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), QMTheme::Radius::medium, QMTheme::Radius::medium);
    painter.fillPath(shape, QMTheme::Palette::pictureBackground());
    if (m_frame.isNull())
        return;
    painter.setClipPath(shape);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fittedRect(m_frame.size(), QRectF(rect())), m_frame);
}

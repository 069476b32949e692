#pragma once

// The live camera picture of the record-camera sheet: the session's newest
// frame, fitted whole into the view with its aspect ratio kept, on black,
// inside a rounded rectangle. A new frame repaints this view alone; without
// a session, or before the first frame, the view is black.

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class CameraCaptureSession;

class CameraPreviewView : public QWidget {
    Q_OBJECT

public:
    explicit CameraPreviewView(QWidget* parent = nullptr);

    CameraCaptureSession* session() const;
    // Shows `session`'s pictures, after letting go of the previous session;
    // none shows black.
    void setSession(CameraCaptureSession* session);
    // The picture on show; null while black.
    const QImage& frame() const { return m_frame; }

    // Where a picture of `picture` size is drawn in `area`: as large as fits
    // with its aspect ratio, centred.
    static QRectF fittedRect(const QSizeF& picture, const QRectF& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void takeFrame();

    QPointer<CameraCaptureSession> m_session;
    QMetaObject::Connection m_frames;
    QImage m_frame;
};

/*
 * Shows a still, a video or a sound placeholder by keeping a view for each case alive and
 * switching between them. Stills and videos have two views each, one fitted and one inside the
 * scroll area. The setters store their value and then call relayout(), which alone decides which
 * media view is visible and where everything lies. A double click changes nothing here: it emits
 * doubleClicked(), and the display mode changes when setActualSize() is called.
 */
#include "library/preview/MediaPreviewArea.h"

#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"
#include "ui/views/ActivitySpinner.h"
#include "ui/views/PictureViewTraits.h"
#include "ui/views/PlayerLayerView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace QMTheme;

// A still drawn with high-quality interpolation: fitted with its shape kept,
// or stretched over the view when the view has the picture's own size.
class MediaPreviewArea::StillView : public QWidget {
public:
    StillView(bool fitted, QWidget* parent) : QWidget(parent), m_fitted(fitted) { makePictureOnly(this); }
    void setImage(const QImage& image)
    {
        // QImage shares its pixels between copies, so the fitted and the actual-size view do not
        // double the memory of a large still.
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretching to the whole view distorts nothing at actual size, because relayout() gives
        // that view the picture's pixel size: a 1920 by 1080 still gets a view of 1920 by 1080.
        const QRectF target = m_fitted ? PlayerLayerView::aspectFitRect(m_image.size(), rect()) : QRectF(rect());
        painter.drawImage(target, m_image);
    }

private:
    bool m_fitted;
    QImage m_image;
};

// A message in a box that lets the picture show dimly through it.
class MediaPreviewArea::MessageBox : public QLabel {
public:
    explicit MessageBox(QWidget* parent) : QLabel(parent)
    {
        makePictureOnly(this);
        setObjectName(QStringLiteral("previewMessage"));
        // Shows a message as it is, even where it contains characters that look like HTML.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFont(Typography::label());
        // QLabel counts this margin in its size hint and in heightForWidth(), so relayout() needs
        // no padding of its own for the text.
        setMargin(int(Spacing::small));
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Palette::textPrimary());
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // This painter lives in a block of its own so that it has ended when QLabel starts
            // painting; a widget takes only one active painter at a time. The veil has to come
            // first to lie under the text.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            QColor veil = Palette::panelElevated();
            veil.setAlphaF(0.85);
            painter.setBrush(veil);
            painter.drawRoundedRect(QRectF(rect()), Radius::small, Radius::small);
        }
        QLabel::paintEvent(event);
    }
};

// The members are created in the order the class declares them, and this relies on it: m_actual
// and m_audio must exist before the views that take them as parent. The spinner and the message
// come last and so lie above the other children. Both video views draw from the same player.
MediaPreviewArea::MediaPreviewArea(MediaPreviewPlayer& player, QWidget* parent)
    : QWidget(parent), m_stillFit(new StillView(true, this)), m_videoFit(new PlayerLayerView(&player, this)),
      m_scroll(new QScrollArea(this)), m_actual(new QWidget), m_stillActual(new StillView(false, m_actual)),
      m_videoActual(new PlayerLayerView(&player, m_actual)), m_audio(new QWidget(this)),
      m_audioSubtitle(new QLabel(m_audio)), m_spinner(new ActivitySpinner(this)), m_message(new MessageBox(this))
{
    m_spinner->setObjectName(QStringLiteral("stillSpinner"));
    setObjectName(QStringLiteral("previewArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    applyStatusTip(this, tr("Double-click to toggle Fit / Actual Size"));

    m_scroll->setObjectName(QStringLiteral("actualSizeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area must leave the size of m_actual alone, since relayout() sets it to the
    // picture's pixels; whatever exceeds the viewport can then be scrolled to.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignCenter);
    QPalette black = m_scroll->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::Base, Qt::black);
    m_scroll->setPalette(black);
    m_scroll->viewport()->setPalette(black);
    // The scroll area takes ownership here, which is why m_actual was created without a parent.
    m_scroll->setWidget(m_actual);
    m_actual->setObjectName(QStringLiteral("actualSizeMedia"));

    auto* column = new QVBoxLayout(m_audio);
    column->setSpacing(int(Spacing::medium));
    // Equal stretches above and below keep the symbol and its line in the middle of the height.
    column->addStretch(1);
    auto* wave = new SymbolLabel(QStringLiteral("waveform"), 48, m_audio);
    wave->setColor(Palette::accent());
    column->addWidget(wave, 0, Qt::AlignHCenter);
    m_audioSubtitle->setTextFormat(Qt::PlainText);
    m_audioSubtitle->setFont(Typography::label());
    QPalette secondary = m_audioSubtitle->palette();
    secondary.setColor(QPalette::WindowText, Palette::textSecondary());
    m_audioSubtitle->setPalette(secondary);
    column->addWidget(m_audioSubtitle, 0, Qt::AlignHCenter);
    column->addStretch(1);
    makePictureOnly(m_audio);

    m_message->hide();
    relayout();
}

// Defined here because the header only declares ActivitySpinner, and turning it into a QWidget
// pointer needs the full class.
QWidget* MediaPreviewArea::spinner() const
{
    return m_spinner;
}

QLabel* MediaPreviewArea::messageLabel() const
{
    return m_message;
}

// Leaves the stored still as it is. When another still is to load, setStill() with a null image
// clears the old picture and brings up the spinner.
void MediaPreviewArea::setMedia(Media media, const QSizeF& pixelSize, const QString& subtitle)
{
    m_media = media;
    m_pixelSize = pixelSize;
    m_audioSubtitle->setText(subtitle);
    relayout();
}

void MediaPreviewArea::setStill(const QImage& image)
{
    m_still = image;
    m_stillFit->setImage(image);
    m_stillActual->setImage(image);
    relayout();
}

void MediaPreviewArea::setActualSize(bool actualSize)
{
    m_actualSize = actualSize;
    relayout();
}

// No value hides the box, while an empty string still counts as a message. The visibility is set
// before relayout(), which places only a visible box.
void MediaPreviewArea::setMessage(const std::optional<QString>& message)
{
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    relayout();
}

// The area inside the padding, used for the black ground as well as for the views, so the two
// cover the same rectangle.
QRect MediaPreviewArea::inner() const
{
    const int pad = int(Spacing::small);
    return rect().adjusted(pad, pad, -pad, -pad);
}

// Derives everything from the stored state, so it can be called at any time and in any order of
// the setters.
void MediaPreviewArea::relayout()
{
    const QRect area = inner();
    const bool still = m_media == Media::still;
    const bool video = m_media == Media::video;
    // Sound has no actual size: its placeholder stays in place even when that mode is on, and the
    // mode takes effect again with the next still or video.
    const bool scrolled = m_actualSize && (still || video);
    m_stillFit->setVisible(still && !scrolled);
    m_videoFit->setVisible(video && !scrolled);
    m_scroll->setVisible(scrolled);
    m_stillActual->setVisible(still);
    m_videoActual->setVisible(video);
    m_audio->setVisible(m_media == Media::audio);
    m_spinner->setVisible(still && m_still.isNull());

    m_stillFit->setGeometry(area);
    m_videoFit->setGeometry(area);
    m_scroll->setGeometry(area);
    m_audio->setGeometry(area);
    // Rounds to whole pixels and keeps each side at 1 or more: 1919.6 becomes 1920, and 0.3
    // becomes 1 instead of 0.
    const QSize actual(std::max(1, int(std::lround(m_pixelSize.width()))),
                       std::max(1, int(std::lround(m_pixelSize.height()))));
    m_actual->resize(actual);
    m_stillActual->setGeometry(QRect(QPoint(0, 0), actual));
    m_videoActual->setGeometry(QRect(QPoint(0, 0), actual));
    m_spinner->move(area.center() - m_spinner->rect().center());

    if (m_message->isVisible()) {
        // The box is at most 360 wide and narrower in a small area. Its height follows from that
        // width because the text wraps, so the width has to be settled first.
        const int width = std::min(area.width() - 2 * int(Spacing::small), 360);
        const int height = m_message->heightForWidth(width);
        m_message->setGeometry(QRect(0, 0, width, std::max(height, m_message->sizeHint().height())));
        m_message->move(area.center() - m_message->rect().center());
        // Keeps the box above the picture views, which are its siblings.
        m_message->raise();
    }
}

void MediaPreviewArea::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(inner(), Qt::black);
}

void MediaPreviewArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Reacts to the left button only. Other buttons are ignored, which lets Qt pass the event on to
// the parent widget.
void MediaPreviewArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT doubleClicked();
}

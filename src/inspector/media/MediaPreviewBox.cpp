/*
 * Draws the preview tile and switches the children laid over it. setContent() decides which child
 * shows, setStill() supplies the picture that paintEvent() draws itself, and setMessage() lays
 * text over either. decodeStill() belongs to no particular box: it turns a path into a reduced
 * image on a worker, and the result reaches a box only when it is passed to setStill() on the
 * interface thread.
 */
#include "inspector/media/MediaPreviewBox.h"

#include "platform/image/ImageThumbnailReader.h"
#include "platform/thread/BackgroundWork.h"
#include "render/VectorImageRasterizer.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"
#include "ui/views/ActivitySpinner.h"
#include "ui/views/PictureViewTraits.h"
#include "ui/views/PlayerLayerView.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace QMTheme;

namespace {

// A message in a rounded box that lets the picture show dimly through it.
class PreviewBoxMessage : public QLabel {
public:
    explicit PreviewBoxMessage(QWidget* parent) : QLabel(parent)
    {
        makePictureOnly(this);
        setObjectName(QStringLiteral("previewBoxMessage"));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFont(Typography::label());
        setMargin(int(Spacing::small));
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Palette::textPrimary());
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // This painter must end before QLabel's own paintEvent() starts, since Qt allows one
            // active painter on a widget at a time; the inner block closes it.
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

QImage previewDrawnToFit(const QString& path, const QSize& bound)
{
    // Drawn at the size shown where the file allows it (the rasteriser never
    // draws below the file's own size), then reduced if still too large.
    const std::optional<QSizeF> natural = VectorImageRasterizer::intrinsicSize(path);
    if (!natural || natural->isEmpty())
        return {};
    // With a bound of 2048 by 160, a 100 by 50 file fits at 320 by 160, so it is drawn with a
    // longer side of 320. A 400 by 400 file fits at 160 by 160 but is drawn no smaller than 400,
    // and is then scaled down.
    const QSizeF fitted = natural->scaled(QSizeF(bound), Qt::KeepAspectRatio);
    QImage drawn = VectorImageRasterizer::rasterise(path, std::max(fitted.width(), fitted.height()));
    if (!drawn.isNull() && (drawn.width() > bound.width() || drawn.height() > bound.height()))
        drawn = drawn.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return drawn;
}

} // namespace

MediaPreviewBox::MediaPreviewBox(MediaPreviewPlayer& player, QWidget* parent)
    : QWidget(parent), m_player(new PlayerLayerView(&player, this)),
      m_symbol(new SymbolLabel(QStringLiteral("doc"), 28, this)), m_spinner(new ActivitySpinner(this)),
      m_message(new PreviewBoxMessage(this))
{
    m_spinner->setObjectName(QStringLiteral("previewBoxSpinner"));
    setObjectName(QStringLiteral("previewBox"));
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_player->setObjectName(QStringLiteral("previewBoxPlayer"));
    makePictureOnly(m_player);
    m_symbol->setObjectName(QStringLiteral("previewBoxSymbol"));
    // Hidden explicitly, or the empty label would appear together with the box.
    m_message->hide();
    setContent(Content::document);
}

void MediaPreviewBox::setContent(Content content)
{
    // The last still is kept whatever the content, so coming back to Content::still shows it at
    // once; hand setStill() a null image to get the spinner instead.
    m_content = content;
    // Sound plays through the player with no picture to show.
    m_player->setVisible(content == Content::video);
    m_symbol->setVisible(content == Content::document || content == Content::audio);
    m_symbol->setSystemImage(content == Content::audio ? QStringLiteral("waveform") : QStringLiteral("doc"));
    m_symbol->setColor(content == Content::audio ? Palette::accent() : Palette::textTertiary());
    m_spinner->setVisible(spinning());
    relayout();
    update();
}

void MediaPreviewBox::setStill(const QImage& shown)
{
    m_still = shown;
    m_spinner->setVisible(spinning());
    update();
}

// Both setContent() and setStill() ask this, so the two may be called in either order.
bool MediaPreviewBox::spinning() const
{
    return m_content == Content::pending || (m_content == Content::still && m_still.isNull());
}

void MediaPreviewBox::setMessage(const std::optional<QString>& message)
{
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    relayout();
}

QFuture<QImage> MediaPreviewBox::decodeStill(const QString& path, qreal devicePixelRatio)
{
    // A zero, negative, infinite or NaN ratio counts as 1. Rounding up keeps a fractional ratio
    // from coming out a pixel short; a ratio of 1.5 gives a bound of 3072 by 240.
    const qreal ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
    const QSize bound(int(std::ceil(largestShown.width() * ratio)), int(std::ceil(largestShown.height() * ratio)));
    // Off the interface thread, and never preempting it.
    return BackgroundWork::run([path, bound] {
        // The task holds its own copies of path and bound and touches no widget, so the box may be
        // gone before it ends.
        return VectorImageRasterizer::isVector(path) ? previewDrawnToFit(path, bound)
                                                     : imaging::readImageFitting(path, bound);
    });
}

void MediaPreviewBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), Radius::small, Radius::small);
    // The black remains as bars wherever the still's shape leaves the tile uncovered.
    painter.fillPath(rounded, Qt::black);
    if (m_content == Content::still && !m_still.isNull()) {
        painter.setClipPath(rounded);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(PlayerLayerView::aspectFitRect(m_still.size(), rect()), m_still);
    }
}

void MediaPreviewBox::resizeEvent(QResizeEvent*)
{
    relayout();
}

void MediaPreviewBox::relayout()
{
    const QRect bounds = rect();
    m_player->setGeometry(bounds);
    const QSize symbol = m_symbol->sizeHint();
    m_symbol->setGeometry(QRect(bounds.center() - QPoint(symbol.width() / 2, symbol.height() / 2), symbol));
    m_spinner->move(bounds.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
    // isHidden() rather than isVisible(), so that a message set before the box is on screen still
    // gets its place.
    if (!m_message->isHidden()) {
        const int pad = int(Spacing::small);
        // In a box 300 wide, a pad of 8 would leave the text 284 before it wraps. The zero keeps a
        // box narrower than its two pads from giving a negative width.
        const int width = std::max(0, std::min(m_message->sizeHint().width(), bounds.width() - 2 * pad));
        const int height = std::min(m_message->heightForWidth(width), bounds.height() - 2 * pad);
        m_message->setGeometry(QRect(bounds.center() - QPoint(width / 2, height / 2), QSize(width, height)));
        m_message->raise();
    }
}

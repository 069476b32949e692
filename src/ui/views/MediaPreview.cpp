/*
 * Shows one media file in a widget whose children for still, video, symbol, facts, spinner and
 * message all exist from construction on and are only shown, hidden and placed. The setters store
 * their value and end in relayout, as does a resize, so that one method decides from the current
 * state what is seen and where. The view itself paints only the black ground, and the children
 * draw over it. The window look also owns a scroll area with a second still view and a second
 * video view for the actual size; a tile leaves those pointers null.
 */
#include "ui/views/MediaPreview.h"

#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"
#include "ui/views/ActivitySpinner.h"
#include "ui/views/PictureViewTraits.h"
#include "ui/views/PlayerLayerView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <cmath>

using namespace QMTheme;

namespace {

// What differs between the two looks.
struct LookMetrics {
    int margin;          // around the picture
    double cornerRadius; // of the picture
    double symbolSize;
    int messageWidth; // the widest a message box gets; 0: as wide as its message
};

// The tile's radius also steers the painting: a radius above 0 makes the ground and the still
// rounded, while the window's 0 takes the plain rectangle path in paintEvent and leaves the still
// unclipped.
LookMetrics metricsOf(MediaPreview::Look look)
{
    if (look == MediaPreview::Look::tile)
        return {.margin = 0, .cornerRadius = Radius::small, .symbolSize = 28, .messageWidth = 0};
    return {.margin = PixelSpacing::small, .cornerRadius = 0, .symbolSize = 48, .messageWidth = 360};
}

QRect centred(const QSize& size, const QRect& within)
{
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, within);
}

} // namespace

// A still drawn with high-quality interpolation: fitted with its shape kept,
// or stretched over the view when the view has the picture's own size;
// within rounded corners when it has them.
class MediaPreview::StillView : public QWidget {
public:
    StillView(bool fitted, double cornerRadius, QWidget* parent)
        : QWidget(parent), m_fitted(fitted), m_cornerRadius(cornerRadius)
    {
        // Clicks fall through to what lies beneath, so a double click on the picture still reaches
        // the preview.
        makePictureOnly(this);
    }

    void setImage(const QImage& image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // With no image nothing is painted, and the preview's black ground stays visible under the
        // spinner.
        if (m_image.isNull())
            return;
        QPainter painter(this);
        if (m_cornerRadius > 0) {
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
            // The clip follows the view's corners, not the picture's: a still with bands beside it
            // keeps its own square corners where they lie clear of the rounding.
            painter.setClipPath(rounded);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target = m_fitted ? PlayerLayerView::aspectFitRect(m_image.size(), rect()) : QRectF(rect());
        painter.drawImage(target, m_image);
    }

private:
    bool m_fitted;
    double m_cornerRadius;
    QImage m_image;
};

// A message in a rounded box that lets the picture show dimly through it.
class MediaPreview::MessageBox : public QLabel {
public:
    explicit MessageBox(QWidget* parent) : QLabel(parent)
    {
        makePictureOnly(this);
        // Plain text keeps a message that contains markup characters, such as a file name, from
        // being read as rich text.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setFont(Typography::label());
        setMargin(PixelSpacing::small);
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Palette::textPrimary());
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // This painter must end before QLabel paints the text, because a widget can have only
            // one active painter at a time; hence the inner block.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(Palette::panelElevated(), 0.85));
            painter.drawRoundedRect(QRectF(rect()), Radius::small, Radius::small);
        }
        QLabel::paintEvent(event);
    }
};

MediaPreview::MediaPreview(MediaPreviewPlayer& player, Look look, const QString& name, QWidget* parent)
    : QWidget(parent), m_look(look), m_stillFit(new StillView(true, metricsOf(look).cornerRadius, this)),
      m_videoFit(new PlayerLayerView(&player, this)),
      m_symbol(new SymbolLabel(QStringLiteral("doc"), metricsOf(look).symbolSize, this)), m_subtitle(new QLabel(this)),
      m_spinner(new ActivitySpinner(this)), m_message(new MessageBox(this))
{
    setObjectName(name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_spinner->setObjectName(name + QStringLiteral("Spinner"));
    m_message->setObjectName(name + QStringLiteral("Message"));
    m_videoFit->setObjectName(name + QStringLiteral("Player"));
    makePictureOnly(m_videoFit);
    m_symbol->setObjectName(name + QStringLiteral("Symbol"));
    makePictureOnly(m_symbol);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(Typography::label());
    QPalette secondary = m_subtitle->palette();
    secondary.setColor(QPalette::WindowText, Palette::textSecondary());
    m_subtitle->setPalette(secondary);
    makePictureOnly(m_subtitle);

    // The scroll area is created after the spinner and the message and so stacks above them, which
    // is why relayout raises both.
    if (look == Look::window) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("actualSizeScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        // The scroll area must not resize its content to fit the viewport: relayout gives the
        // content the media's own size, and the scroll bars follow from that.
        m_scroll->setWidgetResizable(false);
        m_scroll->setAlignment(Qt::AlignCenter);
        QPalette black = m_scroll->palette();
        black.setColor(QPalette::Window, Qt::black);
        black.setColor(QPalette::Base, Qt::black);
        m_scroll->setPalette(black);
        m_scroll->viewport()->setPalette(black);
        // Created without a parent because setWidget below hands it to the scroll area, which then
        // owns and deletes it.
        m_actual = new QWidget;
        m_actual->setObjectName(QStringLiteral("actualSizeMedia"));
        m_stillActual = new StillView(false, 0, m_actual);
        m_videoActual = new PlayerLayerView(&player, m_actual);
        m_scroll->setWidget(m_actual);
    }
    // Hidden explicitly, as a child left alone would appear, empty, together with the preview.
    m_message->hide();
    // Comes last because it runs the first relayout, which uses the children made above; it also
    // sets the symbol's first image and colour.
    setContent(Content::document);
}

// Defined here because turning the pointer into a QWidget pointer needs the full type, which the
// header only declares.
QWidget* MediaPreview::spinner() const
{
    return m_spinner;
}

QLabel* MediaPreview::messageLabel() const
{
    return m_message;
}

void MediaPreview::setContent(Content content)
{
    m_content = content;
    const bool sound = content == Content::audio;
    m_symbol->setSystemImage(sound ? QStringLiteral("waveform") : QStringLiteral("doc"));
    m_symbol->setColor(sound ? Palette::accent() : Palette::textTertiary());
    relayout();
    update();
}

void MediaPreview::setStill(const QImage& image)
{
    m_still = image;
    m_stillFit->setImage(image);
    // Only a window has the second still view.
    if (m_stillActual)
        m_stillActual->setImage(image);
    relayout();
}

void MediaPreview::setMessage(const std::optional<QString>& message)
{
    // No value hides the box, whereas an empty string still shows it, without text.
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    relayout();
}

void MediaPreview::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    relayout();
}

void MediaPreview::setPixelSize(const QSizeF& pixelSize)
{
    m_pixelSize = pixelSize;
    relayout();
}

void MediaPreview::setActualSize(bool actualSize)
{
    // A tile drops the request, so showsActualSize stays false there and relayout never looks for
    // a scroll area that does not exist.
    m_actualSize = actualSize && m_scroll != nullptr;
    relayout();
}

QRect MediaPreview::pictureRect() const
{
    const int margin = metricsOf(m_look).margin;
    return rect().adjusted(margin, margin, -margin, -margin);
}

// Recomputes visibility and geometry from the stored state alone, so setters may be called in any
// order. Hidden children are placed too and are already right when they next appear.
void MediaPreview::relayout()
{
    const QRect area = pictureRect();
    const bool still = m_content == Content::still;
    const bool video = m_content == Content::video;
    const bool sound = m_content == Content::audio;
    // The wish for actual size outlives a change of content: sound or a document ignores it, and a
    // later still or video is scrolled again.
    const bool scrolled = m_actualSize && (still || video);

    m_stillFit->setVisible(still && !scrolled);
    m_stillFit->setGeometry(area);
    m_videoFit->setVisible(video && !scrolled);
    m_videoFit->setGeometry(area);
    if (m_scroll) {
        m_scroll->setVisible(scrolled);
        m_scroll->setGeometry(area);
        // Rounded to whole points and kept at 1 or more, so 1919.6 by 0.3 becomes 1920 by 1.
        const QSize actual(std::max(1, int(std::lround(m_pixelSize.width()))),
                           std::max(1, int(std::lround(m_pixelSize.height()))));
        m_actual->resize(actual);
        m_stillActual->setVisible(still);
        m_stillActual->setGeometry(QRect(QPoint(0, 0), actual));
        m_videoActual->setVisible(video);
        m_videoActual->setGeometry(QRect(QPoint(0, 0), actual));
    }

    // The symbol, and under it the media facts, as one group in the middle.
    const bool subtitled = sound && !m_subtitle->text().isEmpty();
    m_symbol->setVisible(sound || m_content == Content::document);
    m_subtitle->setVisible(subtitled);
    const QSize symbol = m_symbol->sizeHint();
    // Facts wider or taller than the area are cut to it instead of spilling over its edges.
    const QSize subtitle = subtitled ? m_subtitle->sizeHint().boundedTo(area.size()) : QSize(0, 0);
    const int gap = subtitled ? PixelSpacing::medium : 0;
    // The group is as wide as its wider member. A 48 by 48 symbol over 200 by 16 facts makes it
    // 200 wide and 64 plus the gap high, and the symbol then starts 76 in from the group's left.
    const QRect group =
        centred(QSize(std::max(symbol.width(), subtitle.width()), symbol.height() + gap + subtitle.height()), area);
    m_symbol->setGeometry(centred(symbol, QRect(group.topLeft(), QSize(group.width(), symbol.height()))));
    // QRect's bottom is the last row inside it, hence the 1: a group from 100 to 171 puts facts 16
    // high at 171 + 1 - 16 = 156, ending on row 171.
    if (subtitled)
        m_subtitle->setGeometry(centred(
            subtitle, QRect(group.left(), group.bottom() + 1 - subtitle.height(), group.width(), subtitle.height())));

    m_spinner->setVisible(m_content == Content::pending || (still && m_still.isNull()));
    m_spinner->move(centred(m_spinner->size(), area).topLeft());
    // Over a window's scrolling view too.
    m_spinner->raise();

    // Asks isHidden, not isVisible, since the latter is also false while the preview itself is not
    // on screen, and the box must be placed before then.
    if (!m_message->isHidden()) {
        const int pad = PixelSpacing::small;
        const int widest = metricsOf(m_look).messageWidth;
        const int room = std::max(0, area.width() - 2 * pad);
        // A window's box takes its full 360 even for a short message, or the room when that is
        // less: with room for 300 it is 300. A tile's box takes its message's natural width,
        // limited the same way.
        const int width = std::min(room, widest > 0 ? widest : m_message->sizeHint().width());
        // Wrapping at the chosen width may need more lines than the natural size has, so the
        // taller of the two counts, up to the area's height less the padding.
        const int wanted = std::max(m_message->heightForWidth(width), m_message->sizeHint().height());
        const int height = std::min(wanted, std::max(0, area.height() - 2 * pad));
        // Raised after the spinner, so the message lies on top when both show.
        m_message->setGeometry(centred(QSize(width, height), area));
        m_message->raise();
    }
}

void MediaPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double radius = metricsOf(m_look).cornerRadius;
    if (radius <= 0) {
        // The margin of a window is left unpainted here.
        painter.fillRect(pictureRect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(pictureRect()), radius, radius);
    painter.fillPath(rounded, Qt::black);
}

void MediaPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MediaPreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A tile leaves the click to what holds it.
    if (m_look != Look::window || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Only the signal is sent; the size shown changes when a listener calls setActualSize.
    Q_EMIT doubleClicked();
}

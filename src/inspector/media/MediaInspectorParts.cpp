/*
 * Builds the pieces that media inspectors are assembled from and decodes the still pictures they
 * preview. The widget functions return new widgets with names, fonts and colours set, and the
 * caller fills in the values and places what is not already in a section. The decode turns a path
 * and a screen ratio into a pixel bound, then picks the vector or the bitmap reader on a
 * background thread and returns a future.
 */
#include "inspector/media/MediaInspectorParts.h"

#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"
#include "platform/image/ImageThumbnailReader.h"
#include "platform/thread/BackgroundWork.h"
#include "render/VectorImageRasterizer.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/PushButtonLook.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"
#include "ui/views/MediaPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mediaparts {

namespace {

// Within a bound of 800 × 600, a 400 × 200 drawing is fitted to 800 × 400 and drawn with a longer
// side of 800. One of 4000 × 2000 is fitted to the same size, comes back at its own larger size
// and is then scaled down.
QImage previewDrawnToFit(const QString& path, const QSize& bound)
{
    // Drawn at the size shown where the file allows it (the rasteriser never
    // draws below the file's own size), then reduced if still too large.
    const std::optional<QSizeF> natural = VectorImageRasterizer::intrinsicSize(path);
    // A file without a usable size gives a null picture; an empty size has no proportions to fit.
    if (!natural || natural->isEmpty())
        return {};
    const QSizeF fitted = natural->scaled(QSizeF(bound), Qt::KeepAspectRatio);
    QImage drawn = VectorImageRasterizer::rasterise(path, std::max(fitted.width(), fitted.height()));
    if (!drawn.isNull() && (drawn.width() > bound.width() || drawn.height() > bound.height()))
        drawn = drawn.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return drawn;
}

} // namespace

// The prefix names the parts: "asset" gives "assetHeader" and "assetHeaderName", while the
// subtitle's name is passed whole. The widget has no parent yet, so the caller must put it in a
// layout. More lines can be added under the subtitle through the returned layout.
Header makeHeader(const QString& prefix, const QString& subtitleName)
{
    Header header;
    header.widget = new QWidget;
    header.widget->setObjectName(prefix + QStringLiteral("Header"));
    // A plain widget does not paint its palette's window colour unless this is on, so the
    // background set below would not show.
    header.widget->setAutoFillBackground(true);
    QPalette palette = header.widget->palette();
    QColor background = QMTheme::Palette::panelHeader();
    background.setAlphaF(0.5);
    palette.setColor(QPalette::Window, background);
    header.widget->setPalette(palette);
    header.lines = new QVBoxLayout(header.widget);
    const int medium = QMTheme::PixelSpacing::medium;
    header.lines->setContentsMargins(medium, medium, medium, medium);
    header.lines->setSpacing(QMTheme::PixelSpacing::tight);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(QMTheme::PixelSpacing::small);
    header.symbol = new SymbolLabel(QStringLiteral("doc"), QMTheme::Metrics::Symbol::large);
    header.symbol->setColor(QMTheme::Palette::accent());
    titleLine->addWidget(header.symbol);
    header.name = new ElidedLabel(Qt::ElideMiddle);
    // The header's width decides how much of the name shows.
    header.name->setReadableWidth(0);
    header.name->setObjectName(prefix + QStringLiteral("HeaderName"));
    header.name->setFont(QMTheme::Typography::sectionHeading());
    titleLine->addWidget(header.name, 1);
    header.lines->addLayout(titleLine);
    header.subtitle = plainLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::textTertiary());
    header.subtitle->setObjectName(subtitleName);
    header.lines->addWidget(header.subtitle);
    return header;
}

MediaPreview* previewBox(MediaPreviewPlayer& player)
{
    auto* box = new MediaPreview(player, MediaPreview::Look::tile, QStringLiteral("previewBox"));
    box->setFixedHeight(previewHeight);
    return box;
}

QFuture<QImage> decodePreviewStill(const QString& path, qreal devicePixelRatio)
{
    // A ratio that is NaN, infinite, zero or negative counts as 1, which keeps the bound a valid
    // size.
    const qreal ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Rounded up so the picture is not a pixel short on fractional ratios: a side of 101 at 1.25
    // comes to 126.25 and is bounded at 127.
    const QSize bound(int(std::ceil(largestPreviewStill.width() * ratio)),
                      int(std::ceil(largestPreviewStill.height() * ratio)));
    // Off the interface thread, and never preempting it.
    return BackgroundWork::run([path, bound] {
        return VectorImageRasterizer::isVector(path) ? previewDrawnToFit(path, bound)
                                                     : imaging::readImageFitting(path, bound);
    });
}

// The value starts empty; the caller keeps the returned label and fills it on each refresh.
ElidedLabel* addDetail(InspectorSection* section, const QString& title, const char* name)
{
    auto* value = new ElidedLabel(Qt::ElideMiddle);
    // The row decides how much of the value shows.
    value->setReadableWidth(0);
    value->setObjectName(QString::fromLatin1(name));
    value->setFont(QMTheme::Typography::value());
    // Lets the user select a value such as a path and copy it.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    value->setPalette(palette);
    section->addRow(new InspectorRow(title, value));
    return value;
}

QPushButton* actionButton(const QString& title, const char* name)
{
    auto* button = new QPushButton(title);
    button->setObjectName(QString::fromLatin1(name));
    PushButtonLook::apply(button);
    // The button may be no wider than its label needs, so it does not stretch across the column.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

QString kindSymbol(const std::optional<MediaKind>& kind)
{
    return kind ? symbolName(*kind) : QStringLiteral("doc");
}

// Cuts toward zero, so 1919.9 reads "1919".
QString sideText(double side)
{
    // A double holds 2^63 exactly, but it is one more than the largest qint64, hence ">=" in the
    // test. Converting such a value, an infinity or NaN to an integer is undefined, so these are
    // turned away first.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(side) || std::abs(side) >= limit)
        return QStringLiteral("—");
    return QString::number(qint64(side));
}

} // namespace mediaparts

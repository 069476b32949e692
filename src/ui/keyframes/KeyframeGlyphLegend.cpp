/*
 * Lays out a heading and a grid of glyph and name pairs, one for each interpolation mode. The
 * constructor places the cells that `entry` builds, and each cell draws its glyph with the same
 * marker widget used elsewhere, so the legend follows any change to the shapes. Parents own all
 * the widgets, so nothing needs deleting by hand.
 */
#include "ui/keyframes/KeyframeGlyphLegend.h"

#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/theme/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr double glyphSize = 7;
constexpr double nameSize = 9;

QWidget* entry(InterpolationMode mode, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("legend.") + rawValue(mode));
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(QMTheme::Spacing::tight));
    // Selection and fill keep their defaults, so the glyph appears unselected and filled in the
    // theme's keyframe colour.
    auto* marker = new KeyframeMarker(
        KeyframeMarker::Look{.mode = mode, .color = QMTheme::Palette::keyframe(), .size = glyphSize}, cell);
    // Pins the glyph to its own size, 7 by 7 here, so that the name takes all the spare width and
    // is elided when that runs short.
    marker->setFixedSize(marker->sizeHint());
    row->addWidget(marker);
    auto* name =
        new ElidedLabel(QMTheme::systemFont(nameSize), QMTheme::Palette::textTertiary(), Qt::ElideRight, cell);
    name->setFullText(displayName(mode));
    row->addWidget(name, 1);
    return cell;
}

} // namespace

KeyframeGlyphLegend::KeyframeGlyphLegend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("keyframeGlyphLegend"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(int(QMTheme::Spacing::small), int(QMTheme::Spacing::tight), int(QMTheme::Spacing::small),
                             int(QMTheme::Spacing::tight));
    grid->setHorizontalSpacing(int(QMTheme::Spacing::small));
    grid->setVerticalSpacing(3);
    QFont headingFont = QMTheme::Typography::panelTitle();
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    QLabel* heading =
        sheetwidgets::styledLabel(tr("KEYFRAME SHAPES"), headingFont, QMTheme::Palette::textTertiary(), this);
    heading->setTextFormat(Qt::PlainText);
    grid->addWidget(heading, 0, 0, 1, columns);
    const std::vector<InterpolationMode> modes = allCases<InterpolationMode>();
    // Row 0 belongs to the heading, hence the 1. With two columns, mode 3 lands in row 1 + 3 / 2 =
    // 2, column 3 % 2 = 1.
    for (size_t i = 0; i < modes.size(); ++i)
        grid->addWidget(entry(modes[i], this), 1 + int(i) / columns, int(i) % columns);
    // Equal stretch keeps the columns the same width even when their names differ in length.
    for (int column = 0; column < columns; ++column)
        grid->setColumnStretch(column, 1);
    applyStatusTip(this, tr("A keyframe's shape shows how the value leaves it"));
}

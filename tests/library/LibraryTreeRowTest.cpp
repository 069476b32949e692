/*
 * Checks the library tree's row as a plain value, without a widget: a row is filled in, then asked
 * for its height, layout, colours and the part under a point. Where only the painting can tell,
 * the row is drawn into a transparent image and its pixels are searched. The layout gives the
 * search its bounds, so a colour found in one part of the row isn't mistaken for another part's.
 */
#include "library/tree/LibraryTreeRow.h"
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using namespace QMTheme;

QImage paintedRow(const LibraryTreeRow& row, double width = 320)
{
    // The height is rounded up so that a fractional row height doesn't lose its last line of
    // pixels.
    QImage image(int(width), int(std::ceil(row.height())), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent, an alpha of 0 later means that the row painted nothing there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    row.paint(painter, QRectF(0, 0, width, row.height()));
    // Painting is finished before the image is handed back, since a painter must not stay active
    // on a device that is going away.
    painter.end();
    return image;
}

// The leftmost column, from `from`, that holds a pixel close to `colour`.
int firstColumnOf(const QImage& image, const QColor& colour, int from = 0, int to = -1)
{
    // The end is exclusive, and a negative `to` means the image's full width.
    const int end = to < 0 ? image.width() : to;
    for (int x = from; x < end; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Faint edge pixels are skipped by the alpha test, and each channel may be off by up
            // to 23, so a wanted red of 100 accepts 77 to 123. One matching pixel is enough for
            // the column.
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) < 24 && std::abs(c.green() - colour.green()) < 24
                && std::abs(c.blue() - colour.blue()) < 24)
                return x;
        }
    }
    // No column matched; callers compare with -1 to show that a colour is absent.
    return -1;
}

TEST(LibraryTreeRowTest, HeightsAndColumnsFollowDepthThumbnailAndSubtitle)
{
    struct Case {
        qint64 depth;
        bool thumbnail;
        double height;
        double titleX;
    };
    // Each level indents by 14, so the title moves from 36 to 50 at depth 1 and to 78 at depth 3.
    // A thumbnail moves it 20 further (78 becomes 98) and adds 2 to the height. Root rows are 4
    // taller than nested ones.
    const Case cases[] = {
        {0, false, 32, 36}, {1, false, 28, 50}, {3, false, 28, 78}, {0, true, 34, 56}, {3, true, 30, 98},
    };
    for (const Case& c : cases) {
        LibraryTreeRow row{.title = QStringLiteral("Clip"), .systemImage = QStringLiteral("film"), .depth = c.depth};
        if (c.thumbnail)
            row.thumbnail = QImage(40, 30, QImage::Format_RGB32);
        EXPECT_DOUBLE_EQ(row.height(), c.height) << c.depth << c.thumbnail;
        const LibraryTreeRow::Geometry g = row.layout(300);
        EXPECT_DOUBLE_EQ(g.title.left(), c.titleX) << c.depth << c.thumbnail;
    }

    LibraryTreeRow expandable{
        .title = QStringLiteral("A"), .systemImage = QStringLiteral("folder"), .depth = 3, .isExpandable = true};
    LibraryTreeRow leaf{.title = QStringLiteral("B"), .systemImage = QStringLiteral("film"), .depth = 3};
    // Three levels of 14 put the chevron at 42.
    EXPECT_DOUBLE_EQ(expandable.layout(300).chevron.left(), 42);
    EXPECT_TRUE(leaf.layout(300).chevron.isEmpty()) << "no chevron without children";
    EXPECT_EQ(expandable.layout(300).icon, leaf.layout(300).icon) << "icons line up with and without a chevron";

    LibraryTreeRow withSubtitle = leaf;
    withSubtitle.subtitle = QStringLiteral("1920 x 1080");
    EXPECT_GT(withSubtitle.height(), leaf.height());
    withSubtitle.subtitle = QString();
    EXPECT_DOUBLE_EQ(withSubtitle.height(), leaf.height()) << "an empty subtitle draws no second line";
}

TEST(LibraryTreeRowTest, TheTrailingEndHoldsTheBadgeAndAccessoryAndTheTitleElides)
{
    // Two hundred wide letters can't fit in 300, so the title presses against the trailing parts
    // and the gap is tested at its smallest.
    LibraryTreeRow row{.title = QString(200, QLatin1Char('W')),
                       .systemImage = QStringLiteral("film"),
                       .depth = 0,
                       .badge = QString()};
    row.accessory = LibraryTreeRow::Accessory{QStringLiteral("plus"), QStringLiteral("Add"), {}};
    const LibraryTreeRow::Geometry g = row.layout(300);
    // Counted from the right edge: 300 - 6 = 294 ends the accessory, 294 - 18 = 276 starts it, the
    // badge spans 262 to 272, and the title must end by 258. QRectF::right() is left + width,
    // without QRect's 1 off.
    EXPECT_DOUBLE_EQ(g.accessory.right(), 294);
    EXPECT_DOUBLE_EQ(g.accessory.width(), 18);
    EXPECT_DOUBLE_EQ(g.badge.right(), g.accessory.left() - 4);
    EXPECT_DOUBLE_EQ(g.badge.width(), 10) << "an empty badge keeps its padding";
    EXPECT_GE(g.badge.left() - g.title.right(), 4) << "the flexible gap never shrinks below 4";

    const QImage image = paintedRow(row, 300);
    // The search covers just the badge's span and must hit its very first column. Rounded corners
    // don't matter, as one filled pixel in the column is enough.
    EXPECT_EQ(firstColumnOf(image, Palette::panelElevated(), int(g.badge.left()), int(g.badge.right())),
              int(g.badge.left()))
        << "the badge's capsule is filled";
}

TEST(LibraryTreeRowTest, ColoursOfIconAndBackground)
{
    struct Case {
        qint64 depth;
        bool selected;
        bool folder;
        bool warning;
        QColor icon;
    };
    // At rest, root rows and folders take a slightly faded accent and other nested rows the
    // secondary text colour. Selection gives the full accent, and a warning wins over selection.
    const Case cases[] = {
        {0, false, false, false, withAlpha(Palette::accent(), 0.9)},
        {2, false, true, false, withAlpha(Palette::accent(), 0.9)},
        {2, false, false, false, Palette::textSecondary()},
        {2, true, false, false, Palette::accent()},
        {2, true, false, true, Palette::warning()},
    };
    for (const Case& c : cases) {
        const LibraryTreeRow row{.title = QStringLiteral("x"),
                                 .systemImage = QStringLiteral("film"),
                                 .depth = c.depth,
                                 .isSelected = c.selected,
                                 .isFolder = c.folder,
                                 .isWarning = c.warning};
        EXPECT_EQ(row.iconColor(), c.icon) << c.depth << c.selected << c.folder << c.warning;
    }

    // A root row at rest shows the panel tint; selected, root and nested rows
    // show the same selection fill.
    const LibraryTreeRow root{.title = QStringLiteral("Media"), .systemImage = QStringLiteral("photo"), .depth = 0};
    const QImage rest = paintedRow(root);
    // The point (200, 2) lies right of the short title and close to the top edge, so it shows the
    // row's background alone.
    EXPECT_GT(rest.pixelColor(200, 2).alpha(), 0);
    const LibraryTreeRow nested{.title = QStringLiteral("Clip"), .systemImage = QStringLiteral("film"), .depth = 2};
    EXPECT_EQ(paintedRow(nested).pixelColor(200, 2).alpha(), 0) << "nested rows rest on nothing";
    LibraryTreeRow selectedRoot = root;
    selectedRoot.isSelected = true;
    LibraryTreeRow selectedNested = nested;
    selectedNested.isSelected = true;
    // Equal colours show that the root's resting tint doesn't mix into the selection fill.
    EXPECT_EQ(paintedRow(selectedRoot).pixelColor(200, 2), paintedRow(selectedNested).pixelColor(200, 2));

    // A warning title is painted in the warning colour.
    LibraryTreeRow missing = nested;
    // Wide capitals give solid strokes for the colour match. The search starts at the title's left
    // edge so that the icon, which a warning colours as well, can't satisfy it.
    missing.title = QStringLiteral("MMMM");
    missing.isWarning = true;
    missing.isSelected = true;
    const LibraryTreeRow::Geometry g = missing.layout(320);
    EXPECT_NE(firstColumnOf(paintedRow(missing), Palette::warning(), int(g.title.left())), -1);
}

TEST(LibraryTreeRowTest, TheChevronColumnTogglesAndNamesItsTip)
{
    int toggles = 0;
    LibraryTreeRow row{.title = QStringLiteral("Folder"),
                       .systemImage = QStringLiteral("folder"),
                       .depth = 1,
                       .isExpandable = true,
                       .onToggle = [&] { ++toggles; }};
    // At depth 1 the indent is 14 wide, so x = 5 is still indent and x = 15 is just inside the
    // chevron's column.
    const LibraryTreeRow::Geometry g = row.layout(300);
    EXPECT_EQ(row.partAt(g, QPointF(15, 1)), LibraryTreeRow::Part::chevron) << "the whole column, top to bottom";
    EXPECT_EQ(row.partAt(g, QPointF(5, 10)), LibraryTreeRow::Part::body) << "the indent belongs to the row";
    EXPECT_EQ(row.partAt(g, QPointF(200, 10)), LibraryTreeRow::Part::body);
    EXPECT_EQ(row.statusTip(LibraryTreeRow::Part::chevron), QStringLiteral("Expand"));
    row.isExpanded = true;
    EXPECT_EQ(row.statusTip(LibraryTreeRow::Part::chevron), QStringLiteral("Collapse"));
    EXPECT_EQ(toggles, 0) << "laying out and asking calls nothing";

    // The copy is still marked as expanded, yet without being expandable it has no chevron, and
    // the same x now belongs to the body.
    LibraryTreeRow leaf = row;
    leaf.isExpandable = false;
    EXPECT_EQ(leaf.partAt(leaf.layout(300), QPointF(15, 10)), LibraryTreeRow::Part::body);
}

TEST(LibraryTreeRowTest, AThumbnailReplacesTheSymbolUntinted)
{
    // One flat colour stays the same when the picture is scaled, so the centre pixel can be
    // compared exactly.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    // Selection and warning would both colour a symbol; with both set, an unchanged picture shows
    // that neither reaches it.
    const LibraryTreeRow row{.title = QStringLiteral("Shot"),
                             .systemImage = QStringLiteral("film"),
                             .depth = 1,
                             .isSelected = true,
                             .isWarning = true,
                             .thumbnail = picture};
    const LibraryTreeRow::Geometry g = row.layout(300);
    const QImage image = paintedRow(row, 300);
    EXPECT_EQ(image.pixelColor(g.icon.center().toPoint()), QColor(10, 200, 30));
    EXPECT_EQ(firstColumnOf(image, Palette::warning(), int(g.icon.left()), int(g.icon.right())), -1)
        << "no warning tint on the picture";
}

} // namespace

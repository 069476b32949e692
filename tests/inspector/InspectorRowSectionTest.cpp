// Inspector rows (title column, status tips, height) and sections (the
// header's toggle, its tip, the content and the divider).

#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"

#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A control with a fixed preferred width and height, and a minimum width.
class FixedControl : public QWidget {
public:
    // Without a third argument the control can shrink to 10 pixels. A minimum equal to the width
    // makes a control that cannot give up any.
    FixedControl(int width, int height, int minimumWidth = 10) : m_size(width, height), m_minimumWidth(minimumWidth) {}
    QSize sizeHint() const override { return m_size; }
    // The minimum height is the preferred height, so a row can squeeze this control in width but
    // not in height.
    QSize minimumSizeHint() const override { return QSize(m_minimumWidth, m_size.height()); }

private:
    QSize m_size;
    int m_minimumWidth;
};

// Joins the lines with a space, so a name wrapped between two words compares equal to its
// unwrapped title.
QString shownTitle(const InspectorRow& row)
{
    return row.shownTitle().join(QLatin1Char(' '));
}

TEST(InspectorRow, StatusTipIsTheTipElseTheTitle)
{
    // With no tip given, the title serves both as the status tip and as the tool tip.
    InspectorRow plain(QStringLiteral("Opacity"), new FixedControl(60, 20));
    EXPECT_EQ(plain.statusTipText(), QStringLiteral("Opacity"));
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Opacity"));

    InspectorRow tipped(QStringLiteral("Opacity"), QStringLiteral("How much of the layer shows"),
                        new FixedControl(60, 20));
    EXPECT_EQ(tipped.statusTipText(), QStringLiteral("How much of the layer shows"));
    EXPECT_EQ(tipped.toolTip(), QStringLiteral("How much of the layer shows"));
}

TEST(InspectorRow, TitleColumnYieldsWidthBeforeTheControl)
{
    struct Case {
        int rowWidth;
        int titleWidth;
        int controlWidth;
    };
    // The control wants 100; the gap between title and control is 8.
    const Case cases[] = {
        {400, 84, 100}, // room to spare: ideal title, free space after the control
        {192, 84, 100}, // exactly enough
        {170, 62, 100}, // the title gives up width first
        {152, 44, 100}, // down to its minimum
        {130, 44, 78},  // only then the control shrinks
    };
    // At 170 the title gets 170 - 8 - 100 = 62. At 130 that sum would give 22, below the title's
    // minimum of 44, so the title stays at 44 and the control gets 130 - 8 - 44 = 78.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowWidth);
        auto* control = new FixedControl(100, 20);
        InspectorRow row(QStringLiteral("Scale"), control);
        row.resize(c.rowWidth, row.sizeHint().height());
        row.show();
        EXPECT_EQ(namedChild<QWidget>(row, "inspectorRowTitle")->x(), 0); // no leading view: the title comes first
        EXPECT_EQ(namedChild<QWidget>(row, "inspectorRowTitle")->width(), c.titleWidth);
        // The control sits right after the gap in wide rows too: at 400 it starts at 84 + 8 = 92
        // and the spare width falls to its right.
        EXPECT_EQ(control->x(), c.titleWidth + 8);
        EXPECT_EQ(control->width(), c.controlWidth);
    }
}

TEST(InspectorRow, NamesStayWholeWhileTheControlsCanGiveUpWidth)
{
    // Rows as in an effect card with the inspector's scroll bar showing: a
    // 38-pixel keyframe column first, then the name, then a slider that
    // wants 160 and can do with 120.
    struct Case {
        int sectionWidth;
        int wrappedLines; // of the long name
    };
    // At 285 the 12-pixel insets leave a row of 261. The keyframe column and its gap take 46 and
    // the next gap 8, which leaves 207 for name and slider. A slider kept at 160 would leave the
    // name 47, while one shrunk towards 120 leaves it up to 87.
    for (const Case& c : {Case{285, 2}, Case{360, 2}, Case{600, 2}}) {
        SCOPED_TRACE(c.sectionWidth);
        InspectorSection section(QStringLiteral("Gaussian Blur"));
        const auto row = [&](const char* title) {
            // The absent tip has to be spelled out as nullopt here, because the leading view comes
            // after it in the argument list.
            auto* line = new InspectorRow(QString::fromUtf8(title), std::nullopt, new FixedControl(160, 20, 120),
                                          new FixedControl(38, 20, 38));
            section.addRow(line);
            return line;
        };
        InspectorRow* shortName = row("Type On");
        InspectorRow* longName = row("Spread Outside Box");
        // The long name wraps, so the height depends on the width and is asked for at the width
        // under test.
        section.resize(c.sectionWidth, section.heightForWidth(c.sectionWidth));
        section.show();
        // Delivers the pending layout requests, so that the lines and widths read below are the
        // final ones.
        QCoreApplication::processEvents();
        EXPECT_EQ(shortName->shownTitle(), QStringList{shortName->title()});
        // Joined again the lines must give the full title, which rules out an ellipsis or a lost
        // word.
        EXPECT_EQ(longName->shownTitle().join(QLatin1Char(' ')), longName->title());
        EXPECT_EQ(longName->shownTitle().size(), c.wrappedLines);
        const QWidget* longTitle = namedChild<QWidget>(*longName, "inspectorRowTitle");
        EXPECT_GE(longName->height(), 2 * longTitle->fontMetrics().lineSpacing() - 1) << "the line holds both lines";
        EXPECT_EQ(namedChild<QWidget>(*shortName, "inspectorRowTitle")->width(),
                  namedChild<QWidget>(*longName, "inspectorRowTitle")->width())
            << "one column for the section";
    }
}

TEST(InspectorRow, LeadingViewComesBeforeTheTitle)
{
    auto* leading = new FixedControl(22, 22);
    auto* control = new FixedControl(60, 20);
    InspectorRow row(QStringLiteral("Position"), std::nullopt, control, leading);
    row.resize(300, row.sizeHint().height());
    row.show();
    EXPECT_EQ(leading->x(), 0);
    EXPECT_EQ(namedChild<QWidget>(row, "inspectorRowTitle")->x(), 22 + 8);
    // The parts end at 22 + 8 + 84 + 8 + 60 = 182, well inside the 300 pixels, so the title has
    // its ideal width of 84.
    EXPECT_EQ(control->x(), 22 + 8 + 84 + 8);
}

TEST(InspectorRow, LongTitleIsCutWithAnEllipsis)
{
    InspectorRow row(QStringLiteral("A title far wider than its column allows"), new FixedControl(60, 20));
    row.resize(300, row.sizeHint().height());
    row.show();
    const QString shown = shownTitle(row);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Without its last character, the ellipsis, what is shown must be the beginning of the title.
    // The joining space keeps this true if the cut name stands on two lines.
    EXPECT_TRUE(row.title().startsWith(shown.chopped(1)));
}

TEST(InspectorRow, OneWordWiderThanItsColumnIsCutWithAnEllipsis)
{
    // A control that cannot give up width leaves the name its least column.
    InspectorRow row(QStringLiteral("Timeline"), new FixedControl(200, 20, 200));
    // The least title column, the gap and the rigid control add up to exactly this width, so no
    // pixel is left to widen the column.
    row.resize(44 + 8 + 200, row.sizeHint().height());
    row.show();
    const auto* title = namedChild<QWidget>(row, "inspectorRowTitle");
    // Checks the premise: with a font small enough for the word to fit in its column there would
    // be nothing to cut.
    ASSERT_LT(title->width(), row.titleTextWidth());
    const QString shown = shownTitle(row);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Measured in the title's own font, the cut word must fit with its ellipsis included.
    EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->width());
}

TEST(InspectorRow, AWrappedTextTakesTheHeightItNeedsAtItsWidth)
{
    // Sections as wide as the inspector at its least and beyond.
    for (const int width : {280, 400}) {
        SCOPED_TRACE(width);
        auto* text = new QLabel(QStringLiteral("Sequence — 4 tracks, clips end to end"));
        text->setWordWrap(true);
        // The policy is changed on a copy taken after setWordWrap(), which has set its
        // height-for-width flag. A policy built from scratch would drop that flag, and the layout
        // would no longer ask the label for its height at a width.
        QSizePolicy policy = text->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        text->setSizePolicy(policy);
        InspectorSection section(QStringLiteral("Sequence"));
        auto* row = new InspectorRow(QStringLiteral("Timeline"), text);
        section.addRow(row);
        section.resize(width, section.heightForWidth(width));
        section.show();
        QCoreApplication::processEvents();
        // The expected height comes from the width the label was really given, so the test holds
        // for any font and number of lines.
        const int needed = text->heightForWidth(text->width());
        EXPECT_EQ(text->height(), needed);
        // A text that needs 16 pixels still gets a row of 24, and one that needs 32 gets a row of
        // 32. The label itself keeps to what it needs in both cases.
        EXPECT_EQ(row->height(), std::max(needed, 24));
    }
}

TEST(InspectorRow, AtLeastOnePropertyRowHighAndGrowsWithTheControl)
{
    InspectorRow low(QStringLiteral("Blend"), new FixedControl(60, 12));
    EXPECT_EQ(low.sizeHint().height(), 24);
    auto* tall = new FixedControl(60, 70);
    InspectorRow high(QStringLiteral("Text"), tall);
    EXPECT_EQ(high.sizeHint().height(), 70);
    high.resize(300, high.sizeHint().height());
    high.show();
    // The control starts after the title's 84 pixels and the gap of 8, keeps its preferred 60
    // although the row is 300 wide, and fills the row's whole height.
    EXPECT_EQ(tall->geometry(), QRect(92, 0, 60, 70));
}

TEST(InspectorRow, AnUnchangedRowIsNotMeasuredAgainAtTheSameWidth)
{
    // A control that counts how often it is measured, and grows on demand.
    class CountedControl : public QWidget {
    public:
        // The counter is mutable because sizeHint() is const and still has to count its calls.
        QSize sizeHint() const override
        {
            ++measures;
            return QSize(60, height);
        }
        void grow(int to)
        {
            height = to;
            // Tells the layout that the size hint has changed. Without it a height remembered for
            // the same width could be handed out again.
            updateGeometry();
        }
        mutable int measures = 0;
        // This hides QWidget::height() within the class, so sizeHint() reports the wanted height
        // and not the current one.
        int height = 12;
    };
    auto* control = new CountedControl;
    InspectorRow row(QStringLiteral("A name long enough to wrap in a narrow row"), control);
    const int narrow = row.layout()->heightForWidth(120);
    // The first call has to measure the control, so the count is taken after it. The two repeats
    // below must leave it as it is.
    const int measured = control->measures;
    EXPECT_EQ(row.layout()->heightForWidth(120), narrow);
    EXPECT_EQ(row.layout()->heightForWidth(120), narrow);
    EXPECT_EQ(control->measures, measured);

    // A new width, or a change in the row, is measured afresh.
    EXPECT_LE(row.layout()->heightForWidth(600), narrow);
    EXPECT_GT(control->measures, measured);
    control->grow(90);
    // The width is still 600, so it is the control's change that forces the new measurement. At 90
    // pixels the control is the tallest part and sets the row's height.
    EXPECT_EQ(row.layout()->heightForWidth(600), 90);
}

// Builds a shown section with a single row. `row` points into the section made last, so use it
// only while that section lives.
class InspectorSectionTest : public testing::Test {
protected:
    std::unique_ptr<InspectorSection> make(bool initiallyExpanded, std::optional<QString> systemImage = std::nullopt)
    {
        auto section = std::make_unique<InspectorSection>(QStringLiteral("Transform"), systemImage, initiallyExpanded);
        row = new InspectorRow(QStringLiteral("Scale"), new FixedControl(80, 20));
        section->addRow(row);
        // The row has to be in the section by now, since the height is taken from the size hint
        // and an expanded section counts its content in it.
        section->resize(280, section->sizeHint().height());
        section->show();
        return section;
    }
    // Lets the expand or collapse animation finish.
    static void settle() { runEventLoop(InspectorSection::toggleDurationMs * 1ms + 150ms); }

    InspectorRow* row = nullptr;
};

TEST_F(InspectorSectionTest, CollapsedSectionExpandsOnAClickAnywhereOnItsHeader)
{
    auto section = make(false);
    EXPECT_FALSE(section->isExpanded());
    EXPECT_FALSE(namedChild<QWidget>(*section, "inspectorSectionContent")->isVisible());
    EXPECT_EQ(namedChild<QWidget>(*section, "inspectorSectionHeader")->toolTip(), QStringLiteral("Expand Transform"));
    // The header and its divider are all there is.
    EXPECT_EQ(section->sizeHint().height(),
              namedChild<QWidget>(*section, "inspectorSectionHeader")->sizeHint().height());

    // The empty stretch right of the title is part of the button.
    QWidget* header = namedChild<QWidget>(*section, "inspectorSectionHeader");
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() - 4, header->height() / 2));
    // The toggle is animated. Waiting out its duration and a margin of 150 ms lets the checks see
    // the end state and not a moment on the way.
    settle();
    EXPECT_TRUE(section->isExpanded());
    EXPECT_TRUE(namedChild<QWidget>(*section, "inspectorSectionContent")->isVisible());
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(namedChild<QWidget>(*section, "inspectorSectionHeader")->toolTip(),
              QStringLiteral("Collapse Transform"));

    // Six pixels from the left is inside the 12-pixel inset, before the chevron, so both outer
    // ends of the header are shown to toggle.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(6, header->height() / 2));
    settle();
    EXPECT_FALSE(section->isExpanded());
    EXPECT_FALSE(namedChild<QWidget>(*section, "inspectorSectionContent")->isVisible());
}

TEST_F(InspectorSectionTest, ExpandedContentIsInsetBelowTheHeader)
{
    auto section = make(true);
    EXPECT_TRUE(namedChild<QWidget>(*section, "inspectorSectionContent")->isVisible());
    EXPECT_EQ(namedChild<QWidget>(*section, "inspectorSectionHeader")->toolTip(),
              QStringLiteral("Collapse Transform"));
    const QWidget* content = namedChild<QWidget>(*section, "inspectorSectionContent");
    EXPECT_EQ(content->y(), namedChild<QWidget>(*section, "inspectorSectionHeader")->height()); // no inset at the top
    EXPECT_EQ(row->x(), 12);
    // An inset of 12 on both sides: a content 280 wide holds a row of 256. The height below grows
    // by 12 just once, for the inset under the row.
    EXPECT_EQ(row->width(), content->width() - 24);
    EXPECT_EQ(content->height(), row->height() + 12);
    // Header: 8 above and below a 12-pixel heading.
    EXPECT_GE(namedChild<QWidget>(*section, "inspectorSectionHeader")->height(), 8 + 12 + 8);
}

TEST_F(InspectorSectionTest, DividerClosesTheBlockInEitherState)
{
    for (const bool expanded : {true, false}) {
        SCOPED_TRACE(expanded);
        auto section = make(expanded);
        const QImage picture = section->grab().toImage();
        const QColor bottom = picture.pixelColor(picture.width() / 2, picture.height() - 1);
        // The picture is in device pixels. At a pixel ratio of 2 a divider one pixel thick fills
        // the last two lines, and the third from the bottom is the first one above it.
        const QColor above = picture.pixelColor(picture.width() / 2, picture.height() - 3);
        EXPECT_GT(bottom.alpha(), 0);
        EXPECT_NE(bottom, above);
        saveSnapshot(*section, expanded ? QStringLiteral("inspector-section-expanded")
                                        : QStringLiteral("inspector-section-collapsed"));
    }
}

TEST_F(InspectorSectionTest, TitleFollowsTheChevronWithoutASymbol)
{
    auto section = make(true);
    QWidget* header = namedChild<QWidget>(*section, "inspectorSectionHeader");
    // The header's own ink, without any background behind it.
    QImage picture(header->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    header->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    // A column counts as inked when one of its pixels has an alpha above 60 of 255, so the faint
    // fringes of antialiasing do not shift the edges measured below.
    const auto inkColumns = [&] {
        std::vector<bool> columns(size_t(picture.width()), false);
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qAlpha(picture.pixel(x, y)) > 60)
                    columns[size_t(x)] = true;
        return columns;
    }();
    const auto firstInk = [&](int from) {
        for (int x = from; x < int(inkColumns.size()); ++x)
            if (inkColumns[size_t(x)])
                return x;
        return -1;
    };
    const auto firstBlank = [&](int from) {
        for (int x = from; x < int(inkColumns.size()); ++x)
            if (!inkColumns[size_t(x)])
                return x;
        return -1;
    };
    // Chevron in the 8-pixel box after the 12-pixel inset, then a gap of
    // 8, then the title.
    const int chevronStart = firstInk(0);
    EXPECT_GE(chevronStart, 12);
    EXPECT_LE(chevronStart, 14);
    const int chevronEnd = firstBlank(chevronStart);
    EXPECT_LE(chevronEnd, 12 + 8 + 1);
    // The search starts at the blank column after the chevron, so the chevron's own ink is not
    // taken for the title.
    const int titleStart = firstInk(chevronEnd);
    EXPECT_GE(titleStart, 12 + 8 + 8);
    // The title's box starts at 12 + 8 + 8 = 28. The two pixels of slack allow for the blank space
    // a font leaves before its first letter.
    EXPECT_LE(titleStart, 12 + 8 + 8 + 2);
}

} // namespace

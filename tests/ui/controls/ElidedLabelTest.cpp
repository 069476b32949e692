// The one eliding label of the kit: where each elision mode cuts, the whole
// text as the tooltip of a cut text, wrapping onto a few lines, and size
// hints that show the whole text where the layout grants them.

#include "ui/controls/ElidedLabel.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

const QString longText = QStringLiteral("/home/someone/Videos/holiday/the beach at dusk, second take.mov");

} // namespace

TEST(ElidedLabelTest, EachModeCutsWhereItSaysAndTellsTheWholeText)
{
    struct Case {
        Qt::TextElideMode mode;
        bool keepsStart;
        bool keepsEnd;
    };
    for (const Case c :
         {Case{Qt::ElideRight, true, false}, Case{Qt::ElideMiddle, true, true}, Case{Qt::ElideLeft, false, true}}) {
        ElidedLabel label(c.mode);
        label.show();
        label.setFullText(longText);
        label.resize(120, label.sizeHint().height());
        const QString shown = label.displayedText();
        EXPECT_TRUE(label.isElided()) << c.mode;
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << c.mode;
        EXPECT_EQ(shown.startsWith(longText.left(3)), c.keepsStart) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(longText.right(3)), c.keepsEnd) << shown.toStdString();
        EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), 120) << c.mode;
        EXPECT_EQ(label.toolTip(), longText) << c.mode;
        EXPECT_EQ(label.fullText(), longText);

        // At the width it asks for, the whole text shows and needs no tip.
        label.resize(label.sizeHint());
        EXPECT_EQ(label.displayedText(), longText) << c.mode;
        EXPECT_FALSE(label.isElided()) << c.mode;
        EXPECT_TRUE(label.toolTip().isEmpty()) << c.mode;
    }
}

TEST(ElidedLabelTest, AHoverTextIsTheTipWhetherOrNotTheTextIsCut)
{
    ElidedLabel label(Qt::ElideMiddle);
    label.show();
    label.setFullText(QStringLiteral("clip.mov"));
    label.setHoverText(longText);
    label.resize(label.sizeHint());
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.toolTip(), longText);
    label.setHoverText(QString());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(ElidedLabelTest, UntilALayoutSizesItTheWholeTextStands)
{
    ElidedLabel label;
    label.setFullText(longText);
    EXPECT_EQ(label.displayedText(), longText);
    EXPECT_FALSE(label.isElided());
    // The first size it is given shortens it.
    label.resize(60, label.sizeHint().height());
    EXPECT_TRUE(label.isElided());
}

TEST(ElidedLabelTest, WrapsOntoItsLinesAndCutsTheLastAtItsEnd)
{
    const QString message = QStringLiteral(
        "The disk is full. Free some space on the destination's drive, or choose "
        "another folder, and export again.");
    ElidedLabel label(Qt::ElideMiddle);
    label.show();
    label.setMaximumLines(2);
    label.setFullText(message);
    ASSERT_TRUE(label.hasHeightForWidth());
    const int line = QFontMetrics(label.font()).lineSpacing();
    EXPECT_EQ(label.heightForWidth(160), 2 * line);
    label.resize(160, label.heightForWidth(160));
    const QStringList lines = label.displayedText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(message.startsWith(lines[0]));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_TRUE(label.isElided());
    EXPECT_EQ(label.toolTip(), message);

    // Wrapped but whole: nothing was left out.
    label.setFullText(QStringLiteral("Could not write the movie."));
    EXPECT_EQ(label.heightForWidth(label.sizeHint().width()), line);
    label.resize(label.sizeHint().width(), line);
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty());

    // Kept room for all its lines, a short text leaves the second empty, so
    // that labels side by side keep one height.
    label.setMaximumLines(2, ElidedLabel::LineRoom::always);
    EXPECT_FALSE(label.hasHeightForWidth());
    EXPECT_EQ(label.sizeHint().height(), 2 * line);
    EXPECT_EQ(label.minimumSizeHint().height(), 2 * line);
}

TEST(ElidedLabelTest, MakesDoWithItsReadableWidth)
{
    ElidedLabel label;
    label.setFullText(longText);
    EXPECT_LT(label.minimumSizeHint().width(), label.sizeHint().width());
    EXPECT_GT(label.minimumSizeHint().width(), 0);
    label.setReadableWidth(0);
    EXPECT_EQ(label.minimumSizeHint().width(), 0);
    label.setReadableWidth(100000);
    EXPECT_EQ(label.minimumSizeHint().width(), label.sizeHint().width()) << "never more than the whole text";
}

/*
 * Checks which text, icon and colour the status bar shows for a tip and a message. The choice is
 * tested first on its own through the static StatusBar::content, then in a live bar fed by an
 * EditorState and a StatusTipController, and last in the pixels of a grabbed bar. The live bar is
 * given pointers to both sources, so each test declares them before it. Only the timed clearing of
 * a message needs the event loop; other changes must show in currentContent() at once.
 */
#include "workspace/StatusBar.h"

#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Keeps null and "" apart, since the table below expects different icons for a missing tip and an
// empty one.
std::optional<QString> optionalText(const char* value)
{
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

TEST(StatusBarTest, TipWinsOverMessageWhichWinsOverTheIdleText)
{
    const QString idle = QStringLiteral("Ready — hover a control for a tip.");
    struct ContentCase {
        const char* tip;
        const char* message;
        const char* icon;
        const char* shown; // nullptr: the idle text
        bool primary;
    };
    // Icon and colour follow which value is present, even an empty one, while the text comes from
    // the first that is not empty. In the second row the tip "" sets the click icon and the
    // primary colour, but the text is the message "Saved".
    const ContentCase cases[] = {
        {"Zoom in", "Saved", "cursorarrow.click.2", "Zoom in", true},
        {"", "Saved", "cursorarrow.click.2", "Saved", true},
        {"", nullptr, "cursorarrow.click.2", nullptr, true},
        {"", "", "cursorarrow.click.2", nullptr, true},
        {nullptr, "Saved", "info.circle", "Saved", false},
        {nullptr, "", "info.circle", nullptr, false},
        {nullptr, nullptr, "lightbulb", nullptr, false},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.tip ? c.tip : "no tip") << " / " << (c.message ? c.message : "none"));
        const StatusBar::Content content = StatusBar::content(optionalText(c.tip), optionalText(c.message));
        EXPECT_EQ(content.iconName, QString::fromLatin1(c.icon));
        EXPECT_EQ(content.text, c.shown ? QString::fromUtf8(c.shown) : idle);
        EXPECT_EQ(content.textColor, c.primary ? QMTheme::Palette::textPrimary() : QMTheme::Palette::textSecondary());
    }
}

TEST(StatusBarTest, FollowsTheTipAndTheMessageAsTheyChange)
{
    EditorState editor;
    StatusTipController tips;
    StatusBar bar(&editor, &tips);
    // The time is short so that the message runs out under the tip; the wait below gives it up to
    // two seconds.
    editor.showStatus(QStringLiteral("Copied 2 layers."), 0.2);
    const auto hover = tips.begin(QStringLiteral("Split the layer at the playhead"));
    EXPECT_EQ(bar.currentContent().text, QStringLiteral("Split the layer at the playhead"));

    // The message clears while the tip is on show: nothing changes until the
    // pointer leaves, and then the idle text is there.
    EXPECT_TRUE(runEventLoopUntil([&] { return !editor.statusMessage(); }, 2s));
    EXPECT_EQ(bar.currentContent().text, QStringLiteral("Split the layer at the playhead"));
    tips.end(hover);
    EXPECT_EQ(bar.currentContent().text, StatusBar::idleText());
    EXPECT_EQ(bar.currentContent().iconName, QStringLiteral("lightbulb"));

    // A message still running when the tip ends comes back.
    editor.showStatus(QStringLiteral("Saved"), 5);
    const auto second = tips.begin(QStringLiteral("Play"));
    tips.end(second);
    EXPECT_EQ(bar.currentContent().text, QStringLiteral("Saved"));

    // Errors never reach the bar.
    editor.showError(QStringLiteral("Export failed"));
    EXPECT_EQ(bar.currentContent().text, QStringLiteral("Saved"));
}

TEST(StatusBarTest, ALongTipStaysOnOneLineAndTheBarKeepsItsHeight)
{
    EditorState editor;
    StatusTipController tips;
    StatusBar bar(&editor, &tips);
    bar.resize(300, 24);
    bar.show();
    // 33 characters repeated 20 times make 660, far more than 300 pixels can hold. The tip is
    // never ended, so it is still up when the bar is grabbed.
    tips.begin(QString(QStringLiteral("A very long tip about a control. ")).repeated(20));
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(bar.height(), 24);
    EXPECT_EQ(bar.minimumSizeHint().width(), 0);

    // The divider along the top, the header colour under the text line, and
    // the tip's text in the primary colour somewhere on the line.
    EXPECT_EQ(image.pixelColor(150, 0).rgb(), QMTheme::Palette::divider().rgb());
    EXPECT_EQ(image.pixelColor(150, 2).rgb(), QMTheme::Palette::panelHeader().rgb());
    int brightest = 0;
    for (int x = 40; x < 290; ++x) {
        for (int y = 4; y < 20; ++y)
            brightest = std::max(brightest, image.pixelColor(x, y).red());
    }
    // Smoothed glyph edges may not reach the full text colour, hence the allowance of 20.
    EXPECT_GE(brightest, QMTheme::Palette::textPrimary().red() - 20);
    // Nothing is drawn into the right inset.
    for (int y = 2; y < 24; ++y)
        EXPECT_EQ(image.pixelColor(295, y).rgb(), QMTheme::Palette::panelHeader().rgb()) << y;
}

} // namespace

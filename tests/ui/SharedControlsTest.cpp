/*
 * Checks the shared controls by grabbing them into images and reading pixels, by sending mouse
 * events and counting the actions that run, and by watching for paint events. The button look
 * tests place a button on a ButtonHost, pick a pixel of its symbol with symbolPixel and compare
 * colours with what blend computes over the panel colour. Other tests fix the panel frame's
 * geometry and the conversion between view and model colours. The last test runs the event loop
 * between each change and its check, because repaints arrive there and not inside the setter.
 */
#include "ui/controls/SharedControls.h"

#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/theme/Theme.h"

#include "support/EventLoop.h"
#include "support/PaintLog.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace {

// A panel-coloured host with one button at (10, 10), shown offscreen.
struct ButtonHost {
    ButtonHost()
    {
        // Large enough for a 22-pixel button at (10, 10) to have host pixels on every side, so a
        // sample or a click just outside the button still falls within the host.
        host.resize(60, 50);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        host.show();
    }
    // Renders the host together with its child buttons. The fixed format without alpha lets two
    // grabs be compared with == and gives pixelColor opaque colours. The tests index the image
    // with widget coordinates, which needs a device pixel ratio of 1.
    QImage look() { return host.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Parent of the buttons the tests create with new, so they are destroyed with it and no test
    // deletes them.
    QWidget host;
};

// Paints one colour over an opaque other at the given opacity, channel by channel; the result is
// opaque. With 1.0 over 0.2 at opacity 0.22 a channel becomes 0.22 + 0.2 * 0.78 = 0.376. Opacity 0
// gives back the lower colour, which is how the cases without a square are expressed.
QColor blend(const QColor& over, double opacity, const QColor& under)
{
    const auto mix = [&](double a, double b) { return a * opacity + b * (1 - opacity); };
    return QColor::fromRgbF(float(mix(over.redF(), under.redF())), float(mix(over.greenF(), under.greenF())),
                            float(mix(over.blueF(), under.blueF())));
}

// Compares each channel separately and ignores alpha. The default tolerance absorbs the rounding
// of blended 8-bit channels; callers pass 0 where a flat colour must match exactly.
void expectNear(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance);
    EXPECT_NEAR(actual.green(), expected.green(), tolerance);
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
}

// The pixel of the symbol area (the middle of the button) that differs most
// from the background: a pixel of the symbol itself.
QColor symbolPixel(const QImage& image, const QPoint& buttonOrigin, const QColor& background)
{
    QColor best = background;
    // Starting below any possible distance makes the first pixel win at once. Later pixels replace
    // it only when strictly further away, so among equals the first in row order stays. If nothing
    // is drawn, the result is the background itself.
    int bestDistance = -1;
    for (int y = 6; y < 16; ++y) {
        for (int x = 6; x < 16; ++x) {
            const QColor c = image.pixelColor(buttonOrigin + QPoint(x, y));
            const int distance = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                               + std::abs(c.blue() - background.blue());
            if (distance > bestDistance) {
                bestDistance = distance;
                best = c;
            }
        }
    }
    return best;
}

TEST(SharedControlsTest, ToggleButtonLooksOnOffAndPressed)
{
    struct LookCase {
        bool isOn;
        bool pressed;
        double squareOpacity; // of the accent over the panel, at the square's edge
    };
    // A pressed button is drawn at 60% of its opacity, so the square of a toggle that is on falls
    // from 0.22 to 0.132 of the accent. A toggle that is off has no square, hence 0 whether
    // pressed or not.
    const LookCase cases[] = {
        {true, false, 0.22},
        {true, true, 0.22 * 0.6},
        {false, false, 0},
        {false, true, 0},
    };
    const QColor& panel = QMTheme::Palette::panelBackground();
    for (const LookCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "on " << c.isOn << ", pressed " << c.pressed);
        ButtonHost host;
        auto* toggle = new IconToggleButton(QStringLiteral("plus"), c.isOn, QStringLiteral("Snap"), {}, &host.host);
        toggle->move(10, 10);
        toggle->show();
        // The button is held down while the image is taken and released only after the checks; a
        // full click would show the look after the release instead.
        if (c.pressed)
            QTest::mousePress(toggle, Qt::LeftButton, {}, QPoint(11, 11));
        // The first sample is 2 pixels in from the left edge and halfway down, at (12, 21) of the
        // host. The second is at x = 32, the first column past the square, which covers 10 to 31.
        const QImage image = host.look();
        // Inside the rounded square, clear of the symbol and the corners.
        expectNear(image.pixelColor(10 + 2, 10 + 11), blend(QMTheme::Palette::accent(), c.squareOpacity, panel));
        // Just outside the 22-pixel square: the panel.
        expectNear(image.pixelColor(10 + 22, 10 + 11), panel, 0);

        const QColor symbol = symbolPixel(image, QPoint(10, 10), panel);
        // The bounds have to hold for both the pressed and the unpressed look, and for a thin
        // symbol whose strongest pixel may still be partly blended with what lies behind it. So
        // they test the hue and a range of brightness, not one exact colour.
        if (c.isOn) {
            EXPECT_GT(symbol.blue(), symbol.red() + 40) << "the accent, a clear blue";
        } else {
            EXPECT_NEAR(symbol.red(), symbol.blue(), 3) << "a grey";
            EXPECT_GT(symbol.red(), panel.red() + 15);
            EXPECT_LE(symbol.red(), QMTheme::Palette::textTertiary().red() + 1);
        }
        if (c.pressed)
            QTest::mouseRelease(toggle, Qt::LeftButton, {}, QPoint(11, 11));
    }
}

TEST(SharedControlsTest, ClickingAToggleRunsItsActionButLeavesTheLookToItsOwner)
{
    ButtonHost host;
    int runs = 0;
    auto* toggle = new IconToggleButton(
        QStringLiteral("plus"), false, QStringLiteral("Snap"), [&] { ++runs; }, &host.host);
    toggle->show();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(runs, 1);
    // A click does not flip the state: the toggle stays off until its owner calls setOn, normally
    // from within the action. A toggle that flipped itself could disagree with the value it stands
    // for.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Snap"));
}

TEST(SharedControlsTest, TheWholeSquareTakesClicksAndNothingOutsideIt)
{
    struct ClickCase {
        QPoint at;
        bool runs;
    };
    // With a size of 22 by 22 the valid coordinates run from 0 to 21, so 21 is the last one that
    // may run the action and 22 or -1 the first that may not.
    const ClickCase cases[] = {
        {{0, 0}, true},    // a transparent corner
        {{21, 21}, true},  // the opposite corner
        {{11, 11}, true},  // the symbol
        {{22, 11}, false}, // just outside, right
        {{11, 22}, false}, // just outside, below
        {{-1, 0}, false},  // just outside, left
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        ButtonHost host;
        int runs = 0;
        auto* button = new IconButton(
            QStringLiteral("plus"), QStringLiteral("Add"), [&] { ++runs; }, &host.host);
        button->move(10, 10);
        button->show();
        EXPECT_EQ(button->size(), QSize(22, 22));
        // The position is in the button's own coordinates and the events go straight to the
        // button, even for a point beyond its edge. The button itself therefore has to turn such a
        // click down.
        QTest::mouseClick(button, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
    }
}

TEST(SharedControlsTest, APressedButtonDimsAndComesBackOnReleaseWhetherOrNotItRan)
{
    ButtonHost host;
    int runs = 0;
    auto* button = new IconButton(
        QStringLiteral("plus"), QStringLiteral("Add"), QMTheme::Palette::textPrimary(), [&] { ++runs; }, &host.host);
    button->move(10, 10);
    button->show();
    const QColor& panel = QMTheme::Palette::panelBackground();
    // Kept whole for the last check, which compares every pixel and not only the symbol.
    const QImage before = host.look();
    const QColor symbol = symbolPixel(before, QPoint(10, 10), panel);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(11, 11));
    const QColor pressed = symbolPixel(host.look(), QPoint(10, 10), panel);
    // Pressing fades what is drawn towards the panel: a symbol channel of 200 over a panel channel
    // of 40 becomes 200 * 0.6 + 40 * 0.4 = 136. Both colours were already rounded when read from
    // an image, so the tolerance is a little wider than the default.
    expectNear(pressed, blend(symbol, 0.6, panel), 3);

    // Released outside: the action does not run, the look comes back anyway.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(runs, 0);
    // Exact equality of the whole image means nothing of the pressed look may linger anywhere in
    // the host.
    EXPECT_EQ(host.look(), before);
}

TEST(SharedControlsTest, PanelHeaderShowsTheTitleInCapitals)
{
    struct TitleCase {
        const char16_t* title;
        const char16_t* shown;
    };
    // The last case shows that capitalising may lengthen a title: six letters become seven,
    // because ß turns into SS. Code that maps one character to one character would fail here.
    const TitleCase cases[] = {
        {u"Timeline", u"TIMELINE"},
        {u"INSPECTOR", u"INSPECTOR"},
        {u"Straße", u"STRASSE"},
    };
    for (const TitleCase& c : cases) {
        const PanelContainer panel(QString::fromUtf16(c.title), QStringLiteral("film"));
        EXPECT_EQ(panel.displayedTitle(), QString::fromUtf16(c.shown));
        // The label is found by its object name, so renaming that object breaks this lookup:
        // findChild would return null and the call to text() would crash.
        EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("panelTitle"))->text(), QString::fromUtf16(c.shown));
    }
}

TEST(SharedControlsTest, PanelFrameHeaderDividerAndContent)
{
    auto* accessory = new QLabel(QStringLiteral("3 items"));
    PanelContainer panel(QStringLiteral("Media"), QStringLiteral("photo.on.rectangle"), new QWidget, accessory);
    panel.resize(300, 200);
    panel.show();
    EXPECT_EQ(panel.header()->geometry(), QRect(0, 0, 300, 30));
    // The header takes rows 0 to 29 and the divider row 30, so the content starts at 31 and gets
    // the remaining 200 - 31 = 169 rows.
    EXPECT_EQ(panel.content()->geometry(), QRect(0, 31, 300, 169));
    // An accessory that sets no colour of its own takes the header's.
    EXPECT_EQ(accessory->palette().color(QPalette::WindowText), QMTheme::Palette::textSecondary());
    // QRect::right() is the last column inside the rectangle, not the one after it. A 12-pixel
    // margin in a width of 300 therefore puts it at 287.
    EXPECT_EQ(accessory->geometry().right(), 300 - 12 - 1);

    // One sample for each band: row 2 lies in the header near its top edge, row 30 is the divider,
    // and row 100 lies in the content, a plain widget through which the panel's background shows.
    const QImage image = panel.grab().toImage();
    expectNear(image.pixelColor(150, 2), QMTheme::Palette::panelHeader(), 0);
    expectNear(image.pixelColor(150, 30), QMTheme::Palette::divider(), 0);
    expectNear(image.pixelColor(150, 100), QMTheme::Palette::panelBackground(), 0);

    // The frame with a toolbar of shared buttons as its accessory, to look at.
    auto* toolbar = new QWidget;
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new IconButton(QStringLiteral("plus"), QStringLiteral("Add"), {}));
    row->addWidget(new IconButton(QStringLiteral("trash"), QStringLiteral("Delete"), {}));
    row->addWidget(new IconToggleButton(QStringLiteral("camera.filters"), true, QStringLiteral("On"), {}));
    row->addWidget(new IconToggleButton(QStringLiteral("rectangle.on.rectangle"), false, QStringLiteral("Off"), {}));
    PanelContainer tools(QStringLiteral("Inspector"), QStringLiteral("slider.horizontal.3"), nullptr, toolbar);
    tools.resize(300, 80);
    tools.show();
    saveSnapshot(tools, QStringLiteral("panel-container"));

    // Without an accessory the header is just as high and wide.
    PanelContainer bare(QStringLiteral("Timeline"), QStringLiteral("film"));
    bare.resize(300, 200);
    bare.show();
    EXPECT_EQ(bare.accessory(), nullptr);
    EXPECT_EQ(bare.header()->geometry(), QRect(0, 0, 300, 30));
}

TEST(SharedControlsTest, ViewColoursConvertBackToModelColours)
{
    const QMColor halfRed(1, 0, 0, 0.5);
    const QMColor back = qmColor(halfRed.toQColor());
    // QColor stores an RGB channel in 16 bits, so 0.5 comes back as 32768 / 65535, about 0.500008.
    // Hence a small tolerance instead of equality.
    EXPECT_NEAR(back.red, 1, 1e-4);
    EXPECT_NEAR(back.green, 0, 1e-4);
    EXPECT_NEAR(back.blue, 0, 1e-4);
    EXPECT_NEAR(back.alpha, 0.5, 1e-4);
    // An invalid QColor has no components worth converting, so it maps to white instead of to
    // whatever its channels hold.
    EXPECT_EQ(qmColor(QColor()), QMColor::white);
    // A theme grey gives three equal components, opaque.
    const QMColor grey = qmColor(QMTheme::Palette::divider());
    EXPECT_DOUBLE_EQ(grey.red, grey.green);
    EXPECT_DOUBLE_EQ(grey.green, grey.blue);
    EXPECT_DOUBLE_EQ(grey.alpha, 1);
    // A colour given in another model comes back in sRGB.
    const QMColor fromHsv = qmColor(QColor::fromHsvF(0, 1, 1));
    // Hue 0 at full saturation and value is pure red. Reading the stored HSV numbers as if they
    // were red, green and blue would give a red of 0 here.
    EXPECT_NEAR(fromHsv.red, 1, 1e-4);
    EXPECT_NEAR(fromHsv.green, 0, 1e-4);
}

// A panel refreshes its controls with the values they already show on every
// edit of the document (a keyframe dragged elsewhere): such a refresh paints
// nothing, and a real change still paints.
TEST(SharedControlsTest, SettingTheValueShownPaintsNothing)
{
    // Stands for the document's value and is captured by reference in the swatch case, so it has
    // to outlive the table. That case overwrites it, so a case added after it would start from the
    // changed colour.
    QMColor colour = QMColor(0.2, 0.4, 0.6, 1);
    // For each control, make builds it as a child of the given host, same sets again exactly what
    // make set, and changed alters something visible. If same differed from make in any value, the
    // test would fail for a control that works.
    const struct {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<void(QWidget*)> same;
        std::function<void(QWidget*)> changed;
    } cases[] = {
        {"toggle on", [](QWidget* host) { return new IconToggleButton(QStringLiteral("lock"), true, {}, {}, host); },
         [](QWidget* w) { static_cast<IconToggleButton*>(w)->setOn(true); },
         [](QWidget* w) { static_cast<IconToggleButton*>(w)->setOn(false); }},
        {"toggle symbol",
         [](QWidget* host) { return new IconToggleButton(QStringLiteral("lock"), false, {}, {}, host); },
         [](QWidget* w) { static_cast<IconToggleButton*>(w)->setSystemImage(QStringLiteral("lock")); },
         [](QWidget* w) { static_cast<IconToggleButton*>(w)->setSystemImage(QStringLiteral("eye")); }},
        {"symbol and colour",
         [](QWidget* host) {
             auto* label = new SymbolLabel(QStringLiteral("square.fill"), 12, host);
             label->setColor(Qt::red);
             return label;
         },
         [](QWidget* w) {
             static_cast<SymbolLabel*>(w)->setSystemImage(QStringLiteral("square.fill"));
             static_cast<SymbolLabel*>(w)->setColor(Qt::red);
         },
         [](QWidget* w) { static_cast<SymbolLabel*>(w)->setColor(Qt::green); }},
        {"colour swatch",
         [&colour](QWidget* host) {
             // The picker gets a getter and a setter, not a value. It learns of a new colour only
             // when refresh reads the getter; the setter does nothing, as no one picks a colour
             // here.
             auto* picker = new ColorWheelPicker({[&colour] { return colour; }, [](const QMColor&) {}}, true,
                                                 ColorWheelPicker::defaultSwatchSize, host);
             return picker;
         },
         [](QWidget* w) { static_cast<ColorWheelPicker*>(w)->refresh(); },
         [&colour](QWidget* w) {
             colour = QMColor(0.9, 0.1, 0.1, 1);
             static_cast<ColorWheelPicker*>(w)->refresh();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.resize(80, 40);
        QWidget* widget = c.make(&host);
        host.show();
        // Lets the paint caused by showing the window happen before the log is attached; otherwise
        // it would be counted against the refresh.
        runEventLoop(std::chrono::milliseconds(5));
        PaintLog log;
        widget->installEventFilter(&log);
        c.same(widget);
        // An update only schedules a paint. Without this run the log would be empty even for a
        // control that repaints needlessly.
        runEventLoop(std::chrono::milliseconds(5));
        EXPECT_TRUE(log.painted.empty());
        // The same log serves both halves. It was just found empty, so anything in it afterwards
        // comes from the real change.
        c.changed(widget);
        runEventLoop(std::chrono::milliseconds(5));
        EXPECT_FALSE(log.painted.empty());
        widget->removeEventFilter(&log);
    }
}

} // namespace

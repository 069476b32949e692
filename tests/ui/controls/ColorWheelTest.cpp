// The colour wheel: conversions and hex text, the checkerboard, the panel's
// wheel, sliders and hex field, the picker's swatch, popup and system panel.

#include "ui/controls/color/ColorMath.h"
#include "ui/controls/color/ColorWheelParts.h"
#include "ui/controls/color/ColorWheelPanel.h"
#include "ui/controls/color/ColorWheelPicker.h"

#include "support/NamedChild.h"
#include "support/Snapshot.h"

#include <QColorDialog>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A colour held by the test, counting the writes made through the binding.
struct BoundColor {
    QMColor color;
    std::vector<QMColor> writes;

    // Both functions capture this, so the BoundColor must stay in place and outlive whatever uses
    // the binding. The tests declare it before the panel or picker, which is therefore destroyed
    // first.
    ColorBinding binding()
    {
        return {[this] { return color; },
                [this](const QMColor& c) {
                    color = c;
                    writes.push_back(c);
                }};
    }
};

// The tolerance absorbs the rounding of the hue conversions, yet is far finer than one step of an
// 8-bit channel.
void expectColor(const QMColor& actual, const QMColor& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-12);
    EXPECT_NEAR(actual.green, expected.green, 1e-12);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-12);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-12);
}

// Positions are in the widget's own coordinates and are rounded to whole pixels. No move is sent
// between press and release, so the press alone must set the value.
void pressAt(QWidget* widget, QPointF position)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, position.toPoint());
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position.toPoint());
}

TEST(ColorMath, HexClampsRoundsAndReads)
{
    EXPECT_EQ(ColorMath::hex(QMColor(1, 0, 0)), QStringLiteral("FF0000"));
    // 0.5 × 255 is 127.5, which rounds up to 128, or 80 in hex.
    EXPECT_EQ(ColorMath::hex(QMColor(0.5, 0.5, 0.5)), QStringLiteral("808080"));
    // Components outside 0…1, from a project file, still give six digits.
    EXPECT_EQ(ColorMath::hex(QMColor(1.2, -3, 1e300)), QStringLiteral("FF00FF"));
    EXPECT_EQ(ColorMath::hex(QMColor(std::nan(""), 0, 0)), QStringLiteral("000000"));

    // Surrounding white space and a single # are dropped, lower case is accepted, and the alpha,
    // which the text does not carry, comes back as 1.
    const std::optional<QMColor> read = ColorMath::parseHex(QStringLiteral("  #00ff80 \n"));
    ASSERT_TRUE(read);
    expectColor(*read, QMColor(0, 1, 128 / 255.0, 1));
    // Too short, too long, two hash signs, a letter that is no hex digit, nothing at all, and a
    // sign that a general number parser could accept although the length is right.
    for (const char* bad : {"00FF8", "00FF800", "##00FF80", "00FG80", "", "+0FF80"})
        EXPECT_FALSE(ColorMath::parseHex(QString::fromLatin1(bad))) << bad;
}

TEST(ColorMath, HsbRoundTripsAndGreysHaveNoHue)
{
    // A hue of 0.25 is 90 degrees, halfway between yellow and green, so red is at one half.
    expectColor(ColorMath::fromHsb({0.25, 1, 1, 1}), QMColor(0.5, 1, 0, 1));
    const ColorMath::Hsb grey = ColorMath::toHsb(QMColor(0.5, 0.5, 0.5, 0.3));
    EXPECT_EQ(grey.hue, 0);
    EXPECT_EQ(grey.saturation, 0);
    EXPECT_EQ(grey.brightness, 0.5);
    EXPECT_EQ(grey.alpha, 0.3);
    for (const QMColor c : {QMColor(0.2, 0.7, 0.4), QMColor(0.9, 0.1, 0.6, 0.5), QMColor(0.3, 0.3, 0.8)})
        expectColor(ColorMath::fromHsb(ColorMath::toHsb(c)), c);
}

TEST(ColorMath, CheckerboardCellsAreCutAtTheEdges)
{
    const QPainterPath path = ColorMath::checkerboardPath(QRectF(0, 0, 12, 7));
    std::vector<QRectF> cells;
    for (const QPolygonF& polygon : path.toFillPolygons())
        cells.push_back(polygon.boundingRect());
    // Cells are 5 px wide and alternate from the top left corner. In a 12 × 7 area the third
    // column keeps 2 px and the second row 2 px. The count is asserted because the lines below
    // index into the list.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], QRectF(0, 0, 5, 5));
    EXPECT_EQ(cells[1], QRectF(10, 0, 2, 5));
    EXPECT_EQ(cells[2], QRectF(5, 5, 5, 2));
}

TEST(ColorWheelPanel, OpeningReadsTheColourWithoutWriting)
{
    struct Case {
        QMColor color;
        double hue, saturation, brightness;
        const char* hex;
        QPointF thumb;
    };
    // The wheel's centre is (100, 100) and its radius 100. Hue 0 points right, so full red sits on
    // the right rim, and a grey, with no saturation, sits at the centre.
    for (const Case& c : {Case{QMColor(1, 0, 0, 1), 0, 1, 1, "FF0000", QPointF(200, 100)},
                          Case{QMColor(0.5, 0.5, 0.5, 1), 0, 0, 0.5, "808080", QPointF(100, 100)}}) {
        BoundColor bound{c.color, {}};
        ColorWheelPanel panel(bound.binding(), true);
        EXPECT_EQ(panel.hue(), c.hue);
        EXPECT_EQ(panel.saturation(), c.saturation);
        EXPECT_EQ(panel.brightness(), c.brightness);
        EXPECT_EQ(panel.hexDraft(), QString::fromUtf8(c.hex));
        EXPECT_EQ(namedChild<ColorWheelArea>(panel, "colorWheel")->thumbCentre(), c.thumb);
        // Merely opening must not write, since a colour that went through hue and back could
        // differ by rounding and show up as an edit.
        EXPECT_TRUE(bound.writes.empty());
    }
}

TEST(ColorWheelPanel, WheelPressesInsideAndOutsideTheCircle)
{
    BoundColor bound{QMColor(1, 1, 1, 1), {}};
    ColorWheelPanel panel(bound.binding(), true);
    auto* wheel = namedChild<ColorWheelArea>(panel, "colorWheel");

    pressAt(wheel, QPointF(100, 0)); // straight up, on the rim
    // Hue runs anticlockwise from the right, so straight up is a quarter turn. White had
    // brightness 1, which gives (0.5, 1, 0).
    EXPECT_NEAR(panel.hue(), 0.25, 1e-9);
    EXPECT_EQ(namedChild<QLineEdit>(panel, "hexField")->text(), QStringLiteral("80FF00"));

    // The count is compared instead of a fixed number, as one press and release may write more
    // than once.
    const size_t writes = bound.writes.size();
    // This point is about 139 px from the centre, beyond the radius of 100.
    pressAt(wheel, QPointF(2, 2)); // a corner of the square, outside the circle
    EXPECT_EQ(bound.writes.size(), writes);

    // A drag that began inside keeps tracking outside, saturation held at 1.
    QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(150, 100));
    // In a move event no button changes, hence NoButton, while the left one is listed as held. The
    // point lies 300 px straight below the centre, so the hue is 0.75 and the saturation is cut
    // from 3 to 1.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 400), wheel->mapToGlobal(QPointF(100, 400)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(wheel, &move);
    EXPECT_NEAR(panel.hue(), 0.75, 1e-9);
    EXPECT_EQ(panel.saturation(), 1);
    // Ends the drag, so that the next press starts a new one.
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(100, 200));

    pressAt(wheel, QPointF(100, 100)); // the centre: a grey
    // The centre has saturation 0, and with the brightness still at 1 that is white.
    expectColor(bound.color, QMColor(1, 1, 1, 1));
}

TEST(ColorWheelPanel, HueSurvivesBlackAndSlidersClampAtTheirEnds)
{
    BoundColor bound{QMColor(0, 0.5, 1, 1), {}};
    ColorWheelPanel panel(bound.binding(), true);
    // The layout has to run before the presses below, because they depend on the track's real
    // width.
    panel.resize(panel.sizeHint());
    panel.show();
    // Black carries no hue, so the panel has to remember this one itself. Deriving it again from
    // the bound colour would lose it at brightness 0.
    const double hue = panel.hue();
    auto* brightness = namedChild<ColorAmountSlider>(panel, "brightnessSlider");
    pressAt(brightness->track(), QPointF(3, 7)); // within 6 px of the leading end
    EXPECT_EQ(panel.brightness(), 0);
    EXPECT_EQ(brightness->valueText(), QStringLiteral("0"));
    expectColor(bound.color, QMColor(0, 0, 0, 1));

    pressAt(brightness->track(), QPointF(brightness->track()->width() - 3, 7));
    EXPECT_EQ(brightness->valueText(), QStringLiteral("100"));
    EXPECT_EQ(panel.hue(), hue);
    expectColor(bound.color, QMColor(0, 0.5, 1, 1));

    // At brightness 0 the wheel still moves the working values, writing nothing.
    pressAt(brightness->track(), QPointF(3, 7));
    const size_t writes = bound.writes.size();
    // The search starts from the slider's parent, so the wheel must stay somewhere below that same
    // widget.
    pressAt(namedChild<ColorAmountSlider>(panel, "brightnessSlider")
                ->parentWidget()
                ->findChild<ColorWheelArea*>(QStringLiteral("colorWheel")),
            QPointF(100, 20));
    // The press is 80 px straight up, which sets the hue, but at brightness 0 the resulting colour
    // is still black.
    EXPECT_NEAR(panel.hue(), 0.25, 1e-9);
    EXPECT_EQ(bound.writes.size(), writes);
}

TEST(ColorWheelPanel, HexEntriesAreAcceptedOrReverted)
{
    BoundColor bound{QMColor(1, 0, 0, 0.5), {}};
    ColorWheelPanel panel(bound.binding(), true);
    auto* field = namedChild<QLineEdit>(panel, "hexField");
    field->setText(QStringLiteral("  #00ff80  "));
    panel.applyHex();
    // Hex text has no opacity, so the panel keeps the 0.5 it had and does not take the 1 that
    // parseHex returns.
    expectColor(bound.color, QMColor(0, 1, 128 / 255.0, 0.5));
    // An accepted entry is rewritten in the plain form, without spaces or # and in capitals.
    EXPECT_EQ(field->text(), QStringLiteral("00FF80"));

    const QMColor before = bound.color;
    // A rejected entry puts back the text of the last accepted colour and leaves the colour
    // exactly as it was, hence the comparison without tolerance.
    for (const char* bad : {"12345", "1234567", "##00FF80", "zzzzzz"}) {
        field->setText(QString::fromLatin1(bad));
        panel.applyHex();
        EXPECT_EQ(field->text(), QStringLiteral("00FF80")) << bad;
        EXPECT_TRUE(bound.color == before) << bad;
    }
}

TEST(ColorWheelPanel, WithoutOpacityTheAlphaIsKept)
{
    BoundColor bound{QMColor(0.2, 0.4, 0.6, 0.5), {}};
    ColorWheelPanel panel(bound.binding(), false);
    // Without opacity the slider is not created at all, so code that looks it up must allow for
    // null.
    EXPECT_EQ(panel.findChild<QWidget*>(QStringLiteral("alphaSlider")), nullptr);
    pressAt(namedChild<ColorWheelArea>(panel, "colorWheel"), QPointF(100, 20));
    // The alpha survives edits made by the wheel and, below, by hex text, although the user has no
    // control for it here.
    EXPECT_EQ(bound.color.alpha, 0.5);
    namedChild<QLineEdit>(panel, "hexField")->setText(QStringLiteral("112233"));
    panel.applyHex();
    EXPECT_EQ(bound.color.alpha, 0.5);
}

TEST(ColorWheelPicker, OpensAPopupAndTheSystemPanelWritesThroughTheBinding)
{
    BoundColor bound{QMColor(1, 0, 0, 1), {}};
    ColorWheelPicker picker(bound.binding(), true);
    picker.show();
    QTest::mouseClick(&picker, Qt::LeftButton);
    // Asserted, because the lines below use the popup and its panel.
    ASSERT_TRUE(picker.isPresented());
    ASSERT_NE(picker.panel(), nullptr);
    EXPECT_EQ(picker.popup()->width(), ColorWheelPicker::popupWidth);
    EXPECT_TRUE(picker.popup()->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(bound.writes.empty());
    saveSnapshot(*picker.popup(), QStringLiteral("colour-wheel-open"));

    QColorDialog* dialog = picker.systemPanel();
    EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog->testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_FALSE(dialog->isModal());
    // The colour is written as soon as it changes in the dialog, without the dialog being
    // accepted. The open popup follows: its hex field and hue show the new blue, whose hue is 240
    // / 360.
    dialog->setCurrentColor(QColor(0, 0, 255));
    expectColor(bound.color, QMColor(0, 0, 1, 1));
    EXPECT_EQ(namedChild<QLineEdit>(*picker.popup(), "hexField")->text(), QStringLiteral("0000FF"));
    EXPECT_NEAR(picker.panel()->hue(), 2 / 3.0, 1e-12);

    picker.dismiss();
    EXPECT_FALSE(picker.isPresented());
    // The system panel outlives the popup.
    dialog->setCurrentColor(QColor(0, 255, 0));
    // The dialog must therefore not be owned by the popup, nor write by way of the popup's panel.
    expectColor(bound.color, QMColor(0, 1, 0, 1));
}

TEST(ColorWheelPicker, SwatchShowsTheCheckerboardThroughTranslucentColours)
{
    struct Case {
        double alpha;
        bool checkerVisible;
        bool colourVisible;
    };
    for (const Case& c : {Case{0, true, false}, Case{0.5, true, true}, Case{1, false, true}}) {
        BoundColor bound{QMColor(0, 0, 1, c.alpha), {}};
        ColorWheelPicker picker(bound.binding(), true, QSize(18, 18));
        const QImage image = picker.grab().toImage();
        // (7, 7) lies in a filled checker cell, (7, 2) in an empty one.
        const QColor filled = image.pixelColor(7, 7);
        const QColor empty = image.pixelColor(7, 2);
        // An opaque colour covers both cells alike, so the two pixels differ only while the
        // checkerboard shows through.
        EXPECT_EQ(filled != empty, c.checkerVisible) << c.alpha;
        // A grey has equal channels, so a clear excess of blue over red proves the colour is
        // painted. At half opacity the excess is about 127, well above the margin of 40.
        EXPECT_EQ(filled.blue() > filled.red() + 40, c.colourVisible) << c.alpha;
    }
}

} // namespace

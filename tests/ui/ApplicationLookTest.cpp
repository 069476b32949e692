#include "ui/theme/ApplicationLook.h"

#include "support/EventLoop.h"
#include "support/Snapshot.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Puts the program's look in place for one test and the test binary's own
// look back after it.
class ApplicationLookTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        m_styleName = QApplication::style()->name();
        m_palette = QApplication::palette();
        m_iconTheme = QIcon::themeName();
        ApplicationLook::apply();
    }
    void TearDown() override
    {
        QApplication::setStyle(QStyleFactory::create(m_styleName));
        QApplication::setPalette(m_palette);
        QIcon::setThemeName(m_iconTheme);
    }

private:
    QString m_styleName;
    QPalette m_palette;
    QString m_iconTheme;
};

double lightness(QRgb pixel)
{
    return QColor::fromRgb(pixel).lightnessF();
}

// The lightness of the icon's drawn pixels, weighted by their coverage.
double meanLightness(const QImage& picture)
{
    const QImage icon = picture.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb pixel = icon.pixel(x, y);
            sum += lightness(pixel) * qAlpha(pixel);
            weight += qAlpha(pixel);
        }
    }
    return weight > 0 ? sum / weight : 0;
}

} // namespace

TEST_F(ApplicationLookTest, DisabledMenuItemsAreDrawnOnceInTheDisabledColour)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Paste Keyframes Here"))->setEnabled(false);
    menu.show();
    QCoreApplication::processEvents();
    const QImage picture = menu.grab().toImage();
    saveSnapshot(picture, QStringLiteral("menu-disabled-item"));
    const QRect item = menu.actionGeometry(menu.actions().front());
    const double disabled = QMTheme::Palette::textTertiary().lightnessF();
    double brightest = 0;
    int textPixels = 0;
    const double background = lightness(picture.pixel(item.left() + 1, item.center().y()));
    for (int y = item.top(); y <= item.bottom(); ++y) {
        for (int x = item.left(); x <= item.right(); ++x) {
            const double l = lightness(picture.pixel(x, y));
            brightest = std::max(brightest, l);
            if (std::abs(l - background) > 0.05)
                ++textPixels;
        }
    }
    EXPECT_GT(textPixels, 20) << "the text is drawn";
    // An etched copy would be drawn in the palette's light colour, brighter
    // than the disabled text.
    EXPECT_LE(brightest, disabled + 0.03);
}

TEST_F(ApplicationLookTest, StandardIconsComeFromTheDarkIconThemeWhileSymbolsStayTinted)
{
    // Asking for a symbol keeps the program's icon theme.
    ASSERT_FALSE(SymbolIcon::icon(QStringLiteral("play.fill")).isNull());
    EXPECT_EQ(QIcon::themeName(), QString::fromLatin1(SymbolIcon::iconThemeName));

    // A standard dialog's folder icon is drawn light, to read on dark panels.
    const QIcon folderUp = QIcon::fromTheme(QStringLiteral("go-up"));
    ASSERT_FALSE(folderUp.isNull());
    EXPECT_GT(meanLightness(folderUp.pixmap(QSize(16, 16), 1).toImage()), 0.5);

    // So are the toolbar icons of a standard file dialog.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.resize(640, 400);
    dialog.show();
    QCoreApplication::processEvents();
    saveSnapshot(dialog, QStringLiteral("file-dialog"));
    auto* up = dialog.findChild<QToolButton*>(QStringLiteral("toParentButton"));
    ASSERT_NE(up, nullptr);
    EXPECT_GT(meanLightness(up->icon().pixmap(QSize(16, 16), 1).toImage()), 0.5);
    dialog.reject();

    // Our own symbols are tinted whatever the theme's colours.
    const QPixmap tinted = SymbolIcon::pixmap(QStringLiteral("play.fill"), 16, QColor(255, 0, 0));
    const QImage tintedImage = tinted.toImage().convertToFormat(QImage::Format_ARGB32);
    bool drawn = false;
    for (int y = 0; y < tintedImage.height(); ++y) {
        for (int x = 0; x < tintedImage.width(); ++x) {
            const QRgb pixel = tintedImage.pixel(x, y);
            if (qAlpha(pixel) > 200) {
                drawn = true;
                EXPECT_GT(qRed(pixel), 200);
                EXPECT_LT(qGreen(pixel), 40);
            }
        }
    }
    EXPECT_TRUE(drawn);
}

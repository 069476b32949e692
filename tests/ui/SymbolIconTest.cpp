/*
 * Checks that the symbols named by the interface and the behaviour catalogue can be drawn, and
 * that they scale in a single colour. Names are gathered from the code that uses them, so a new
 * tab or behaviour is covered without a change here; each is rendered and searched for visible
 * pixels with drawnArea.
 */
#include "ui/theme/SymbolIcon.h"

#include "effects/BehaviorCatalog.h"
#include "ui/state/InspectorViewState.h"
#include "ui/state/LibraryViewState.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

namespace {

// The extent of the drawn (not fully transparent) pixels.
QRect drawnArea(const QImage& image)
{
    // Starts as a null rectangle; uniting it with a pixel's square yields that square, and each
    // later one widens it. An image with nothing drawn leaves it empty, which the callers test
    // for.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

TEST(SymbolIconTest, EverySymbolOfTheWindowsChromeHasADrawing)
{
    QStringList symbols{QStringLiteral("rectangle.stack.badge.plus"), QStringLiteral("cursorarrow.click.2"),
                        QStringLiteral("info.circle"), QStringLiteral("lightbulb")};
    // The media browser's and its preview window's.
    for (const char* symbol :
         {"folder", "folder.fill", "chevron.down", "chevron.right", "plus", "magnifyingglass", "square.and.arrow.down",
          "film", "waveform", "photo", "exclamationmark.triangle.fill", "play.fill", "pause.fill"})
        symbols.append(QString::fromLatin1(symbol));
    for (const auto tab : allCases<LibraryViewState::LeftLibraryTab>())
        symbols.append(LibraryViewState::systemImage(tab));
    for (const auto tab : allCases<InspectorViewState::InspectorTab>())
        symbols.append(InspectorViewState::symbolName(tab));
    for (const QString& symbol : symbols) {
        SCOPED_TRACE(symbol.toStdString());
        // Three separate ways to fail: the name is unknown, its pixmap is null, or a pixmap exists
        // but is fully transparent.
        EXPECT_TRUE(SymbolIcon::isKnown(symbol));
        const QPixmap glyph = SymbolIcon::pixmap(symbol, 14, Qt::white);
        ASSERT_FALSE(glyph.isNull());
        EXPECT_FALSE(drawnArea(glyph.toImage()).isEmpty());
    }
    EXPECT_FALSE(SymbolIcon::isKnown(QStringLiteral("no.such.symbol")));
    // An unknown name yields a null pixmap, not a blank or substitute picture, so callers can
    // detect it.
    EXPECT_TRUE(SymbolIcon::pixmap(QStringLiteral("no.such.symbol"), 14, Qt::white).isNull());
}

// The behaviours panel shows each behaviour's symbol, or its category's:
// none may come out blank.
TEST(SymbolIconTest, EveryCataloguedBehaviourHasADrawnSymbol)
{
    // A set, because behaviours and categories may share a symbol and each needs drawing only
    // once.
    QSet<QString> symbols;
    for (const Behavior& behavior : BehaviorCatalog::all())
        symbols.insert(behavior.systemImage);
    for (const auto category : allCases<BehaviorCategory>())
        symbols.insert(systemImage(category));
    for (const QString& symbol : symbols) {
        SCOPED_TRACE(symbol.toStdString());
        EXPECT_TRUE(SymbolIcon::isKnown(symbol));
        const QPixmap glyph = SymbolIcon::pixmap(symbol, 14, Qt::white);
        ASSERT_FALSE(glyph.isNull());
        EXPECT_FALSE(drawnArea(glyph.toImage()).isEmpty());
    }
}

TEST(SymbolIconTest, SymbolsScaleUpInOneColour)
{
    const QColor colour(79, 153, 255);
    const QImage large = SymbolIcon::pixmap(QStringLiteral("rectangle.stack.badge.plus"), 48, colour).toImage();
    // Not capped at the theme's 16-pixel design.
    EXPECT_GT(drawnArea(large).width(), 32);
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x) {
            const QColor pixel = QColor::fromRgba(large.pixel(x, y));
            // Only fully opaque pixels are compared. Smoothed edges are partly transparent, and
            // their colour may be off by rounding after being stored multiplied by alpha.
            if (pixel.alpha() == 255) {
                ASSERT_EQ(pixel.rgb(), colour.rgb()) << x << "," << y;
            }
        }
    }
}

} // namespace

/*
 * Checks that names reach menus, message boxes and buttons as written: ampersands are doubled
 * against mnemonics, markup is shown as text, and a label keeps its colour against the button's
 * palette.
 */
#include "ui/controls/PlainText.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

namespace {

// Qt reads a single & in a menu text as a mnemonic mark and && as a literal &, so each one is
// doubled on its own: two become four.
TEST(PlainTextTest, MenuItemTextShowsEveryAmpersand)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"", ""},
        {"Salt & Pepper", "Salt && Pepper"},
        {"&&", "&&&&"},
        {"&Open", "&&Open"},
        {"No mnemonic", "No mnemonic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuItemText(QString::fromUtf8(c.name)), QString::fromUtf8(c.text));
    }
}

TEST(PlainTextTest, MessageBoxShowsNamesAsTheyAre)
{
    // Names that a label would otherwise read as markup.
    const QString name = QStringLiteral("<b>Title</b>.quillmoor");
    const QString detail = QStringLiteral("<a href=\"https://example.com\">clip</a>.mov could not be read.");
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillmoor"), name, QMessageBox::Ok);
    box.setInformativeText(detail);
    showAsPlainText(box);

    int shown = 0;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() != name && label->text() != detail)
            continue;
        ++shown;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    // Without this count the test would also pass if no label matched either text.
    EXPECT_EQ(shown, 2);
}

TEST(PlainTextTest, LabelInsideAButtonKeepsItsColour)
{
    QToolButton button;
    QPalette palette = button.palette();
    // With black on black, text drawn in the button's own ButtonText would leave the picture black
    // and `brightest` at 0.
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Button, Qt::black);
    button.setPalette(palette);
    QLabel* label = plainLabel(QStringLiteral("Custom"), QFont(), Qt::white, &button);
    label->resize(label->sizeHint());
    // The text alone, over black.
    QImage picture(label->size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    // DrawChildren alone leaves out the label's window background, so a light pixel can only come
    // from the text.
    label->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    int brightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            brightest = std::max(brightest, qGray(picture.pixel(x, y)));
    EXPECT_GT(brightest, 200);
}

} // namespace

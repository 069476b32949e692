#include "ui/controls/PlainText.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>

namespace {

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
    EXPECT_EQ(shown, 2);
}

} // namespace

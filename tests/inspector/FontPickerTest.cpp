// The font picker with the DejaVu and URW faces installed here: the family
// list and search, the faces, the initial selection, what clicks write and
// the button's label.

#include "inspector/font/FontPickerButton.h"
#include "inspector/font/FontPickerPanel.h"
#include "platform/font/FontLookup.h"

#include "support/NamedChild.h"
#include "support/Snapshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

// Keeps a font name and logs each write made through the binding, so a test can tell a click that
// wrote from one that merely changed the selection. Both functions of the binding capture this
// object's address, so it must stay in place and outlive the button or panel using it; the tests
// declare it first for that reason.
struct BoundName {
    QString name;
    std::vector<QString> writes;

    FontNameBinding binding()
    {
        return {[this] { return name; },
                [this](const QString& n) {
                    // The name changes along with the log, so the next read through the binding
                    // sees it. Writing the same name again still adds an entry.
                    name = n;
                    writes.push_back(n);
                }};
    }
};

TEST(FontPicker, FamiliesAreSortedWithoutHiddenOnesAndSearched)
{
    const QStringList& families = FontPickerPanel::families();
    // Without these families installed the test stops here; an empty list would pass the loops
    // below without checking anything.
    ASSERT_TRUE(families.contains(QStringLiteral("DejaVu Sans")));
    ASSERT_TRUE(families.contains(QStringLiteral("Nimbus Sans")));
    // Starts at 1 because each family is compared with the one before it. Equal is allowed, so
    // names differing just in case may come in either order.
    for (qsizetype i = 1; i < families.size(); ++i)
        EXPECT_LE(families[i - 1].compare(families[i], Qt::CaseInsensitive), 0) << families[i].toStdString();
    for (const QString& family : families)
        EXPECT_FALSE(family.startsWith(QLatin1Char('.')));

    // A search of blanks counts as no search and gives the whole list in the same order.
    EXPECT_EQ(FontPickerPanel::filtered(QStringLiteral("   ")), families);
    EXPECT_EQ(FontPickerPanel::filtered(QStringLiteral("\tdejavu  ")),
              FontPickerPanel::filtered(QStringLiteral("DEJAVU")));
    EXPECT_TRUE(FontPickerPanel::filtered(QStringLiteral("dejavu")).contains(QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(FontPickerPanel::filtered(QStringLiteral("zzz-none")).isEmpty());
}

TEST(FontPicker, FacesOfAFamily)
{
    const std::vector<FontLookup::Member> members = FontLookup::membersOfFamily(QStringLiteral("DejaVu Sans"));
    ASSERT_FALSE(members.empty());
    QStringList names;
    for (const FontLookup::Member& m : members)
        names << m.postScriptName;
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans")));
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans-Bold")));
    // removeDuplicates returns how many entries it took out, so 0 means that no face is listed
    // twice.
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_TRUE(FontLookup::membersOfFamily(QStringLiteral("No Such Family")).empty());
}

TEST(FontPicker, ButtonLabelShowsFamilyAndFace)
{
    struct Case {
        const char* name;
        const char* family;
        const char* face;
    };
    // Helvetica-Bold is labelled with the family of the face used for it here, Nimbus Sans. A
    // regular face leaves the face text empty.
    for (const Case& c :
         {Case{"DejaVuSans-Bold", "DejaVu Sans", "Bold"}, Case{"Helvetica-Bold", "Nimbus Sans", "Bold"},
          Case{"NimbusSans-Regular", "Nimbus Sans", ""}}) {
        BoundName bound{QString::fromLatin1(c.name), {}};
        FontPickerButton button(bound.binding());
        EXPECT_EQ(button.familyText(), QString::fromUtf8(c.family)) << c.name;
        EXPECT_EQ(button.faceText(), QString::fromUtf8(c.face)) << c.name;
    }
    BoundName unknown{QStringLiteral("NoSuchFont-Black"), {}};
    FontPickerButton button(unknown.binding());
    EXPECT_FALSE(button.familyText().isEmpty());
    // For an unknown name the label shows some other text, never the raw name; which one is left
    // open.
    EXPECT_NE(button.familyText(), QStringLiteral("NoSuchFont-Black"));
}

TEST(FontPicker, OpeningSelectsAndCentresTheBoundFamilyWithoutWriting)
{
    BoundName bound{QStringLiteral("NimbusSans-Bold"), {}};
    FontPickerButton button(bound.binding());
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.isPresented());
    EXPECT_EQ(button.popup()->size(), QSize(520, 420));
    FontPickerPanel* panel = button.panel();
    EXPECT_EQ(panel->selectedFamily(), QStringLiteral("Nimbus Sans"));
    // The selection made on opening must not go through the binding, or just looking at the picker
    // would change the font.
    EXPECT_TRUE(bound.writes.empty());
    // The family's row in the middle, as far as the list can scroll.
    auto* list = namedChild<QListView>(*button.popup(), "fontFamilies");
    const int row = int(panel->filteredFamilies().indexOf(QStringLiteral("Nimbus Sans")));
    QScrollBar* bar = list->verticalScrollBar();
    // Rows are 28 pixels high, so row * 28 + 14 is the middle of the row. In a viewport 300 high,
    // row 20 wants 574 - 150 = 424, while row 2 would want 70 - 150 = -80 and is held at 0.
    const int wanted = std::clamp(row * 28 + 14 - list->viewport()->height() / 2, 0, bar->maximum());
    EXPECT_NEAR(bar->value(), wanted, 2) << row << " " << bar->maximum();
    EXPECT_EQ(namedChild<QLabel>(*button.popup(), "fontCount")->text(),
              QString::number(FontPickerPanel::families().size()));
    // Only the rows in view get a preview font.
    QApplication::processEvents();
    // repaint paints at once, so the fonts made for the visible rows are counted before the next
    // line reads the number.
    list->repaint();
    // The 2 extra allow for rows cut off at the top and bottom: a viewport 300 high gives 10 + 2 =
    // 12.
    EXPECT_LE(panel->previewFontsMade(), list->viewport()->height() / 28 + 2);
    saveSnapshot(*button.popup(), QStringLiteral("font-picker-open"));

    // Search keeps the selection.
    namedChild<QLineEdit>(*button.popup(), "fontSearch")->setText(QStringLiteral("dejavu"));
    EXPECT_EQ(panel->selectedFamily(), QStringLiteral("Nimbus Sans"));
    EXPECT_EQ(namedChild<QLabel>(*button.popup(), "fontCount")->text(),
              QString::number(FontPickerPanel::filtered(QStringLiteral("dejavu")).size()));

    BoundName nowhere{QStringLiteral("NoSuchFont"), {}};
    FontPickerPanel fresh(nowhere.binding(), {});
    fresh.selectInitialFamily();
    // With no family to match the name, the first of the sorted list is selected, again without a
    // write.
    EXPECT_EQ(fresh.selectedFamily(), FontPickerPanel::families().front());
    EXPECT_TRUE(nowhere.writes.empty());
}

TEST(FontPicker, ClicksWritePostScriptNames)
{
    BoundName bound{QStringLiteral("DejaVuSans-Bold"), {}};
    FontPickerPanel panel(bound.binding(), {});
    panel.selectInitialFamily();
    // Another family with a face of the same name: that face.
    panel.clickFamily(QStringLiteral("DejaVu Serif"));
    // One entry shows that the click wrote once and also that selectInitialFamily wrote nothing
    // before it.
    ASSERT_EQ(bound.writes.size(), 1u);
    EXPECT_EQ(bound.writes.back(), QStringLiteral("DejaVuSerif-Bold"));
    // A family without it: its first face.
    bound.name = QStringLiteral("DejaVuSans-ExtraLight");
    // The name was just set directly, past the binding, so it isn't logged; the panel can learn of
    // it only by reading the binding again.
    panel.clickFamily(QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(bound.writes.back(),
              FontLookup::membersOfFamily(QStringLiteral("DejaVu Sans Mono")).front().postScriptName);
    // A family without faces: selected, nothing written.
    const size_t writes = bound.writes.size();
    panel.clickFamily(QStringLiteral("No Such Family"));
    EXPECT_EQ(panel.selectedFamily(), QStringLiteral("No Such Family"));
    EXPECT_EQ(bound.writes.size(), writes);
    // The selected style again writes again.
    panel.clickStyle(bound.name);
    panel.clickStyle(bound.name);
    // The panel must not skip a write because the name is already bound: with 2 entries before,
    // the two clicks make 4.
    EXPECT_EQ(bound.writes.size(), writes + 2);
}

} // namespace

// The Effects tab: the add menu, the count and empty state, the card
// buttons by position, and reordering by drag events over the cards.

#include "InspectorFixtures.h"

#include "effects/EffectCatalog.h"
#include "inspector/effects/EffectCard.h"
#include "inspector/effects/EffectsSection.h"
#include "inspector/InspectorSection.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"

#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A layer with Gaussian Blur, Brightness and Mosaic: A, B and C.
Composition threeEffects()
{
    Composition shown = inspectorComposition();
    Layer& layer = shown.layers.mutableAt(0);
    // The assignment replaces whatever effects the layer held, so stack positions 0, 1 and 2 are
    // exactly A, B and C.
    layer.effects = {EffectInstance(QStringLiteral("blur.gaussian")),
                     EffectInstance(QStringLiteral("color.brightness")),
                     EffectInstance(QStringLiteral("stylize.mosaic"))};
    return shown;
}

// Effect ids in stack order, copied out of the layer. A list taken before an edit can therefore
// still be compared with one taken after it.
std::vector<QUuid> order(const Layer& layer)
{
    std::vector<QUuid> ids;
    for (const EffectInstance& effect : layer.effects)
        ids.push_back(effect.id);
    return ids;
}

// Platform drag events over the cards: enter, move, then drop or leave.
class DragEvents {
public:
    // The events sent below hold only a pointer to m_data, so this object has to live as long as
    // they do.
    explicit DragEvents(const QString& text) { m_data.setText(text); }

    // QApplication passes a move, leave or drop on to the widget that last accepted an enter, so a
    // card needs over() before leave() or drop() can reach it. Move and copy are both offered, and
    // the result is the action the move event carries once it has been handled.
    Qt::DropAction over(EffectCard* card)
    {
        // In the card's own coordinates. The events are sent straight to a card, so no cursor
        // position or window hit test is involved.
        const QPoint inside(4, 4);
        QDragEnterEvent enter(inside, Qt::MoveAction | Qt::CopyAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &enter);
        QDragMoveEvent move(inside, Qt::MoveAction | Qt::CopyAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &move);
        return move.dropAction();
    }
    void leave(EffectCard* card)
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(card, &leave);
    }
    bool drop(EffectCard* card)
    {
        QDropEvent drop(QPointF(4, 4), Qt::MoveAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(card, &drop);
        return drop.isAccepted();
    }

private:
    QMimeData m_data;
};

// How strongly a part of a picture stands out from `backdrop`: the largest
// difference of any pixel's grey level from it, 0 to 255.
int ink(const QImage& picture, const QRect& area, const QColor& backdrop)
{
    // Stays 0 when the whole area is backdrop. Blending at some opacity scales the distance from
    // the backdrop by that opacity: grey 230 on a backdrop of 30 gives 200, and the same pixel
    // drawn at 0.5 is grey 130 and gives 100. Dividing two results therefore yields an opacity.
    int strongest = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=. The area
    // has to lie within the picture.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, std::abs(qGray(picture.pixel(x, y)) - qGray(backdrop.rgb())));
    return strongest;
}

TEST(EffectCard, FadedLooksAreDrawnAtTheirOpacities)
{
    // First, middle (switched off) and last card, on the inspector's surface.
    Composition shown = threeEffects();
    shown.layers.mutableAt(0).effects[1].isEnabled = false;
    InspectorFixture f(shown);
    QWidget column;
    // The column must paint the very colour that ink() measures against. With another colour
    // behind the cards, plain background would count as ink and the ratios would no longer be
    // opacities.
    column.setAutoFillBackground(true);
    QPalette palette = column.palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    column.setPalette(palette);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the section to the layout makes the column its parent, which deletes it. The fixture
    // is declared before the column and so outlives the section that uses its context.
    auto* section = new EffectsSection(f.workspace.context, f.layer(), QMTime::zero);
    layout->addWidget(section);
    // Takes up the spare height, so the cards are not stretched to fill the tall column.
    layout->addStretch(1);
    column.resize(320, 1100);
    column.show();
    // Lets the pending layout and show events run, since the rectangles below are read from the
    // widgets' final geometry.
    runEventLoop(std::chrono::milliseconds(20));
    // Widget rectangles index this picture directly, which needs one picture pixel per logical
    // unit.
    const QImage picture = column.grab().toImage().convertToFormat(QImage::Format_RGB32);
    saveSnapshot(picture, QStringLiteral("effects-three-cards-middle-off"));

    const QColor backdrop = QMTheme::Palette::panelBackground();
    const auto inkOf = [&](size_t card, const char* button) {
        const QWidget* widget = namedChild<QWidget>(*section->cards()[card], button);
        return ink(picture, QRect(widget->mapTo(&column, QPoint(0, 0)), widget->size()), backdrop);
    };
    const int full = inkOf(0, "effectDown");
    // The value everything below is divided by. Above 40, an error of one grey level shifts a
    // ratio by less than 0.025, well inside the tolerance of 0.08.
    ASSERT_GT(full, 40) << "an enabled arrow of an enabled effect";
    struct Case {
        size_t card;
        const char* button;
        double opacity;
    };
    const double off = EffectCard::disabledOpacity;
    const double end = EffectCard::endOfStackOpacity;
    // Card 1 has neighbours on both sides, so its arrows show the switched-off fade alone. The
    // outer arrows of cards 0 and 2 show the end-of-stack fade alone, and card 2's up arrow has
    // neither.
    for (const Case& c : {Case{0, "effectUp", end}, Case{1, "effectUp", off}, Case{1, "effectDown", off},
                          Case{2, "effectUp", 1}, Case{2, "effectDown", end}}) {
        EXPECT_NEAR(inkOf(c.card, c.button) / double(full), c.opacity, 0.08) << c.card << " " << c.button;
    }
    // The switched-off card's title is faded too; the others' are not.
    const auto titleInk = [&](size_t card) {
        const QWidget* header = namedChild<QWidget>(*section->cards()[card], "inspectorSectionHeader");
        return ink(picture, QRect(header->mapTo(&column, QPoint(0, 0)), header->size()), backdrop);
    };
    EXPECT_NEAR(titleInk(1) / double(titleInk(0)), off, 0.08);
    EXPECT_EQ(titleInk(2), titleInk(0));

    // A pressed stopwatch in the switched-off card dims on top of the fade.
    auto* stopwatch = namedChild<QMPlainButton>(*section->cards()[1], "stopwatch");
    // Grabs the column anew on each call, because the press changes what is drawn.
    const auto stopwatchInk = [&] {
        const QImage now = column.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return ink(now, QRect(stopwatch->mapTo(&column, QPoint(0, 0)), stopwatch->size()), backdrop);
    };
    // Already includes the card's fade. Dividing the pressed ink by it cancels that fade and
    // leaves only the button's pressed opacity.
    const int resting = stopwatchInk();
    QTest::mousePress(stopwatch, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_NEAR(stopwatchInk() / double(resting), QMPlainButton::pressedOpacity, 0.1);
    QTest::mouseRelease(stopwatch, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(stopwatchInk(), resting);
}

TEST(EffectsSection, AddMenuCountAndEmptyState)
{
    Composition shown = inspectorComposition();
    shown.layers.mutableAt(0).effects = {};
    InspectorFixture f(shown);
    EffectsSection section(f.workspace.context, f.layer(), QMTime::zero);
    // The section is never shown, so isVisible() would be false for every child. isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(namedChild<QWidget>(section, "effectsEmpty")->isHidden());
    EXPECT_EQ(namedChild<QLabel>(section, "effectsEmpty")->text(), "No effects on this layer.");
    EXPECT_TRUE(namedChild<QWidget>(section, "effectCount")->isHidden());

    QStringList menu;
    // The top level holds categories, each with a submenu of effects. Qt menus write a literal
    // ampersand as "&&", so "Blur && Sharpen" is turned back into "Blur & Sharpen" before
    // comparing.
    for (const QAction* category : section.addMenuButton()->menu()->actions()) {
        QStringList names;
        for (const QAction* item : category->menu()->actions())
            names << item->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        menu << category->text().replace(QStringLiteral("&&"), QStringLiteral("&")) + ": " + names.join(", ");
    }
    EXPECT_EQ(menu, (QStringList{
                        "Blur & Sharpen: Gaussian Blur, Directional Blur, Sharpen",
                        "Colour Correction: Brightness, Contrast, Exposure, Saturation, Hue, Temperature & Tint",
                        "Stylize: Black & White, Minimax, Drop Shadow, Cartoon, Mosaic, Find Edges, Posterize, Glow",
                        "Keying: Chroma Key, Luma Key",
                    }));

    // First item of the first category, Gaussian Blur, three times: duplicates are allowed and
    // each becomes its own effect.
    for (int i = 0; i < 3; ++i)
        section.addMenuButton()->menu()->actions().at(0)->menu()->actions().at(0)->trigger();
    EXPECT_EQ(f.workspace.undo.undoActionName(), "Add Gaussian Blur");
    // An effect the catalog lacks counts and keeps its place, but has no card.
    f.workspace.document.setAudioEffect(f.layerID(), f.workspace.undo, [](AudioProperties&) {});
    Layer layer = f.layer();
    // Only this copy of the layer gets the unknown effect; the document keeps its three. The
    // section then counts 1 + 3 = 4 but can build three cards.
    layer.effects.insert(layer.effects.begin(), EffectInstance(QStringLiteral("no.such.effect")));
    section.setLayer(layer);
    EXPECT_EQ(namedChild<QLabel>(section, "effectCount")->text(), "4 in stack");
    ASSERT_EQ(section.cards().size(), 3u);
    // index() is the place in the layer's effects, not in cards(): the unknown effect holds 0, so
    // the first card has 1.
    EXPECT_EQ(section.cards().front()->index(), 1);
    EXPECT_TRUE(namedChild<QWidget>(section, "effectsEmpty")->isHidden());
}

TEST(EffectCard, ButtonsByPositionAndTheirSteps)
{
    InspectorFixture f(threeEffects());
    EffectsSection section(f.workspace.context, f.layer(), QMTime::zero);
    // Taken before any edit, so abc[0] means A for the whole test, wherever A has moved to.
    const std::vector<QUuid> abc = order(f.layer());
    struct Case {
        size_t card;
        bool up;
        bool down;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        EffectCard* card = section.cards()[c.card];
        auto* up = namedChild<QWidget>(*card, "effectUp");
        auto* down = namedChild<QWidget>(*card, "effectDown");
        EXPECT_EQ(up->isEnabled(), c.up) << c.card;
        EXPECT_EQ(down->isEnabled(), c.down) << c.card;
        EXPECT_EQ(up->toolTip(), c.up ? "Move up in the stack (or drag the card)" : "Already at the top of the stack");
        EXPECT_EQ(down->toolTip(),
                  c.down ? "Move down in the stack (or drag the card)" : "Already at the bottom of the stack");
    }

    // The slider rows take the descriptor's bounds.
    auto* radius = namedChild<AnimatablePropertyRow>(*section.cards()[0], "effectParameter.radius");
    // std::get throws if the row's editor is not a slider, which also fails the test.
    const auto slider = std::get<PropertyEditorKind::Slider>(radius->kind().editor);
    EXPECT_EQ(slider.range.lower, 0);
    EXPECT_EQ(slider.range.upper, 200);
    EXPECT_EQ(slider.suffix, std::nullopt);

    QMPlainButton* firstDown = namedChild<QMPlainButton>(*section.cards()[0], "effectDown");
    firstDown->click();
    EXPECT_EQ(order(f.layer()), (std::vector<QUuid>{abc[1], abc[0], abc[2]}));
    EXPECT_EQ(f.workspace.undo.undoActionName(), "Reorder Effects");
    EffectCard* movedCard = section.card(abc[0]);
    // Folding is state of the card, not of the effect. It survives setLayer only if the section
    // reuses the card object for the same effect id instead of building cards anew by position.
    movedCard->section()->toggle();
    section.setLayer(f.layer());
    EXPECT_EQ(section.cards()[1], movedCard) << "the card follows its effect";
    EXPECT_FALSE(movedCard->section()->isExpanded());

    namedChild<QMPlainButton>(*movedCard, "effectEnable")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), "Toggle Effect");
    section.setLayer(f.layer());
    EXPECT_EQ(namedChild<IconToggleButton>(*movedCard, "effectEnable")->systemImage(), "eye.slash");
    EXPECT_DOUBLE_EQ(movedCard->shownOpacity(), EffectCard::disabledOpacity);
    EXPECT_TRUE(namedChild<QWidget>(*movedCard, "effectReset")->isEnabled());

    // Gives the reset something to undo: the radius becomes animated, and resetting has to leave
    // it present but without animation.
    f.workspace.document.setAnimated(true, PropertyAddress::effectParameter(f.layerID(), abc[0], "radius"),
                                     frameTime(4), f.workspace.undo);
    namedChild<QMPlainButton>(*movedCard, "effectReset")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), "Reset Effect");
    // A is at position 1 since the first move. at() throws if the reset had dropped the parameter
    // altogether.
    EXPECT_FALSE(f.layer().effects[1].parameters.at(QStringLiteral("radius")).isAnimated());
    namedChild<QMPlainButton>(*movedCard, "effectDelete")->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), "Delete Effect");
    // A is gone from the layer, so movedCard is not used from here on. B is now on top and loses
    // its up arrow.
    section.setLayer(f.layer());
    ASSERT_EQ(section.cards().size(), 2u);
    EXPECT_FALSE(namedChild<QWidget>(*section.cards()[0], "effectUp")->isEnabled());
}

TEST(EffectsSection, ReorderingByDragEvents)
{
    struct Case {
        int dragged;
        int target;
        std::vector<int> after; // indices into A, B, C
    };
    // The dragged effect takes the target's position. A onto C: taking A out leaves B, C, and
    // putting it at position 2 gives B, C, A. C onto A gives C, A, B. So it lands after the target
    // when dragged down and before it when dragged up.
    for (const Case& c :
         {Case{0, 2, {1, 2, 0}}, Case{2, 0, {2, 0, 1}}, Case{0, 1, {1, 0, 2}}, Case{2, 1, {0, 2, 1}}}) {
        InspectorFixture f(threeEffects());
        EffectsSection section(f.workspace.context, f.layer(), QMTime::zero);
        const std::vector<QUuid> abc = order(f.layer());
        // A copy in the starting order, so cards[i] goes on meaning the card of abc[i] after the
        // drop.
        const std::vector<EffectCard*> cards = section.cards();
        // Set by hand in place of a drag started with the mouse; showDragState() then brings the
        // cards' looks in line with it.
        section.dragState().draggingEffectID = abc[size_t(c.dragged)];
        section.showDragState();
        EXPECT_DOUBLE_EQ(cards[size_t(c.dragged)]->shownOpacity(), EffectCard::draggedOpacity);

        // Upper case without braces is not how QUuid writes an id by default, and the drop has to
        // work with it all the same.
        DragEvents drag(abc[size_t(c.dragged)].toString(QUuid::WithoutBraces).toUpper());
        EXPECT_EQ(drag.over(cards[size_t(c.target)]), Qt::MoveAction);
        EXPECT_TRUE(cards[size_t(c.target)]->showsDropBar());
        EXPECT_TRUE(drag.drop(cards[size_t(c.target)]));
        std::vector<QUuid> expected;
        for (const int i : c.after)
            expected.push_back(abc[size_t(i)]);
        EXPECT_EQ(order(f.layer()), expected) << c.dragged << " onto " << c.target;
        EXPECT_EQ(f.workspace.undo.undoActionName(), "Reorder Effects");
        // Both ids must be cleared by the drop itself, or the section would still look as if a
        // drag were under way.
        EXPECT_EQ(section.dragState().draggingEffectID, std::nullopt);
        EXPECT_EQ(section.dragState().dropTargetID, std::nullopt);
        for (EffectCard* card : cards) {
            EXPECT_FALSE(card->showsDropBar());
            EXPECT_DOUBLE_EQ(card->shownOpacity(), 1);
        }
    }
}

TEST(EffectsSection, DropsThatMoveNothingAndADragEndingElsewhere)
{
    InspectorFixture f(threeEffects());
    EffectsSection section(f.workspace.context, f.layer(), QMTime::zero);
    const std::vector<QUuid> abc = order(f.layer());
    const std::vector<EffectCard*> cards = section.cards();
    DragEvents drag(QStringLiteral("some text"));

    // Text dragged in from elsewhere: no mark, no move.
    drag.over(cards[1]);
    EXPECT_FALSE(cards[1]->showsDropBar());
    EXPECT_FALSE(drag.drop(cards[1]));

    // B over itself, over C and back: the mark follows, whatever order
    // leaving and entering come in.
    section.dragState().draggingEffectID = abc[1];
    // The text is still "some text", yet C gets marked below: the mark depends on
    // draggingEffectID, not on what the text says.
    drag.over(cards[1]);
    EXPECT_EQ(section.dragState().dropTargetID, std::nullopt);
    drag.over(cards[2]);
    EXPECT_EQ(section.dragState().dropTargetID, abc[2]);
    // Called on the delegate because a leave event goes to the widget that last accepted an enter,
    // which is no longer B. A late exit may clear only its own card's mark, otherwise C would lose
    // the one it has just been given.
    cards[1]->dropDelegate().dropExited();
    EXPECT_EQ(section.dragState().dropTargetID, abc[2]) << "leaving B after entering C";
    drag.leave(cards[2]);
    EXPECT_EQ(section.dragState().dropTargetID, std::nullopt);
    EXPECT_FALSE(drag.drop(cards[1])) << "dropped on itself";
    EXPECT_EQ(order(f.layer()), abc);
    // A drop that moves nothing must not leave an undo step either.
    EXPECT_FALSE(f.workspace.undo.canUndo());

    // A drag that ends outside the cards leaves nothing behind, so a later
    // drop of any text moves nothing.
    section.dragState().draggingEffectID = abc[0];
    drag.over(cards[2]);
    // Stands for the drag ending away from the cards, with no drop event reaching one. Were A's id
    // kept, the next drop on C could be taken for A's and give B, C, A.
    section.endDrag();
    EXPECT_FALSE(cards[2]->showsDropBar());
    EXPECT_FALSE(drag.drop(cards[2]));
    EXPECT_EQ(order(f.layer()), abc);
}

} // namespace

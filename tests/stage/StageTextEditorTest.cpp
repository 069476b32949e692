/*
 * Drives the text box that opens over a text layer, from its layout and placement to the undo step
 * it leaves behind. The Typing fixture wires the editor state, the document and the overlay
 * together: beginning to edit shows the box, each document revision feeds it the current layer,
 * and typed keys travel from the field into the document. One interaction stays open from the
 * moment the box begins until it closes, and all changes made meanwhile become a single step. The
 * layout and placement functions are tested on their own, without that fixture.
 */
#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"
#include "stage/overlays/StageTextEditor.h"

#include <QGraphicsProxyWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <numbers>

using namespace stageoverlay;
using StageTextEditorLayout::Layout;

namespace {

// The layer sits at the middle of the 400 × 300 stage, which the placement checks further down
// rely on.
Layer textLayer(const QString& text = QStringLiteral("Hello"))
{
    TextContent content;
    content.string = text;
    content.fontSize = 40;
    Layer layer(QStringLiteral("Text"), LayerContent::text(content),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(10)));
    layer.transform.position = AnimatedProperty::fromPoint(200, 150);
    return layer;
}

// The editor over a text layer, fed as the viewer feeds it: with the
// edited layer, shown once editing has begun.
struct Typing : OverlayStage<StageTextEditor> {
    Typing() : OverlayStage<StageTextEditor>({textLayer()})
    {
        // The overlay and the document ask the same flag, so a test can hold or release the mouse
        // button for both at once without sending any event.
        overlay->buttonsDown = [this] { return buttonHeld; };
        document().setMouseButtonsQuery([this] { return buttonHeld; });
        QObject::connect(&editor().stageView(), &StageViewState::editingTextLayerIDChanged, overlay.get(),
                         [this] { showOrHide(); });
        // Feeds the box only while a layer is being edited; the revisions after the end of editing
        // leave the hidden overlay alone.
        QObject::connect(&workspace.document, &ProjectDocument::revisionChanged, overlay.get(), [this] {
            if (editor().stageView().editingTextLayerID())
                refreshText();
        });
    }
    void open()
    {
        editor().beginEditingText(layer().id);
        refresh();
        showOrHide();
    }
    void refreshText()
    {
        refresh();
        // The view below points into this member, so the copy has to outlast the function.
        // Assigning it can move the layers, which is why the pointers are taken afresh and handed
        // over each time.
        composition = *workspace.document.activeComposition();
        StageView view;
        view.composition = &composition;
        view.time = time;
        view.geometry = ViewerGeometry(QSizeF(400, 300), QSizeF(400, 300), 1.0);
        view.editedTextLayer = &composition.layers.front();
        overlay->setView(view);
    }
    void showOrHide()
    {
        const bool editing = editor().stageView().editingTextLayerID().has_value();
        // The box gets its layer before it becomes visible, so it never opens on an older one.
        // Hiding needs no new data.
        if (editing)
            refreshText();
        overlay->setVisible(editing);
    }
    // Keys are sent straight to the field, so typing does not depend on which window has the
    // focus.
    void type(const QString& text) { QTest::keyClicks(overlay->box(), text); }
    void escape() { QTest::keyClick(overlay->box(), Qt::Key_Escape); }
    // Reads the document and not the field, so it shows what has really been written through.
    QString text() const { return layer().content.textContent()->string; }

    bool buttonHeld = false;
};

} // namespace

TEST(StageTextEditorTest, LayoutOfTheBox)
{
    struct Case {
        const char* name;
        QSizeF layerBox;
        double fontSize, pointScale;
        Layout expected;
    };
    // The panel is the layer's box plus 36 each way, at least 180 × 56; the font is the layer's
    // size times the scale, at least 9 and at most 0.42 of the panel's height. In the second case
    // 100 is cut to 0.42 × 156 = 65.52; in the third 20 + 36, 10 + 36 and 12 × 0.5 all fall below
    // their minimum.
    const std::vector<Case> cases = {
        {"viewer at half", {150, 40}, 48, 0.5, {{186, 76}, 24}},
        {"capped by the height", {520, 120}, 100, 1, {{556, 156}, 0.42 * 156}},
        {"least size and font", {20, 10}, 12, 0.5, {{180, 56}, 9}},
        {"layer at 200 %", {400, 60}, 20, 2, {{436, 96}, 40}},
    };
    for (const Case& c : cases) {
        const Layout layout = StageTextEditorLayout::make(c.layerBox, c.fontSize, c.pointScale);
        EXPECT_EQ(layout.panel, c.expected.panel) << c.name;
        EXPECT_NEAR(layout.fontSize, c.expected.fontSize, 1e-9) << c.name;
    }
}

TEST(StageTextEditorTest, PlacementFollowsTheLayerOnScreen)
{
    struct Case {
        const char* name;
        std::function<void(Layer&)> place;
        double viewScale;
        QSizeF size;
        double degrees;
        double scale;
    };
    // A layer's positive turn comes out negative on screen, and a horizontal flip is reported as a
    // half turn with a positive scale. The scale follows the width alone: doubling only that gives
    // 2 although the height stays at 80.
    const std::vector<Case> cases = {
        {"plain at half", [](Layer&) {}, 0.5, {150, 40}, 0, 0.5},
        {"quarter turn",
         [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(90); },
         1,
         {300, 80},
         -90,
         1},
        {"flipped",
         [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(-100, 100); },
         1,
         {300, 80},
         180,
         1},
        {"wider only",
         [](Layer& l) { l.transform.scale = AnimatedProperty::fromPoint(200, 100); },
         1,
         {600, 80},
         0,
         2},
    };
    for (const Case& c : cases) {
        Layer layer = solid(200, 150, 300, 80);
        c.place(layer);
        const QMProject project = projectWith({layer});
        const Composition& composition = *project.activeComposition();
        const ViewerGeometry geometry(QSizeF(400, 300) * c.viewScale, QSizeF(400, 300), c.viewScale);
        const auto at =
            StageTextEditor::placement(composition.layers.front(), composition, project, QMTime::zero, geometry);
        ASSERT_TRUE(at) << c.name;
        EXPECT_NEAR(at->centre.x(), 200 * c.viewScale, 1e-6) << c.name;
        // 150 is half the stage's height, so the expected value is the same whether y counts from
        // the top or the bottom.
        EXPECT_NEAR(at->centre.y(), 150 * c.viewScale, 1e-6) << c.name;
        EXPECT_NEAR(at->size.width(), c.size.width(), 1e-6) << c.name;
        EXPECT_NEAR(at->size.height(), c.size.height(), 1e-6) << c.name;
        // Compares angles modulo a full turn, so that 180 and -180 degrees count as equal.
        EXPECT_NEAR(std::remainder(at->rotation * 180 / std::numbers::pi - c.degrees, 360), 0, 1e-6) << c.name;
        EXPECT_NEAR(at->scale, c.scale, 1e-9) << c.name;
    }
}

TEST(StageTextEditorTest, TypingIsWrittenLiveAndBecomesOneStep)
{
    Typing s;
    s.open();
    ASSERT_TRUE(s.overlay->didBegin());
    EXPECT_TRUE(s.document().isInteracting());
    EXPECT_EQ(s.overlay->box()->toPlainText(), QStringLiteral("Hello"));
    s.type(QStringLiteral(" you"));
    EXPECT_EQ(s.text(), QStringLiteral("Hello you"));
    // The letters are already in the document, but no step exists while the interaction is open.
    // It is recorded when the box closes.
    EXPECT_FALSE(s.undo().canUndo());
    s.escape();
    EXPECT_FALSE(s.document().isInteracting());
    EXPECT_EQ(s.editor().stageView().editingTextLayerID(), std::nullopt);
    EXPECT_FALSE(s.overlay->isVisible());
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Edit Text"));
    s.undo().undo();
    EXPECT_EQ(s.text(), QStringLiteral("Hello"));
    // Nothing is left after one undo, so the four keys did not leave steps of their own.
    EXPECT_FALSE(s.undo().canUndo());
}

TEST(StageTextEditorTest, NoStepWithoutAChange)
{
    Typing s;
    s.open();
    s.escape();
    EXPECT_FALSE(s.document().isInteracting());
    EXPECT_FALSE(s.undo().canUndo());
    EXPECT_EQ(s.editor().stageView().editingTextLayerID(), std::nullopt);

    // Typed back to what it was; then the box leaves the stage.
    s.open();
    s.type(QStringLiteral("!"));
    QTest::keyClick(s.overlay->box(), Qt::Key_Backspace);
    // Ends the editing without Escape. What counts is that the text equals the one at the start,
    // not that no key was pressed.
    s.editor().clearLayerSelection();
    EXPECT_FALSE(s.document().isInteracting());
    EXPECT_FALSE(s.undo().canUndo());
}

TEST(StageTextEditorTest, FollowsOutsideChangesWithoutWritingBack)
{
    Typing s;
    s.open();
    TextContent changed = *s.layer().content.textContent();
    changed.string = QStringLiteral("From the inspector");
    // Changes the text behind the field's back while the interaction is open, as another panel
    // would. The box must take it over, and must not write its old "Hello" back over it.
    s.document().setTextContentInteractively(changed, s.layer().id);
    s.refreshText();
    EXPECT_EQ(s.overlay->box()->toPlainText(), QStringLiteral("From the inspector"));
    EXPECT_EQ(s.text(), QStringLiteral("From the inspector"));
    s.escape();
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Edit Text"));
}

TEST(StageTextEditorTest, AStageDragWhileOpenJoinsTheTextStep)
{
    Typing s;
    s.open();
    s.type(QStringLiteral("!"));
    // A drag on the stage opens and closes an interaction of its own.
    s.document().beginInteraction();
    s.document().setPropertyValueInteractively(
        PropertyValue::fromPoint(QMPoint(100, 100)),
        PropertyAddress::transform(s.layer().id, LayerTransform::Channel::position), QMTime::zero, false);
    s.document().endInteraction(QStringLiteral("Move Layer"), s.undo());
    // The drag's interaction is nested in that of the open box, so ending it records nothing under
    // its own name and leaves the outer one running.
    EXPECT_FALSE(s.undo().canUndo());
    EXPECT_TRUE(s.document().isInteracting());
    s.escape();
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Edit Text"));
    // A single undo takes back both the typed character and the move.
    s.undo().undo();
    EXPECT_EQ(s.text(), QStringLiteral("Hello"));
    EXPECT_EQ(s.layer().transform.position.pointValueAt(QMTime::zero), QMPoint(200, 150));
}

TEST(StageTextEditorTest, EditingBegunByADoubleClickOutlivesTheWatchdog)
{
    Typing s;
    // The second press of the double-click is still down.
    s.buttonHeld = true;
    s.open();
    // While the button is down the box waits, since an interaction begun now could be taken for
    // that of the press.
    EXPECT_FALSE(s.overlay->didBegin());
    EXPECT_FALSE(s.document().isInteracting());
    s.buttonHeld = false;
    // Only the flag has changed and no event was sent, so the overlay has to notice the release by
    // itself within this time.
    QTest::qWait(60);
    ASSERT_TRUE(s.overlay->didBegin());
    // The watchdog's check after the release leaves it open.
    s.document().recoverOrphanedInteraction(s.undo());
    EXPECT_TRUE(s.document().isInteracting());
    s.type(QStringLiteral("?"));
    s.escape();
    EXPECT_EQ(s.text(), QStringLiteral("Hello?"));
    EXPECT_EQ(s.undo().undoActionName(), QStringLiteral("Edit Text"));
}

TEST(StageTextEditorTest, TheBoxOfATurnedLayerKeepsItsCentre)
{
    Typing s;
    s.edit(0, [](Layer& l) { l.transform.rotation = AnimatedProperty::fromDouble(20); });
    s.open();
    const auto layout = s.overlay->layout();
    ASSERT_TRUE(layout);
    EXPECT_GE(layout->panel.width(), 180);
    // The bounding rectangle of a turned box is larger than the box but has the same centre, so it
    // can be compared with the layer's position at any angle.
    const QRectF box = s.overlay->proxy()->sceneBoundingRect();
    EXPECT_NEAR(box.center().x(), 200, 1);
    EXPECT_NEAR(box.center().y(), 150, 1);
    s.snapshot(QStringLiteral("text-box"));
}

TEST(StageTextEditorTest, ClicksBesideTheBoxReachTheMembersBeneath)
{
    Typing s;
    MemberBeneath& beneath = s.overMember();
    s.open();
    ASSERT_TRUE(s.overlay->didBegin());
    const QPointF inBox = s.overlay->proxy()->sceneBoundingRect().center();

    // Beside the box: handed on, with the moves and the release of that press.
    s.drag({20, 20}, {30, 25}, 1);
    s.doubleClick({20, 280});
    using T = QEvent::Type;
    // The drag asks for one move, hence one entry between press and release. A double-click
    // arrives as press, release, double-click and release, and every part of it has to get
    // through.
    const std::vector<std::pair<T, QPointF>> expected = {
        {T::MouseButtonPress, {20, 20}},    {T::MouseMove, {30, 25}},           {T::MouseButtonRelease, {30, 25}},
        {T::MouseButtonPress, {20, 280}},   {T::MouseButtonRelease, {20, 280}}, {T::MouseButtonDblClick, {20, 280}},
        {T::MouseButtonRelease, {20, 280}},
    };
    EXPECT_EQ(beneath.events, expected);

    // In the box: the field's, and the editing stays open.
    beneath.events.clear();
    s.click(inBox);
    // Begins in the box and ends at a point where a press was handed on before. Where the press
    // lands decides who gets the whole drag, so nothing reaches the member beneath.
    s.drag(inBox, {20, 20});
    EXPECT_TRUE(beneath.events.empty());
    EXPECT_TRUE(s.document().isInteracting());
}

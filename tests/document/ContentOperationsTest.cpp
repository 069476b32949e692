/*
 * Replaces the text, solid or shape content of layers through a ProjectDocument and checks the
 * result by comparing projects, the revision count and the undo stack. The one-step setters take
 * the undo manager and record a step at once. The interactive setters take none, so their changes
 * become undoable when endInteraction closes the gesture with a name. The fixture builds its
 * document from projectWithContent, and tests pick layers by their index in the active
 * composition.
 */
#include "document/ProjectDocument.h"

#include "InvariantWatch.h"
#include "platform/undo/UndoManager.h"
#include "EditValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

TextContent text(const QString& string)
{
    TextContent t;
    t.string = string;
    return t;
}

// The active composition holds a text layer, a video clip and a shape; a
// second composition holds one more text layer.
QMProject projectWithContent()
{
    QMProject project = QMProject::starter();
    project.updateActiveComposition([](Composition& c) {
        // Push order is what the tests index by: 0 is the text, 1 the video clip, 2 the shape. A
        // layer inserted before these would shift the indices.
        c.layers.push_back(
            Layer(QStringLiteral("Title"), LayerContent::text(text(QStringLiteral("Hello"))), range(0, 5)));
        c.layers.push_back(Layer(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()), range(1, 7)));
        c.layers.push_back(Layer(QStringLiteral("Box"), LayerContent::shape(ShapeContent()), range(2, 4)));
    });
    Composition other = Composition::make({.name = QStringLiteral("Other")});
    other.layers.push_back(Layer(QStringLiteral("Elsewhere"), LayerContent::text(TextContent()), range(0, 1)));
    // The new composition stays inactive, so layer() keeps reading the first one, and tests reach
    // this one as compositions[1].
    project.addComposition(other, /*makeActive=*/false);
    // Set last, so nothing above can overwrite it; a later edit then shows as a newer time.
    project.modifiedAt = longAgo;
    return project;
}

class ContentOperationsTest : public testing::Test {
protected:
    // The reference points into the document's present storage, which an edit may replace, so call
    // this again after an edit instead of keeping the result.
    const Layer& layer(size_t index) const { return document.activeComposition()->layers[index]; }
    QUuid layerID(size_t index) const { return layer(index).id; }
    // Fits only tests in which no edit has taken effect yet, because it expects revision 0 and an
    // empty undo stack rather than values saved earlier.
    void expectUntouched(const QMProject& before)
    {
        EXPECT_EQ(document.project(), before);
        EXPECT_EQ(document.revision(), 0);
        EXPECT_FALSE(undo.canUndo());
    }

    UndoManager undo;
    ProjectDocument document{projectWithContent()};
    // Declared after the document it is given, so it is built later and destroyed first.
    InvariantWatch documentInvariants{document};
};

TEST_F(ContentOperationsTest, EditTextIsOneUndoableStep)
{
    document.setTextContent(text(QStringLiteral("Goodbye")), layerID(0), undo);
    EXPECT_EQ(layer(0).content.textContent()->string, QStringLiteral("Goodbye"));
    EXPECT_EQ(document.revision(), 1);
    EXPECT_GT(document.project().modifiedAt, longAgo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Text"));

    undo.undo();
    EXPECT_EQ(layer(0).content.textContent()->string, QStringLiteral("Hello"));
    undo.redo();
    EXPECT_EQ(layer(0).content.textContent()->string, QStringLiteral("Goodbye"));
}

TEST_F(ContentOperationsTest, LiveTypingInsideAnInteractionIsOneStep)
{
    const QUuid id = layerID(0);
    document.beginInteraction();
    for (const char* typed : {"H", "Hi", "Hi!"})
        document.setTextContentInteractively(text(QString::fromLatin1(typed)), id);
    EXPECT_FALSE(undo.canUndo());
    document.endInteraction(QStringLiteral("Type"), undo);

    // Three live steps give revision 3, so closing the gesture adds an undo step but no revision.
    EXPECT_EQ(document.revision(), 3);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Type"));
    // One undo goes from "Hi!" straight to "Hello", passing over "Hi" and "H".
    undo.undo();
    EXPECT_EQ(layer(0).content.textContent()->string, QStringLiteral("Hello"));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(ContentOperationsTest, AnyLayerTakesTheNewContentWholeAndKeepsTheRest)
{
    struct Case {
        const char* what;
        size_t index;
        std::function<void(ProjectDocument&, const QUuid&, UndoManager&)> apply;
        LayerContent expected;
        QString actionName;
    };
    // The lambdas below capture star and red by reference, so both must outlive the table.
    ShapeContent star;
    star.type = ShapeContent::ShapeType::star;
    star.sideCount = 7;
    const SolidContent red(QMColor(1, 0, 0), QMSize(640, 360));
    const Case cases[] = {
        {"video clip becomes a solid", 1,
         [&](ProjectDocument& d, const QUuid& id, UndoManager& u) { d.setSolidContent(red, id, u); },
         LayerContent::solid(red), QStringLiteral("Edit Solid")},
        {"shape becomes another shape", 2,
         [&](ProjectDocument& d, const QUuid& id, UndoManager& u) { d.setShapeContent(star, id, u); },
         LayerContent::shape(star), QStringLiteral("Edit Shape")},
        {"text becomes a shape", 0,
         [&](ProjectDocument& d, const QUuid& id, UndoManager& u) { d.setShapeContent(star, id, u); },
         LayerContent::shape(star), QStringLiteral("Edit Shape")},
        {"shape becomes a text", 2,
         [&](ProjectDocument& d, const QUuid& id, UndoManager& u) {
             d.setTextContent(text(QStringLiteral("T")), id, u);
         },
         LayerContent::text(text(QStringLiteral("T"))), QStringLiteral("Edit Text")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoManager manager;
        // A fresh document per row keeps rows independent: two of them edit layer 2 and both need
        // it to start as the fixture's shape.
        ProjectDocument doc{projectWithContent()};
        InvariantWatch docInvariants{doc};
        // A copy, because the expected layer is built from it after the edit has run.
        const Layer before = doc.activeComposition()->layers[c.index];
        c.apply(doc, before.id, manager);
        Layer expected = before;
        expected.content = c.expected;
        EXPECT_EQ(doc.activeComposition()->layers[c.index], expected); // name, time range and the rest stay
        EXPECT_EQ(manager.undoActionName(), c.actionName);
    }
}

TEST_F(ContentOperationsTest, LockedLayersAreEditedLikeAnyOther)
{
    const QUuid id = layerID(0);
    document.updateLayer(id, QStringLiteral("Lock"), undo, [](Layer& l) { l.isLocked = true; });
    // The lock does not stop the setter: the text layer turns into a solid and remains locked.
    document.setSolidContent(SolidContent(QMSize(10, 10)), id, undo);
    EXPECT_EQ(layer(0).kind(), LayerKind::solid);
    EXPECT_TRUE(layer(0).isLocked);
}

TEST_F(ContentOperationsTest, NothingToEditChangesNothing)
{
    const QMProject before = document.project();
    // A real layer's id, so this shows that the lookup stops at the active composition, which a
    // random id could not.
    const QUuid elsewhere = before.compositions[1].layers[0].id;
    document.setTextContent(text(QStringLiteral("X")), elsewhere, undo); // not the active composition
    document.setTextContent(text(QStringLiteral("X")), QUuid::createUuid(), undo);
    document.setSolidContentInteractively(SolidContent(QMSize(1, 1)), QUuid::createUuid());
    document.setTextContent(text(QStringLiteral("Hello")), layerID(0), undo); // the same content
    // The fixture's shape was also made from a default ShapeContent, so this is equal content
    // again, now through the live path.
    document.setShapeContentInteractively(ShapeContent(), layerID(2));
    expectUntouched(before);

    ProjectDocument empty{QMProject{}};
    InvariantWatch emptyInvariants{empty};
    empty.setShapeContent(ShapeContent(), QUuid::createUuid(), undo);
    // expectUntouched reads the fixture's document, so this second one needs its own check.
    EXPECT_EQ(empty.revision(), 0);
}

TEST_F(ContentOperationsTest, ContentWithNonFiniteNumbersIsRefused)
{
    const QMProject before = document.project();
    // The string differs from the layer's "Hello", so a refusal cannot be mistaken for the skip of
    // equal content.
    TextContent badFont = text(QStringLiteral("X"));
    // NaN is unequal even to itself, so a comparison with the present content could not filter it
    // out.
    badFont.fontSize = nan;
    TextContent badBox = text(QStringLiteral("X"));
    badBox.boxSize = QMSize(infinity, 10);
    TextContent badShadow = text(QStringLiteral("X"));
    badShadow.shadowOffset = QMPoint(0, -infinity);
    ShapeContent badCorner;
    badCorner.cornerRadius = nan;
    ShapeContent badFill;
    badFill.fillColor.alpha = nan;
    const SolidContent badColor(QMColor(nan, 0, 0), QMSize(10, 10));
    const SolidContent badSize(QMSize(10, infinity));
    for (const TextContent& bad : {badFont, badBox, badShadow}) {
        document.setTextContent(bad, layerID(0), undo);
        document.setTextContentInteractively(bad, layerID(0));
    }
    for (const ShapeContent& bad : {badCorner, badFill}) {
        document.setShapeContent(bad, layerID(2), undo);
        document.setShapeContentInteractively(bad, layerID(2));
    }
    for (const SolidContent& bad : {badColor, badSize}) {
        // Layer 1 is a video clip, so accepting either solid would change the layer's kind.
        document.setSolidContent(bad, layerID(1), undo);
        document.setSolidContentInteractively(bad, layerID(1));
    }
    expectUntouched(before);
}

TEST_F(ContentOperationsTest, OnlyTheEditedLayerIsCopied)
{
    // This copy shares storage with the document until an edit writes, so equal addresses below
    // mean that nothing was copied.
    const QMProject before = document.project();
    document.setTextContent(text(QStringLiteral("New")), layerID(0), undo);
    const CowVector<Layer>& now = document.activeComposition()->layers;
    const CowVector<Layer>& then = before.compositions[0].layers;
    // The first layer moves while its neighbours keep their addresses, so layers are stored
    // separately rather than in one block copied whole.
    EXPECT_NE(&now[0], &then[0]);
    EXPECT_EQ(&now[1], &then[1]);
    EXPECT_EQ(&now[2], &then[2]);
    EXPECT_EQ(&document.project().compositions[1], &before.compositions[1]);

    // Writing the content a layer already shows does not copy it either.
    const Layer* shape = &now[2];
    document.setShapeContent(ShapeContent(), layerID(2), undo);
    // Read through the document again, as the earlier reference could be stale had the edit made a
    // copy.
    EXPECT_EQ(&document.activeComposition()->layers[2], shape);
}

} // namespace

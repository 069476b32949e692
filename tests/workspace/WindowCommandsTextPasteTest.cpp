#include "WorkspaceWindowFixture.h"
#include "stage/overlays/StageTextEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

namespace {

class WindowTextPasteTest : public WorkspaceWindowTest {
protected:
    void SetUp() override { QGuiApplication::clipboard()->clear(); }
    QString text(const QUuid& id) const { return composition().layer(id)->content.textContent()->string; }
    // The stage's text editor once it has begun and has the keys, or null.
    StageTextEditor* editorOnStage() const
    {
        StageTextEditor* view = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                view = window->findChild<StageTextEditor*>();
                return view && view->didBegin() && view->hasFocus();
            },
            2000);
        return ready ? view : nullptr;
    }
};

} // namespace

TEST_F(WindowTextPasteTest, TargetAndMessagesFollowThePreconditionsInOrder)
{
    const QUuid solid = addSolid();
    const QUuid first = addText(QStringLiteral("First"));
    const QUuid second = addText(QStringLiteral("Second"));
    open();

    struct Case {
        const char* name;
        QString clipboard; // empty: nothing on it
        std::vector<QUuid> selected;
        std::optional<QUuid> editing;
        QString message;
        std::optional<QUuid> changed;
    };
    const Case cases[] = {
        {"empty clipboard comes first", {}, {}, {}, QStringLiteral("Nothing to paste."), {}},
        {"nothing selected", QStringLiteral("A"), {}, {}, QStringLiteral("Select a text layer to paste into."), {}},
        {"only a solid selected",
         QStringLiteral("A"),
         {solid},
         {},
         QStringLiteral("Select a text layer to paste into."),
         {}},
        {"a solid and a text layer",
         QStringLiteral("B"),
         {solid, second},
         {},
         QStringLiteral("Pasted as plain text."),
         second},
        {"the layer typed into wins",
         QStringLiteral("C"),
         {second},
         first,
         QStringLiteral("Pasted as plain text."),
         first},
        {"white space alone", QStringLiteral(" \n\t "), {first}, {}, QString(), {}},
        {"editing a layer that is not text", QStringLiteral("D"), {}, solid, QString(), {}},
    };
    for (const Case& c : cases) {
        if (c.clipboard.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(c.clipboard);
        editor().selection().selectLayers(c.selected);
        if (c.editing)
            editor().beginEditingText(*c.editing);
        else
            editor().stageView().endEditingText();
        editor().setStatusMessage(std::nullopt);
        const QMProject before = document->project();

        run("pasteTextPlain");
        EXPECT_EQ(status(), c.message) << c.name;
        if (c.changed) {
            EXPECT_EQ(text(*c.changed), c.clipboard) << c.name;
            EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Text"));
        } else {
            EXPECT_EQ(document->project(), before) << c.name;
        }
    }
}

TEST_F(WindowTextPasteTest, PlainJoinsWordsAndKeepingLayoutKeepsLineBreaks)
{
    const QUuid id = addText();
    open();
    editor().selection().selectLayers({id});
    QGuiApplication::clipboard()->setText(QStringLiteral("  Hello\n\nWorld  "));

    run("pasteTextPlain");
    EXPECT_EQ(text(id), QStringLiteral("Hello World"));
    EXPECT_EQ(status(), QStringLiteral("Pasted as plain text."));

    run("pasteTextKeepingLayout");
    EXPECT_EQ(text(id), QStringLiteral("Hello\n\nWorld"));
    EXPECT_EQ(status(), QStringLiteral("Pasted, keeping line breaks."));

    undo.undo();
    EXPECT_EQ(text(id), QStringLiteral("Hello World"));
}

TEST_F(WindowTextPasteTest, RichTextGivesItsCharactersOnly)
{
    const QUuid id = addText();
    open();
    editor().selection().selectLayers({id});
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<p><b>Big</b> <i>news</i></p>"));
    data->setText(QStringLiteral("ignored plain form"));
    QGuiApplication::clipboard()->setMimeData(data);

    run("pasteTextPlain");
    EXPECT_EQ(text(id), QStringLiteral("Big news"));
}

TEST_F(WindowTextPasteTest, WithoutCompositionThereIsNoTarget)
{
    document->performWithoutUndo([](QMProject& project) { project.compositions = {}; });
    open();
    QGuiApplication::clipboard()->setText(QStringLiteral("Words"));
    run("pasteTextKeepingLayout");
    EXPECT_EQ(status(), QStringLiteral("Select a text layer to paste into."));
}

// While a text layer is typed into on the stage, the keyboard's focus is on
// the editor's view, which hands its keys to the field inside it: the
// window's edit commands must reach that field and work at its caret, not
// on the layer's whole text.
TEST_F(WindowTextPasteTest, EditCommandsWorkAtTheCaretOfTheStageTextField)
{
    const QUuid id = addText(QStringLiteral("Hello World"));
    open();
    QApplication::setActiveWindow(window.get());
    editor().selection().selectLayers({id});
    editor().beginEditingText(id);
    StageTextEditor* view = editorOnStage();
    ASSERT_TRUE(view);
    QPlainTextEdit* field = view->box();
    ASSERT_EQ(field->objectName(), QStringLiteral("stageTextBox"));
    ASSERT_EQ(field->toPlainText(), QStringLiteral("Hello World"));

    QTextCursor cursor = field->textCursor();
    cursor.setPosition(5);
    field->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(QStringLiteral(", dear"));
    run("paste");
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Hello, dear World"));
    EXPECT_EQ(text(id), QStringLiteral("Hello, dear World"));
    EXPECT_EQ(field->textCursor().position(), 11);

    // "dear" selected: copied as it stands, then cut out of the text only.
    cursor.setPosition(7);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    run("copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("dear"));
    EXPECT_EQ(text(id), QStringLiteral("Hello, dear World"));
    QGuiApplication::clipboard()->clear();
    run("cut");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("dear"));
    EXPECT_EQ(text(id), QStringLiteral("Hello,  World"));
    EXPECT_EQ(composition().layers.size(), 1u);

    // The field is the keys' way in too: Ctrl+V on the view pastes at the caret.
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(id), QStringLiteral("Hello, dear World"));

    view->finish();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Text"));
    undo.undo();
    EXPECT_EQ(text(id), QStringLiteral("Hello World"));
}

// Undo, Redo and Select All from the menu do what their chords do while a
// text is typed on the stage: they work on the typing, and the open "Edit
// Text" step is neither undone from underneath nor are the layers selected.
TEST_F(WindowTextPasteTest, HistoryAndSelectAllWorkOnTheTypingOfTheStageTextField)
{
    const QUuid other = addText(QStringLiteral("Other"));
    const QUuid id = addText(QStringLiteral("Hello"));
    open();
    QApplication::setActiveWindow(window.get());
    const QString stepBefore = undo.undoActionName();
    editor().selection().selectLayers({id});
    editor().beginEditingText(id);
    StageTextEditor* view = editorOnStage();
    ASSERT_TRUE(view);
    QPlainTextEdit* field = view->box();
    ASSERT_TRUE(window->commands().editsText());

    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral(" there"));
    ASSERT_EQ(text(id), QStringLiteral("Hello there"));
    EXPECT_TRUE(window->commands().canUndo());
    window->commands().undo();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(text(id), QStringLiteral("Hello"));
    window->commands().redo();
    EXPECT_EQ(text(id), QStringLiteral("Hello there"));
    // The project's history is untouched while typing.
    EXPECT_EQ(undo.undoActionName(), stepBefore);
    EXPECT_EQ(composition().layers.size(), 2u);

    run("selectAllLayers");
    EXPECT_EQ(field->textCursor().selectedText(), QStringLiteral("Hello there"));
    EXPECT_EQ(editor().selection().selectedLayerIDs(), QSet<QUuid>{id});

    // Once the editor is closed the items are the window's history again,
    // also while an ordinary field (an inspector's) has the keys: its edits
    // are steps of the project by then.
    view->finish();
    auto* field2 = new QLineEdit(window.get());
    field2->show();
    field2->setFocus();
    ASSERT_FALSE(window->commands().editsText());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Text"));
    window->commands().undo();
    EXPECT_EQ(text(id), QStringLiteral("Hello"));
    run("selectAllLayers");
    EXPECT_EQ(editor().selection().selectedLayerIDs().size(), 2u);
    EXPECT_EQ(text(other), QStringLiteral("Other"));
}

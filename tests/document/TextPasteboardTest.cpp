/*
 * Checks how clipboard text becomes a paste and how a document takes that paste into a text layer.
 * The first tests put text, HTML or an image on the test clipboard and compare what the two
 * readers, plain and keepingLayout, return; boldFace is checked beside them with font names alone.
 * The later tests go through ProjectDocument::pasteText and look at the layer, the revision and
 * the undo history. The clipboard outlives a single check, so a scenario sets or clears it before
 * reading. The font expectations hold where the fonts they name are installed.
 */
#include "document/TextPasteboard.h"

#include "ClipboardFixtures.h"
#include "document/ProjectDocument.h"
#include "InvariantWatch.h"
#include "platform/undo/UndoManager.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using TextPasteboard::Paste;

// Without `plainText` the clipboard has no text/plain entry at all, which differs from an entry
// that holds an empty string.
void putHtmlOnClipboard(const QString& html, const std::optional<QString>& plainText = std::nullopt)
{
    std::vector<std::pair<QString, QByteArray>> formats{{QStringLiteral("text/html"), html.toUtf8()}};
    if (plainText)
        formats.emplace_back(QStringLiteral("text/plain"), plainText->toUtf8());
    putOnClipboard(formats);
}

// Wraps the expected value in an optional, so that it compares directly with what the readers
// return, std::nullopt included.
std::optional<Paste> paste(const QString& string, bool bold)
{
    return Paste{string, bold};
}

TEST(TextPasteboardTest, PlainTextIsSpacedOutOrKeepsItsLayout)
{
    struct Case {
        const char16_t* text;
        const char16_t* plain; // null: no paste
        const char16_t* keepingLayout;
    };
    const Case cases[] = {
        {u"one\t\n   two", u"one two", u"one\t\n   two"},
        {u"  \n lead and trail \t\r\n", u"lead and trail", u"lead and trail"},
        {u"a\r\nb\rc\r\n\r\nd", u"a b c d", u"a\nb\nc\n\nd"},
        {u"line\u2028next\u2029para", u"line next para", u"line\nnext\n\npara"},
        // No-break and ideographic spaces and the next-line control are
        // white space too; inside the text only line breaks are rewritten.
        {u"x\u00a0y\u3000z\u0085w", u"x y z w", u"x\u00a0y\u3000z\u0085w"},
        {u" \t\n\u00a0\u2029\r ", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        putTextOnClipboard(text);
        // True for the last row as well, where both readers return nothing: white space counts as
        // text on the clipboard but not as a paste.
        ASSERT_TRUE(TextPasteboard::hasText());
        // A null pointer in the table turns into std::nullopt. The bold flag is false throughout,
        // because plain text carries no weight.
        const auto expected = [](const char16_t* s) { return s ? paste(QString::fromUtf16(s), false) : std::nullopt; };
        EXPECT_EQ(TextPasteboard::plain(), expected(c.plain));
        EXPECT_EQ(TextPasteboard::keepingLayout(), expected(c.keepingLayout));
    }
}

// The bold flag covers the whole paste, so one lighter word clears it. White space has no say: the
// space after "Big title" lies outside the bold tag, yet the result is bold. Weights 600 and 800
// count as bold, 300 does not.
TEST(TextPasteboardTest, RichTextIsBoldOnlyWhenEveryWordIs)
{
    struct Case {
        const char* html;
        const char16_t* keepingLayout;
        bool bold;
    };
    const Case cases[] = {
        {"<b>Big title</b> ", u"Big title", true},
        {"<b>Bold</b> regular", u"Bold regular", false},
        {"no weight at all", u"no weight at all", false},
        {"<p><b>one</b></p>\n<p><strong>two</strong>  </p>", u"one\ntwo", true},
        {"<span style=\"font-weight:600\">semi</span><i style=\"font-weight:800\">heavy</i>", u"semiheavy", true},
        {"<style>p { font-weight: bold }</style><p>styled</p><p>again</p>", u"styled\nagain", true},
        {"<b>light</b><span style=\"font-weight:300\">thin</span>", u"lightthin", false},
        // A line break inside a paragraph is a line separator in the text.
        {"<p>first<br>second</p><p>third</p>", u"first\nsecond\nthird", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        putHtmlOnClipboard(QString::fromUtf8(c.html));
        ASSERT_TRUE(TextPasteboard::hasText());
        const QString layout = QString::fromUtf16(c.keepingLayout);
        EXPECT_EQ(TextPasteboard::keepingLayout(), paste(layout, c.bold));
        // The plain form is derived from the same expectation: "first\nsecond\nthird" becomes
        // "first second third". The weight does not depend on which reader is used.
        EXPECT_EQ(TextPasteboard::plain(), paste(layout.simplified(), c.bold));
    }
}

TEST(TextPasteboardTest, RichTextWinsOverPlainTextEvenWhenEmpty)
{
    putHtmlOnClipboard(QStringLiteral("<b>rich</b>"), QStringLiteral("plain"));
    // The two forms differ in both words and weight, so the result shows which of them was read.
    EXPECT_EQ(TextPasteboard::plain(), paste(QStringLiteral("rich"), true));

    // Rich text without characters is what was copied: no paste, and no
    // falling back on the plain form.
    putHtmlOnClipboard(QString(), QStringLiteral("fallback"));
    EXPECT_TRUE(TextPasteboard::hasText());
    EXPECT_EQ(TextPasteboard::plain(), std::nullopt);
    EXPECT_EQ(TextPasteboard::keepingLayout(), std::nullopt);
}

TEST(TextPasteboardTest, NoTextOnTheClipboard)
{
    testClipboard()->clear();
    EXPECT_FALSE(TextPasteboard::hasText());
    EXPECT_EQ(TextPasteboard::plain(), std::nullopt);

    // A clipboard that holds something, but not text, must give the same answers as an empty one.
    QImage image(4, 4, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; filling it gives the clipboard defined data.
    image.fill(Qt::red);
    testClipboard()->setImage(image);
    EXPECT_FALSE(TextPasteboard::hasText());
    EXPECT_EQ(TextPasteboard::keepingLayout(), std::nullopt);
}

// Rich text from elsewhere can point to files; reading it must not open
// them. The style sheet would make every word bold if it were loaded.
TEST(TextPasteboardTest, RichTextFetchesNothingItPointsTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile sheet(dir.filePath(QStringLiteral("bold.css")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("p, span { font-weight: bold }\n");
    // Closing flushes the rules to disk, so the sheet would really take effect if something loaded
    // it.
    sheet.close();
    const QString url = QUrl::fromLocalFile(sheet.fileName()).toString();

    // Two ways for HTML to name the sheet: a link element in the head and an import rule inside a
    // style element.
    for (const QString& html :
         {QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>"
                         "<body><p>linked</p></body></html>")
              .arg(url),
          QStringLiteral("<style>@import url(\"%1\");</style><p>imported</p>").arg(url)}) {
        SCOPED_TRACE(html.toStdString());
        putHtmlOnClipboard(html);
        const std::optional<Paste> pasted = TextPasteboard::keepingLayout();
        // The text itself must still arrive; otherwise a missing bold flag would prove nothing
        // about the sheet.
        ASSERT_TRUE(pasted);
        EXPECT_FALSE(pasted->isEntirelyBold);
    }
}

// The bold face is not found by adding "-Bold" to the name: an italic or oblique font keeps its
// slant, and the bold partner of URWBookman-Light is its Demi.
TEST(TextPasteboardTest, BoldFaceOfAFont)
{
    struct Case {
        const char* name;
        std::optional<QString> bold;
    };
    const Case cases[] = {
        {"DejaVuSans", QStringLiteral("DejaVuSans-Bold")},
        {"DejaVuSerif-Bold", QStringLiteral("DejaVuSerif-Bold")},
        {"NimbusSans-Italic", QStringLiteral("NimbusSans-BoldItalic")},
        {"URWBookman-Light", QStringLiteral("URWBookman-Demi")},
        // Family names, alone or with a style, reach the metric-compatible
        // stand-in that is installed; a name already bold stays as it is.
        {"Helvetica", QStringLiteral("NimbusSans-Bold")},
        {"Helvetica-Bold", QStringLiteral("Helvetica-Bold")},
        {"Helvetica-Oblique", QStringLiteral("NimbusSans-BoldItalic")},
        {"DejaVu Sans Mono", QStringLiteral("DejaVuSansMono-Bold")},
        // A family without a bold face, and names nothing answers to.
        {"StandardSymbolsPS", std::nullopt},
        {"NoSuchFont-Regular", std::nullopt},
        {"Helvetica-NoSuchStyle", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPasteboard::boldFace(QString::fromUtf8(c.name)), c.bold);
    }
}

// Holds a document with a text layer and a shape layer, the shape serving as a target that cannot
// take text. The undo history is separate from the document and is passed to each edit.
class TextPasteTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        QMProject project = QMProject::starter();
        // The layers are added to the project value before the document exists, so the tests start
        // at revision 0 with nothing to undo.
        project.updateActiveComposition([&](Composition& c) {
            TextContent text;
            text.string = QStringLiteral("Old");
            text.fontName = QStringLiteral("NimbusSans-Regular");
            text.fontSize = 48;
            text.color = QMColor(1, 0, 0);
            const QMTimeRange range(QMTime::zero, QMTime::fromSeconds(5));
            c.layers.push_back(Layer(QStringLiteral("Title"), LayerContent::text(text), range));
            c.layers.push_back(Layer(QStringLiteral("Box"), LayerContent::shape(ShapeContent()), range));
            titleID = c.layers[0].id;
            boxID = c.layers[1].id;
        });
        document = std::make_unique<ProjectDocument>(project);
        watchInvariants(*document);
    }

    // Refers into the document's current state, so a test that needs the old content after an edit
    // must copy it first. Both the layer and its text content are dereferenced unchecked.
    const TextContent& title() const { return *document->activeComposition()->layer(titleID)->content.textContent(); }

    UndoManager undo;
    std::unique_ptr<ProjectDocument> document;
    QUuid titleID;
    QUuid boxID;
};

TEST_F(TextPasteTest, KeepingLayoutCarriesLineBreaksAndBoldFaceAsOneUndoStep)
{
    const TextContent before = title();
    putHtmlOnClipboard(QStringLiteral("<p><b>Grand</b></p><p><b>Opening</b> </p>"));
    ASSERT_TRUE(document->pasteText(titleID, true, undo));

    // Starting from a copy of the old content makes the comparison cover size and colour too: the
    // paste may change the string and the font name and nothing else.
    TextContent expected = before;
    expected.string = QStringLiteral("Grand\nOpening");
    expected.fontName = QStringLiteral("NimbusSans-Bold");
    EXPECT_EQ(title(), expected);
    EXPECT_EQ(document->revision(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Text"));

    undo.undo();
    EXPECT_EQ(title(), before);
    undo.redo();
    EXPECT_EQ(title(), expected);
}

TEST_F(TextPasteTest, OnlyTheLayoutKeepingPasteOfBoldTextChangesTheFont)
{
    // A line feed in HTML source is ordinary white space, not a line break, so this text reads
    // "Grand Opening".
    putHtmlOnClipboard(QStringLiteral("<b>Grand\nOpening</b>"));
    ASSERT_TRUE(document->pasteText(titleID, false, undo));
    EXPECT_EQ(title().string, QStringLiteral("Grand Opening"));
    EXPECT_EQ(title().fontName, QStringLiteral("NimbusSans-Regular"));

    // The layout is kept this time, but one word is not bold, so the font stays.
    putHtmlOnClipboard(QStringLiteral("<b>Grand</b> opening"));
    ASSERT_TRUE(document->pasteText(titleID, true, undo));
    EXPECT_EQ(title().string, QStringLiteral("Grand opening"));
    EXPECT_EQ(title().fontName, QStringLiteral("NimbusSans-Regular"));

    // A font without a bold face stays; the text is still pasted.
    TextContent symbols = title();
    symbols.fontName = QStringLiteral("StandardSymbolsPS");
    document->setTextContent(symbols, titleID, undo);
    putHtmlOnClipboard(QStringLiteral("<b>abc</b>"));
    ASSERT_TRUE(document->pasteText(titleID, true, undo));
    EXPECT_EQ(title().string, QStringLiteral("abc"));
    EXPECT_EQ(title().fontName, QStringLiteral("StandardSymbolsPS"));
}

TEST_F(TextPasteTest, RefusedPastesChangeNothing)
{
    // Comparing with revision 0 works because no paste in this test succeeds on this document.
    const auto expectRefused = [&](const QUuid& layer, bool keepingLayout) {
        const QMProject before = document->project();
        EXPECT_FALSE(document->pasteText(layer, keepingLayout, undo));
        EXPECT_EQ(document->project(), before);
        EXPECT_EQ(document->revision(), 0);
        EXPECT_FALSE(undo.canUndo());
    };
    putTextOnClipboard(QStringLiteral("words"));
    expectRefused(boxID, true);
    expectRefused(QUuid::createUuid(), false);

    putTextOnClipboard(QStringLiteral(" \r\n\t "));
    expectRefused(titleID, true);
    expectRefused(titleID, false);
    testClipboard()->clear();
    expectRefused(titleID, true);

    ProjectDocument empty(QMProject::make({}));
    InvariantWatch emptyInvariants{empty};
    // The clipboard was cleared above. Without new text the refusal could come from the empty
    // clipboard instead of the missing composition.
    putTextOnClipboard(QStringLiteral("words"));
    EXPECT_FALSE(empty.pasteText(titleID, true, undo));
}

// The return value tells that the layer could take the text, not that the project changed: the
// result is true, but neither the revision nor the undo history moves.
TEST_F(TextPasteTest, PastingWhatTheLayerHoldsIsNoStep)
{
    putTextOnClipboard(QStringLiteral("Old"));
    EXPECT_TRUE(document->pasteText(titleID, true, undo));
    EXPECT_EQ(document->revision(), 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(TextPasteTest, OversizedOrDeeplyNestedTextIsRefusedWithAMessage)
{
    // With depth 2 this gives open, open, "x", close, close. One table repeat opens three
    // elements, yet as many repeats as the limit are accepted, so the limit is not a count of all
    // open elements.
    const auto nested = [](const QString& open, const QString& close, int depth) {
        return open.repeated(depth) + QStringLiteral("x") + close.repeated(depth);
    };
    const QString table = QStringLiteral("<table><tr><td>");
    const QString tableEnd = QStringLiteral("</td></tr></table>");
    const QString longWord(TextPasteboard::maximumTextLength + 1, QLatin1Char('w'));
    // Mostly markup, so that its text alone would be short enough.
    const QString paragraph = QStringLiteral("<p><b><i>w</i></b></p>");

    // Nesting up to the limit, and tags that are left open or close
    // themselves, are fine.
    const QString accepted[] = {
        nested(table, tableEnd, TextPasteboard::maximumHtmlNesting),
        QStringLiteral("<p>one<p>two<br><img src=\"x.png\"/><hr>").repeated(200) + QStringLiteral("end"),
    };
    for (const QString& html : accepted) {
        putHtmlOnClipboard(html);
        EXPECT_TRUE(document->pasteText(titleID, true, undo)) << html.left(60).toStdString();
    }

    struct Case {
        const char* what;
        QString html;      // rich text, when not empty
        QString plainText; // else this
    };
    const Case refused[] = {
        {"nested tables", nested(table, tableEnd, TextPasteboard::maximumHtmlNesting + 1), {}},
        {"deeply nested inline tags", nested(QStringLiteral("<span>"), QStringLiteral("</span>"), 5000), {}},
        {"too much HTML", paragraph.repeated(TextPasteboard::maximumHtmlLength / paragraph.size() + 1), {}},
        {"rich text too long", QStringLiteral("<p>") + longWord + QStringLiteral("</p>"), {}},
        {"plain text too long", {}, longWord},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        if (c.html.isEmpty())
            putTextOnClipboard(c.plainText);
        else
            putHtmlOnClipboard(c.html);
        const QMProject before = document->project();
        // The accepted pastes above have already moved the revision on, so it is compared with its
        // value just before the case and not with 0.
        const qint64 revision = document->revision();
        // The limits must hold for both kinds of paste.
        for (const bool keepingLayout : {true, false}) {
            try {
                document->pasteText(titleID, keepingLayout, undo);
                // Reached when no exception was thrown. This records a failure without leaving the
                // loop, so the other kind of paste is still tried.
                ADD_FAILURE() << "pasted";
            } catch (const ClipboardError& error) {
                EXPECT_FALSE(error.description().isEmpty());
            }
        }
        EXPECT_EQ(document->project(), before);
        EXPECT_EQ(document->revision(), revision);
    }
}

} // namespace

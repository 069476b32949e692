#include "document/TextPasteboard.h"

#include "document/QMClipboard.h"
#include "platform/font/FontLookup.h"

#include <QCoreApplication>

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace TextPasteboard {
namespace {

// Spaces of every kind, line and paragraph separators, the ASCII controls
// from tab to carriage return, and the next-line control.
bool isWhiteSpaceOrLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (!isWhiteSpaceOrLineBreak(c))
            return false;
    }
    return true;
}

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpaceOrLineBreak(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpaceOrLineBreak(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Rich text as runs of characters, each with the weight of its font.
struct StyledRun {
    QString text;
    bool isBold = false;
};
using StyledText = std::vector<StyledRun>;

// An HTML reader that loads nothing an HTML text points to: images and
// style sheets, linked or imported, by file or any other address, are left
// out, so pasting can never make the program read a file of its own accord.
class SelfContainedHtmlDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

// The characters of the HTML as it would be shown, paragraphs separated by
// line feeds and line breaks within them kept as line separators.
StyledText styledTextOfHtml(const QString& html)
{
    SelfContainedHtmlDocument document;
    document.setUndoRedoEnabled(false);
    document.setHtml(html);
    StyledText runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            runs.push_back({QStringLiteral("\n"), false});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                runs.push_back({fragment.text(), fragment.charFormat().fontWeight() >= QFont::DemiBold});
        }
    }
    return runs;
}

QString characters(const StyledText& text)
{
    QString result;
    for (const StyledRun& run : text)
        result += run.text;
    return result;
}

// Runs of only white space and line breaks count neither way, so a bold
// line that ends in a regular space is still bold throughout.
bool isEntirelyBold(const StyledText& text)
{
    bool textSeen = false;
    for (const StyledRun& run : text) {
        if (isBlank(run.text))
            continue;
        textSeen = true;
        if (!run.isBold)
            return false;
    }
    return textSeen;
}

// Elements whose end tag HTML lets a writer leave out, and those that have
// none: counting them as open would make ordinary HTML look deep.
bool leavesNoElementOpen(QStringView name)
{
    static const QStringView names[] = {
        u"area",  u"base",     u"basefont", u"body", u"br",    u"col",   u"colgroup", u"dd",     u"dt",  u"embed",
        u"frame", u"head",     u"hr",       u"html", u"img",   u"input", u"isindex",  u"keygen", u"li",  u"link",
        u"meta",  u"optgroup", u"option",   u"p",    u"param", u"rb",    u"rp",       u"rt",     u"rtc", u"source",
        u"tbody", u"td",       u"tfoot",    u"th",   u"thead", u"tr",    u"track",    u"wbr"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](QStringView n) { return name.compare(n, Qt::CaseInsensitive) == 0; });
}

// Whether no more than `limit` elements of the HTML are open at once,
// judged from its tags alone (comments and quoted attribute values
// skipped), so that it can be answered without reading the HTML.
bool nestsWithin(QStringView html, int limit)
{
    int depth = 0;
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        if (html[i] != QLatin1Char('<')) {
            ++i;
            continue;
        }
        if (html.mid(i).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            if (end < 0)
                break;
            i = end + 3;
            continue;
        }
        qsizetype j = i + 1;
        const bool closing = j < n && html[j] == QLatin1Char('/');
        if (closing)
            ++j;
        const qsizetype nameStart = j;
        while (j < n && (html[j].isLetterOrNumber() || html[j] == QLatin1Char(':') || html[j] == QLatin1Char('-')))
            ++j;
        const QStringView name = html.mid(nameStart, j - nameStart);
        QChar quote;
        for (; j < n; ++j) {
            const QChar c = html[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        const bool closesItself = j < n && html[j - 1] == QLatin1Char('/');
        i = j + 1;
        // Declarations, processing instructions and a lone "<" open nothing.
        if (name.isEmpty() || leavesNoElementOpen(name))
            continue;
        if (closing)
            depth = std::max(0, depth - 1);
        else if (!closesItself && ++depth > limit)
            return false;
    }
    return true;
}

[[noreturn]] void refuse(const char* message)
{
    throw ClipboardError(QCoreApplication::translate("TextPasteboard", message));
}

QString boundedText(QString text)
{
    if (text.size() > maximumTextLength)
        refuse(QT_TRANSLATE_NOOP("TextPasteboard", "The text on the clipboard is too long to paste."));
    return text;
}

const QMimeData* clipboardContents()
{
    // Without a GUI application there is no clipboard to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

// Rich text first, even when it holds no characters; plain text only when
// there is no rich text, and only when it is not empty. Text beyond the
// limits is refused, HTML before it is read.
std::optional<Paste> read()
{
    const QMimeData* contents = clipboardContents();
    if (!contents)
        return std::nullopt;
    if (contents->hasHtml()) {
        const QString html = contents->html();
        if (html.size() > maximumHtmlLength || !nestsWithin(html, maximumHtmlNesting))
            refuse(QT_TRANSLATE_NOOP(
                "TextPasteboard", "The formatted text on the clipboard is too large or too deeply nested to paste."));
        const StyledText text = styledTextOfHtml(html);
        return Paste{boundedText(characters(text)), isEntirelyBold(text)};
    }
    const QString text = boundedText(contents->text());
    if (text.isEmpty())
        return std::nullopt;
    return Paste{text, false};
}

} // namespace

bool hasText()
{
    const QMimeData* contents = clipboardContents();
    return contents && (contents->hasHtml() || contents->hasText() || !contents->text().isEmpty());
}

std::optional<Paste> plain()
{
    std::optional<Paste> paste = read();
    if (!paste)
        return std::nullopt;
    QString joined;
    qsizetype pieceStart = -1;
    const QString& text = paste->string;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool atBreak = i == text.size() || isWhiteSpaceOrLineBreak(text[i]);
        if (!atBreak) {
            if (pieceStart < 0)
                pieceStart = i;
            continue;
        }
        if (pieceStart >= 0) {
            if (!joined.isEmpty())
                joined += QLatin1Char(' ');
            joined += QStringView(text).mid(pieceStart, i - pieceStart);
            pieceStart = -1;
        }
    }
    if (joined.isEmpty())
        return std::nullopt;
    return Paste{joined, paste->isEntirelyBold};
}

std::optional<Paste> keepingLayout()
{
    std::optional<Paste> paste = read();
    if (!paste)
        return std::nullopt;
    QString text = paste->string;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    text.replace(QChar(0x2029), QStringLiteral("\n\n"));
    text = trimmed(text);
    if (text.isEmpty())
        return std::nullopt;
    return Paste{text, paste->isEntirelyBold};
}

std::optional<QString> boldFace(const QString& fontName)
{
    const std::optional<FontLookup::Face> face = FontLookup::faceNamed(fontName);
    if (!face)
        return std::nullopt;
    if (face->isBold())
        return fontName;
    const FontLookup::Face bold = FontLookup::convertedToBold(*face);
    if (bold.postScriptName == face->postScriptName)
        return std::nullopt;
    return bold.postScriptName;
}

} // namespace TextPasteboard

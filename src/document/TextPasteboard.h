#pragma once

// Text that another application put on the clipboard, read for pasting into
// a text layer. Only the characters, and whether rich text is bold
// throughout, are taken; every other attribute of the text is dropped. Rich
// text arrives as HTML and is read without fetching anything it refers to
// (images, style sheets, links).

#include <QString>

#include <optional>

namespace TextPasteboard {

// Beyond these the clipboard's text is refused: reading HTML takes time that
// grows far faster than its length when it nests deeply, and the text of a
// layer is laid out on every frame. The HTML is measured before it is read.
inline constexpr qsizetype maximumHtmlLength = 512 * 1024; // characters
inline constexpr int maximumHtmlNesting = 128;             // elements open at once
inline constexpr qsizetype maximumTextLength = 100'000;    // characters

struct Paste {
    QString string;
    // True only for rich text in which every run holding more than white
    // space and line breaks is bold, when there is at least one such run.
    bool isEntirelyBold = false;

    bool operator==(const Paste&) const = default;
};

// Whether the clipboard can give rich or plain text.
bool hasText();
// Both readers throw ClipboardError, with a message for the user, for text
// or HTML beyond the limits above.
// The clipboard text on one line: every run of white space and line breaks
// becomes one space, none at either end. None when nothing is left.
std::optional<Paste> plain();
// The clipboard text with its line breaks kept as line feeds (a paragraph
// break as a blank line) and the white space around it trimmed. None when
// nothing is left.
std::optional<Paste> keepingLayout();
// The name of the bold face of the font named `fontName`: the name itself
// when the font is bold already; none when no font has that name or its
// family has no bold face for it.
std::optional<QString> boldFace(const QString& fontName);

} // namespace TextPasteboard

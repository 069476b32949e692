#pragma once

// Text that another application put on the clipboard, read for pasting into
// a text layer. Only the characters, and whether rich text is bold
// throughout, are taken; every other attribute of the text is dropped. Rich
// text arrives as HTML and is read without fetching anything it refers to
// (images, style sheets, links).

#include <QString>

#include <optional>

namespace TextPasteboard {

struct Paste {
    QString string;
    // True only for rich text in which every run holding more than white
    // space and line breaks is bold, when there is at least one such run.
    bool isEntirelyBold = false;

    bool operator==(const Paste&) const = default;
};

// Whether the clipboard can give rich or plain text.
bool hasText();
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

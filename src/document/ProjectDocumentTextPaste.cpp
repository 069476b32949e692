// Pasting the clipboard's text into a text layer.

#include "document/ProjectDocument.h"

#include "document/TextPasteboard.h"

bool ProjectDocument::pasteText(const QUuid& into, bool keepingLayout, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    const Layer* layer = active ? active->layer(into) : nullptr;
    const TextContent* current = layer ? layer->content.textContent() : nullptr;
    if (!current)
        return false;
    const std::optional<TextPasteboard::Paste> paste =
        keepingLayout ? TextPasteboard::keepingLayout() : TextPasteboard::plain();
    if (!paste)
        return false;

    TextContent content = *current;
    content.string = paste->string;
    // Boldness is the one attribute that carries over, and only with the layout.
    if (keepingLayout && paste->isEntirelyBold) {
        if (const std::optional<QString> bold = TextPasteboard::boldFace(content.fontName))
            content.fontName = *bold;
    }
    setTextContent(content, into, undoManager);
    return true;
}

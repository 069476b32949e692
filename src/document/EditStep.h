#pragma once

// How one edit lands in the document's history: as one named undo step with
// the window's undo manager, or as a live step of the interaction its caller
// holds open (whose end names and registers the gesture's one undo step).

#include <functional>
#include <variant>

class UndoManager;

class EditStep {
public:
    static EditStep named(UndoManager& undoManager) { return EditStep(std::ref(undoManager)); }
    static EditStep live() { return EditStep(Live{}); }

    bool isLive() const { return std::holds_alternative<Live>(m_step); }
    // The history of a named step; only for a step that is not live.
    UndoManager& undoManager() const { return std::get<std::reference_wrapper<UndoManager>>(m_step).get(); }

private:
    struct Live {};
    using Step = std::variant<Live, std::reference_wrapper<UndoManager>>;
    explicit EditStep(Step step) : m_step(step) {}

    Step m_step;
};

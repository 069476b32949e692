/*
 * Keeps two stacks of named steps and moves between them: undoing runs the top undo step, and what
 * its actions register meanwhile becomes the matching redo step; redoing does the reverse. Actions
 * registered inside a group gather in m_open and become one step when the outermost group closes.
 * m_cleanDepth is the undo depth at which the document counts as saved, or -1 once no undo or redo
 * leads there, so trimming either stack has to adjust it.
 */
#include "platform/undo/UndoManager.h"

#include <algorithm>
#include <utility>

UndoManager::UndoManager(QObject* parent) : QObject(parent)
{
}

UndoManager::UndoManager(Discarding) : m_discards(true)
{
}

UndoManager::~UndoManager() = default;

UndoManager& UndoManager::discarding()
{
    static UndoManager none{Discarding{}};
    return none;
}

void UndoManager::registerUndo(std::function<void()> action)
{
    if (!action || m_discards)
        return;
    // While a step runs, what its actions register is its opposite and not a new edit, so the redo
    // steps must survive.
    if (m_state == State::idle)
        dropRedoSteps();
    if (m_groupingLevel > 0)
        m_open.actions.push_back(std::move(action));
    else
        push(m_state == State::undoing ? m_redo : m_undo, Step{QString(), {std::move(action)}});
    notify();
}

// Saved at depth 3 and undone to depth 1, a new edit makes the old depth 3 unreachable.
void UndoManager::dropRedoSteps()
{
    if (m_redo.empty())
        return;
    // The saved state goes with the undone future when it lay there.
    if (m_cleanDepth > qsizetype(m_undo.size()))
        m_cleanDepth = -1;
    m_redo.clear();
}

void UndoManager::registerStep(std::function<void()> action, const QString& name)
{
    if (!action || m_discards)
        return;
    if (m_state != State::idle || m_groupingLevel == 0) {
        registerUndo(std::move(action));
        setActionName(name);
        return;
    }
    // An open group is bypassed here: this step is pushed at once, and the group's own lands above
    // it on closing.
    dropRedoSteps();
    push(m_undo, Step{name, {std::move(action)}});
    notify();
}

void UndoManager::setActionName(const QString& name)
{
    if (m_discards)
        return;
    if (m_groupingLevel > 0) {
        m_open.name = name;
    } else {
        std::vector<Step>& target = m_state == State::undoing ? m_redo : m_undo;
        if (target.empty())
            return;
        target.back().name = name;
    }
    notify();
}

void UndoManager::beginUndoGrouping()
{
    // Shared by every edit made without a history, so it keeps no level.
    if (m_discards)
        return;
    if (m_groupingLevel++ == 0)
        m_open = Step{};
}

void UndoManager::endUndoGrouping()
{
    // An end whose group undo() or redo() has already closed stops here.
    if (m_groupingLevel == 0 || m_discards)
        return;
    if (--m_groupingLevel == 0) {
        closeOpenGroup();
        notify();
    }
}

void UndoManager::closeOpenGroup()
{
    Step step = std::exchange(m_open, Step{});
    if (step.actions.empty())
        return;
    push(m_state == State::undoing ? m_redo : m_undo, std::move(step));
}

void UndoManager::push(std::vector<Step>& stack, Step step)
{
    stack.push_back(std::move(step));
    if (m_levels <= 0 || stack.size() <= size_t(m_levels))
        return;
    // The front holds the oldest undo step, so the saved depth moves down with the rest: 3 becomes
    // 2, and 0 becomes -1. On the redo stack the front is the step furthest ahead, and the saved
    // depth is lost only if it lay beyond what remains.
    stack.erase(stack.begin());
    if (&stack == &m_undo)
        m_cleanDepth = m_cleanDepth > 0 ? m_cleanDepth - 1 : -1;
    else if (m_cleanDepth > qsizetype(m_undo.size() + m_redo.size()))
        m_cleanDepth = -1;
}

bool UndoManager::canUndo() const
{
    return !m_undo.empty();
}

bool UndoManager::canRedo() const
{
    return !m_redo.empty();
}

QString UndoManager::undoActionName() const
{
    return m_undo.empty() ? QString() : m_undo.back().name;
}

QString UndoManager::redoActionName() const
{
    return m_redo.empty() ? QString() : m_redo.back().name;
}

void UndoManager::undo()
{
    if (m_state != State::idle)
        return;
    // A group still open becomes a step first, so its actions are what gets undone.
    closeAllGroups();
    runTop(m_undo, State::undoing);
}

void UndoManager::redo()
{
    if (m_state != State::idle)
        return;
    closeAllGroups();
    runTop(m_redo, State::redoing);
}

void UndoManager::closeAllGroups()
{
    if (m_groupingLevel == 0)
        return;
    m_groupingLevel = 0;
    closeOpenGroup();
}

void UndoManager::runTop(std::vector<Step>& from, State state)
{
    if (from.empty()) {
        notify();
        return;
    }
    Step step = std::move(from.back());
    from.pop_back();

    // The opposite step is built in a group of its own, named like this one
    // unless its actions name it otherwise.
    m_state = state;
    m_open = Step{step.name, {}};
    m_groupingLevel = 1;
    // Last registered runs first. The opposites are thus registered in reverse, and running them
    // backwards restores the original order.
    for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action)
        (*action)();
    m_groupingLevel = 0;
    const bool registeredOpposite = !m_open.actions.empty();
    closeOpenGroup();
    // Must follow closeOpenGroup(), which chooses the target stack by m_state.
    m_state = State::idle;

    // Without an opposite step the history no longer leads back to the
    // saved state for certain: count the document as edited from now on.
    if (!registeredOpposite)
        m_cleanDepth = -1;
    notify();
}

void UndoManager::setLevelsOfUndo(int levels)
{
    m_levels = std::max(levels, 0);
    if (m_levels == 0)
        return;
    while (m_undo.size() > size_t(m_levels)) {
        m_undo.erase(m_undo.begin());
        m_cleanDepth = m_cleanDepth > 0 ? m_cleanDepth - 1 : -1;
    }
    if (m_redo.size() > size_t(m_levels)) {
        // The back is redone next, so the steps nearest the present stay.
        m_redo.erase(m_redo.begin(), m_redo.end() - m_levels);
        if (m_cleanDepth > qsizetype(m_undo.size() + m_redo.size()))
            m_cleanDepth = -1;
    }
    notify();
}

void UndoManager::removeAll()
{
    // Read before the stacks are cleared, since it compares against the undo depth.
    const bool edited = isDocumentEdited();
    m_undo.clear();
    m_redo.clear();
    m_open = Step{};
    m_groupingLevel = 0;
    m_cleanDepth = edited ? -1 : 0;
    notify();
}

bool UndoManager::isDocumentEdited() const
{
    return m_cleanDepth != qsizetype(m_undo.size());
}

void UndoManager::markSaved()
{
    m_cleanDepth = qsizetype(m_undo.size());
    notify();
}

void UndoManager::notify()
{
    if (m_discards)
        return;
    Q_EMIT changed();
    const bool edited = isDocumentEdited();
    if (edited != m_lastEdited) {
        // Stored before the signal, so that a slot changing the history again compares with the
        // new value.
        m_lastEdited = edited;
        Q_EMIT documentEditedChanged(edited);
    }
}

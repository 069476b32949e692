#pragma once

// The undo history of one window: named steps of closures, undone and redone
// in turn. Steps registered while undoing become redo steps and those
// registered while redoing become undo steps, so an edit whose undo registers
// its own inverse can be undone and redone without limit. The manager also
// knows whether the document differs from the last saved state.

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class UndoManager : public QObject {
    Q_OBJECT

public:
    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // The history of edits made on purpose without one: a set-up that no
    // window keeps, or an edit that a step made elsewhere already covers.
    // Every registration is dropped, so it never has a step to undo, never
    // signals and never counts the document as edited. One for the process
    // (it holds nothing), for the GUI thread.
    static UndoManager& discarding();
    bool isDiscarding() const { return m_discards; }

    // Adds an action to the step being built. Outside an explicit group each
    // registration is a step of its own; inside one, every registration up
    // to the outermost end joins one step. A normal registration clears the
    // redo steps; one made while undoing goes to the redo side, one made
    // while redoing to the undo side (keeping the redo steps).
    void registerUndo(std::function<void()> action);
    // Names the step being built, or else the step last registered (the redo
    // step while undoing). The Edit menu shows it.
    void setActionName(const QString& name);
    // A step of its own, named, registered while a group may be open: it
    // goes onto the history at once, below the group being built, which
    // lands above it when it closes. While undoing or redoing (and outside a
    // group) it is an ordinary registration followed by its name.
    void registerStep(std::function<void()> action, const QString& name);

    void beginUndoGrouping();
    // Closes one level; the outermost end turns the group into one step (an
    // empty group leaves no step). Without an open group it does nothing.
    void endUndoGrouping();
    int groupingLevel() const { return m_groupingLevel; }

    bool canUndo() const;
    bool canRedo() const;
    // The name of the step that undo or redo would run; empty when none.
    QString undoActionName() const;
    QString redoActionName() const;
    // Runs the top undo step, its actions last-registered first. Open groups
    // are closed first (for redo too). Does nothing while an undo or redo is
    // running.
    void undo();
    void redo();
    bool isUndoing() const { return m_state == State::undoing; }
    bool isRedoing() const { return m_state == State::redoing; }

    // The most steps kept on each side; 0 keeps all. The oldest go first.
    int levelsOfUndo() const { return m_levels; }
    void setLevelsOfUndo(int levels);
    // Forgets every step. Whether the document counts as edited is kept.
    void removeAll();

    // True when the state reached by the steps differs from the last saved
    // one: a registered step marks the document edited and undoing back to
    // the saved state clears the mark.
    bool isDocumentEdited() const;
    // The current state is the saved one.
    void markSaved();

Q_SIGNALS:
    // After any change of the steps, their names or the edited mark; the
    // Edit menu re-reads what it shows.
    void changed();
    void documentEditedChanged(bool edited);

private:
    struct Step {
        QString name;
        std::vector<std::function<void()>> actions;
    };
    enum class State { idle, undoing, redoing };
    struct Discarding {};

    explicit UndoManager(Discarding);

    void push(std::vector<Step>& stack, Step step);
    // A new change makes the undone future unreachable.
    void dropRedoSteps();
    void closeOpenGroup();
    void closeAllGroups();
    void runTop(std::vector<Step>& from, State state);
    // Called after every change: emits what changed since the last call.
    void notify();

    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    Step m_open; // the step being built while a group is open
    int m_groupingLevel = 0;
    State m_state = State::idle;
    int m_levels = 0;
    // The undo depth of the saved state; -1 when it can no longer be reached.
    qsizetype m_cleanDepth = 0;
    bool m_lastEdited = false;
    bool m_discards = false;
};

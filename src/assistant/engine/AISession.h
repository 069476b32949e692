#pragma once

// The assistant behind the chat window: the transcript the window shows, the
// text being typed, the conversation the model sees, and the one turn that
// may be running. A turn sends the conversation, the project and the tools
// to the chosen service, carries out the tool calls of each reply on the
// project and asks again, for at most eight rounds; all its edits become one
// "AI Edit" undo step. Of one reply at most 64 tool calls are run, a few at a
// time between turns of the event loop, so the window keeps answering; the
// rest are answered to the model with one error, and only the first of them
// stays in the conversation. A thread that outgrows what one request may
// carry is sent from a later turn on, and the oldest turns are forgotten
// (one line of the transcript says so).
//
// A turn keeps the document, selection and undo history it started with,
// whatever window the session is attached to later. A cancelled turn is
// gone: nothing it had in flight touches the document, the transcript or
// `isBusy` afterwards. Edits the person makes to the document while a turn
// runs are never thrown away: a turn cancelled after such an edit keeps its
// changes as its one step instead of restoring the project it started from.

#include "assistant/engine/AICall.h"
#include "assistant/engine/AIChatDisplayMessage.h"
#include "assistant/engine/AIConversation.h"
#include "assistant/engine/AIEditTarget.h"
#include "assistant/engine/AIProviderClient.h"
#include "assistant/engine/AIToolExecutor.h"

#include <QObject>

#include <memory>
#include <vector>

class AISession : public QObject {
    Q_OBJECT

public:
    // The most provider requests, and so rounds of tool calls, in one turn.
    static constexpr int maxToolRounds = 8;
    // The most tool calls of one reply that are run.
    static constexpr int maxToolCallsPerReply = 64;

    explicit AISession(AISettings& settings = AISettings::standard(), QObject* parent = nullptr);
    // Cancels a running turn.
    ~AISession() override;

    const std::vector<AIChatDisplayMessage>& messages() const { return m_messages; }
    bool isBusy() const { return m_isBusy; }
    const QString& draft() const { return m_draft; }
    void setDraft(const QString& draft);
    // What the model sees: user texts, replies with their tool calls, results.
    const std::vector<AIConversationItem>& conversation() const { return m_conversation; }

    // The window the next turn works in. A running turn, the transcript and
    // the conversation stay as they are.
    void attach(const AIEditTarget& target);

    // Starts a turn with the trimmed draft; refused (with an error line, the
    // draft left in place) when no key is stored for the provider, the
    // keyring gives no answer, or no window is attached. Returns at once:
    // the session is busy from then on, the key is asked of the keyring
    // without waiting for it, and the turn runs on the interface thread from
    // the event loop once it has answered.
    void send();
    // Ends the running turn at once and discards its edits (unless the person
    // edited the document meanwhile, see above).
    void cancel();
    // A new thread: cancels, then empties the transcript, the conversation and the draft.
    void clearThread();

    // The conversation as it is sent: replies with neither text nor tool
    // calls are left out, since a service may refuse an empty reply and every
    // later request of the thread would fail.
    static std::vector<AIConversationItem> requestItems(const std::vector<AIConversationItem>& conversation);

Q_SIGNALS:
    void messagesChanged();
    void isBusyChanged(bool isBusy);
    void draftChanged(const QString& draft);

private:
    struct Turn;

    bool isCurrent(quint64 generation) const;
    // The keyring's answer to the key asked for by the send of `generation`,
    // made in the window of `target`.
    void keyAnswered(quint64 generation, const QString& text, const AIEditTarget& target, const SecretLookup& key);
    void startTurn();
    void runRound();
    void onReply(AIOutcome<AICompletionResponse> reply);
    // Forgets the oldest turns of the conversation, which a request left out
    // to keep within its bound: no later request would carry them again.
    void leaveOutOldestTurns(Turn& turn, int turns);
    // Runs the reply's next tool calls for a moment, then lets the event loop
    // turn before the next slice; hands the results on after the last call.
    // The window sees each slice's edits and lines as one change, and the
    // selection the reply's calls leave once, after the last slice.
    void runToolCalls();
    void selectAfterToolCalls();
    void finishToolCalls();
    // The closing step of a turn that was not cancelled.
    void closeTurn(bool stoppedAtRoundLimit = false);
    // Ends the turn's interaction as its one "AI Edit" step.
    void commitTurnEdits(Turn& turn);
    // Notes whether the document changed since the turn's own last edit.
    void noteOutsideEdits(Turn& turn);

    // Appending while held changes the transcript without a signal; the one
    // signal follows when the hold ends.
    class HeldMessages {
    public:
        explicit HeldMessages(AISession& session);
        ~HeldMessages();
        HeldMessages(const HeldMessages&) = delete;
        HeldMessages& operator=(const HeldMessages&) = delete;

    private:
        AISession& m_session;
    };

    void append(AIChatDisplayMessage::Kind kind, const QString& text);
    void refreshStatus(const QString& text);
    void removeTrailingStatus();
    void setBusy(bool busy);

    AISettings& m_settings;
    AIProviderClient m_client;
    std::vector<AIChatDisplayMessage> m_messages;
    bool m_isBusy = false;
    QString m_draft;
    std::vector<AIConversationItem> m_conversation;
    AIEditTarget m_target;
    std::unique_ptr<Turn> m_turn;
    bool m_messagesHeld = false;
    bool m_messagesChangedWhileHeld = false;
    // The send waiting for the keyring's answer; 0 for none.
    quint64 m_keyWaitingSend = 0;
    quint64 m_lastGeneration = 0;
};

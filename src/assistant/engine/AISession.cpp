#include "assistant/engine/AISession.h"

#include "assistant/engine/AIProjectContext.h"
#include "assistant/engine/AIRequestFit.h"
#include "assistant/engine/AIToolSchema.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>

using Kind = AIChatDisplayMessage::Kind;

namespace {

// How long, and for how many calls, one slice of tool calls may hold the
// interface thread before the event loop turns (it always runs one call).
constexpr std::chrono::milliseconds toolSliceBudget{8};
constexpr std::size_t toolCallsPerSlice = 8;

// Whether two projects differ only in where their playheads stand, which
// the window moves as the player reports its time.
bool sameIgnoringPlayheads(const QMProject& a, const QMProject& b)
{
    if (a == b)
        return true;
    const auto withoutPlayheads = [](QMProject project) {
        for (size_t i = 0; i < project.compositions.size(); ++i)
            project.compositions.mutableAt(i).playheadTime = QMTime::zero;
        return project;
    };
    return withoutPlayheads(a) == withoutPlayheads(b);
}

// The selection the tool calls of one reply leave, made on the window's
// selection in at most three steps once the reply's last edits are in the
// document.
class ReplySelection final : public AILayerSelection {
public:
    void selectLayers(const std::vector<QUuid>& layerIDs) override { m_layers = layerIDs; }
    void clearLayerSelection() override
    {
        m_layersCleared = true;
        m_layers.reset();
    }
    void clearAssetSelection() override { m_assetCleared = true; }

    void forget()
    {
        m_layers.reset();
        m_layersCleared = false;
        m_assetCleared = false;
    }

    void applyTo(AILayerSelection& selection) const
    {
        if (m_layersCleared)
            selection.clearLayerSelection();
        if (m_assetCleared)
            selection.clearAssetSelection();
        if (m_layers)
            selection.selectLayers(*m_layers);
    }

private:
    std::optional<std::vector<QUuid>> m_layers;
    bool m_layersCleared = false;
    bool m_assetCleared = false;
};

} // namespace

// One turn: what it works on, how far it got, and its request in flight.
struct AISession::Turn {
    quint64 generation = 0;
    AIEditTarget target;
    AIToolExecutor::TurnLimits limits;
    int round = 0;
    bool interactionOpen = false;
    bool anyToolCallRan = false;
    // The person changed the document while the turn ran.
    bool outsideEdits = false;
    // The project as the turn's own last edit left it.
    QMProject lastOwnProject;
    AICall call;
    // The tool calls of the reply being carried out (those that are run),
    // the next one to run, and the results so far.
    std::vector<AIToolCall> toolCalls;
    std::size_t nextToolCall = 0;
    std::vector<AIToolResult> results;
    // The calls of the reply past the limit, and the first of them, which
    // answers for them all.
    std::size_t callsNotRun = 0;
    QString firstNotRunID;
    ReplySelection selection;
    // The oldest turns of the thread that the turn's requests left out.
    int turnsLeftOut = 0;
};

AISession::AISession(AISettings& settings, QObject* parent) : QObject(parent), m_settings(settings), m_client(settings)
{
}

AISession::~AISession()
{
    cancel();
}

void AISession::setDraft(const QString& draft)
{
    m_draft = draft;
    Q_EMIT draftChanged(m_draft);
}

void AISession::attach(const AIEditTarget& target)
{
    m_target = target;
}

bool AISession::isCurrent(quint64 generation) const
{
    return m_turn && m_turn->generation == generation;
}

void AISession::send()
{
    const QString text = m_draft.trimmed();
    if (text.isEmpty() || m_isBusy)
        return;
    // A slow keyring must not hold the window: the session waits busy.
    const quint64 generation = ++m_lastGeneration;
    m_keyWaitingSend = generation;
    setBusy(true);
    // The turn works in the window it was sent from.
    m_settings.keychain().lookUpAPIKeyAsync(m_settings.provider(), this,
                                            [this, generation, text, target = m_target](const SecretLookup& key) {
                                                if (m_keyWaitingSend == generation)
                                                    keyAnswered(generation, text, target, key);
                                            });
}

void AISession::keyAnswered(quint64 generation, const QString& text, const AIEditTarget& target,
                            const SecretLookup& key)
{
    m_keyWaitingSend = 0;
    if (!key.secret()) {
        append(Kind::error, AIProviderError::forKeyLookup(key).description());
        setBusy(false);
        return;
    }
    if (!target.document || !target.selection) {
        append(Kind::error, tr("No project is open."));
        setBusy(false);
        return;
    }
    setDraft(QString());
    append(Kind::user, text);
    m_conversation.push_back(AIConversationItem::user(text));
    append(Kind::status, tr("Thinking\u2026"));

    m_turn = std::make_unique<Turn>();
    m_turn->generation = generation;
    m_turn->target = target;
    QTimer::singleShot(0, this, [this, generation] {
        if (isCurrent(generation))
            startTurn();
    });
}

void AISession::startTurn()
{
    Turn& turn = *m_turn;
    if (!turn.target.document) {
        append(Kind::error, tr("No project is open."));
        closeTurn();
        return;
    }
    // Not a gesture: the watchdog must not close it, or Cancel could no
    // longer discard the turn's edits.
    turn.target.document->beginProgrammaticInteraction();
    turn.interactionOpen = true;
    turn.lastOwnProject = turn.target.document->project();
    runRound();
}

void AISession::runRound()
{
    Turn& turn = *m_turn;
    if (!turn.target.document || !turn.target.selection) {
        append(Kind::error, tr("No project is open."));
        closeTurn();
        return;
    }
    refreshStatus(tr("Talking to %1\u2026").arg(displayName(m_settings.provider())));
    const AICompletionRequest request{AIProjectContext::systemPrompt(turn.target.document->project()),
                                      requestItems(m_conversation), AIToolSchema::all()};
    turn.call =
        m_client.complete(request, [this, generation = turn.generation](AIOutcome<AICompletionResponse> reply) {
            if (isCurrent(generation))
                onReply(std::move(reply));
        });
}

void AISession::onReply(AIOutcome<AICompletionResponse> reply)
{
    Turn& turn = *m_turn;
    turn.call = AICall();
    if (!reply.ok()) {
        append(Kind::error, reply.error().description());
        closeTurn();
        return;
    }
    AICompletionResponse& response = reply.value();
    leaveOutOldestTurns(turn, response.turnsLeftOut);
    // The conversation keeps the calls that are run and, in place of all
    // the others, the first of them without its arguments, answered for the
    // lot: both dialects want an answer to every call they send, and a reply
    // of thousands of calls must not stay in every later request.
    std::vector<AIToolCall> calls = std::move(response.toolCalls);
    std::size_t notRun = 0;
    if (calls.size() > std::size_t(maxToolCallsPerReply)) {
        notRun = calls.size() - std::size_t(maxToolCallsPerReply);
        calls.resize(std::size_t(maxToolCallsPerReply) + 1);
        calls.back().argumentsJSON = QStringLiteral("{}");
    }
    m_conversation.push_back(AIConversationItem::assistant(response.text, calls));
    if (const QString text = response.text.value_or(QString()).trimmed(); !text.isEmpty())
        append(Kind::assistant, text);
    if (calls.empty()) {
        closeTurn();
        return;
    }
    turn.callsNotRun = notRun;
    turn.firstNotRunID.clear();
    if (notRun > 0) {
        turn.firstNotRunID = calls.back().id;
        calls.pop_back();
    }
    turn.toolCalls = std::move(calls);
    turn.nextToolCall = 0;
    turn.results.clear();
    refreshStatus(tr("Applying %1 tool call(s)\u2026").arg(turn.toolCalls.size()));
    runToolCalls();
}

void AISession::leaveOutOldestTurns(Turn& turn, int turns)
{
    if (turns <= 0)
        return;
    // The items before the user's text that begins the first turn sent.
    int usersSeen = 0;
    const auto firstKept =
        std::find_if(m_conversation.begin(), m_conversation.end(),
                     [&](const AIConversationItem& item) { return item.asUser() && usersSeen++ == turns; });
    if (firstKept == m_conversation.end())
        return;
    m_conversation.erase(m_conversation.begin(), firstKept);
    turn.turnsLeftOut += turns;
}

void AISession::runToolCalls()
{
    Turn& turn = *m_turn;
    const quint64 generation = turn.generation;
    if (!turn.target.document || !turn.target.selection) {
        append(Kind::error, tr("No project is open."));
        closeTurn();
        return;
    }
    noteOutsideEdits(turn);
    const std::size_t runnable = turn.toolCalls.size();
    QElapsedTimer slice;
    slice.start();
    const std::size_t firstInSlice = turn.nextToolCall;
    // The calls of a slice edit a copy of the project; the document and the
    // transcript take them once, when the slice ends, so that the window and
    // its panels follow the turn once a slice rather than once a call. The
    // selection they ask for is noted and made once, after the reply's last
    // call: each new selected layer has the inspector build its sections
    // anew, which no slice should pay for on top of its own work.
    ProjectDocument edited(turn.target.document->project());
    {
        const HeldMessages held(*this);
        while (turn.nextToolCall < runnable) {
            const std::size_t ranInSlice = turn.nextToolCall - firstInSlice;
            if (ranInSlice > 0 && (ranInSlice == toolCallsPerSlice || slice.elapsed() >= toolSliceBudget.count()))
                break;
            const AIToolCall& call = turn.toolCalls[turn.nextToolCall++];
            append(Kind::tool, tr("\u2192 %1").arg(call.name));
            AIToolResult result = AIToolExecutor::execute(call, {edited, turn.selection, turn.limits});
            turn.anyToolCallRan = true;
            if (result.isError)
                append(Kind::error, tr("\u2717 %1: %2").arg(call.name, result.content));
            else
                append(Kind::tool, tr("\u2713 %1").arg(result.content));
            turn.results.push_back(std::move(result));
        }
        turn.target.document->updateInteraction([&](QMProject& project) { project = edited.project(); });
        // Something that listens to the document may have cancelled the turn.
        if (!isCurrent(generation) || !turn.target.document)
            return;
        turn.lastOwnProject = turn.target.document->project();
    }
    // The next slice, or the selection, once the event loop has turned.
    QTimer::singleShot(0, this, [this, generation, more = turn.nextToolCall < runnable] {
        if (!isCurrent(generation))
            return;
        if (more)
            runToolCalls();
        else
            selectAfterToolCalls();
    });
}

void AISession::selectAfterToolCalls()
{
    Turn& turn = *m_turn;
    const quint64 generation = turn.generation;
    if (turn.target.selection)
        turn.selection.applyTo(*turn.target.selection);
    // Something that listens to the selection may have cancelled the turn.
    if (!isCurrent(generation))
        return;
    turn.selection.forget();
    finishToolCalls();
}

void AISession::finishToolCalls()
{
    Turn& turn = *m_turn;
    if (turn.callsNotRun > 0) {
        // The model hears of the calls not run in one answer; the person reads one line.
        const QString refusal = tr("Too many tool calls in one reply; at most %1 are run.").arg(maxToolCallsPerReply);
        turn.results.push_back(
            AIToolResult{turn.firstNotRunID,
                         refusal + QLatin1Char(' ')
                             + tr("The %n call(s) from this one on were not run.", nullptr, int(turn.callsNotRun)),
                         true});
        append(Kind::error, tr("\u2717 %1 tool calls not run: %2").arg(turn.callsNotRun).arg(refusal));
        turn.callsNotRun = 0;
    }
    turn.toolCalls.clear();
    m_conversation.push_back(AIConversationItem::toolResults(std::exchange(turn.results, {})));
    if (turn.round == maxToolRounds - 1) {
        closeTurn(true);
        return;
    }
    ++turn.round;
    runRound();
}

void AISession::closeTurn(bool stoppedAtRoundLimit)
{
    const std::unique_ptr<Turn> turn = std::move(m_turn);
    if (turn->interactionOpen && turn->target.document) {
        noteOutsideEdits(*turn);
        if (turn->anyToolCallRan || turn->outsideEdits)
            commitTurnEdits(*turn);
        else
            turn->target.document->cancelInteraction();
    }
    removeTrailingStatus();
    if (turn->turnsLeftOut > 0) {
        append(Kind::status,
               tr("Older requests of this thread were left out to keep what is sent under %1.")
                   .arg(QLocale().formattedDataSize(AIRequestFit::maxBodyBytes, 0, QLocale::DataSizeIecFormat)));
    }
    if (stoppedAtRoundLimit)
        append(Kind::status, tr("Stopped after %1 tool rounds.").arg(maxToolRounds));
    setBusy(false);
}

void AISession::cancel()
{
    // A send still waiting for the key is dropped with its answer.
    m_keyWaitingSend = 0;
    const std::unique_ptr<Turn> turn = std::move(m_turn);
    if (turn) {
        turn->call.cancel();
        if (turn->interactionOpen && turn->target.document) {
            noteOutsideEdits(*turn);
            // The person's own edits since the turn began are kept, and with
            // them the turn's: restoring the project the turn started from
            // would throw them away.
            if (turn->outsideEdits)
                commitTurnEdits(*turn);
            else
                turn->target.document->cancelInteraction();
        }
        // Nothing of the cancelled turn runs later, so its progress lines go now.
        removeTrailingStatus();
    }
    setBusy(false);
}

void AISession::clearThread()
{
    cancel();
    m_messages.clear();
    Q_EMIT messagesChanged();
    m_conversation.clear();
    setDraft(QString());
}

void AISession::commitTurnEdits(Turn& turn)
{
    // A history gone before its document keeps no step; the edits stay.
    UndoManager* history = turn.target.undoManager;
    turn.target.document->endInteraction(tr("AI Edit"), history ? *history : UndoManager::discarding());
}

void AISession::noteOutsideEdits(Turn& turn)
{
    if (!turn.outsideEdits && !sameIgnoringPlayheads(turn.target.document->project(), turn.lastOwnProject))
        turn.outsideEdits = true;
}

std::vector<AIConversationItem> AISession::requestItems(const std::vector<AIConversationItem>& conversation)
{
    std::vector<AIConversationItem> items;
    for (const AIConversationItem& item : conversation) {
        if (const AIConversationItem::Assistant* reply = item.asAssistant();
            reply && reply->toolCalls.empty() && (!reply->text || reply->text->isEmpty()))
            continue;
        items.push_back(item);
    }
    return items;
}

void AISession::append(Kind kind, const QString& text)
{
    m_messages.emplace_back(kind, text);
    if (m_messagesHeld)
        m_messagesChangedWhileHeld = true;
    else
        Q_EMIT messagesChanged();
}

AISession::HeldMessages::HeldMessages(AISession& session) : m_session(session)
{
    m_session.m_messagesHeld = true;
}

AISession::HeldMessages::~HeldMessages()
{
    m_session.m_messagesHeld = false;
    if (std::exchange(m_session.m_messagesChangedWhileHeld, false))
        Q_EMIT m_session.messagesChanged();
}

void AISession::refreshStatus(const QString& text)
{
    removeTrailingStatus();
    append(Kind::status, text);
}

void AISession::removeTrailingStatus()
{
    bool removed = false;
    while (!m_messages.empty() && m_messages.back().kind == Kind::status) {
        m_messages.pop_back();
        removed = true;
    }
    if (removed)
        Q_EMIT messagesChanged();
}

void AISession::setBusy(bool busy)
{
    if (m_isBusy == busy)
        return;
    m_isBusy = busy;
    Q_EMIT isBusyChanged(busy);
}

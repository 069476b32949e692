/*
 * Chains the steps of a call so that one cancel() also reaches the steps that follow, and hands
 * out answers through the event loop.
 */
#include "assistant/engine/AICall.h"

#include <QCoreApplication>
#include <QNetworkReply>

AICall& AICall::operator=(AICall&& other) noexcept
{
    if (this != &other) {
        // The call held until now is aborted rather than left running without a handle.
        cancel();
        m_state = std::exchange(other.m_state, nullptr);
    }
    return *this;
}

AICall AICall::pending()
{
    AICall call;
    call.m_state = std::make_shared<State>();
    return call;
}

void AICall::cancel()
{
    for (State* step = m_state.get(); step && !step->cancelled; step = step->next.get()) {
        step->cancelled = true;
        // The reply reports the abort as finished; the cancelled state keeps
        // that from being delivered.
        if (QNetworkReply* reply = step->reply.data())
            reply->abort();
    }
}

void AICall::continueAs(const std::weak_ptr<State>& state, AICall next)
{
    const std::shared_ptr<State> first = state.lock();
    if (!first || first->cancelled)
        return; // `next` cancels as it goes
    // Taking the state leaves `next` empty, so its destructor does not cancel the step just
    // chained.
    first->next = std::exchange(next.m_state, nullptr);
}

void AICall::deliverLater(const std::weak_ptr<State>& state, std::function<void()> deliver)
{
    // The state is captured weakly, so a waiting delivery does not keep a dropped call alive.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, deliver = std::move(deliver)] {
            const std::shared_ptr<State> alive = state.lock();
            if (alive && !alive->cancelled)
                deliver();
        },
        Qt::QueuedConnection);
}

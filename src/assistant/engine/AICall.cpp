#include "assistant/engine/AICall.h"

#include <QCoreApplication>
#include <QNetworkReply>

AICall& AICall::operator=(AICall&& other) noexcept
{
    if (this != &other) {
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
    if (!m_state || m_state->cancelled)
        return;
    m_state->cancelled = true;
    // The reply reports the abort as finished; the cancelled state keeps
    // that from being delivered.
    if (QNetworkReply* reply = m_state->reply.data())
        reply->abort();
}

void AICall::deliverLater(const std::weak_ptr<State>& state, std::function<void()> deliver)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, deliver = std::move(deliver)] {
            const std::shared_ptr<State> alive = state.lock();
            if (alive && !alive->cancelled)
                deliver();
        },
        Qt::QueuedConnection);
}

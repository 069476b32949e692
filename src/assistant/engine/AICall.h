#pragma once

// A call to a language-model service in flight, and what it ends with. The
// caller keeps the handle; dropping it, or `cancel()`, aborts the request and
// no answer arrives after that. Answers are always delivered later, on the
// interface thread, never from inside the call that starts the request.

#include "assistant/engine/AIProviderError.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <variant>

class QNetworkReply;

// A value, or the error that took its place.
template <class T>
class AIOutcome {
public:
    AIOutcome(T value) : m_outcome(std::in_place_index<0>, std::move(value)) {}
    AIOutcome(AIProviderError error) : m_outcome(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_outcome.index() == 0; }
    const T& value() const { return std::get<0>(m_outcome); }
    T& value() { return std::get<0>(m_outcome); }
    const AIProviderError& error() const { return std::get<1>(m_outcome); }

private:
    std::variant<T, AIProviderError> m_outcome;
};

class AICall {
public:
    // What the steps of one call share: whether it was cancelled, the
    // request on the wire, if any, and the call it went on as.
    struct State {
        bool cancelled = false;
        QPointer<QNetworkReply> reply;
        std::shared_ptr<State> next;
    };

    AICall() = default;
    AICall(AICall&& other) noexcept : m_state(std::exchange(other.m_state, nullptr)) {}
    AICall& operator=(AICall&& other) noexcept;
    AICall(const AICall&) = delete;
    AICall& operator=(const AICall&) = delete;
    ~AICall() { cancel(); }

    // A new call that is waiting for its answer.
    static AICall pending();

    // Aborts the request; no answer is delivered afterwards.
    void cancel();
    bool isCancelled() const { return !m_state || m_state->cancelled; }

    // For the transport and the dialects, which hold the state weakly in
    // what they leave running.
    const std::shared_ptr<State>& state() const { return m_state; }

    // Calls `deliver` on the interface thread after the caller has returned,
    // unless the call was cancelled by then.
    static void deliverLater(const std::weak_ptr<State>& state, std::function<void()> deliver);
    // The call of `state` goes on as `next` (a first step such as reading
    // the key is done): cancelling it, or dropping its handle, cancels
    // `next`; a call already cancelled or gone cancels `next` at once.
    static void continueAs(const std::weak_ptr<State>& state, AICall next);

private:
    std::shared_ptr<State> m_state;
};

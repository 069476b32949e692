#pragma once

// The HTTP exchange both wire dialects use: a JSON GET and a JSON POST on
// one network access manager of the interface thread, the status check that
// turns a failed reply into an error with a shortened body, and the writing
// and reading of bodies off the interface thread. Redirects are not followed (a 3xx is a
// failed status, so a key never follows one), a reply body beyond the limit
// is aborted, and nothing of a request or a reply is ever logged.

#include "assistant/engine/AICall.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace AIHTTP {

// Header names and values, set in order (a later one replaces an earlier
// one of the same name).
using Headers = QList<QPair<QByteArray, QByteArray>>;

// What one request may take: an idle time-out (no byte for that long ends
// it) and the most body bytes it reads.
struct Limits {
    std::chrono::milliseconds idleTimeout;
    qint64 maxBodyBytes = 16 * 1024 * 1024;
};
inline const Limits getLimits{std::chrono::seconds(60)};
inline const Limits postLimits{std::chrono::seconds(120)};

using BodyHandler = std::function<void(AIOutcome<QByteArray>)>;

// Sends the request on `call` and hands the body of a 2xx reply (an empty
// one included) to `done`, or the error: `httpStatus` for any other status,
// `decoding` "Missing HTTP response" when no status came, `decoding`
// "Response too large" past the limit, `network` for the platform's failures.
void getJSON(AICall& call, const QUrl& url, const Headers& headers, BodyHandler done,
             const Limits& limits = getLimits);
// The same as a POST of `body` as compact JSON, with "Content-Type"
// "application/json" set before the given headers.
void postJSON(AICall& call, const QUrl& url, const Headers& headers, const QJsonObject& body, BodyHandler done,
              const Limits& limits = postLimits);
// The same with the body that `makeBody` builds: it is built and written on
// the worker pool below (a long conversation takes a while), and the request goes
// out from the interface thread afterwards unless the call was cancelled. A
// body that cannot be made sends nothing: its error goes to `done`.
using BodyMaker = std::function<AIOutcome<QJsonObject>()>;
void postJSON(AICall& call, const QUrl& url, const Headers& headers, BodyMaker makeBody, BodyHandler done,
              const Limits& limits = postLimits);

// The pool request bodies are built and replies read on: the assistant's
// own, not the shared one, since the platform's painting shares that pool
// out for large fills and waits for them, so a long conversation being
// written there would hold the window still.
QThreadPool& workerPool();

// `path` appended to the base address as path components: "…/v1" and
// "models" give "…/v1/models", whatever slash ends the base.
QUrl appendingPath(const QUrl& base, const QString& path);

// The body of a failed reply as the error carries it: UTF-8 text (empty
// when it is not UTF-8), cut to its first 400 characters as a person counts
// them, followed by "…".
QString shortenedBody(const QByteArray& body);

// The JSON value of `text`: an object or an array; an empty object for
// anything else (not JSON, a bare value, empty text).
QJsonValue jsonObject(const QString& text);

// The reply body read by the platform's JSON reader (an object or an array
// at the top); the reader's own error description when it refuses it.
AIOutcome<QJsonDocument> readJSON(const QByteArray& body);
// Whether `value` is an array whose every element is an object.
bool isArrayOfObjects(const QJsonValue& value);

// Reads `body` with `parse` on the worker pool and hands the result to
// `done` on the interface thread, unless the call was cancelled meanwhile.
template <class T>
void parseOffThread(std::weak_ptr<AICall::State> call, QByteArray body, AIOutcome<T> (*parse)(const QByteArray&),
                    std::function<void(AIOutcome<T>)> done)
{
    // A cancelled call is not worth reading.
    if (const std::shared_ptr<AICall::State> alive = call.lock(); !alive || alive->cancelled)
        return;
    (void)QtConcurrent::run(&workerPool(), [body = std::move(body), parse, call, done = std::move(done)]() mutable {
        auto parsed = std::make_shared<AIOutcome<T>>(parse(body));
        AICall::deliverLater(call, [parsed, done = std::move(done)] { done(std::move(*parsed)); });
    });
}

// The step of a dialect after the exchange: a failed exchange is handed on
// as it is, a body is read with `parse` as above.
template <class T>
BodyHandler parsingBody(const AICall& call, AIOutcome<T> (*parse)(const QByteArray&),
                        std::function<void(AIOutcome<T>)> done)
{
    return [state = std::weak_ptr<AICall::State>(call.state()), parse,
            done = std::move(done)](AIOutcome<QByteArray> body) {
        if (!body.ok()) {
            done(body.error());
            return;
        }
        parseOffThread(state, std::move(body.value()), parse, done);
    };
}

} // namespace AIHTTP

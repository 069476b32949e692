#include "assistant/engine/AIHTTP.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace AIHTTP {

namespace {

// The characters of a failed reply's body that its error keeps.
constexpr qsizetype shownBodyCharacters = 400;

// The one network access manager of the process, on the interface thread,
// going with the application object.
QNetworkAccessManager& sharedManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

QNetworkRequest makeRequest(const QUrl& url, const Limits& limits)
{
    QNetworkRequest request(url);
    // A 3xx is a failed status: a key is never sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(limits.idleTimeout.count()));
    return request;
}

// Failures of the connection itself rather than a status the server sent.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

AIOutcome<QByteArray> outcomeOf(QNetworkReply& reply, bool tooLarge, const QByteArray& body)
{
    if (tooLarge)
        return AIProviderError::decoding(QStringLiteral("Response too large"));
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::OperationCanceledError) {
        // Only the idle time-out aborts a call that was not cancelled.
        return AIProviderError::network(QCoreApplication::translate("AIHTTP", "The request timed out."));
    }
    if (isTransportError(error) || (!status.isValid() && error != QNetworkReply::NoError))
        return AIProviderError::network(reply.errorString());
    if (!status.isValid())
        return AIProviderError::decoding(QStringLiteral("Missing HTTP response"));
    const int code = status.toInt();
    if (code >= 200 && code <= 299)
        return body;
    return AIProviderError::httpStatus(code, shortenedBody(body));
}

// The reply's own buffer is kept this small and emptied into the body as it
// fills. Without a bound the network thread reads as fast as the server
// sends: when the interface thread falls behind, its reports of new data are
// folded into one that never comes, and what arrived piles up unseen.
constexpr qint64 replyBufferBytes = 256 * 1024;

// Watches `reply` for `call` until it finishes, then hands its outcome on.
void follow(const std::shared_ptr<AICall::State>& call, QNetworkReply* reply, BodyHandler done, qint64 maxBodyBytes)
{
    call->reply = reply;
    std::weak_ptr<AICall::State> state = call;
    struct Received {
        QByteArray body;
        bool tooLarge = false;
    };
    auto received = std::make_shared<Received>();
    const auto refuse = [reply, received] {
        received->tooLarge = true;
        received->body.clear();
        reply->abort();
    };
    const auto take = [reply, received, maxBodyBytes, refuse] {
        // An aborted reply is closed: there is nothing more to read.
        if (received->tooLarge || !reply->isOpen())
            return;
        received->body += reply->readAll();
        if (received->body.size() > maxBodyBytes)
            refuse();
    };
    const auto limitBuffer = [reply] { reply->setReadBufferSize(replyBufferBytes); };
    limitBuffer();
    // A request with a body starts on the next turn of the event loop, and a
    // bound set before then never reaches the network thread: it is set again
    // once the request has started (queued behind the start), and again when
    // the request is on the wire, for any road that starts it later still.
    QMetaObject::invokeMethod(reply, limitBuffer, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, limitBuffer);
    // A length announced past the limit ends the call before the body comes,
    // whether or not any of the body follows the headers.
    const auto refuseAnnouncedLength = [reply, received, maxBodyBytes, refuse](qint64 total) {
        if (!received->tooLarge && reply->isOpen() && total > maxBodyBytes)
            refuse();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseAnnouncedLength] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseAnnouncedLength(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [refuseAnnouncedLength](qint64, qint64 total) { refuseAnnouncedLength(total); });
    QObject::connect(reply, &QIODevice::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, received, take, done = std::move(done)] {
        take();
        reply->deleteLater();
        const std::shared_ptr<AICall::State> alive = state.lock();
        if (!alive || alive->cancelled)
            return;
        alive->reply.clear();
        done(outcomeOf(*reply, received->tooLarge, received->body));
    });
}

} // namespace

void getJSON(AICall& call, const QUrl& url, const Headers& headers, BodyHandler done, const Limits& limits)
{
    QNetworkRequest request = makeRequest(url, limits);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    follow(call.state(), sharedManager().get(request), std::move(done), limits.maxBodyBytes);
}

void postJSON(AICall& call, const QUrl& url, const Headers& headers, const QJsonObject& body, BodyHandler done,
              const Limits& limits)
{
    postJSON(call, url, headers, BodyMaker([body]() -> AIOutcome<QJsonObject> { return body; }), std::move(done),
             limits);
}

void postJSON(AICall& call, const QUrl& url, const Headers& headers, BodyMaker makeBody, BodyHandler done,
              const Limits& limits)
{
    std::weak_ptr<AICall::State> state = call.state();
    (void)QtConcurrent::run(&workerPool(), [state, url, headers, makeBody = std::move(makeBody),
                                            done = std::move(done), limits] {
        const AIOutcome<QJsonObject> body = makeBody();
        if (!body.ok()) {
            AICall::deliverLater(state, [error = body.error(), done] { done(error); });
            return;
        }
        auto bytes = std::make_shared<const QByteArray>(QJsonDocument(body.value()).toJson(QJsonDocument::Compact));
        AICall::deliverLater(state, [state, url, headers, bytes, done, limits] {
            const std::shared_ptr<AICall::State> alive = state.lock();
            if (!alive)
                return;
            QNetworkRequest request = makeRequest(url, limits);
            request.setRawHeader("Content-Type", "application/json");
            for (const auto& [name, value] : headers)
                request.setRawHeader(name, value);
            follow(alive, sharedManager().post(request, *bytes), done, limits.maxBodyBytes);
        });
    });
}

QThreadPool& workerPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        // A turn has one call at a time; the settings sheet may list models meanwhile.
        pool->setMaxThreadCount(2);
    }
    return *pool;
}

QUrl appendingPath(const QUrl& base, const QString& path)
{
    QUrl url = base;
    QString joined = base.path();
    if (!joined.endsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    url.setPath(joined + path);
    return url;
}

QString shortenedBody(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return QString();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype counted = 0;
    while (graphemes.toNextBoundary() >= 0) {
        if (++counted == shownBodyCharacters)
            break;
    }
    const qsizetype cut = graphemes.position();
    if (counted < shownBodyCharacters || cut >= text.size())
        return text;
    return text.left(cut) + QChar(0x2026);
}

AIOutcome<QJsonDocument> readJSON(const QByteArray& body)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return AIProviderError::json(error.errorString());
    return document;
}

bool isArrayOfObjects(const QJsonValue& value)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isObject())
            return false;
    }
    return true;
}

QJsonValue jsonObject(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonObject();
    if (document.isArray())
        return document.array();
    return document.object();
}

} // namespace AIHTTP

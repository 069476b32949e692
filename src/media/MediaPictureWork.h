#pragma once

// What the media-picture services (thumbnails, clip frames, file thumbnails,
// waveforms) share: one small pool of low-priority worker threads of their
// own, so that a screenful of requests never takes every core or the pool
// the renderer uses, and the way a worker's result reaches its service on
// the GUI thread, or nowhere when the service is gone by then.

#include "media/InFlightRequests.h"
#include "model/project/MediaAssetAccess.h"
#include "platform/thread/PoolHandOver.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace mediapictures {

// The pool every media-picture service starts its work on: two to four
// threads at low priority, made on first use.
QThreadPool& pool();

// Drops the work not yet begun and waits for the work running. Called as
// the application object goes, before the libraries the work calls are torn
// down at exit; a program that never destroys its application calls it
// itself.
void finishWork();

// Lets workers reach a service that may be destroyed while they run: the
// service owns one and closes it in its destructor; a worker that finds it
// closed drops its result.
class HandBackTarget {
public:
    explicit HandBackTarget(QObject* receiver) : m_receiver(receiver) {}

    void close()
    {
        const std::lock_guard guard(m_lock);
        m_receiver = nullptr;
    }

    // Queues `call` on the receiver's thread unless the target is closed.
    // Posting under the lock means the receiver cannot be destroyed between
    // the test and the post; a destroyed receiver drops calls already queued.
    template <class F>
    void post(F&& call)
    {
        const std::lock_guard guard(m_lock);
        if (m_receiver)
            QMetaObject::invokeMethod(m_receiver, std::forward<F>(call), Qt::QueuedConnection);
    }

private:
    std::mutex m_lock;
    QObject* m_receiver;
};

// Runs `work` on `pool` and hands its result to `handBack` on the target's
// thread. Work that throws counts as having made nothing.
template <class Result>
void start(QThreadPool& pool, const std::shared_ptr<HandBackTarget>& target, std::function<Result()> work,
           std::function<void(Result)> handBack)
{
    PoolHandOver::start(pool, [target, work = std::move(work), handBack = std::move(handBack)] {
        Result result{};
        try {
            result = work();
        } catch (const std::exception&) {
            result = Result{};
        }
        target->post([handBack, result = std::move(result)]() mutable { handBack(std::move(result)); });
    });
}

// The request pattern the services share, past their own kind and cache
// tests: the in-flight test, access to the file, the mark, one task on the
// pool, and the hand-back on the GUI thread, where only the result of the
// task last started for a key is stored. Lives inside its service, on the
// GUI thread; results still on their way when it goes are dropped.
template <class Key, class Result>
class RequestRunner {
public:
    using Make = std::function<Result(const QString& path)>;
    using Store = std::function<void(const Key& key, Result result)>;

    // `receiver` is the service, whose thread runs the hand-backs.
    RequestRunner(QObject* receiver, MediaAccessManager& access, QThreadPool& pool)
        : m_target(std::make_shared<HandBackTarget>(receiver)), m_access(access), m_pool(pool)
    {
    }
    ~RequestRunner() { m_target->close(); }
    RequestRunner(const RequestRunner&) = delete;
    RequestRunner& operator=(const RequestRunner&) = delete;

    bool isInFlight(const Key& key) const { return m_inFlight.contains(key); }
    // Whether what is stored or awaited under `key` was asked for while the
    // asset named another file than it names now (a relink undone, an older
    // project opened again): the service then forgets it and asks anew.
    bool isOfAnotherFile(const Key& key, const MediaAsset& asset) const
    {
        const auto it = m_files.constFind(key);
        return it != m_files.cend() && *it != asset.path;
    }
    // The keys whose results are awaited or kept.
    QList<Key> keys() const { return m_files.keys(); }

    // Starts making the result of `key` from the asset's file unless it is in
    // flight or the file cannot be reached (then nothing is marked, so a later
    // request asks again). `store` runs on the GUI thread for a current result
    // only, made or not.
    void request(const Key& key, const MediaAsset& asset, Make make, Store store)
    {
        if (m_inFlight.contains(key))
            return;
        const std::optional<QUrl> url = restoreAccess(m_access, asset);
        if (!url || !url->isLocalFile())
            return;
        m_files.insert(key, asset.path);
        requestPath(key, url->toLocalFile(), std::move(make), std::move(store));
    }

    // As `request`, for a file the caller may read directly.
    void requestPath(const Key& key, const QString& path, Make make, Store store)
    {
        if (m_inFlight.contains(key))
            return;
        const typename InFlightRequests<Key>::Ticket ticket = m_inFlight.begin(key);
        start<Result>(
            m_pool, m_target, [make = std::move(make), path] { return make(path); },
            [this, key, ticket, store = std::move(store)](Result result) {
                if (m_inFlight.finish(key, ticket))
                    store(key, std::move(result));
            });
    }

    // Drops the key's mark and the file it was asked for; whatever its
    // running task makes is dropped. A service forgets each key whose
    // result it does not keep (none made, dropped from a bounded store).
    void forget(const Key& key)
    {
        m_inFlight.forget(key);
        m_files.remove(key);
    }

private:
    std::shared_ptr<HandBackTarget> m_target;
    MediaAccessManager& m_access;
    QThreadPool& m_pool;
    InFlightRequests<Key> m_inFlight;
    // The asset's path at the last request of each key that started work,
    // while its result is awaited or kept: as many as the service holds.
    QHash<Key, QString> m_files;
};

} // namespace mediapictures

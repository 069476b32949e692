#pragma once

// Test support: keeps a thread's event queue busy for as long as it lives,
// so that what is handed to it meanwhile piles up.

#include <QObject>
#include <QSemaphore>
#include <QThread>

namespace capturetest {

class BusyQueue {
public:
    explicit BusyQueue(QThread& thread) : m_onQueue(new QObject)
    {
        m_onQueue->moveToThread(&thread);
        QMetaObject::invokeMethod(m_onQueue, [this] {
            m_busy.release();
            m_release.acquire();
        });
        m_busy.acquire();
    }
    ~BusyQueue()
    {
        m_release.release();
        m_onQueue->deleteLater();
    }
    BusyQueue(const BusyQueue&) = delete;
    BusyQueue& operator=(const BusyQueue&) = delete;

private:
    QObject* m_onQueue;
    QSemaphore m_busy;
    QSemaphore m_release;
};

} // namespace capturetest

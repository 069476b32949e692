#include "media/MediaPictureWork.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace mediapictures {

QThreadPool& pool()
{
    // An object, not a leaked pointer: at exit its destructor waits for the
    // work still running, which must not outlive the libraries it calls.
    static QThreadPool workers;
    static const bool configured = [] {
        // Image readers and decoders hold on to state of Qt's that is gone
        // by the time this object's destructor would wait.
        qAddPostRoutine(finishWork);
        workers.setObjectName(QStringLiteral("media pictures"));
        workers.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 2, 4));
        workers.setThreadPriority(QThread::LowPriority);
        return true;
    }();
    (void)configured;
    return workers;
}

void finishWork()
{
    QThreadPool& workers = pool();
    workers.clear();
    workers.waitForDone();
}

} // namespace mediapictures

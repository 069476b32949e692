/*
 * Turns a job's final state into a sound, a request for attention and a desktop notice. announce()
 * picks all three from the state and posts the notice last, while playSound() prefers an injected
 * player over the audio device. The two sound effects are created on first use and kept for later
 * exports.
 */
#include "export/ExportCompletionNotifier.h"

#include "export/DesktopNotification.h"
#include "platform/json/JsonDecode.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>

namespace {

// The notices' texts, translated in the context "ExportCompletionNotifier".
struct NoticeText {
    Q_DECLARE_TR_FUNCTIONS(ExportCompletionNotifier)
};

// A new name for every notice, kept with it by the server.
QVariantMap noticeHints()
{
    return {{QStringLiteral("x-quillmoor-identifier"),
             QString(QStringLiteral("export.") + json::uuidText(QUuid::createUuid()))}};
}

} // namespace

// Defined here, where QSoundEffect is a complete type: the header only forward-declares it, and
// destroying the unique_ptr members needs the full type.
ExportCompletionNotifier::ExportCompletionNotifier() = default;
ExportCompletionNotifier::~ExportCompletionNotifier() = default;

QString ExportCompletionNotifier::completedTitle()
{
    return NoticeText::tr("Export complete");
}

QString ExportCompletionNotifier::failedTitle()
{
    return NoticeText::tr("Export failed");
}

void ExportCompletionNotifier::announce(const ExportJob& job)
{
    const QString fileName = job.outputURL.fileName();
    DesktopNotification notice;
    notice.hints = noticeHints();
    switch (job.state.kind()) {
    case ExportJob::State::Kind::completed:
        playSound(Sound::complete);
        if (m_attention)
            m_attention(Attention::informational);
        notice.summary = completedTitle();
        notice.body = fileName;
        notice.hints.insert(QStringLiteral("x-quillmoor-outputPath"), job.outputURL.toLocalFile());
        break;
    case ExportJob::State::Kind::failed:
        playSound(Sound::failed);
        if (m_attention)
            m_attention(Attention::critical);
        notice.summary = failedTitle();
        // Both values go into one arg() call, which replaces the markers in a single pass. With
        // chained calls, a file named "%2.mp4" would have its own "%2" replaced by the message.
        notice.body = NoticeText::tr("%1 \u2014 %2").arg(fileName, job.state.message());
        break;
    // Waiting, rendering and cancelled jobs leave here, before anything is heard or posted.
    default:
        return;
    }
    notice.post(m_bus.value_or(QDBusConnection::sessionBus()));
}

void ExportCompletionNotifier::playSound(Sound sound)
{
    // Asked before the device check, so an injected player is called even on a machine without
    // audio output.
    if (m_playSound) {
        m_playSound(sound);
        return;
    }
    // Without an output device there is nothing to hear.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    // A reference to the member, so the effect created below stays alive after this call. Playback
    // is asynchronous, and a local object would be destroyed before it was heard.
    std::unique_ptr<QSoundEffect>& effect = sound == Sound::complete ? m_completeSound : m_failedSound;
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl(sound == Sound::complete ? QStringLiteral("qrc:/export/sounds/complete.wav")
                                                        : QStringLiteral("qrc:/export/sounds/failed.wav")));
    }
    // Played once loaded when it is not yet.
    effect->play();
}

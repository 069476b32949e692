#pragma once

// Announces a finished export: a sound, a request for the user's attention
// and a desktop notification naming the file. Completed and failed exports
// are announced; cancelled ones (and unfinished jobs) are not. One notifier
// belongs to a window's export queue and runs on the GUI thread.

#include "export/ExportJob.h"

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

class QSoundEffect;

class ExportCompletionNotifier {
public:
    enum class Sound { complete, failed };
    // How urgently the window asks for attention.
    enum class Attention { critical = 0, informational = 10 };

    using SoundPlayer = std::function<void(Sound)>;
    using AttentionRequest = std::function<void(Attention)>;

    ExportCompletionNotifier();
    ~ExportCompletionNotifier();
    ExportCompletionNotifier(const ExportCompletionNotifier&) = delete;
    ExportCompletionNotifier& operator=(const ExportCompletionNotifier&) = delete;

    // The window's way of asking for attention; none by default, since only
    // the interface layer knows the window.
    void setAttentionRequest(AttentionRequest request) { m_attention = std::move(request); }
    // In place of the sounds played on the default audio output.
    void setSoundPlayer(SoundPlayer player) { m_playSound = std::move(player); }
    // The bus the notice goes to; the session bus when none is set.
    void setNotificationBus(const QDBusConnection& bus) { m_bus = bus; }

    void announce(const ExportJob& job);

    // The notice's texts.
    static QString completedTitle();
    static QString failedTitle();

private:
    void playSound(Sound sound);

    AttentionRequest m_attention;
    SoundPlayer m_playSound;
    std::optional<QDBusConnection> m_bus;
    std::unique_ptr<QSoundEffect> m_completeSound;
    std::unique_ptr<QSoundEffect> m_failedSound;
};

#pragma once

// Renders one composition, over the range its export settings give, into one
// movie file: frames drawn by the video compositor, sound mixed by the audio
// mix engine, each encoded and muxed by a pump of its own while the other
// runs. The movie is written into a file without a name in the
// destination's folder and named once complete, so a cancelled, failed or
// killed export leaves whatever was there before untouched and nothing
// beside it (see media::MovieOutputFile). Reports progress and can be
// cancelled from any thread. One session serves one export.

#include "export/ExportError.h"
#include "export/ExportSettings.h"
#include "render/CompositionAssembler.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>

struct Composition;
struct QMProject;

class ExportSession {
public:
    // Called with the fraction done, 0…1, from the pumps' threads while the
    // export runs and once with exactly 1 from the exporting thread after the
    // file is finished.
    using Progress = std::function<void(double fraction)>;

    ExportSession() = default;
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    // Renders `composition` of `project` with `settings`, over the settings'
    // range kept within the composition's duration, into the file at the
    // absolute path `outputPath`, replacing a file (or a link) there, never a
    // folder nor, links followed, a media file the composition uses or
    // `projectFile`, the file the project is stored in. Blocks
    // until the file is finished, so it runs on a worker thread, never the
    // GUI thread. The composition is not changed. Throws ExportError,
    // ExportSettingsError for settings that cannot be exported, or,
    // unchanged, the assembler's errors (CompositionAssemblyError for
    // missing media).
    void exportComposition(const Composition& composition, const QMProject& project, const ExportSettings& settings,
                           const QString& outputPath, const Progress& progress,
                           const std::optional<QString>& projectFile = std::nullopt);

    // Asks the running export to stop; the export then ends with
    // ExportError::cancelled. Callable from any thread, any number of times.
    void cancel();
    bool isCancelled() const;

    // The message of the refusal of an alpha layer the encoders cannot code.
    static QString alphaUnavailableMessage();

private:
    CompositionAssembler m_assembler;
    mutable std::mutex m_cancelLock;
    bool m_cancelled = false;
};

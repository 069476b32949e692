#pragma once

// The stored settings the viewer's controls and the transport bar share with
// the menus and every other window: one process-wide object over the
// application's settings file that says when any of them changes, so that a
// switch flipped in one window shows at once in all of them.

#include <QObject>
#include <QString>

class ViewerControlsSettings : public QObject {
    Q_OBJECT

public:
    static inline const QString surroundColorKey = QStringLiteral("viewer.surroundColor");
    static inline const QString smartGuidesKey = QStringLiteral("viewer.smartGuides");
    static inline const QString gpuStagePreviewKey = QStringLiteral("stagePreview.gpu");
    static inline const QString cleanPlaybackKey = QStringLiteral("playback.cleanPreview");

    // The one object of the process (made on first use, on the GUI thread).
    static ViewerControlsSettings& shared();

    // Six hexadecimal digits RRGGBB, or empty for the theme's canvas colour.
    QString surroundHex() const;
    void setSurroundHex(const QString& hex);
    // Flags: true when nothing is stored.
    bool smartGuidesEnabled() const { return flag(smartGuidesKey); }
    void setSmartGuidesEnabled(bool enabled) { setFlag(smartGuidesKey, enabled); }
    bool usesGPUStagePreview() const { return flag(gpuStagePreviewKey); }
    void setUsesGPUStagePreview(bool enabled) { setFlag(gpuStagePreviewKey, enabled); }
    bool cleanPlayback() const { return flag(cleanPlaybackKey); }
    void setCleanPlayback(bool clean) { setFlag(cleanPlaybackKey, clean); }

Q_SIGNALS:
    // After every write, with the key written.
    void changed(const QString& key);

private:
    ViewerControlsSettings() = default;
    bool flag(const QString& key) const;
    void setFlag(const QString& key, bool value);
};

#pragma once

// The window services of a panel measured on its own: no window around it,
// so nothing to present, record, choose or reveal.

#include "ui/WindowServices.h"

namespace benchsupport {

class NoWindowServices final : public WindowServices {
public:
    bool canPresent() const override { return false; }
    void present() override {}
    bool canShowAssistant() const override { return false; }
    void showAssistant() override {}
    void showNewComposition() override {}
    bool canRecord() const override { return false; }
    bool canCaptureScreenSnapshot() const override { return false; }
    void captureScreenSnapshot() override {}
    QList<QUrl> chooseMediaFiles(const QString&) override { return {}; }
    std::optional<QUrl> chooseMediaFile(const QString&) override { return std::nullopt; }
    void showMediaPreview(const MediaAsset&) override {}
    std::optional<QUrl> chooseFolder(const QString&) override { return std::nullopt; }
    void revealFile(const QString&) override {}
};

} // namespace benchsupport

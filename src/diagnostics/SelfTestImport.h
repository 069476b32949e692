#pragma once

// A file brought in through the media import service for the self-test's
// groups, the event loop running meanwhile: the asset, or why not.

#include "diagnostics/SelfTestTask.h"
#include "model/project/MediaAsset.h"

#include <QString>

#include <optional>

namespace StageDiagnostics {

struct ImportedFile {
    std::optional<MediaAsset> asset;
    QString failure; // the import error's description when there is no asset
};

SelfTestTask<ImportedFile> importForSelfTest(QString path);

} // namespace StageDiagnostics

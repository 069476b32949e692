#pragma once

// The effect preset group: the number of presets of every catalog effect,
// the hue effect's presets drawn by the preset preview renderer on the
// first shape layer of the active composition (each preview's size and a
// short hash of its TIFF bytes), and the size of the preview source of the
// first media layer. It changes nothing and does not wait.

#include "diagnostics/SelfTestRunner.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace StageDiagnostics {

SelfTestTask<GroupEnd> runEffectPresetGroup(SelfTestRun& run);

// "presets: catalog counts=<id>:<count> …", in catalog order.
QString catalogCountsLine();

// The image as TIFF bytes, as Qt's TIFF writer gives them; none when it
// cannot write the image.
std::optional<QByteArray> tiffBytes(const QImage& image);

// One preset's entry: "<name>=<width>x<height>#<short hash of the TIFF>", or
// "<name>=nil" without a preview or its TIFF bytes.
QString presetEntry(const QString& name, const QImage& preview);

} // namespace StageDiagnostics

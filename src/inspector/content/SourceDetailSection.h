#pragma once

// The "Source" section of a footage layer, read only: the asset's name in
// the project, its kind and facts, its whole length and the layer's in point
// (timecodes at the composition's frame rate), and a warning when the file
// is missing on disk. Without the asset it only says that the media is no
// longer in the project. The file is looked for at every refresh.
//
// Children by object name: "sourceFile", "sourceType", "sourceDetails",
// "sourceDuration", "sourceInPoint", "sourceMissingFile", "sourceNoAsset".

#include "inspector/InspectorSection.h"

#include <optional>

struct Composition;
struct Layer;
struct MediaAsset;
class QLabel;

class ElidedLabel;

class SourceDetailSection : public InspectorSection {
    Q_OBJECT

public:
    SourceDetailSection(const MediaAsset* asset, const Layer& layer, const Composition& composition,
                        QWidget* parent = nullptr);

    void setSource(const MediaAsset* asset, const Layer& layer, const Composition& composition);

private:
    ElidedLabel* detail(const QString& title, const char* name);

    QWidget* m_rows = nullptr;
    QLabel* m_noAsset = nullptr;
    QWidget* m_missing = nullptr;
    ElidedLabel* m_file = nullptr;
    ElidedLabel* m_type = nullptr;
    ElidedLabel* m_details = nullptr;
    ElidedLabel* m_duration = nullptr;
    ElidedLabel* m_inPoint = nullptr;
};

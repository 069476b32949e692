#pragma once

// The "Crop" section of the Layer tab: one row per edge (insets in layer
// pixels, 0 to 16384, whole pixels), the button that starts or ends crop
// mode on the stage for this layer ("Crop on Stage" / "Done Cropping"), and
// "Reset Crop". Crop mode lives in the editor state: pressing the button
// while another layer is cropped moves crop mode to this one.
//
// Children by object name: "cropSection", "cropMode", "resetCrop".

#include <QUuid>
#include <QWidget>

class InspectorSection;
struct QMTime;
class QPushButton;
class WorkspaceContext;

class CropSection : public QWidget {
    Q_OBJECT

public:
    CropSection(WorkspaceContext& context, const QUuid& layerID, const QMTime& time, QWidget* parent = nullptr);

    InspectorSection* section() const { return m_section; }
    bool isCroppingThisLayer() const;

    void toggleCropMode();
    void resetCrop();

private:
    void showCropMode();

    WorkspaceContext& m_context;
    QUuid m_layerID;
    InspectorSection* m_section = nullptr;
    QPushButton* m_cropMode = nullptr;
};

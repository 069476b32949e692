#pragma once

// Stand-ins for the inspector sections still to be built: each shows its
// place as a named, empty section, so the panel's choice of what to show can
// be seen and tested. Later work replaces the maker of each.
//
// Object names: "contentSection", "mediaAssetInspector", "fileInspector".

#include <QString>

class QWidget;

namespace InspectorStandIns {

QWidget* section(const char* objectName, const QString& title);

} // namespace InspectorStandIns

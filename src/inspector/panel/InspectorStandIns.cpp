/*
 * Makes a titled inspector section without a parent, which the caller must place or free.
 */
#include "inspector/panel/InspectorStandIns.h"

#include "inspector/InspectorSection.h"

namespace InspectorStandIns {

QWidget* section(const char* objectName, const QString& title)
{
    auto* stand = new InspectorSection(title);
    stand->setObjectName(QLatin1String(objectName));
    return stand;
}

} // namespace InspectorStandIns

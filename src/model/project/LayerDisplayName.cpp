#include "model/layer/Layer.h"
#include "model/project/QMProject.h"

// A layer's name as lists show it needs the project that holds the nested
// composition; the project sits above the layer model, so this member of
// Layer is built with the project library.
QString Layer::displayName(const QMProject& project) const
{
    if (const auto compositionID = content.compositionID()) {
        if (const Composition* nested = project.composition(*compositionID))
            return nested->name;
    }
    return name;
}

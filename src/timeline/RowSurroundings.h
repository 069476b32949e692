#pragma once

// What a timeline row shows of its layer besides the layer itself: the
// media it plays (a clip shows its video's frames) and the compositions it
// nests (a nested layer is titled with the composition's name). Rows that
// keep what they drew ask here whether any of it changed since they last
// looked, which costs a comparison of the media list and of one pointer per
// composition.

#include "model/project/QMProject.h"

class RowSurroundings {
public:
    // Whether the media or a composition other than `shown` differ from
    // when this was last asked (true the first time).
    bool changed(const QMProject& project, const Composition& shown);

private:
    bool m_seen = false;
    std::vector<MediaAsset> m_assets;
    CowVector<Composition> m_compositions;
};

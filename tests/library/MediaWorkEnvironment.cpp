// The tests' application object is never destroyed, so nothing waits for
// the thumbnails still being made when the last test ends; without this,
// a worker can still be reading an image while the process exits.

#include "media/MediaPictureWork.h"

#include <gtest/gtest.h>

namespace {

class MediaWorkEnvironment : public testing::Environment {
public:
    void TearDown() override { mediapictures::finishWork(); }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new MediaWorkEnvironment);

} // namespace

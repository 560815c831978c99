#pragma once

// The photo of the frame without the interface: the scene image as it was last rendered, read
// back and encoded as PNG. The game's photo mode captures with it while the scene it shows is
// the backdrop (whose image is the whole frame beneath the interface).

#include <optional>
#include <string>

#include "platform/ui/gl/StagePicture.h"

namespace skerryvale::app {

// The image's pixels as PNG bytes (rows top first); none while the image has no pixels yet or
// when they cannot be encoded. Needs the GL context current.
std::optional<std::string> scenePhoto(const ui::SceneImage& image);

}  // namespace skerryvale::app

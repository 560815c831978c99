/*
 * Fills the scene image with one colour and answers a requested build with such a scene.
 */
#include "interface/cockpit/BackdropScene.h"

#include <memory>
#include <utility>

namespace skerryvale {

bool BackdropScene::submit() {
    if (!image_.valid()) return false;
    image_.clear(ui::Color::hex(kBackdrop));
    return true;
}

void BackdropSceneBuilder::pump() {
    if (!pending_) return;
    Completion done = std::move(pending_);
    // Emptied before the call, so that a completion asking for another build keeps its new
    // request.
    pending_ = nullptr;
    done(Result{std::make_unique<BackdropScene>(image_), {}});
}

}  // namespace skerryvale

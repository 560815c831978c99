#include "app/ClearedScene.h"

#include <epoxy/gl.h>

#include <memory>
#include <utility>

namespace skerryvale::app {

bool ClearedScene::submit() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(3 / 255.0f, 8 / 255.0f, 19 / 255.0f, 1.0f);  // the window's backdrop
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void ClearedSceneBuilder::pump() {
    if (!pending_) return;
    Completion done = std::move(pending_);
    pending_ = nullptr;
    done(Result{std::make_unique<ClearedScene>(), {}});
}

}  // namespace skerryvale::app

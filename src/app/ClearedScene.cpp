/*
 * Clears the default framebuffer to the backdrop colour, and gives such a scene to the completion
 * waiting in the builder.
 */
#include "app/ClearedScene.h"

#include <epoxy/gl.h>

#include <memory>
#include <utility>

#include "platform/window/GameWindow.h"

namespace skerryvale::app {

bool ClearedScene::submit() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    using platform::colorChannel;
    using platform::kBackdropColor;
    glClearColor(colorChannel(kBackdropColor, 16), colorChannel(kBackdropColor, 8),
                 colorChannel(kBackdropColor, 0), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void ClearedSceneBuilder::pump() {
    if (!pending_) return;
    // The callback leaves the member before it runs, so a build it asks for itself is not wiped
    // afterwards.
    Completion done = std::move(pending_);
    pending_ = nullptr;
    done(Result{std::make_unique<ClearedScene>(), {}});
}

}  // namespace skerryvale::app

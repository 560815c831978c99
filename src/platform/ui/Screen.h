#pragma once

// One interface surface frame by frame: builds the views from state, and only when the result
// differs from the last frame's (or the stage changed) lays them out again and records a new
// drawing. An unchanged frame costs the build and a digest, and allocates nothing.

#include <cstdint>

#include "platform/ui/Animation.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Ui.h"
#include "platform/ui/ViewTree.h"

namespace skerryvale::ui {

class Screen {
public:
    explicit Screen(FontLibrary& fonts) : fonts_(&fonts), ui_(tree_, interaction_, animator_) {}

    // Builds a frame with `build(Ui&)` on a canvas of `canvas` points drawn through `toPixels`.
    // Returns true when the drawing changed.
    template <class Build>
    bool update(Size canvas, const Transform& toPixels, double now, bool reduceMotion,
                Build&& build) {
        animator_.beginFrame(now, reduceMotion);
        ui_.begin();
        build(ui_);
        // A click is for the frame after it: one that no view took then would otherwise linger
        // and fill the interaction's few slots.
        interaction_.dropClicks();
        animator_.endFrame();
        std::uint64_t h = tree_.contentHash();
        const float geometry[] = {canvas.width, canvas.height, toPixels.a,  toPixels.b,
                                  toPixels.c,   toPixels.d,    toPixels.tx, toPixels.ty};
        for (float v : geometry) {
            std::uint32_t u;
            __builtin_memcpy(&u, &v, sizeof u);
            h = (h ^ u) * 1099511628211ull;
        }
        if (valid_ && h == digest_) return false;
        tree_.layout(*fonts_, canvas);
        drawList_.build(tree_, toPixels);
        interaction_.refresh(drawList_, now);
        digest_ = h;
        valid_ = true;
        ++revision_;
        return true;
    }

    // Forces the next update to lay out and draw anew (after the fonts or the GPU were reset).
    void invalidate() { valid_ = false; }

    const ViewTree& tree() const { return tree_; }
    const DrawList& drawList() const { return drawList_; }
    Interaction& interaction() { return interaction_; }
    const Interaction& interaction() const { return interaction_; }
    Animator& animator() { return animator_; }
    FontLibrary& fonts() { return *fonts_; }
    // Counts drawings recorded; the renderer re-uploads its buffers when this moves.
    std::uint64_t revision() const { return revision_; }
    // The digest of the last drawing (its views and the stage): equal digests draw the same.
    std::uint64_t digest() const { return digest_; }

private:
    FontLibrary* fonts_;
    ViewTree tree_;
    DrawList drawList_;
    Interaction interaction_;
    Animator animator_;
    Ui ui_;
    std::uint64_t digest_ = 0, revision_ = 0;
    bool valid_ = false;
};

}  // namespace skerryvale::ui

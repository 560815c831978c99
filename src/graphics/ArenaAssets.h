#pragma once
// Everything the arena reads from the asset folder, read and decoded in one go away from the
// frame (the scene's construction runs it on a worker thread): the ten hull models, the
// fighter's fittings, the star-field backdrop cut to 16:9 and the lighting environment.

#include <array>
#include <memory>
#include <optional>

#include "engine/Hull.h"
#include "graphics/Fittings.h"
#include "graphics/Hulls.h"
#include "platform/scene/Art.h"
#include "platform/scene/Image.h"

namespace skerryvale::graphics {

struct ArenaAssets {
    static constexpr const char* kBackdrop = "space.webp";
    static constexpr const char* kEnvironment = "flight-room.hdr";

    std::optional<Fittings> fittings;
    std::shared_ptr<const scene::Image> backdrop;     // cut to 16:9
    std::array<HullAsset, kAllHulls.size()> hulls{};  // by Hull, in case order
    std::shared_ptr<const scene::Image> environment;  // linear float

    const HullAsset& hull(Hull h) const { return hulls[static_cast<std::size_t>(h)]; }

    // Reads the fittings, the backdrop, every hull model in case order and the environment, in
    // that order; the first failure is thrown unchanged (AssetError, FileError, DecodeError,
    // InvalidModel, InvalidFittings).
    static ArenaAssets load(const scene::Art& art);
};

// The centred 16:9 part of a picture: a band of the full width when the picture is 16:9 or
// taller, a column of the full height when it is wider, so the cut always lies inside the
// picture. None when the cut would be empty.
std::optional<scene::Image> cropToWide(const scene::Image& image);

}  // namespace skerryvale::graphics

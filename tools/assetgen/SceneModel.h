// A node tree as the game builds it (hull models, fittings), flattened into a Model in the
// tree's own space so the contact sheet draws exactly what the game's loaders made.
#pragma once

#include "assetgen/Model.h"
#include "platform/scene/Node.h"

namespace skerryvale::assetgen {

// Every visible geometry of the tree, placed by the nodes' transforms; element k of a geometry
// is drawn with material k (wrapping), as the scene does.
Model flatten(const scene::Node& root);

}  // namespace skerryvale::assetgen

#pragma once
// Parametric shapes of the scene: a plane, a box, a sphere and a torus, with positions, normals
// and texture coordinates, one triangle element and no material.

#include <memory>

#include "platform/scene/Geometry.h"
#include "platform/scene/SceneMath.h"

namespace skerryvale::scene {

// A width x height rectangle in the xy-plane centred on the origin, facing +z. Texture
// coordinate (0, 0) is its top-left corner (−x, +y), so an image shows upright on it.
std::shared_ptr<Geometry> makePlane(float width, float height);

// A sphere centred on the origin: `segments` slices around the y axis and half as many (at
// least 2) from pole to pole.
std::shared_ptr<Geometry> makeSphere(float radius, int segments);

// An axis-aligned box centred on the origin, sharp edges (four vertices per face).
std::shared_ptr<Geometry> makeBox(float width, float height, float length);

// A torus centred on the origin with its ring in the xz-plane.
std::shared_ptr<Geometry> makeTorus(float ringRadius, float pipeRadius, int ringSegments,
                                    int pipeSegments);

// A geometry from plain lists (three floats per position and normal, two per texture
// coordinate, which may be empty) and one 16-bit triangle list.
std::shared_ptr<Geometry> makeGeometry(const std::vector<float>& positions,
                                       const std::vector<float>& normals,
                                       const std::vector<float>& texcoords,
                                       const std::vector<std::uint16_t>& indices);

}  // namespace skerryvale::scene

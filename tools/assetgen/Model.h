// A ship model as the generator builds it: materials and named parts, each part a node of its own
// that the game can break away as a burning debris piece.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assetgen/Shape.h"

namespace skerryvale::assetgen {

struct Material {
    std::string name;
    std::array<double, 3> base{1, 1, 1};  // linear base colour
    double metallic = 0;
    double roughness = 1;
    std::array<double, 3> emissive{0, 0, 0};
    double emissiveStrength = 1;  // written only when it is not 1
    bool doubleSided = false;
};

// Triangles of one material with per-vertex normals, positions relative to the node.
struct Primitive {
    int material = 0;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
};

struct Node {
    std::string name;
    Vec3 translation;
    std::vector<Primitive> primitives;
};

struct Model {
    std::vector<Material> materials;
    std::vector<Node> nodes;

    int material(Material m);  // adds a material, returns its index
    size_t triangleCount() const;
};

// Collects shapes in model space for one part; finish() places the node at the centre of its
// bounds and stores the geometry relative to it.
class PartBuilder {
public:
    explicit PartBuilder(std::string name) : name_(std::move(name)) {}

    // Adds a shape under a transform. Normals are averaged over faces that meet at less than
    // creaseDegrees and split at sharper angles: smooth surfaces stay smooth, creases stay hard.
    PartBuilder& add(const Shape& shape, int material, double creaseDegrees,
                     const Transform& where = Transform{});
    // The same shape again, mirrored across the centre line.
    PartBuilder& addMirrored(const Shape& shape, int material, double creaseDegrees,
                             const Transform& where = Transform{});

    Node finish() const;
    bool empty() const { return primitives_.empty(); }

private:
    Primitive& primitive(int material);

    std::string name_;
    std::vector<Primitive> primitives_;
};

}  // namespace skerryvale::assetgen

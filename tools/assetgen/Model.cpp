/*
 * Turns indexed shapes into named model nodes holding one primitive per material. Each add places
 * a shape, works out normals that stay sharp across steep edges, and appends the vertices to the
 * primitive of that material. finish then copies the collected primitives into a node and
 * re-centres them on their bounding box, leaving the builder's own data unchanged. Material
 * numbers are indices into the model's material list.
 */
#include "assetgen/Model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace skerryvale::assetgen {

// Appends without looking for an equal material, so adding the same one twice gives two indices.
int Model::material(Material m) {
    materials.push_back(std::move(m));
    return static_cast<int>(materials.size()) - 1;
}

size_t Model::triangleCount() const {
    size_t n = 0;
    for (const auto& node : nodes) {
        for (const auto& p : node.primitives) n += p.indices.size() / 3;
    }
    return n;
}

Primitive& PartBuilder::primitive(int material) {
    for (auto& p : primitives_) {
        if (p.material == material) return p;
    }
    primitives_.push_back(Primitive{material, {}, {}, {}});
    return primitives_.back();
}

PartBuilder& PartBuilder::add(const Shape& shape, int material, double creaseDegrees,
                              const Transform& where) {
    // A mirroring transform reverses the winding, which would turn the computed face normals
    // inward; swapping two corners of each triangle restores it.
    const bool flip = where.determinant() < 0;
    std::vector<Vec3> points;
    points.reserve(shape.points.size());
    for (const auto& p : shape.points) points.push_back(where.point(p));
    std::vector<std::array<std::uint32_t, 3>> tris = shape.triangles;
    if (flip) {
        for (auto& t : tris) std::swap(t[1], t[2]);
    }

    // Face normals and, per corner, the angle of the triangle at that corner.
    std::vector<Vec3> faceNormal(tris.size());
    std::vector<std::array<double, 3>> cornerAngle(tris.size());
    std::vector<std::vector<std::uint32_t>> facesOf(points.size());
    for (size_t f = 0; f < tris.size(); ++f) {
        const auto& t = tris[f];
        faceNormal[f] = normalize(cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]));
        for (int k = 0; k < 3; ++k) {
            const Vec3 a = normalize(points[t[(k + 1) % 3]] - points[t[k]]);
            const Vec3 b = normalize(points[t[(k + 2) % 3]] - points[t[k]]);
            // The clamp keeps rounding from pushing the dot product past 1, where acos gives NaN.
            cornerAngle[f][static_cast<size_t>(k)] = std::acos(std::clamp(dot(a, b), -1.0, 1.0));
            facesOf[t[k]].push_back(static_cast<std::uint32_t>(f));
        }
    }
    // Faces blend when their normals differ by at most this angle. At 30 degrees the limit is
    // about 0.866, so a cube's faces, with dot 0, stay flat and its 8 points become 24 vertices.
    const double limit = std::cos(creaseDegrees * kPi / 180.0);

    Primitive& prim = primitive(material);
    // Output vertices per input point: (normal, index) pairs already emitted.
    std::vector<std::vector<std::pair<Vec3, std::uint32_t>>> emitted(points.size());
    for (size_t f = 0; f < tris.size(); ++f) {
        if (length(faceNormal[f]) == 0) continue;  // degenerate: drawn as nothing
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = tris[f][static_cast<size_t>(k)];
            Vec3 sum{0, 0, 0};
            for (std::uint32_t g : facesOf[v]) {
                if (dot(faceNormal[g], faceNormal[f]) < limit - 1e-9) continue;
                int corner = 0;
                while (corner < 2 && tris[g][static_cast<size_t>(corner)] != v) ++corner;
                // Weighting by corner angle makes the result independent of triangulation: two 45
                // degree corners of a split square count as much as one of 90.
                sum = sum + faceNormal[g] * cornerAngle[g][static_cast<size_t>(corner)];
            }
            Vec3 n = normalize(sum);
            // Opposite normals can cancel to zero, so the face's own normal stands in.
            if (length(n) == 0) n = faceNormal[f];
            std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
            for (const auto& [en, ei] : emitted[v]) {
                // Corners of the same input point share a vertex if their normals lie within about
                // a quarter of a degree.
                if (dot(en, n) > 0.99999) {
                    index = ei;
                    break;
                }
            }
            if (index == std::numeric_limits<std::uint32_t>::max()) {
                index = static_cast<std::uint32_t>(prim.positions.size());
                prim.positions.push_back(points[v]);
                prim.normals.push_back(n);
                emitted[v].push_back({n, index});
            }
            prim.indices.push_back(index);
        }
    }
    return *this;
}

PartBuilder& PartBuilder::addMirrored(const Shape& shape, int material, double creaseDegrees,
                                      const Transform& where) {
    // The mirror flips the determinant's sign, so add corrects the winding.
    return add(shape, material, creaseDegrees, Transform::mirrorX() * where);
}

Node PartBuilder::finish() const {
    Node node;
    node.name = name_;
    Vec3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    for (const auto& p : primitives_) {
        for (const auto& v : p.positions) {
            lo = {std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z)};
            hi = {std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z)};
        }
    }
    // Without any vertices the bounds stay inverted, and the node carries only its name.
    if (lo.x > hi.x) return node;
    // Rounded to float so the written offset and the written positions add up exactly.
    auto f = [](double x) { return static_cast<double>(static_cast<float>(x)); };
    // The box centre becomes the offset: x from 1 to 4 gives 2.5, with positions from -1.5 to 1.5.
    node.translation = {f((lo.x + hi.x) / 2), f((lo.y + hi.y) / 2), f((lo.z + hi.z) / 2)};
    node.primitives = primitives_;
    for (auto& p : node.primitives) {
        for (auto& v : p.positions) v = v - node.translation;
    }
    return node;
}

}  // namespace skerryvale::assetgen

/*
 * Walks a scene tree depth first and turns it into a flat model whose points and normals are
 * already transformed. The walk multiplies a node's local transform onto its parent's, then hands
 * the node's geometry to the step that copies its corners into fresh primitives. One Flattener
 * gathers the result of one walk, along with a table of the materials converted so far, and gives
 * its model away at the end.
 */
#include "assetgen/SceneModel.h"

#include <algorithm>
#include <map>

namespace skerryvale::assetgen {

namespace {

Transform toTransform(const scene::Mat4& m) {
    Transform t;
    t.c0 = {m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    t.c1 = {m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    t.c2 = {m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    t.t = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    return t;
}

// Images are not carried over. A property without a colour keeps Material's default, and the
// emission intensity counts only along with a colour.
Material toMaterial(const scene::Material& m) {
    Material out;
    out.name = m.name;
    if (m.diffuse.color) out.base = {m.diffuse.color->r, m.diffuse.color->g, m.diffuse.color->b};
    out.metallic = m.metalness;
    out.roughness = m.roughness;
    if (m.emission.color) {
        out.emissive = {m.emission.color->r, m.emission.color->g, m.emission.color->b};
        out.emissiveStrength = m.emission.intensity;
    }
    out.doubleSided = m.doubleSided;
    return out;
}

struct Flattener {
    Model model;
    std::map<const scene::Material*, int> materials;

    // Shared materials are recognised by address, so equal copies are converted separately; a null
    // one gets a default Material.
    int material(const std::shared_ptr<scene::Material>& m) {
        if (!m) return model.material(Material{});
        const auto it = materials.find(m.get());
        if (it != materials.end()) return it->second;
        const int id = model.material(toMaterial(*m));
        materials[m.get()] = id;
        return id;
    }

    // A hidden node cuts off its whole subtree, not just its own geometry.
    void visit(const scene::Node& node, const Transform& parent) {
        if (node.hidden) return;
        const Transform world = parent * toTransform(node.localTransform());
        if (node.geometry) add(*node.geometry, world, node.name);
        for (const auto& child : node.children()) visit(*child, world);
    }

    void add(const scene::Geometry& g, const Transform& world, const std::string& name) {
        const scene::GeometrySource* pos = g.source(scene::Semantic::vertex);
        const scene::GeometrySource* nrm = g.source(scene::Semantic::normal);
        if (!pos || !nrm || g.materials.empty()) return;
        // normals go through the inverse transpose (the cofactors, sign-corrected)
        const double det = world.determinant();
        // Left undivided by the determinant, since the sum is normalised below. Under a scale of
        // (2, 1, 1) a normal along (1, 1, 0) turns to (1, 2, 0), still square to the stretched
        // surface.
        const Vec3 n0 = cross(world.c1, world.c2), n1 = cross(world.c2, world.c0),
                   n2 = cross(world.c0, world.c1);
        const double sign = det < 0 ? -1 : 1;
        Node node;
        node.name = name;
        for (size_t k = 0; k < g.elements.size(); ++k) {
            const scene::GeometryElement& e = g.elements[k];
            Primitive p;
            p.material = material(g.materials[k % g.materials.size()]);
            // New index by source vertex, started afresh for each element: source indices 7, 9, 7
            // become 0, 1, 0.
            std::map<std::uint32_t, std::uint32_t> used;
            for (size_t i = 0; i < e.indexCount(); ++i) {
                const std::uint32_t v = e.index(i);
                // One index out of range drops the whole geometry, as the node joins the model
                // only after the loop.
                if (v >= pos->vectorCount || v >= nrm->vectorCount) return;
                auto [it, fresh] = used.emplace(v, static_cast<std::uint32_t>(p.positions.size()));
                if (fresh) {
                    p.positions.push_back(world.point(
                        {pos->component(v, 0), pos->component(v, 1), pos->component(v, 2)}));
                    const Vec3 n{nrm->component(v, 0), nrm->component(v, 1), nrm->component(v, 2)};
                    p.normals.push_back(normalize((n0 * n.x + n1 * n.y + n2 * n.z) * sign));
                }
                p.indices.push_back(it->second);
            }
            // A mirroring transform reverses the winding; exchanging two corners of each triangle
            // restores it.
            if (det < 0) {
                for (size_t i = 0; i + 2 < p.indices.size(); i += 3)
                    std::swap(p.indices[i + 1], p.indices[i + 2]);
            }
            node.primitives.push_back(std::move(p));
        }
        model.nodes.push_back(std::move(node));
    }
};

}  // namespace

Model flatten(const scene::Node& root) {
    Flattener f;
    f.visit(root, Transform{});
    return std::move(f.model);
}

}  // namespace skerryvale::assetgen

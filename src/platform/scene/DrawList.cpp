/*
 * Turns the node tree into a sorted, batched list of draws for one frame. A build empties the
 * previous result, derives the camera view, then walks the tree depth first, gathering lights and
 * one item per drawable element. The camera has to be set before the walk, because culling and
 * depth both read it. Afterwards an index list is sorted, leaving the items in place, and
 * neighbours with equal keys are folded into batches. Items hold plain pointers to geometry and
 * materials, so those must outlive any use of the list.
 */
#include "platform/scene/DrawList.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::scene {

namespace {

Vec3f column(const Mat4& m, int c) {
    return {m.at(0, c), m.at(1, c), m.at(2, c)};
}

// The scalar triple product of the three axis columns. Only its sign is used: a scale of (-1, 1,
// 1) gives -1 and turns the winding over, while (-1, -1, 1) gives 1 and keeps it.
float determinant3(const Mat4& m) {
    return dot(column(m, 0), cross(column(m, 1), column(m, 2)));
}

// Packs the sampler state into one byte: bit 0 for the filter, bit 1 for the mip filter, the
// anisotropy from bit 2 up. Linear, nearest and 1 give 1 | 0 | 4 = 5; the largest value is 64 | 3
// = 67. As the anisotropy is at least 1, the result is never 0, which the key keeps for an empty
// slot.
std::uint8_t sampling(const MaterialProperty& p) {
    const int anisotropy = std::clamp(static_cast<int>(std::lround(p.maxAnisotropy)), 1, 16);
    return static_cast<std::uint8_t>((p.filter == Filter::linear ? 1 : 0) |
                                     (p.mipFilter == Filter::linear ? 2 : 0) | anisotropy << 2);
}

std::uintptr_t address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

// A source that can be drawn: 32-bit float vectors of the expected width whose last vector lies
// inside the buffer.
bool drawable(const GeometrySource* s, int components) {
    if (s == nullptr || !s->data || s->components < components || s->vectorCount == 0) {
        return false;
    }
    const std::size_t size = s->data->size();
    const std::size_t need = static_cast<std::size_t>(components) * 4;
    // Testing the offset first keeps the unsigned subtraction from wrapping round.
    if (s->offset > size || size - s->offset < need) return false;
    const std::size_t last = s->vectorCount - 1;
    // Dividing avoids the overflow that last × stride could run into. With 36 bytes, offset 0,
    // stride 12 and 3 components, the last of 3 vectors passes as 2 <= 24 / 12; a fourth would
    // fail. A stride of 0 reads the same vector every time, so the check above is enough.
    return s->stride == 0 || last <= (size - s->offset - need) / s->stride;
}

bool drawable(const GeometryElement& e) {
    if (!e.data || e.primitiveCount == 0 || (e.bytesPerIndex != 2 && e.bytesPerIndex != 4)) {
        return false;
    }
    const std::size_t size = e.data->size();
    const std::size_t bytes = e.indexCount() * static_cast<std::size_t>(e.bytesPerIndex);
    return e.offset <= size && bytes <= size - e.offset;
}

}  // namespace

// Builds the view as the inverse of a rigid transform: the unit axes become the rows, and the
// translation is the camera position projected on each axis and negated. This relies on the axes
// being perpendicular. A node without a camera gets the default settings.
CameraView CameraView::of(const Node& cameraNode, float aspect) {
    const Camera settings = cameraNode.camera ? *cameraNode.camera : Camera{};
    const Mat4 world = cameraNode.worldTransform();
    // The camera's own axes, without any scale it may carry.
    const Vec3f x = normalize(column(world, 0));
    const Vec3f y = normalize(column(world, 1));
    const Vec3f z = normalize(column(world, 2));
    const Vec3f t = column(world, 3);

    CameraView v;
    v.position = t;
    v.forward = z * -1.0f;
    const Vec3f axes[3] = {x, y, z};
    for (int row = 0; row < 3; ++row) {
        v.view.at(row, 0) = axes[row].x;
        v.view.at(row, 1) = axes[row].y;
        v.view.at(row, 2) = axes[row].z;
        v.view.at(row, 3) = -dot(axes[row], t);
    }
    // Unusable settings fall back to 1, so none of the divisions below can be by zero.
    const float scale = settings.orthographicScale > 0 ? settings.orthographicScale : 1;
    const float ratio = aspect > 0 ? aspect : 1;
    const float range = settings.zFar > settings.zNear ? settings.zFar - settings.zNear : 1;
    Mat4 p;
    p.at(0, 0) = 1 / (scale * ratio);
    // Negative because clip y points down: a point at the top edge, view y = scale, lands on -1.
    p.at(1, 1) = -1 / scale;
    // Reverse depth. With zNear 1 and zFar 100 the range is 99, so view z = -1 gives (-1 + 100) /
    // 99 = 1 and z = -100 gives 0.
    p.at(2, 2) = 1 / range;
    p.at(2, 3) = settings.zFar / range;
    v.projection = p;
    v.viewProjection = p * v.view;
    return v;
}

float CameraView::depth(Vec3f world) const {
    return viewProjection.transformPoint(world).z;
}

float omniAttenuation(const LightSet::Omni& light, float distance) {
    const float span = light.attenuationEnd - light.attenuationStart;
    // Written as negated comparisons so that a NaN also ends up here, as no fading.
    if (!(span > 0) || !(light.attenuationFalloff > 0)) return 1;
    // For a start of 2, an end of 10 and a falloff of 2, distance 6 gives t = 0.5 and a result of
    // 0.25.
    const float t = std::clamp((distance - light.attenuationStart) / span, 0.0f, 1.0f);
    return std::pow(1 - t, light.attenuationFalloff);
}

// Starting capacities, not limits; the vectors grow when a scene needs more.
DrawList::DrawList() {
    items_.reserve(1024);
    order_.reserve(1024);
    batches_.reserve(256);
}

// One shared instance, created on the first call, so the pointers items keep to it stay valid.
const Material& DrawList::defaultMaterial() {
    static const Material material;
    return material;
}

void DrawList::build(const Node& root, const Node& camera, float aspect) {
    items_.clear();
    order_.clear();
    batches_.clear();
    lights_.clear();
    camera_ = CameraView::of(camera, aspect);

    // A root inside a larger tree still gets its ancestors' transform; opacity starts afresh at 1.
    Mat4 parent;
    if (const Node* p = root.parent()) parent = p->worldTransform();
    collect(root, parent, 1);

    for (std::uint32_t i = 0; i < items_.size(); ++i) order_.push_back(i);
    // Ties keep the tree's order; std::sort with the index as the last key needs no scratch
    // storage, which a stable sort would allocate.
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const DrawItem& x = items_[a];
        const DrawItem& y = items_[b];
        if (x.renderingOrder != y.renderingOrder) return x.renderingOrder < y.renderingOrder;
        if (x.blended != y.blended) return !x.blended;
        // Blended surfaces farthest first (smaller depth is farther).
        if (x.blended && x.depth != y.depth) return x.depth < y.depth;
        // The order of addresses means nothing in itself; it only brings equal keys side by side
        // for the batching below.
        if (!x.blended && x.key != y.key) return x.key < y.key;
        return a < b;
    });

    // Compares each item with the first of the current batch, which is enough since all members
    // share its key. Opaque keys A, B, A were sorted to A, A, B and give two batches; blended ones
    // in that depth order stay as they are and give three.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const DrawItem& item = items_[order_[i]];
        if (!batches_.empty()) {
            DrawBatch& last = batches_.back();
            const DrawItem& previous = items_[order_[last.first]];
            if (previous.renderingOrder == item.renderingOrder &&
                previous.blended == item.blended && previous.key == item.key) {
                ++last.count;
                continue;
            }
        }
        batches_.push_back({i, 1});
    }
}

void DrawList::collect(const Node& node, const Mat4& parentWorld, float parentOpacity) {
    if (node.hidden) return;
    // Opacity multiplies down the tree: 0.5 under 0.5 gives 0.25. It decides whether a node's
    // light is gathered at all but does not dim it.
    const float opacity = parentOpacity * std::clamp(node.opacity, 0.0f, 1.0f);
    if (!(opacity > 0)) return;
    const Mat4 world = parentWorld * node.localTransform();
    if (node.light) addLight(*node.light, world);
    if (node.geometry) add(node, world, opacity);
    for (const auto& child : node.children()) collect(*child, world, opacity);
}

void DrawList::add(const Node& node, const Mat4& world, float opacity) {
    const Geometry& g = *node.geometry;
    const GeometrySource* positions = g.source(Semantic::vertex);
    const GeometrySource* normals = g.source(Semantic::normal);
    const GeometrySource* texcoords = g.source(Semantic::texcoord);
    if (!drawable(positions, 3) || !drawable(normals, 3)) return;
    // One index addresses all the streams, so each needs at least as many vectors as there are
    // positions. Short normals drop the geometry, whereas short texture coordinates are merely
    // ignored.
    if (normals->vectorCount < positions->vectorCount) return;
    if (texcoords != nullptr &&
        (!drawable(texcoords, 2) || texcoords->vectorCount < positions->vectorCount)) {
        texcoords = nullptr;
    }
    if (outsideView(g, world)) return;
    const bool mirrored = determinant3(world) < 0;
    // Taken once from the node's origin, so blended elements of one node tie and keep their
    // element order.
    const float depth = camera_.depth(column(world, 3));

    for (std::size_t e = 0; e < g.elements.size(); ++e) {
        const GeometryElement& element = g.elements[e];
        if (!drawable(element)) continue;
        const Material* material = nullptr;
        // Wraps round: three elements with two materials use materials 0, 1 and 0.
        if (!g.materials.empty()) material = g.materials[e % g.materials.size()].get();
        if (material == nullptr) material = &defaultMaterial();

        DrawItem item;
        item.geometry = &g;
        item.element = static_cast<std::uint32_t>(e);
        item.material = material;
        item.world = world;
        item.opacity = opacity;
        item.renderingOrder = node.renderingOrder;
        // A material marked opaque still blends once its own transparency or the inherited opacity
        // falls below 1. It then needs a real blend mode in the key, which is why alpha is
        // substituted there.
        item.blended =
            material->blendMode != BlendMode::opaque || material->transparency < 1 || opacity < 1;
        item.depth = depth;

        BatchKey& k = item.key;
        k.positions = address(positions->data.get());
        k.positionOffset = positions->offset;
        k.positionStride = positions->stride;
        k.normals = address(normals->data.get());
        k.normalOffset = normals->offset;
        k.normalStride = normals->stride;
        if (texcoords != nullptr) {
            k.texcoords = address(texcoords->data.get());
            k.texcoordOffset = texcoords->offset;
            k.texcoordStride = texcoords->stride;
        }
        k.vertexCount = positions->vectorCount;
        k.indices = address(element.data.get());
        k.indexOffset = element.offset;
        k.indexCount = element.indexCount();
        k.bytesPerIndex = element.bytesPerIndex;
        const MaterialProperty* slots[3] = {&material->diffuse, &material->emission,
                                            &material->multiply};
        for (int s = 0; s < 3; ++s) {
            k.images[s] = address(slots[s]->image.get());
            k.external[s] = slots[s]->externalTexture;
            k.sampling[s] = slots[s]->image || slots[s]->externalTexture ? sampling(*slots[s]) : 0;
        }
        k.lightingModel = material->lightingModel;
        k.blend = item.blended && material->blendMode == BlendMode::opaque ? BlendMode::alpha
                                                                           : material->blendMode;
        // Only the presence of a burn is part of the key; pieces with different burn times can
        // still share a batch.
        k.burn = material->burn.has_value();
        k.writesDepth = material->writesToDepthBuffer;
        k.readsDepth = material->readsFromDepthBuffer;
        k.cullsBackFaces = !material->doubleSided;
        k.mirrored = mirrored;
        items_.push_back(item);
    }
}

bool DrawList::outsideView(const Geometry& geometry, const Mat4& world) const {
    const std::optional<Geometry::Box>& box = geometry.bounds;
    if (!box) return false;
    // The camera is orthographic: clip coordinates are an affine image of the box, so the
    // geometry lies beyond an edge exactly when all eight corners of its box do.
    const Mat4 toClip = camera_.viewProjection * world;
    int left = 0, right = 0, below = 0, above = 0;
    // The three bits of k pick lo or hi per axis, which visits all eight corners. A box with five
    // corners beyond the left edge and three beyond the top is kept, since no single edge has all
    // eight. Near and far are not tested.
    for (int k = 0; k < 8; ++k) {
        const Vec3f corner{(k & 1) ? box->hi.x : box->lo.x, (k & 2) ? box->hi.y : box->lo.y,
                           (k & 4) ? box->hi.z : box->lo.z};
        const Vec3f c = toClip.transformPoint(corner);
        left += c.x < -1 ? 1 : 0;
        right += c.x > 1 ? 1 : 0;
        below += c.y < -1 ? 1 : 0;
        above += c.y > 1 ? 1 : 0;
    }
    return left == 8 || right == 8 || below == 8 || above == 8;
}

// Ambient lights add up without limit; the other kinds fill fixed arrays in tree order, so later
// ones are counted as dropped when the array is full. An intensity of 500 scales the colour by
// 0.5. The directional entry stores the node's +z axis, pointing back toward the light.
void DrawList::addLight(const Light& light, const Mat4& world) {
    if (!(light.intensity > 0)) return;
    const float strength = light.intensity / 1000;
    const Vec3f color{light.color.r * strength, light.color.g * strength, light.color.b * strength};
    switch (light.kind) {
        case Light::Kind::ambient:
            lights_.ambient = lights_.ambient + color;
            return;
        case Light::Kind::directional:
            if (lights_.directionalCount == LightSet::kMaxDirectional) {
                ++lights_.dropped;
                return;
            }
            // A directional light shines along its node's −z axis.
            lights_.directional[lights_.directionalCount++] = {normalize(column(world, 2)), color};
            return;
        case Light::Kind::omni:
            if (lights_.omniCount == LightSet::kMaxOmni) {
                ++lights_.dropped;
                return;
            }
            lights_.omni[lights_.omniCount++] = {column(world, 3), color, light.attenuationStart,
                                                 light.attenuationEnd, light.attenuationFalloff};
            return;
    }
}

}  // namespace skerryvale::scene

#pragma once
// What one frame of the scene draws, worked out from the node tree without any GL: every
// visible geometry element with its world transform and material, the lights, and the order
// and batches in which the renderer draws them.
//
// Order: by rendering order first (the sky plane at −3 and the cloud plane at −2 come before
// everything at 0); within one rendering order the opaque surfaces, then the blended ones
// farthest first. Opaque surfaces are grouped by what a draw call binds (vertex and index data,
// images, lighting model, burn, pipeline state), so the copies of one model (the debris pools,
// hundreds of nodes over the same buffers) become one instanced draw whatever their own
// transforms and material values; blended ones merge only with an equal neighbour in the far-
// to-near order.
//
// Storage is kept between frames: a steady scene allocates nothing here.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneMath.h"

namespace skerryvale::scene {

// The view of an orthographic camera node: world to view (the camera looks down its −z axis),
// and view to clip for a target of the given aspect with reverse depth (the far plane at 0, the
// near plane at 1). Clip y points down the stored image: row 0 of the target is the top of the
// view.
struct CameraView {
    Mat4 view;
    Mat4 projection;
    Mat4 viewProjection;
    Vec3f position;  // world position of the camera
    Vec3f forward;   // world direction the camera looks in

    static CameraView of(const Node& cameraNode, float aspect);
    // Depth of a world point in 0 (far) … 1 (near).
    float depth(Vec3f world) const;
};

// How a draw call must be set up; items with equal keys can share one instanced draw. Buffers
// and images are named by their addresses (as integers, so keys order totally).
struct BatchKey {
    std::uintptr_t positions = 0;
    std::size_t positionOffset = 0, positionStride = 0;
    std::uintptr_t normals = 0;
    std::size_t normalOffset = 0, normalStride = 0;
    std::uintptr_t texcoords = 0;  // 0: every texture coordinate is (0, 0)
    std::size_t texcoordOffset = 0, texcoordStride = 0;
    std::size_t vertexCount = 0;
    std::uintptr_t indices = 0;
    std::size_t indexOffset = 0, indexCount = 0;
    int bytesPerIndex = 4;
    // Images and external textures of the diffuse, emission and multiply slots, with their
    // sampling.
    std::uintptr_t images[3] = {0, 0, 0};
    std::uint32_t external[3] = {0, 0, 0};
    std::uint8_t sampling[3] = {0, 0, 0};
    LightingModel lightingModel = LightingModel::physicallyBased;
    BlendMode blend = BlendMode::opaque;
    bool burn = false;
    bool writesDepth = true;
    bool readsDepth = true;
    bool cullsBackFaces = true;
    bool mirrored = false;  // a transform that turns the winding over

    friend bool operator==(const BatchKey&, const BatchKey&) = default;
    friend auto operator<=>(const BatchKey&, const BatchKey&) = default;
};

struct DrawItem {
    const Geometry* geometry = nullptr;
    std::uint32_t element = 0;
    const Material* material = nullptr;
    Mat4 world;
    float opacity = 1;  // the product of the node opacities down the tree
    int renderingOrder = 0;
    bool blended = false;
    float depth = 0;  // of the node's origin, for the far-to-near order of blended surfaces
    BatchKey key;
};

// A run of items (by position in order()) drawn with one call.
struct DrawBatch {
    std::size_t first = 0;
    std::size_t count = 0;
};

// The lights of a frame in world space; colours are linear and already multiplied by
// intensity / 1000 (1000 is the neutral strength).
struct LightSet {
    static constexpr std::size_t kMaxDirectional = 4;
    static constexpr std::size_t kMaxOmni = 8;

    struct Directional {
        Vec3f towardLight;  // unit vector from the surface toward the light
        Vec3f color;
    };
    struct Omni {
        Vec3f position;
        Vec3f color;
        float attenuationStart = 0, attenuationEnd = 0, attenuationFalloff = 2;
    };

    Vec3f ambient;
    Directional directional[kMaxDirectional];
    std::size_t directionalCount = 0;
    Omni omni[kMaxOmni];
    std::size_t omniCount = 0;
    // Lights beyond the limits, not drawn.
    std::size_t dropped = 0;

    void clear() { *this = LightSet{}; }
};

// The fading of an omni light at distance d: 1 up to the start distance, 0 from the end
// distance on, and (1 − t)^falloff in between with t the fraction of the way from start to
// end. An end not beyond the start (the default 0, 0) or a falloff of 0 never fades.
float omniAttenuation(const LightSet::Omni& light, float distance);

class DrawList {
public:
    DrawList();

    // Collects `root` and its descendants as seen by `camera` (a node with a Camera, anywhere
    // in the tree or outside it) on a target of the given aspect. Hidden nodes and nodes of
    // opacity 0 are skipped with their subtrees; elements without positions or normals, or
    // with no triangles, draw nothing; an element without a material takes a default one. A
    // geometry whose box (Geometry::bounds) lies wholly beyond one edge of the view (left,
    // right, top or bottom) is left out: it would draw no pixel, and the rasteriser would still
    // transform every one of its vertices. Its children are still looked at.
    void build(const Node& root, const Node& camera, float aspect);

    const CameraView& camera() const { return camera_; }
    const std::vector<DrawItem>& items() const { return items_; }
    // Indices into items() in drawing order.
    const std::vector<std::uint32_t>& order() const { return order_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    const LightSet& lights() const { return lights_; }

    // The material an element without one is drawn with: white, physically based.
    static const Material& defaultMaterial();

private:
    void collect(const Node& node, const Mat4& parentWorld, float parentOpacity);
    void add(const Node& node, const Mat4& world, float opacity);
    bool outsideView(const Geometry& geometry, const Mat4& world) const;
    void addLight(const Light& light, const Mat4& world);

    CameraView camera_;
    std::vector<DrawItem> items_;
    std::vector<std::uint32_t> order_;
    std::vector<DrawBatch> batches_;
    LightSet lights_;
};

}  // namespace skerryvale::scene

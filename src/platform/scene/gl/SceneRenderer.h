#pragma once
// The scene layer drawn with OpenGL 4.5: a node tree seen by an orthographic camera, into a
// half-float colour target with a 32-bit float depth and stencil attachment.
//
//   scene::SceneRenderer renderer;                       // compiles the programs
//   renderer.setEnvironment(art.image("flight-room.hdr"), 0.4f);   // once, at start
//   renderer.setExternalTexture(kNebula, passes.nebula());          // textures made elsewhere
//   if (!renderer.render(*root, *cameraNode, time, {framebuffer, width, height})) skip frame;
//
// Depth is reversed and runs 0…1: the target is cleared to depth 0 (the far plane), a fragment
// passes when its depth is greater than or equal to the stored one, and a point at world z lies
// at depth (far − distance) / (far − near) (glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE)). The
// effect quads drawn afterwards into the same target use the same depth, so they hide behind
// and show in front of the ships as their z says. The colour is cleared to opaque black.
//
// Surfaces are lit as platform/scene/Shading.h tells (which is also the reference the tests
// hold the pixels against); burnable copies (a material with a Burn) run the burn program of
// the wreck pieces: a fragment whose value noise lies under the burn level is dropped, and the
// edge about to burn glows.
//
// Draw order and batching are DrawList's: copies of one model share their GPU buffers (uploaded
// once per scene byte buffer, kept while the scene holds the buffer) and are drawn as one
// instanced call; each copy's transform and material values are one record of the frame's
// instance buffer. Colour images are sRGB textures with mipmaps; float images (the lighting
// environment) are linear.
//
// Every call needs the GL context current that the renderer was made in. A steady scene (the
// same buffers and images as the frames before) allocates nothing.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gl/FrameRing.h"
#include "platform/gl/Objects.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Shading.h"

namespace skerryvale::scene {

class SceneRenderer {
public:
    struct Target {
        GLuint framebuffer = 0;  // an RGBA16F colour and a depth-stencil attachment
        int width = 0;
        int height = 0;
    };
    struct Statistics {
        std::size_t items = 0;
        std::size_t batches = 0;
        std::size_t skipped = 0;  // elements whose indices reach past their vertices
        std::size_t lights = 0;
    };

    // Compiles the programs; throws gl::ShaderError when one does not build.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The image-based lighting: the irradiance of a linear float equirectangular picture as
    // spherical harmonics and its radiance prefiltered for every roughness into a mip chain,
    // both made here once. A picture that is not a float image removes the environment.
    void setEnvironment(const Image& equirect, float intensity);
    const SphericalHarmonics& harmonics() const { return harmonics_; }
    int environmentLevels() const { return environmentLevels_; }
    GLuint prefilteredEnvironment() const { return prefiltered_.get(); }

    // A texture made elsewhere that materials name by key (MaterialProperty::externalTexture).
    // Texture 0, or a key never given, samples as white.
    void setExternalTexture(std::uint32_t key, GLuint texture);

    // Draws the tree; false (nothing drawn) when the frame cannot be: no free slot of the
    // instance buffer in time, or a target of no size. `time` is the scene clock the burn reads.
    bool render(const Node& root, const Node& camera, double time, const Target& target);
    // The bare form the benchmark measures against: the same pictures from one program for
    // every surface, told per draw what to do, and one draw call per element.
    bool renderPlain(const Node& root, const Node& camera, double time, const Target& target);

    const DrawList& drawList() const { return list_; }
    const Statistics& statistics() const { return statistics_; }

    // Drops the GPU copies of buffers and images the scene no longer holds.
    void sweep();

private:
    struct VertexLayoutKey {
        std::uintptr_t positions, normals, texcoords, indices;
        std::size_t positionOffset, positionStride, normalOffset, normalStride, texcoordOffset,
            texcoordStride;
        friend bool operator==(const VertexLayoutKey&, const VertexLayoutKey&) = default;
    };
    struct VertexLayoutHash {
        std::size_t operator()(const VertexLayoutKey& k) const;
    };
    struct IndexRangeKey {
        std::uintptr_t indices;
        std::size_t offset, count;
        int bytesPerIndex;
        friend bool operator==(const IndexRangeKey&, const IndexRangeKey&) = default;
    };
    struct IndexRangeHash {
        std::size_t operator()(const IndexRangeKey& k) const;
    };
    struct UploadedBuffer {
        std::shared_ptr<const ByteBuffer> bytes;
        gl::Buffer buffer;
    };
    struct UploadedImage {
        std::shared_ptr<const Image> image;
        gl::Texture texture;
    };

    GLuint bufferFor(const SharedBytes& bytes);
    GLuint vertexArrayFor(const DrawItem& item);
    bool indicesInRange(const DrawItem& item);
    GLuint textureFor(const MaterialProperty& property);
    GLuint samplerFor(std::uint8_t sampling);
    // The program variants, by what a draw needs: a bit each.
    static constexpr int kInstanced = 1;     // many copies in one draw
    static constexpr int kBurn = 2;          // the burn of wreck pieces
    static constexpr int kConstant = 4;      // constant lighting
    static constexpr int kTextured = 8;      // a slot holds a picture
    static constexpr int kPointLights = 16;  // omni lights are lit this frame
    static constexpr int kVariants = 32;
    int variantFor(const BatchKey& key, bool instanced) const;
    // Made when first asked for; throws gl::ShaderError when it does not build.
    GLuint programFor(int variant);
    bool draw(const Node& root, const Node& camera, double time, const Target& target,
              bool batched);
    void drawBatch(const DrawItem& item, std::size_t first, std::size_t count, bool plain);
    void writeFrame(std::byte* out, double time) const;
    void writeInstance(std::byte* out, const DrawItem& item) const;
    void buildPrefiltered(const Image& equirect);

    DrawList list_;
    Statistics statistics_;
    gl::FrameRing ring_;
    gl::Program programs_[kVariants];
    gl::Program plainProgram_;
    gl::Texture white_;
    gl::Sampler environmentSampler_;
    gl::Texture prefiltered_;
    int environmentLevels_ = 0;
    float environmentIntensity_ = 0;
    SphericalHarmonics harmonics_;
    float maxAnisotropy_ = 1;
    int uniformAlignment_ = 256;
    int storageAlignment_ = 256;
    std::unordered_map<std::uintptr_t, UploadedBuffer> buffers_;
    std::unordered_map<VertexLayoutKey, gl::VertexArray, VertexLayoutHash> layouts_;
    std::unordered_map<IndexRangeKey, std::uint32_t, IndexRangeHash> maxIndex_;
    std::unordered_map<std::uintptr_t, UploadedImage> images_;
    std::unordered_map<std::uint32_t, GLuint> external_;
    std::unordered_map<std::uint8_t, gl::Sampler> samplers_;
    std::uint64_t frames_ = 0;
    bool depthWritten_ = false;
};

}  // namespace skerryvale::scene

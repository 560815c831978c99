/*
 * Reads a binary glTF model and builds it twice: as fragments, one node per file node with a child
 * for each primitive, and as one merged intact hull with a list of triangles per material.
 * Reader::run sets the order, which matters because stages use what earlier ones filled:
 * container, JSON records, views, images, materials, then nodes. Building the fragments also fills
 * the merged arrays, so intact runs last. Fragment geometry points into the shared file bytes,
 * while the intact hull has buffers of its own; both use the same Material objects.
 */
#include "graphics/Hulls.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

#include "graphics/JsonFields.h"
#include "platform/scene/Material.h"

namespace skerryvale::graphics {

namespace js = jsonfields;
using scene::ByteBuffer;
using scene::Color;
using scene::Geometry;
using scene::GeometryElement;
using scene::GeometrySource;
using scene::Material;
using scene::Node;
using scene::Semantic;
using scene::SharedBytes;

namespace {

constexpr std::uint32_t glbMagic = 0x46546C67;  // "glTF"
constexpr int floatType = 5126;
constexpr int uint16Type = 5123;
constexpr int uint32Type = 5125;

// Bounds on what one model may make us build, so that a small file can never ask for unbounded
// memory or time (for example thousands of nodes that all repeat one large mesh).
constexpr std::size_t maxFileBytes = std::size_t{1} << 30;
// Counted over all nodes, so a mesh used by ten nodes counts ten times. The limit also keeps
// merged vertex numbers below 2^24, well within 32 bits.
constexpr std::uint64_t maxMergedVertices = std::uint64_t{1} << 24;
constexpr std::uint64_t maxMergedIndices = std::uint64_t{1} << 26;
constexpr std::size_t maxPrimitiveNodes = 1 << 16;
// 2^25 pixels is room for exactly two 4096 by 4096 images, 2^24 pixels each.
constexpr std::int64_t maxDecodedImagePixels = std::int64_t{1} << 25;

// --- The subset of the glTF JSON we read ---------------------------------------------------

struct MapRef {
    std::int64_t index = 0;
};

// Optional fields stay empty when the key is absent, so makeMaterial can tell an absent value from
// a given one and choose a fallback; the plain fields start at the value used when the key is
// absent.
struct MaterialRecord {
    std::string name;
    bool doubleSided = false;
    bool hasPBR = false;
    std::optional<std::vector<double>> baseColorFactor;
    std::optional<MapRef> baseColorTexture;
    double metallic = 1;
    double roughness = 1;
    std::optional<MapRef> emissiveTexture;
    std::optional<std::vector<double>> emissiveFactor;
    std::optional<double> emissiveStrength;
};

struct Primitive {
    std::optional<std::int64_t> position, normal, texcoord;
    std::int64_t indices = 0;
    std::int64_t material = 0;
};

// Only the mesh and translation are taken from a node. The list may hold any number of values
// here; run insists on at least three and uses the first three.
struct NodeRecord {
    std::int64_t mesh = 0;
    std::vector<float> translation;
};

struct Accessor {
    std::int64_t bufferView = 0;
    std::int64_t componentType = 0;
    std::int64_t count = 0;
    std::int64_t byteOffset = 0;
};

// Offsets count from the start of the binary payload, not of the file; resolveViews adds that
// start. No stride means the elements are packed end to end.
struct View {
    std::int64_t byteOffset = 0;
    std::int64_t byteLength = 0;
    std::optional<std::int64_t> byteStride;
};

// The lists keep the file's order, since records refer to one another by position. A colour map is
// reached in steps: for texture 2, textures[2] gives an image, images gives its buffer view, and
// views gives the bytes.
struct HullFile {
    std::vector<NodeRecord> nodes;
    std::vector<std::vector<Primitive>> meshes;
    std::vector<Accessor> accessors;
    std::vector<View> views;
    std::vector<std::int64_t> images;    // buffer view of each image
    std::vector<std::int64_t> textures;  // image of each texture
    std::vector<MaterialRecord> materials;
};

// Decodes the array under key, handing f each element together with its path, which grows with
// each nested call so that a complaint can say where in the JSON it arose. Results are appended in
// file order, so index i here is index i in the file.
template <typename T, typename F>
std::vector<T> decodeArray(const js::Json& parent, const char* key, const std::string& where, F f) {
    std::string at = js::member(where, key);
    const js::Json& list = js::array(js::required(parent, key, where), at);
    std::vector<T> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(f(list[i], js::element(at, i)));
    return out;
}

std::vector<double> numbers(const js::Json& value, const std::string& where) {
    const js::Json& list = js::array(value, where);
    std::vector<double> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        out.push_back(js::number(list[i], js::element(where, i)));
    }
    return out;
}

std::optional<std::int64_t> optionalInteger(const js::Json& o, const char* key,
                                            const std::string& where) {
    const js::Json* v = js::optional(o, key);
    if (v == nullptr) return std::nullopt;
    return js::integer(*v, js::member(where, key));
}

std::optional<MapRef> optionalMap(const js::Json& o, const char* key, const std::string& where) {
    const js::Json* v = js::optional(o, key);
    if (v == nullptr) return std::nullopt;
    std::string at = js::member(where, key);
    return MapRef{js::integer(js::required(*v, "index", at), js::member(at, "index"))};
}

MaterialRecord decodeMaterial(const js::Json& m, const std::string& at) {
    js::object(m, at);
    MaterialRecord r;
    r.name = js::string(js::required(m, "name", at), js::member(at, "name"));
    if (const js::Json* v = js::optional(m, "doubleSided")) {
        r.doubleSided = js::boolean(*v, js::member(at, "doubleSided"));
    }
    if (const js::Json* pbr = js::optional(m, "pbrMetallicRoughness")) {
        std::string p = js::member(at, "pbrMetallicRoughness");
        js::object(*pbr, p);
        r.hasPBR = true;
        if (const js::Json* v = js::optional(*pbr, "baseColorFactor")) {
            r.baseColorFactor = numbers(*v, js::member(p, "baseColorFactor"));
        }
        r.baseColorTexture = optionalMap(*pbr, "baseColorTexture", p);
        if (const js::Json* v = js::optional(*pbr, "metallicFactor")) {
            r.metallic = js::number(*v, js::member(p, "metallicFactor"));
        }
        if (const js::Json* v = js::optional(*pbr, "roughnessFactor")) {
            r.roughness = js::number(*v, js::member(p, "roughnessFactor"));
        }
    }
    r.emissiveTexture = optionalMap(m, "emissiveTexture", at);
    if (const js::Json* v = js::optional(m, "emissiveFactor")) {
        r.emissiveFactor = numbers(*v, js::member(at, "emissiveFactor"));
    }
    if (const js::Json* ext = js::optional(m, "extensions")) {
        std::string e = js::member(at, "extensions");
        js::object(*ext, e);
        if (const js::Json* s = js::optional(*ext, "KHR_materials_emissive_strength")) {
            std::string k = js::member(e, "KHR_materials_emissive_strength");
            r.emissiveStrength = js::number(js::required(*s, "emissiveStrength", k),
                                            js::member(k, "emissiveStrength"));
        }
    }
    return r;
}

// Turns the JSON into records without checking that indices, counts and offsets refer to anything;
// Reader tests those at the point of use.
HullFile decodeHullFile(const js::Json& root) {
    js::object(root, "the top level");
    HullFile file;
    file.nodes =
        decodeArray<NodeRecord>(root, "nodes", "", [](const js::Json& n, const std::string& at) {
            NodeRecord r;
            r.mesh = js::integer(js::required(n, "mesh", at), js::member(at, "mesh"));
            for (double v :
                 numbers(js::required(n, "translation", at), js::member(at, "translation"))) {
                r.translation.push_back(static_cast<float>(v));
            }
            return r;
        });
    file.meshes = decodeArray<std::vector<Primitive>>(
        root, "meshes", "", [](const js::Json& mesh, const std::string& at) {
            return decodeArray<Primitive>(
                mesh, "primitives", at, [](const js::Json& p, const std::string& pat) {
                    Primitive r;
                    std::string aat = js::member(pat, "attributes");
                    const js::Json& attributes =
                        js::object(js::required(p, "attributes", pat), aat);
                    // Walks every attribute, so each value must be an integer, though only three
                    // names are kept. position and normal may stay empty here; primitive rejects
                    // that later.
                    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
                        std::int64_t index =
                            js::integer(it.value(), js::member(aat, it.key().c_str()));
                        if (it.key() == "POSITION") r.position = index;
                        if (it.key() == "NORMAL") r.normal = index;
                        if (it.key() == "TEXCOORD_0") r.texcoord = index;
                    }
                    r.indices =
                        js::integer(js::required(p, "indices", pat), js::member(pat, "indices"));
                    r.material =
                        js::integer(js::required(p, "material", pat), js::member(pat, "material"));
                    return r;
                });
        });
    file.accessors =
        decodeArray<Accessor>(root, "accessors", "", [](const js::Json& a, const std::string& at) {
            Accessor r;
            r.bufferView =
                js::integer(js::required(a, "bufferView", at), js::member(at, "bufferView"));
            r.componentType =
                js::integer(js::required(a, "componentType", at), js::member(at, "componentType"));
            r.count = js::integer(js::required(a, "count", at), js::member(at, "count"));
            r.byteOffset = optionalInteger(a, "byteOffset", at).value_or(0);
            return r;
        });
    file.views =
        decodeArray<View>(root, "bufferViews", "", [](const js::Json& v, const std::string& at) {
            View r;
            js::object(v, at);
            r.byteOffset = optionalInteger(v, "byteOffset", at).value_or(0);
            r.byteLength =
                js::integer(js::required(v, "byteLength", at), js::member(at, "byteLength"));
            r.byteStride = optionalInteger(v, "byteStride", at);
            return r;
        });
    file.images =
        decodeArray<std::int64_t>(root, "images", "", [](const js::Json& i, const std::string& at) {
            return js::integer(js::required(i, "bufferView", at), js::member(at, "bufferView"));
        });
    file.textures = decodeArray<std::int64_t>(
        root, "textures", "", [](const js::Json& t, const std::string& at) {
            return js::integer(js::required(t, "source", at), js::member(at, "source"));
        });
    file.materials = decodeArray<MaterialRecord>(root, "materials", "", decodeMaterial);
    return file;
}

// --- Reading ---------------------------------------------------------------------------------

std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
    // Little-endian, as the container stores its numbers: bytes 02 00 00 00 give 2. The caller
    // must make sure four bytes are there. Widening each byte before the shift keeps the top byte
    // out of a signed int's sign bit.
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

template <typename T>
bool inRange(std::int64_t index, const std::vector<T>& list) {
    return index >= 0 && static_cast<std::uint64_t>(index) < list.size();
}

SharedBytes bytesOf(const std::vector<float>& values) {
    auto out = std::make_shared<ByteBuffer>(values.size() * 4);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(out->data(), values.data(), out->size());
    return out;
}

SharedBytes bytesOf(const std::vector<std::uint32_t>& values) {
    auto out = std::make_shared<ByteBuffer>(values.size() * 4);
    if (!values.empty()) std::memcpy(out->data(), values.data(), out->size());
    return out;
}

Color colorOf(const std::vector<double>& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), 1};
}

// A view resolved to absolute byte positions in the file.
struct ViewSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    std::optional<std::int64_t> stride;
};

// Holds all state of one read. run is meant to be called once per Reader, since the view, image,
// material and merged lists are appended to and never cleared. A failed check throws, so a
// half-built asset is not returned.
class Reader {
public:
    // The file's bytes, held once for the life of the geometries that read them.
    Reader(SharedBytes bytes, std::string_view fileName)
        : shared_(std::move(bytes)), bytes_(*shared_), file_(fileName) {}

    HullAsset run() {
        // Must come first: it sets jsonLength_ and payload_, and its size check makes the JSON
        // subspan fit in the file.
        container();
        // Only decoding sits in this try block, so JSON errors gain the file name while the later
        // checks throw InvalidModel through invalid.
        try {
            hull_ = decodeHullFile(js::parse(bytes_.subspan(20, jsonLength_)));
        } catch (const DecodeError& e) {
            throw DecodeError("Cannot read " + file_ + ": " + e.what());
        }
        resolveViews();
        decodeImages();
        for (std::size_t i = 0; i < hull_.materials.size(); ++i) {
            materials_.push_back(makeMaterial(hull_.materials[i], js::element("materials", i)));
        }
        mergedIndices_.resize(materials_.size());

        HullAsset asset;
        for (std::size_t n = 0; n < hull_.nodes.size(); ++n) {
            const NodeRecord& record = hull_.nodes[n];
            std::string where = js::element("nodes", n);
            if (!inRange(record.mesh, hull_.meshes)) invalid(where + " names a missing mesh");
            if (record.translation.size() < 3)
                invalid(where + " has fewer than three translation values");
            scene::Vec3f t{record.translation[0], record.translation[1], record.translation[2]};
            std::shared_ptr<Node> node = Node::make();
            // The fragment keeps its vertices in mesh space and is moved by its node; the same t
            // goes to primitive, which adds it to the merged copy instead, since that has one node
            // for everything.
            node->setPosition(t);
            for (const Primitive& p : hull_.meshes[static_cast<std::size_t>(record.mesh)]) {
                node->addChild(primitive(p, t, where));
            }
            asset.fragments.push_back(std::move(node));
        }
        asset.intact = intact();
        return asset;
    }

private:
    [[noreturn]] void invalid(const std::string& why) const {
        throw InvalidModel("Invalid model " + file_ + ": " + why);
    }

    void container() {
        // The layout is a 12-byte header, an 8-byte chunk header whose length is at byte 12, JSON
        // from byte 20, then another 8-byte chunk header. A JSON chunk of 1000 bytes thus ends at
        // 1020 and the payload starts at 1028, which is 28 + 1000.
        if (bytes_.size() < 29) invalid("the file is shorter than 29 bytes");
        if (bytes_.size() > maxFileBytes) invalid("the file is too large");
        if (readU32(bytes_, 0) != glbMagic) invalid("it is not a binary glTF file");
        if (readU32(bytes_, 4) != 2) invalid("its glTF version is not 2");
        jsonLength_ = readU32(bytes_, 12);
        payload_ = 28 + jsonLength_;
        if (bytes_.size() < payload_) invalid("the file is shorter than its JSON chunk");
    }

    void resolveViews() {
        for (std::size_t i = 0; i < hull_.views.size(); ++i) {
            const View& v = hull_.views[i];
            std::size_t size = bytes_.size();
            std::string where = js::element("bufferViews", i);
            if (v.byteOffset < 0 || v.byteLength < 0)
                invalid(where + " has a negative offset or length");
            // Subtracting from the space left, rather than adding offset and length, avoids
            // overflow with huge values; the offset must pass before it is subtracted in the
            // second test. With 100 payload bytes and offset 60, a length of 40 passes and 41
            // fails.
            if (static_cast<std::uint64_t>(v.byteOffset) > size - payload_ ||
                static_cast<std::uint64_t>(v.byteLength) >
                    size - payload_ - static_cast<std::size_t>(v.byteOffset)) {
                invalid(where + " reaches past the end of the file");
            }
            // Capping the stride at the file size, itself at most 2^30, keeps the stride product
            // in attribute within 64 bits.
            if (v.byteStride &&
                (*v.byteStride <= 0 || *v.byteStride > static_cast<std::int64_t>(size))) {
                invalid(where + " has a stride out of range");
            }
            views_.push_back({payload_ + static_cast<std::size_t>(v.byteOffset),
                              static_cast<std::size_t>(v.byteLength), v.byteStride});
        }
    }

    void decodeImages() {
        std::int64_t pixels = 0;
        for (std::size_t i = 0; i < hull_.images.size(); ++i) {
            std::string where = js::element("images", i);
            if (!inRange(hull_.images[i], views_)) invalid(where + " names a missing buffer view");
            const ViewSpan& v = views_[static_cast<std::size_t>(hull_.images[i])];
            std::optional<scene::Image> image =
                scene::decodeImage(bytes_.subspan(v.start, v.length));
            if (!image) invalid(where + " cannot be decoded");
            // The total runs over all images and is tested after each one, so decoding stops at
            // the first image that goes over the limit.
            pixels += std::int64_t{image->width} * image->height;
            if (pixels > maxDecodedImagePixels) invalid("its images are too large");
            images_.push_back(std::make_shared<const scene::Image>(std::move(*image)));
        }
    }

    std::shared_ptr<const scene::Image> textureImage(const MapRef& map, const std::string& where) {
        if (!inRange(map.index, hull_.textures)) invalid(where + " names a missing texture");
        std::int64_t source = hull_.textures[static_cast<std::size_t>(map.index)];
        if (!inRange(source, images_)) invalid(where + " names a texture without an image");
        return images_[static_cast<std::size_t>(source)];
    }

    std::shared_ptr<Material> makeMaterial(const MaterialRecord& m, const std::string& where) {
        auto material = std::make_shared<Material>();
        material->name = m.name;
        material->doubleSided = m.doubleSided;
        material->lightingModel = scene::LightingModel::physicallyBased;
        material->metalness = static_cast<float>(m.hasPBR ? m.metallic : 1.0);
        material->roughness = static_cast<float>(m.hasPBR ? m.roughness : 1.0);
        for (scene::MaterialProperty* slot : {&material->diffuse, &material->emission}) {
            slot->filter = scene::Filter::linear;
            slot->mipFilter = scene::Filter::linear;
            slot->maxAnisotropy = 4;
        }
        // A texture takes precedence and the factor is then unused; white is the fallback when
        // neither is given.
        if (m.baseColorTexture) {
            material->diffuse.setImage(
                textureImage(*m.baseColorTexture, where + ".baseColorTexture"));
        } else if (m.baseColorFactor) {
            if (m.baseColorFactor->size() < 3)
                invalid(where + " has a base colour of fewer than three numbers");
            material->diffuse.setColor(colorOf(*m.baseColorFactor));
        } else {
            material->diffuse.setColor({1, 1, 1, 1});
        }
        // This one material name gets 1.2 whatever the file says; others take the file's strength,
        // or 1.
        double strength = m.name == "fighter reactor" ? 1.2 : m.emissiveStrength.value_or(1.0);
        if (m.emissiveTexture) {
            material->emission.setImage(
                textureImage(*m.emissiveTexture, where + ".emissiveTexture"));
            // Only the first number of the factor scales the image. Strength 2 with a factor of
            // [0.5, 0.5, 0.5] gives intensity 1; with no factor the intensity is 0.
            double first =
                m.emissiveFactor && !m.emissiveFactor->empty() ? (*m.emissiveFactor)[0] : 0.0;
            material->emission.intensity = static_cast<float>(strength * first);
        } else if (m.emissiveFactor) {
            if (m.emissiveFactor->size() < 3)
                invalid(where + " has an emission colour of fewer than three numbers");
            material->emission.setColor(colorOf(*m.emissiveFactor));
            material->emission.intensity = static_cast<float>(strength);
        }
        return material;
    }

    // An attribute accessor checked against its view: 32-bit floats, every element inside.
    GeometrySource attribute(std::int64_t index, Semantic semantic, int components,
                             const std::string& where) {
        if (!inRange(index, hull_.accessors)) invalid(where + " names a missing accessor");
        const Accessor& a = hull_.accessors[static_cast<std::size_t>(index)];
        if (a.componentType != floatType) invalid(where + " is not made of 32-bit floats");
        if (!inRange(a.bufferView, views_)) invalid(where + " names a missing buffer view");
        const ViewSpan& v = views_[static_cast<std::size_t>(a.bufferView)];
        std::int64_t element = 4 * components;
        std::int64_t stride = v.stride.value_or(element);
        std::int64_t length = static_cast<std::int64_t>(v.length);
        if (a.count < 0 || a.byteOffset < 0) invalid(where + " has a negative count or offset");
        if (stride < element) invalid(where + " has a stride shorter than its elements");
        // The last element needs only its own bytes, not a full stride: offset 12, stride 32,
        // count 10 and element 12 need 12 + 288 + 12 = 312 bytes. The tests on offset and count
        // come first so that the product, of two values no larger than 2^30, cannot overflow. A
        // count of zero skips the range test.
        if (a.count > 0 && (a.byteOffset > length || a.count > length ||
                            a.byteOffset + stride * (a.count - 1) + element > length)) {
            invalid(where + " reaches past the end of its buffer view");
        }
        GeometrySource s;
        s.semantic = semantic;
        s.data = shared_;
        s.vectorCount = static_cast<std::size_t>(a.count);
        s.components = components;
        // The offset is absolute because s.data is the whole file: a view starting at 1028 with an
        // accessor offset of 12 gives 1040.
        s.offset = v.start + static_cast<std::size_t>(a.byteOffset);
        s.stride = static_cast<std::size_t>(stride);
        return s;
    }

    // Builds one fragment child and, in the same pass, appends its vertices and indices to the
    // merged arrays that intact later uses. t affects only the merged copy.
    std::shared_ptr<Node> primitive(const Primitive& p, scene::Vec3f t, const std::string& where) {
        if (++primitiveNodes_ > maxPrimitiveNodes) invalid("it has too many primitives");
        if (!p.position || !p.normal)
            invalid(where + " has a primitive without positions or normals");
        auto geometry = std::make_shared<Geometry>();
        geometry->sources.push_back(
            attribute(*p.position, Semantic::vertex, 3, where + " POSITION"));
        geometry->sources.push_back(attribute(*p.normal, Semantic::normal, 3, where + " NORMAL"));
        if (p.texcoord) {
            geometry->sources.push_back(
                attribute(*p.texcoord, Semantic::texcoord, 2, where + " TEXCOORD_0"));
        }
        // Taken only after the last push_back, since a growing vector would move its elements and
        // leave the reference dangling.
        const GeometrySource& positions = geometry->sources[0];
        std::size_t vertexCount = positions.vectorCount;
        // Equal counts let one vertex number address every attribute, and let the vertex loop
        // below read normals and texcoords by the position count.
        for (const GeometrySource& s : geometry->sources) {
            if (s.vectorCount != vertexCount)
                invalid(where + " has attributes of different counts");
        }

        // Index data: 16- or 32-bit, tightly packed whatever the view's stride.
        if (!inRange(p.indices, hull_.accessors))
            invalid(where + " names a missing index accessor");
        const Accessor& ia = hull_.accessors[static_cast<std::size_t>(p.indices)];
        int size = ia.componentType == uint16Type ? 2 : ia.componentType == uint32Type ? 4 : 0;
        if (size == 0) invalid(where + " has indices that are neither 16- nor 32-bit");
        if (!inRange(ia.bufferView, views_)) invalid(where + " names a missing buffer view");
        const ViewSpan& iv = views_[static_cast<std::size_t>(ia.bufferView)];
        std::int64_t length = static_cast<std::int64_t>(iv.length);
        if (ia.count < 0 || ia.byteOffset < 0 || ia.byteOffset > length || ia.count > length ||
            ia.byteOffset + ia.count * size > length) {
            invalid(where + " has indices outside their buffer view");
        }
        if (ia.count % 3 != 0)
            invalid(where + " has an index count that is not a multiple of three");
        if (!inRange(p.material, materials_)) invalid(where + " names a missing material");

        // Number of merged vertices so far, and so the amount to add to this primitive's indices.
        // If 24 are there already, index 5 becomes 29. It must be read before the vertex loop
        // below appends more.
        std::uint64_t base = mergedPositions_.size() / 3;
        // Tested before this primitive appends anything, so the merged arrays never grow past the
        // limits.
        if (base + vertexCount > maxMergedVertices ||
            indexTotal_ + static_cast<std::uint64_t>(ia.count) > maxMergedIndices) {
            invalid("it has too many vertices or indices");
        }
        indexTotal_ += static_cast<std::uint64_t>(ia.count);

        GeometryElement element;
        element.data = shared_;
        element.offset = iv.start + static_cast<std::size_t>(ia.byteOffset);
        element.primitiveCount = static_cast<std::size_t>(ia.count / 3);
        element.bytesPerIndex = size;
        std::vector<std::uint32_t>& merged = mergedIndices_[static_cast<std::size_t>(p.material)];
        for (std::size_t k = 0; k < element.indexCount(); ++k) {
            std::uint32_t index = element.index(k);
            // The fragment's element points at the same index bytes, so this check covers both
            // copies of the triangles.
            if (index >= vertexCount) invalid(where + " has an index beyond its vertices");
            merged.push_back(static_cast<std::uint32_t>(base + index));
        }

        const GeometrySource* normals = &geometry->sources[1];
        const GeometrySource* texcoords = p.texcoord ? &geometry->sources[2] : nullptr;
        for (std::size_t i = 0; i < vertexCount; ++i) {
            mergedPositions_.push_back(positions.component(i, 0) + t.x);
            mergedPositions_.push_back(positions.component(i, 1) + t.y);
            mergedPositions_.push_back(positions.component(i, 2) + t.z);
            for (int c = 0; c < 3; ++c) mergedNormals_.push_back(normals->component(i, c));
            // Zeros stand in for missing texcoords, so the three merged arrays keep one entry per
            // vertex and stay in step.
            for (int c = 0; c < 2; ++c)
                mergedTexcoords_.push_back(texcoords ? texcoords->component(i, c) : 0.0f);
        }

        geometry->elements.push_back(element);
        // The Material is shared with the intact hull and with other fragments that use it, so a
        // change to it shows on all of them; Fracture::copy gives a piece its own.
        geometry->materials.push_back(materials_[static_cast<std::size_t>(p.material)]);
        geometry->computeBounds();
        std::shared_ptr<Node> node = Node::make();
        node->geometry = std::move(geometry);
        return node;
    }

    std::shared_ptr<Node> intact() {
        auto geometry = std::make_shared<Geometry>();
        std::size_t vertices = mergedPositions_.size() / 3;
        geometry->sources.push_back(
            {Semantic::vertex, bytesOf(mergedPositions_), vertices, 3, 0, 12});
        geometry->sources.push_back(
            {Semantic::normal, bytesOf(mergedNormals_), vertices, 3, 0, 12});
        geometry->sources.push_back(
            {Semantic::texcoord, bytesOf(mergedTexcoords_), vertices, 2, 0, 8});
        // A material that no primitive uses still gets an element, of zero triangles, so that
        // element i goes with material i. Indices are 4 bytes wide since merged vertex numbers can
        // pass 65,535.
        for (const std::vector<std::uint32_t>& indices : mergedIndices_) {
            geometry->elements.push_back({bytesOf(indices), 0, indices.size() / 3, 4});
        }
        geometry->materials = materials_;
        geometry->computeBounds();
        std::shared_ptr<Node> child = Node::make();
        child->geometry = std::move(geometry);
        std::shared_ptr<Node> root = Node::make();
        // The quarter turn about x sits on the root, leaving the vertices untouched; fragments get
        // no such turn here.
        root->setEulerAngles({static_cast<float>(std::numbers::pi / 2), 0, 0});
        root->addChild(std::move(child));
        return root;
    }

    // shared_ must be declared before bytes_, since members are initialised in this order and
    // bytes_ views the buffer that shared_ owns.
    SharedBytes shared_;
    std::span<const std::uint8_t> bytes_;
    std::string file_;
    std::size_t jsonLength_ = 0;
    std::size_t payload_ = 0;
    HullFile hull_;
    std::vector<ViewSpan> views_;
    std::vector<std::shared_ptr<const scene::Image>> images_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<float> mergedPositions_, mergedNormals_, mergedTexcoords_;
    std::vector<std::vector<std::uint32_t>> mergedIndices_;
    // Sum of the sizes of all lists in mergedIndices_, kept so that the limit test need not add
    // them up each time.
    std::uint64_t indexTotal_ = 0;
    std::size_t primitiveNodes_ = 0;
};

}  // namespace

HullAsset HullAsset::read(std::span<const std::uint8_t> bytes, std::string_view fileName) {
    // Copies the caller's bytes, because the geometry goes on reading them after this call, when
    // the span may no longer be valid.
    return Reader(std::make_shared<const ByteBuffer>(bytes.begin(), bytes.end()), fileName).run();
}

HullAsset HullAsset::load(const scene::Art& art, std::string_view modelName) {
    std::string file = std::string(modelName) + ".glb";
    auto bytes = std::make_shared<const ByteBuffer>(scene::readFile(art.url(file)));
    return Reader(std::move(bytes), file).run();
}

// Counts primitives and triangles on the fragments only, since the intact hull holds the same
// triangles again. The material count comes from the intact hull, whose list has every material of
// the file, used or not; a fragment child lists just the one it uses.
HullSummary summarize(const HullAsset& asset) {
    HullSummary s;
    s.nodes = asset.fragments.size();
    for (const auto& fragment : asset.fragments) {
        for (const auto& child : fragment->children()) {
            if (!child->geometry) continue;
            ++s.primitives;
            for (const auto& e : child->geometry->elements) s.triangles += e.primitiveCount;
        }
    }
    if (asset.intact && !asset.intact->children().empty()) {
        const auto& geometry = asset.intact->children().front()->geometry;
        if (geometry) s.materials = geometry->materials.size();
    }
    return s;
}

}  // namespace skerryvale::graphics

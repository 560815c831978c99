/*
 * Generates vertex and index lists for a few shapes and packs them into a Geometry. The makers lay
 * vertices out, list triangles counter-clockwise as seen from the front or outside, and hand
 * everything to makeGeometry, which copies the lists into byte buffers, describes their layout and
 * computes the bounds. The sphere and torus walk a grid of rows and columns, with the segment
 * counts clamped so that vertex numbers fit 16 bits.
 */
#include "platform/scene/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace skerryvale::scene {

std::shared_ptr<Geometry> makeGeometry(const std::vector<float>& positions,
                                       const std::vector<float>& normals,
                                       const std::vector<float>& texcoords,
                                       const std::vector<std::uint16_t>& indices) {
    auto bytes = [](const void* data, std::size_t size) {
        auto out = std::make_shared<ByteBuffer>(size);
        // An empty vector may give a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (size > 0) std::memcpy(out->data(), data, size);
        return out;
    };
    auto geometry = std::make_shared<Geometry>();
    // The vertex count comes from the positions alone and is given to the normals and texture
    // coordinates too, so those lists must describe as many vertices.
    std::size_t count = positions.size() / 3;
    geometry->sources.push_back(
        {Semantic::vertex, bytes(positions.data(), positions.size() * 4), count, 3, 0, 12});
    geometry->sources.push_back(
        {Semantic::normal, bytes(normals.data(), normals.size() * 4), count, 3, 0, 12});
    if (!texcoords.empty()) {
        geometry->sources.push_back(
            {Semantic::texcoord, bytes(texcoords.data(), texcoords.size() * 4), count, 2, 0, 8});
    }
    geometry->elements.push_back(
        {bytes(indices.data(), indices.size() * 2), 0, indices.size() / 3, 2});
    geometry->computeBounds();
    return geometry;
}

std::shared_ptr<Geometry> makePlane(float width, float height) {
    const float x = width / 2, y = height / 2;
    // Corners run clockwise from the top left, so the triangles take them as 0, 2, 1 and 0, 3, 2
    // to face +z.
    return makeGeometry({-x, y, 0, x, y, 0, x, -y, 0, -x, -y, 0},
                        {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 1, 1, 0, 1},
                        {0, 2, 1, 0, 3, 2});
}

std::shared_ptr<Geometry> makeSphere(float radius, int segments) {
    // With 200 slices there are 100 rings and 201 · 101 = 20301 vertices, well inside 16 bits;
    // below 3 slices there would be no volume.
    const int around = std::clamp(segments, 3, 200);
    const int rings = std::max(2, around / 2);
    const double pi = std::numbers::pi;
    std::vector<float> positions, normals, texcoords;
    for (int i = 0; i <= rings; ++i) {
        const double polar = pi * i / rings;  // 0 at the top pole
        // The last column repeats the first position with u = 1 instead of 0. With a shared vertex
        // the last slice would run the texture backwards from nearly 1 to 0.
        for (int j = 0; j <= around; ++j) {
            const double azimuth = 2 * pi * j / around;
            Vec3f n{static_cast<float>(std::sin(polar) * std::sin(azimuth)),
                    static_cast<float>(std::cos(polar)),
                    static_cast<float>(std::sin(polar) * std::cos(azimuth))};
            positions.insert(positions.end(), {n.x * radius, n.y * radius, n.z * radius});
            normals.insert(normals.end(), {n.x, n.y, n.z});
            texcoords.insert(texcoords.end(),
                             {static_cast<float>(j) / around, static_cast<float>(i) / rings});
        }
    }
    std::vector<std::uint16_t> indices;
    const int row = around + 1;
    auto at = [row](int i, int j) { return static_cast<std::uint16_t>(i * row + j); };
    // In the first and last ring one triangle of each quad has two corners at the pole and so
    // covers no area.
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < around; ++j) {
            // Counter-clockwise seen from outside.
            indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                           at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return makeGeometry(positions, normals, texcoords, indices);
}

std::shared_ptr<Geometry> makeBox(float width, float height, float length) {
    const Vec3f half{width / 2, height / 2, length / 2};
    // Each face: its outward normal and two in-plane axes u, v with u × v = normal.
    const Vec3f faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    std::vector<float> positions, normals, texcoords;
    std::vector<std::uint16_t> indices;
    for (const auto& face : faces) {
        // Vertices are not shared between faces, since each face needs its own normal: base runs
        // 0, 4, 8 up to 20.
        auto base = static_cast<std::uint16_t>(positions.size() / 3);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // A corner of the ±1 cube, stretched to size afterwards: on the +x face c = (−1, −1)
            // gives (1, −1, 1).
            Vec3f p = face[0] + face[1] * c[0] + face[2] * c[1];
            positions.insert(positions.end(), {p.x * half.x, p.y * half.y, p.z * half.z});
            normals.insert(normals.end(), {face[0].x, face[0].y, face[0].z});
            // v runs downwards while c[1] runs up: the corner (−1, 1) gets (0, 0), the picture's
            // top left.
            texcoords.insert(texcoords.end(), {(c[0] + 1) / 2, (1 - c[1]) / 2});
        }
        indices.insert(
            indices.end(),
            {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
             static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
    }
    return makeGeometry(positions, normals, texcoords, indices);
}

std::shared_ptr<Geometry> makeTorus(float ringRadius, float pipeRadius, int ringSegments,
                                    int pipeSegments) {
    // At most 201 · 201 = 40401 vertices, which a 16-bit index still reaches.
    ringSegments = std::clamp(ringSegments, 3, 200);
    pipeSegments = std::clamp(pipeSegments, 3, 200);
    const double tau = 2 * std::numbers::pi;
    std::vector<float> positions, normals, texcoords;
    for (int i = 0; i <= ringSegments; ++i) {
        double a = tau * i / ringSegments;
        for (int j = 0; j <= pipeSegments; ++j) {
            double b = tau * j / pipeSegments;
            // The sines and cosines already make a unit vector, so it serves both as the normal
            // and as the offset from the pipe's centre line.
            Vec3f n{static_cast<float>(std::cos(a) * std::cos(b)), static_cast<float>(std::sin(b)),
                    static_cast<float>(-std::sin(a) * std::cos(b))};
            Vec3f centre{static_cast<float>(std::cos(a) * ringRadius), 0,
                         static_cast<float>(-std::sin(a) * ringRadius)};
            Vec3f p = centre + n * pipeRadius;
            positions.insert(positions.end(), {p.x, p.y, p.z});
            normals.insert(normals.end(), {n.x, n.y, n.z});
            texcoords.insert(texcoords.end(), {static_cast<float>(i) / ringSegments,
                                               static_cast<float>(j) / pipeSegments});
        }
    }
    std::vector<std::uint16_t> indices;
    const int row = pipeSegments + 1;
    for (int i = 0; i < ringSegments; ++i) {
        for (int j = 0; j < pipeSegments; ++j) {
            auto at = [row](int a, int b) { return static_cast<std::uint16_t>(a * row + b); };
            indices.insert(indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j),
                                           at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return makeGeometry(positions, normals, texcoords, indices);
}

}  // namespace skerryvale::scene

// The whole ship-model load path over arbitrary bytes: container, JSON subset, views, embedded
// images, materials, fragments and the merged geometry. A rejected file must fail with the
// loader's own errors; anything else (a crash, another exception) is a bug.

#include <cstddef>
#include <cstdint>

#include "graphics/Hulls.h"
#include "graphics/JsonFields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skerryvale::graphics;
    try {
        HullAsset asset = HullAsset::read({data, size}, "fuzz.glb");
        HullSummary summary = summarize(asset);
        // Walk every index of every fragment, as a renderer would.
        std::size_t sum = summary.triangles;
        for (const auto& fragment : asset.fragments) {
            for (const auto& piece : fragment->children()) {
                const auto& element = piece->geometry->elements.at(0);
                for (std::size_t k = 0; k < element.indexCount(); ++k) sum += element.index(k);
            }
        }
        (void)sum;
    } catch (const InvalidModel&) {
    } catch (const DecodeError&) {
    }
    return 0;
}

// The PNG, WebP and Radiance HDR decoders over arbitrary bytes.

#include <cstddef>
#include <cstdint>

#include "platform/scene/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<skerryvale::scene::Image> image = skerryvale::scene::decodeImage({data, size});
    if (image && image->pixels.size() != static_cast<std::size_t>(image->width) * image->height *
                                             image->bytesPerPixel()) {
        __builtin_trap();
    }
    return 0;
}

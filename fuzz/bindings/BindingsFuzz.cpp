// Key bindings reader: any bytes either fail cleanly or give bindings that write back into a
// value that reads to the same bindings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/KeyBindings.h"
#include "engine/StoredJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skerryvale;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    KeyBindings bindings;
    try {
        bindings = KeyBindings::decode(bytes);
    } catch (const DecodingError&) {
        return 0;
    }
    std::string written = bindings.encode();
    KeyBindings again = KeyBindings::decode(written);
    if (!(again == bindings) || again.encode() != written) __builtin_trap();
    return 0;
}

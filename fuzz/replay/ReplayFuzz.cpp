// Replay reader: any bytes either fail cleanly or give a whole replay that writes back into a
// file that reads to the same replay and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/DecodingError.h"
#include "engine/FlightReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skerryvale;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FlightReplay first;
    try {
        first = decodeReplay(bytes);
    } catch (const DecodingError&) {
        return 0;
    }
    std::string written = encodeReplay(first);
    FlightReplay second = decodeReplay(written);  // must not throw
    FlightReplay expected = first;
    expected.recordedAt = second.recordedAt;  // a date is exact once it has been through a save
    if (!(second == expected) || encodeReplay(second) != written) __builtin_trap();
    return 0;
}

// The fittings reader and model builder over arbitrary data. An input is a little-endian 32-bit
// length n, then n bytes of "fittings.json", then the bytes of "fittings.bin".

#include <cstddef>
#include <cstdint>

#include "graphics/Fittings.h"
#include "graphics/JsonFields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace skerryvale;
    using namespace skerryvale::graphics;
    if (size < 4) return 0;
    std::size_t n = std::size_t{data[0]} | std::size_t{data[1]} << 8 | std::size_t{data[2]} << 16 |
                    std::size_t{data[3]} << 24;
    if (n > size - 4) n = size - 4;
    try {
        Fittings fittings({data + 4, n}, {data + 4 + n, size - 4 - n});
        Loadout full;
        for (const Upgrade& u : Loadout::catalog()) full.levels[u.key] = u.cap;
        Loadout odd;
        odd.levels = {{"drones", 99}, {"cannon", -5}, {"auto", 3}, {"unknown", 7}};
        for (const Loadout& build : {Loadout{}, full, odd}) {
            for (Weapon mount : kAllWeapons) {
                for (const char* name : {"gear", "drone", "chassis", "other"}) {
                    (void)fittings.model(name, build, mount);
                }
                fittings.tick(1, 0.016, false);
            }
        }
    } catch (const DecodeError&) {
    } catch (const InvalidFittings&) {
    }
    return 0;
}

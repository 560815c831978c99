// Typed seed codes and stored builds are untrusted text: parsing either must never crash, hang
// or give a build that the rules cannot fly with.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ChallengeSeed.h"
#include "engine/DecodingError.h"
#include "engine/LoadoutJSON.h"
#include "platform/text/UnicodeCase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const skerryvale::platform::UnicodeCase textCase;

    const auto seed = skerryvale::ChallengeSeed::parseCode(text, textCase);
    if (seed && *seed == 0) std::abort();  // a parsed seed is never 0

    try {
        const skerryvale::Loadout loadout = skerryvale::decodeLoadout(text);
        // Every statistic is defined for whatever the document held.
        for (skerryvale::Weapon w : skerryvale::kAllWeapons) {
            if (!(loadout.damage(w) > 0) || !(loadout.cycle(w) > 0) || loadout.rounds(w) < 1) {
                std::abort();
            }
        }
        if (loadout.mounts().size() > 5 || loadout.armor() > 100) std::abort();
        if (skerryvale::decodeLoadout(skerryvale::encodeLoadout(loadout)) != loadout) std::abort();
        (void)loadout.draft(seed.value_or(1), loadout.levels);
    } catch (const skerryvale::DecodingError&) {
    }
    return 0;
}

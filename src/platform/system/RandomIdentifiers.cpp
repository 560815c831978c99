/*
 * Draws a random 16-byte UUID from libuuid and copies it byte for byte into a new Identifier.
 */
#include "platform/system/RandomIdentifiers.h"

#include <uuid/uuid.h>

#include <algorithm>

namespace skerryvale::platform {

Identifier RandomIdentifiers::next() {
    uuid_t raw;
    uuid_generate_random(raw);
    Identifier id;
    std::copy(raw, raw + sizeof raw, id.bytes.begin());
    return id;
}

}  // namespace skerryvale::platform

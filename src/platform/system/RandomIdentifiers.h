#pragma once
// Fresh random identifiers (version 4 UUIDs) from libuuid.

#include "engine/Identifier.h"

namespace skerryvale::platform {

class RandomIdentifiers final : public IdentifierSource {
public:
    Identifier next() override;
};

}  // namespace skerryvale::platform

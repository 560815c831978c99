#include <gtest/gtest.h>

#include "engine/KeyBindings.h"
#include "platform/system/KeyCodes.h"

namespace skerryvale::platform {
namespace {

// Every key the bindings can name is a key the keyboard table can deliver.
TEST(KeyNames, EveryNamedKeyHasAPhysicalKey) {
    int named = 0;
    for (int code = 0; code <= 127; ++code) {
        const std::string name = KeyBindings::keyName(static_cast<KeyCode>(code));
        if (name.rfind("KEY ", 0) == 0) continue;
        ++named;
        auto scancode = scancodeForVirtualKey(static_cast<std::uint16_t>(code));
        ASSERT_TRUE(scancode) << name;
        EXPECT_EQ(virtualKeyCode(*scancode), std::optional<std::uint16_t>(code)) << name;
    }
    EXPECT_EQ(named, 44);
}

}  // namespace
}  // namespace skerryvale::platform

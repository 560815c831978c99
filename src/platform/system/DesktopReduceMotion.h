#pragma once
// Reduce motion from the desktop: GNOME's org.gnome.desktop.interface enable-animations (motion
// is reduced when animations are off), read only when that schema and key are installed. The
// environment variable SKERRYVALE_REDUCE_MOTION ("1" or "0") overrides it.

#include <memory>
#include <string>

#include "platform/system/Environment.h"
#include "platform/system/ReduceMotion.h"

namespace skerryvale::platform {

class DesktopReduceMotion final : public ReduceMotion {
public:
    explicit DesktopReduceMotion(const Environment& environment,
                                 std::string schema = "org.gnome.desktop.interface",
                                 std::string key = "enable-animations");
    ~DesktopReduceMotion() override;
    DesktopReduceMotion(const DesktopReduceMotion&) = delete;
    DesktopReduceMotion& operator=(const DesktopReduceMotion&) = delete;

    bool reduceMotion() override;

    // Whether the desktop setting could be found (false: reduceMotion() is false unless the
    // environment says otherwise).
    bool hasDesktopSetting() const;

private:
    struct Settings;
    const Environment& environment_;
    std::unique_ptr<Settings> settings_;
};

}  // namespace skerryvale::platform

#pragma once
// A private X server for one test: Xvfb on a display number it picks itself (-displayfd), with
// DISPLAY pointing at it for as long as this object lives.

#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include "FakeTools.h"
#include "platform/system/ChildProcess.h"

namespace skerryvale::testing {

class XvfbDisplay {
public:
    // `screen`: the screen's size and depth, as Xvfb's -screen option takes it.
    explicit XvfbDisplay(const char* screen = "1920x1080x24") {
        if (!platform::findProgram("Xvfb", platform::processSearchPath())) return;
        platform::ProcessRequest request;
        request.arguments = {"Xvfb", "-displayfd", "1",   "-screen", "0",
                             screen, "-nolisten",  "tcp", "-noreset"};
        server_ = std::make_unique<platform::ChildProcess>(std::move(request));
        const bool ready =
            pumpUntil([&] { server_->pump(); },
                      [&] {
                          return server_->finished() ||
                                 server_->outcome().output.find('\n') != std::string::npos;
                      });
        if (!ready || server_->finished()) return;
        const std::string& output = server_->outcome().output;
        display_ = std::string(":").append(output, 0, output.find('\n'));
        const char* old = ::getenv("DISPLAY");
        if (old != nullptr) oldDisplay_ = old;
        ::setenv("DISPLAY", display_->c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
    }
    ~XvfbDisplay() {
        if (oldDisplay_) {
            ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", or none when Xvfb is missing or did not start.
    const std::optional<std::string>& display() const { return display_; }

private:
    std::unique_ptr<platform::ChildProcess> server_;
    std::optional<std::string> display_;
    std::optional<std::string> oldDisplay_;
};

}  // namespace skerryvale::testing

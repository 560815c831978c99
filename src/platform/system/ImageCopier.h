#pragma once
// Copies PNG images to the desktop clipboard through wl-copy (Wayland) or xclip (X11).

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/ChildProcess.h"
#include "platform/system/Environment.h"

namespace skerryvale::platform {

class ImageCopier {
public:
    using Completion = std::function<void(bool copied)>;

    // Seconds a copying tool may take before it counts as failed and is stopped.
    static constexpr double kTimeoutSeconds = 5.0;

    // `warnings` receives the one-line notice about a missing tool (once); null for none.
    explicit ImageCopier(const Environment& environment, std::FILE* warnings = stderr);

    // Starts copying; `done` is called from a later pump().
    void copyPng(std::string png, Completion done);
    void pump();
    bool busy() const { return !jobs_.empty(); }

    // The tool and arguments used for this session's display; none when there is none.
    std::optional<std::vector<std::string>> command() const;

private:
    struct Job {
        std::unique_ptr<ChildProcess> process;  // null: failed before it started
        Completion done;
    };

    const Environment& environment_;
    std::FILE* warnings_;
    bool warned_ = false;
    std::vector<Job> jobs_;
};

}  // namespace skerryvale::platform

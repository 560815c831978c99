/*
 * Hands PNG bytes to a clipboard tool run as a child process and reports the result through a
 * callback. copyPng() only queues a job; pump() has to be called repeatedly to move the jobs
 * along, and it alone calls the completions.
 */
#include "platform/system/ImageCopier.h"

namespace skerryvale::platform {
ImageCopier::ImageCopier(const Environment& environment, std::FILE* warnings)
    : environment_(environment), warnings_(warnings) {}

std::optional<std::vector<std::string>> ImageCopier::command() const {
    const std::string path = searchPathOf(environment_);
    // An empty WAYLAND_DISPLAY counts as unset. A Wayland session without wl-copy still gets xclip
    // when DISPLAY is set too.
    if (isSet(environment_, "WAYLAND_DISPLAY") && findProgram("wl-copy", path)) {
        return std::vector<std::string>{"wl-copy", "--type", "image/png"};
    }
    if (isSet(environment_, "DISPLAY") && findProgram("xclip", path)) {
        return std::vector<std::string>{"xclip",   "-selection", "clipboard",
                                        "-target", "image/png",  "-in"};
    }
    return std::nullopt;
}

void ImageCopier::copyPng(std::string png, Completion done) {
    auto arguments = command();
    if (!arguments) {
        if (!warned_ && warnings_ != nullptr) {
            std::fputs("Skerryvale: copying images needs wl-copy (Wayland) or xclip (X11)\n",
                       warnings_);
            warned_ = true;
        }
        // A job without a process makes the next pump() report false, so the caller never gets its
        // completion from inside copyPng().
        jobs_.push_back(Job{nullptr, std::move(done)});
        return;
    }
    ProcessRequest request;
    request.arguments = std::move(*arguments);
    request.input = std::move(png);
    // Both tools leave a helper behind that serves the clipboard; it must not hold our pipe.
    request.captureOutput = false;
    request.timeoutSeconds = kTimeoutSeconds;
    // The same search path that command() used to find the tool.
    request.searchPath = searchPathOf(environment_);
    jobs_.push_back(Job{std::make_unique<ChildProcess>(std::move(request)), std::move(done)});
}

void ImageCopier::pump() {
    // Completions may start new copies: take the finished jobs out first.
    std::vector<Job> finished;
    // erase() gives the iterator to the next job, so only the other branch steps forward;
    // unfinished jobs keep their order.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (!it->process || it->process->pump()) {
            finished.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    for (Job& job : finished) {
        const bool copied = job.process && job.process->outcome().succeeded();
        // A copyPng() call made in here appends to jobs_, which is no longer being iterated.
        if (job.done) job.done(copied);
    }
}

}  // namespace skerryvale::platform

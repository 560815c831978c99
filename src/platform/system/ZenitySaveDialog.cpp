/*
 * Runs one save dialog at a time as a child process and hands its answer to a callback. A request
 * either starts the child or, when no dialog can be shown, stores a ready answer; in both cases
 * the callback waits for a later pump. A set callback is what marks the dialog as open. pump turns
 * the child's exit status and printed path into a choice, and falls back to the pictures folder
 * when the child ended in an unexpected way.
 */
#include "platform/system/ZenitySaveDialog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/system/AtomicFile.h"
#include "platform/system/Paths.h"

namespace skerryvale::platform {
namespace {

bool endsWithPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    // Ignores case, so "a.PNG" counts. The lambda takes an unsigned char because tolower is
    // undefined for negative values other than EOF.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

bool pathExists(const std::filesystem::path& path) {
    // lstat does not follow links, so a dangling link also counts as a taken name.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// zenity's exit status when the player cancels.
constexpr int kCancelled = 1;

}  // namespace

// The environment is kept by reference and must outlive the dialog.
ZenitySaveDialog::ZenitySaveDialog(const Environment& environment, std::FILE* warnings)
    : environment_(environment), warnings_(warnings) {}

std::optional<std::filesystem::path> ZenitySaveDialog::fallbackPath(
    const std::string& defaultName) const {
    const auto folder = picturesFolder(environment_);
    if (!folder) return std::nullopt;
    // Never overwrite an earlier photo.
    std::filesystem::path path = *folder / defaultName;
    // The number goes before the extension: with "Sector7.png" taken, the next try is
    // "Sector7-2.png".
    const std::string stem =
        endsWithPng(defaultName) ? defaultName.substr(0, defaultName.size() - 4) : defaultName;
    for (int n = 2; pathExists(path) && n < 10000; ++n) {
        path = *folder / (stem + "-" + std::to_string(n) + ".png");
    }
    return path;
}

SaveChoice ZenitySaveDialog::fallback(const std::string& defaultName) {
    const auto path = fallbackPath(defaultName);
    // A folder that cannot be made counts the same as having none.
    if (!path || !makeFolders(path->parent_path(), 0755, false)) {
        return SaveChoice{SaveChoice::Outcome::failed, {}};
    }
    return SaveChoice{SaveChoice::Outcome::fallback, *path};
}

bool ZenitySaveDialog::askForPng(const std::string& defaultName, Completion done) {
    if (isOpen()) return false;
    done_ = std::move(done);
    defaultName_ = defaultName;

    const std::string searchPath = searchPathOf(environment_);
    const bool hasDisplay =
        isSet(environment_, "DISPLAY") || isSet(environment_, "WAYLAND_DISPLAY");
    if (!hasDisplay || !findProgram("zenity", searchPath)) {
        // Warns once per object, and only with a display: without one, installing zenity would not
        // help.
        if (hasDisplay && !warned_ && warnings_ != nullptr) {
            std::fputs("Skerryvale: without zenity, photos are saved to the pictures folder\n",
                       warnings_);
            warned_ = true;
        }
        ready_ = fallback(defaultName);
        return true;
    }

    std::filesystem::path suggested(defaultName);
    if (const auto folder = picturesFolder(environment_)) suggested = *folder / defaultName;

    ProcessRequest request;
    request.arguments = {"zenity",
                         "--file-selection",
                         "--save",
                         "--confirm-overwrite",
                         "--title=Save Photo",
                         "--filename=" + suggested.string(),
                         "--file-filter=PNG image | *.png *.PNG"};
    request.searchPath = searchPath;
    request.outputLimit = 64 * 1024;
    process_ = std::make_unique<ChildProcess>(std::move(request));
    return true;
}

void ZenitySaveDialog::pump() {
    if (!isOpen()) return;
    if (ready_) {
        // Copied before the reset, because the callback may open another dialog and fill ready_
        // again.
        const SaveChoice choice = *ready_;
        ready_.reset();
        deliver(choice);
        return;
    }
    if (!process_ || !process_->pump()) return;

    const ProcessOutcome outcome = process_->outcome();
    // Released before any callback runs, so a callback that asks again does not have its new child
    // destroyed here.
    process_.reset();
    if (outcome.kind == ProcessOutcome::Kind::exited && outcome.exitCode == 0) {
        std::string path = outcome.output;
        // zenity ends the path with a newline. What is left must be a single absolute path;
        // anything else is taken as a cancel.
        if (!path.empty() && path.back() == '\n') path.pop_back();
        if (path.empty() || path.find('\n') != std::string::npos || path.front() != '/') {
            deliver(SaveChoice{SaveChoice::Outcome::cancelled, {}});
            return;
        }
        // The filter only narrows what is shown; the file is a PNG whatever the name typed.
        if (!endsWithPng(path)) path += ".png";
        deliver(SaveChoice{SaveChoice::Outcome::chosen, path});
        return;
    }
    if (outcome.kind == ProcessOutcome::Kind::exited && outcome.exitCode == kCancelled) {
        deliver(SaveChoice{SaveChoice::Outcome::cancelled, {}});
        return;
    }
    // zenity could not show its window (no usable display, a broken installation): save where
    // the player can find the file rather than not at all.
    deliver(fallback(defaultName_));
}

void ZenitySaveDialog::deliver(const SaveChoice& choice) {
    // Moving the callback out first makes isOpen false, so the callback itself can call askForPng.
    Completion done = std::move(done_);
    done_ = nullptr;
    if (done) done(choice);
}

}  // namespace skerryvale::platform

#pragma once
// Asks the player where to save a PNG file.

#include <filesystem>
#include <functional>
#include <string>

namespace skerryvale::platform {

struct SaveChoice {
    enum class Outcome {
        chosen,     // the player picked `path`
        cancelled,  // the player closed the dialog
        fallback,   // no dialog could be shown: the file should go to `path` in the pictures
                    // folder, and the player should be told where
        failed      // no dialog and no pictures folder
    };
    Outcome outcome = Outcome::cancelled;
    std::filesystem::path path;
};

class SaveDialog {
public:
    using Completion = std::function<void(const SaveChoice&)>;

    virtual ~SaveDialog() = default;

    // Shows the dialog with `defaultName` (such as "Skerryvale-Sector7.png") and returns at once;
    // `done` is called from a later pump() on the calling thread. Returns false, and never calls
    // `done`, while a dialog is already open.
    virtual bool askForPng(const std::string& defaultName, Completion done) = 0;

    // Delivers the answer once there is one. Called once a frame; never blocks.
    virtual void pump() = 0;

    virtual bool isOpen() const = 0;
};

}  // namespace skerryvale::platform

#pragma once
// The save dialog through zenity's file chooser, run as a child process. Without zenity (or
// without a display it can use) the file goes to the pictures folder under its default name.

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/system/ChildProcess.h"
#include "platform/system/Environment.h"
#include "platform/system/SaveDialog.h"

namespace skerryvale::platform {

class ZenitySaveDialog final : public SaveDialog {
public:
    explicit ZenitySaveDialog(const Environment& environment, std::FILE* warnings = stderr);

    bool askForPng(const std::string& defaultName, Completion done) override;
    void pump() override;
    bool isOpen() const override { return static_cast<bool>(done_); }

    // The path in the pictures folder for `defaultName` that names no existing file: the name
    // itself, else "name-2.png", "name-3.png" and so on. None without a pictures folder.
    std::optional<std::filesystem::path> fallbackPath(const std::string& defaultName) const;

private:
    void deliver(const SaveChoice& choice);
    SaveChoice fallback(const std::string& defaultName);

    const Environment& environment_;
    std::FILE* warnings_;
    bool warned_ = false;
    std::string defaultName_;
    std::unique_ptr<ChildProcess> process_;
    Completion done_;
    std::optional<SaveChoice> ready_;  // an answer known before any child ran
};

}  // namespace skerryvale::platform

#pragma once

// The small key-value store the game keeps its settings and progress in: bytes by key, such as
// "campaign.v1" or "muted". The engine's stored forms read and write through this interface; the
// real store (one file per key, atomic writes) and an in-memory store for tests live in
// src/platform/system/SettingsStore.h.

#include <optional>
#include <string>
#include <string_view>

namespace skerryvale {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The value stored under `key`, or none when there is none.
    virtual std::optional<std::string> data(std::string_view key) const = 0;

    // Stores `bytes` under `key`, replacing the old value whole. Returns whether it succeeded;
    // after a failure the old value is still there, unchanged.
    virtual bool setData(std::string_view key, std::string_view bytes) = 0;

    // Removes the value under `key`. Returns true when no value remains.
    virtual bool remove(std::string_view key) = 0;

    // The caller found the value under `key` unreadable and is about to replace it with a
    // default: the value is moved aside (renamed "<key>.unreadable-<UTC time>"), so a file from
    // a newer version or a hand edit is never silently lost. Only the newest few are kept.
    // Returns true when the key no longer holds the value.
    virtual bool keepAside(std::string_view key) = 0;
};

}  // namespace skerryvale

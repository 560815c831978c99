#pragma once
// Whole-file reads with a size bound and writes that never leave a half-written file behind.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace skerryvale::platform {

// Replaces the file at `path` with `bytes` so that a reader, a crash or a power cut sees either
// the old content whole or the new content whole: the bytes go to a temporary file in the same
// folder, which is flushed, given `mode`, renamed over the old file, and the folder is flushed.
// Returns true only when every step succeeded; on failure the old file is left as it was and no
// temporary file remains.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t mode = 0600);

// writeFileAtomically after creating the file's folder and its parents (mode 0700) where they are
// missing: how the game writes "last-replay.json" into its data folder.
bool writeFileCreatingFolders(const std::filesystem::path& path, std::string_view bytes,
                              mode_t mode = 0600);

enum class ReadStatus { ok, missing, tooLarge, failed };

struct FileContents {
    ReadStatus status = ReadStatus::missing;
    std::string bytes;  // the whole file when status is ok, else empty
};

// Reads a regular file of at most `limit` bytes. A larger file is not read at all (tooLarge);
// something that is not a regular file, or an I/O error, gives failed.
FileContents readFileBounded(const std::filesystem::path& path, std::size_t limit);

// Creates `folder` and any missing parents; folders it creates get `mode`. With `narrowExisting`
// an existing final folder of ours loses the permission bits `mode` lacks. Returns true when the
// folder exists.
bool makeFolders(const std::filesystem::path& folder, mode_t mode, bool narrowExisting);

// Name prefix and marker of the temporary files writeFileAtomically makes; a crash between
// creating and renaming one can leave it behind, and the settings store clears such leftovers.
inline constexpr std::string_view kTemporaryMarker = ".partial-";

}  // namespace skerryvale::platform

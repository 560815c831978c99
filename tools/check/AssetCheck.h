#pragma once
// One asset file read with the game's own reader, chosen by the file's name: a ship model
// (".glb"), fittings data (".json" with its ".bin" beside it, or the ".bin" with its ".json"),
// or a picture (".png", ".webp", ".hdr").

#include <filesystem>
#include <string>

namespace skerryvale::check {

struct Report {
    bool accepted = false;
    std::string line;  // one compact JSON object: what was read and how long it took, or the error
};

Report checkFile(const std::filesystem::path& path);

}  // namespace skerryvale::check

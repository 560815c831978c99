// Every file of the game's Assets folder, made from nothing but this program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace skerryvale::assetgen {

struct GeneratedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The same bytes on every run and every machine with the same libraries.
std::vector<GeneratedFile> generateAssets();

// Writes each file into dir (created when missing), replacing a file only when its bytes change
// so that the build does not see fresh time stamps for nothing. Throws on a write error.
void writeAssets(const std::filesystem::path& dir, const std::vector<GeneratedFile>& files);

}  // namespace skerryvale::assetgen

// The desktop icon: the player's fighter climbing out of a dark tile, in every size the icon
// theme asks for.
#pragma once

#include <array>
#include <filesystem>

#include "assetgen/ContactSheet.h"
#include "assetgen/Generator.h"

namespace skerryvale::assetgen {

// The sizes of the hicolor theme's fixed-size folders that desktops look in.
inline constexpr std::array<int, 8> kIconSizes = {16, 24, 32, 48, 64, 128, 256, 512};

// The generated files the icon is drawn from: the fighter's hull and the fittings.
std::vector<GeneratedFile> iconSources();

// The icon at size x size pixels, RGBA with straight alpha (transparent outside the rounded
// tile), drawn from the generated hull and fittings. Throws what the loaders throw.
Picture appIcon(const std::vector<GeneratedFile>& files, int size);

// Writes <dir>/hicolor/<N>x<N>/apps/skerryvale.png for every size of kIconSizes, replacing a
// file only when its bytes change. Throws on a write error.
void writeIcons(const std::filesystem::path& dir, const std::vector<GeneratedFile>& files);

}  // namespace skerryvale::assetgen

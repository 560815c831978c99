/*
 * Declares a function that saves RGBA pixels as a PNG.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>
namespace skerryvale::assetgen {
void writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba);
}

/*
 * Runs the asset checker over a folder of small files, good and bad, and compares its one-line
 * JSON reports with expected fields. Builder functions make a minimal model and a matching pair of
 * fittings files in memory; the fixture writes them into a scratch folder. The fittings cases
 * depend on what lies beside the file, so those files must be in place before the checks run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "check/AssetCheck.h"
#include "support/GlbFixture.h"
#include "support/TestImages.h"

namespace fs = std::filesystem;
using nlohmann::json;
using skerryvale::check::checkFile;

namespace {

// The payload is 36 bytes of positions, 36 of normals and four two-byte indices. The fourth index
// is padding that brings it to 80 bytes; the view in the JSON covers just the 6 bytes in use.
std::vector<std::uint8_t> triangleModel() {
    std::vector<std::uint8_t> payload;
    skerryvale::testing::putFloats(payload, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1});
    skerryvale::testing::putU16s(payload, {0, 1, 2, 0});
    const std::string text = R"({"nodes":[{"mesh":0,"translation":[0,0,0]}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0}]}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3},
                   {"bufferView":1,"componentType":5126,"count":3},
                   {"bufferView":2,"componentType":5123,"count":3}],
      "bufferViews":[{"byteLength":36},{"byteOffset":36,"byteLength":36},{"byteOffset":72,"byteLength":6}],
      "images":[],"textures":[],"materials":[{"name":"hull"}]})";
    return skerryvale::testing::glb(text, payload);
}

std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Makes five parts, one per weapon, which all point at the same triangle in the mesh file. Their
// index offset of 36 must agree with the layout fittingsBin writes.
std::string fittingsText() {
    std::string parts;
    for (const char* weapon : {"cannon", "laser", "missiles", "lightning", "plasma"}) {
        if (!parts.empty()) parts += ",";
        parts += std::string(R"({"name":"p","weapon":")") + weapon +
                 R"(","level":0,"position":[0,0,0],"rotation":[0,0,0],"growth":[0,0,0],)"
                 R"("diffuse":[1,1,1],"emission":[1,0,0],"glow":false,"intensity":0.5,"metal":0,)"
                 R"("rough":1,"count":3,"vertices":0,"normals":0,"triangles":36,"indexCount":3})";
    }
    return "{\"gear\":[" + parts + "]}";
}

// Nine floats fill bytes 0 to 35, and the three four-byte indices follow at 36, for 48 bytes in
// all.
std::vector<std::uint8_t> fittingsBin() {
    std::vector<std::uint8_t> b;
    skerryvale::testing::putFloats(b, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    for (std::uint32_t i : {0u, 1u, 2u}) skerryvale::testing::putU32(b, i);
    return b;
}

class CheckTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests in this fixture do not share a folder. It
        // is cleared before use as well, since an aborted run never reaches TearDown.
        dir_ = fs::temp_directory_path() /
               ("skerryvale-check-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pair");
        fs::create_directories(dir_ / "lonely");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Any subfolder in the name must exist already. The stream closes when the function returns,
    // so the content is flushed before the path is used.
    fs::path write(const std::string& name, const std::vector<std::uint8_t>& content) {
        fs::path p = dir_ / name;
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
        return p;
    }
    fs::path dir_;
};

TEST_F(CheckTool, ReportsWhatWasReadOrTheGamesErrorOnOneJsonLine) {
    struct Case {
        fs::path file;
        bool accepted;
        json expected;  // fields the line must hold
    };
    // The pair folder gets both fittings files, the lonely one only the JSON, which makes the
    // missing mesh file the error to report.
    write("pair/fittings.bin", fittingsBin());
    write("lonely/fittings.json", bytes(fittingsText()));
    fs::create_directories(dir_ / "folder.glb");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.glb").c_str(), 0600), 0);  // no writer: opening must not wait
    // The write calls run while this table is being built, so every file exists before the first
    // check. The 28-byte model is one byte short of the minimum, and the fittings totals are five
    // parts of one triangle and three vertices each.
    const Case cases[] = {
        {write("manta.glb", triangleModel()),
         true,
         {{"kind", "model"}, {"nodes", 1}, {"primitives", 1}, {"triangles", 1}, {"materials", 1}}},
        {write("short.glb", std::vector<std::uint8_t>(28, 0)),
         false,
         {{"error", "Invalid model short.glb: the file is shorter than 29 bytes"}}},
        {write("pair/fittings.json", bytes(fittingsText())),
         true,
         {{"kind", "fittings"}, {"models", {{"gear", 5}}}, {"triangles", 5}, {"vertices", 15}}},
        {dir_ / "pair/fittings.bin", true, {{"kind", "fittings"}, {"triangles", 5}}},
        {dir_ / "lonely/fittings.json",
         false,
         {{"error", "Cannot read fittings.bin: No such file or directory"}}},
        {write("space.webp", skerryvale::testing::webpBytes(3, 2, 0xFFFFFFFF)),
         true,
         {{"kind", "image"}, {"width", 3}, {"height", 2}, {"format", "rgba8"}}},
        {write("area.png", skerryvale::testing::pngBytes(5, 4, 0xFFFFFFFF)),
         true,
         {{"kind", "image"}, {"width", 5}, {"height", 4}}},
        {write("room.hdr", skerryvale::testing::hdrBytes({128, 128, 128, 128})),
         true,
         {{"kind", "image"}, {"format", "rgba32f"}}},
        {write("notes.png", bytes("not a picture")), false, {{"error", "Cannot decode notes.png"}}},
        {write("readme.txt", bytes("hello")),
         false,
         {{"error", "Not an asset file the game reads: readme.txt"}}},
        {dir_ / "folder.glb", false, {{"error", "Cannot read folder.glb: not a regular file"}}},
        {dir_ / "pipe.glb", false, {{"error", "Cannot read pipe.glb: not a regular file"}}},
        {dir_ / "absent.glb",
         false,
         {{"error", "Cannot read absent.glb: No such file or directory"}}},
    };
    for (const Case& c : cases) {
        skerryvale::check::Report report = checkFile(c.file);
        EXPECT_EQ(report.accepted, c.accepted) << report.line;
        EXPECT_EQ(report.line.find('\n'), std::string::npos);
        json line = json::parse(report.line);
        // The file field holds the path as it was passed in, while the expected error texts name
        // just the file.
        EXPECT_EQ(line["file"], c.file.string());
        EXPECT_TRUE(line["ms"].is_number());
        // Only the listed fields are compared, so a report may hold more than a case names.
        for (const auto& [key, value] : c.expected.items())
            EXPECT_EQ(line[key], value) << report.line;
    }
}

}  // namespace

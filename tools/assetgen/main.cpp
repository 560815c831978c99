// skerryvale-assetgen OUTDIR                  writes every asset of the game into OUTDIR
// skerryvale-assetgen --contact-sheet FILE    renders every hull into one PNG picture
// skerryvale-assetgen --icons DIR             writes the desktop icons into DIR/hicolor
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "assetgen/AppIcon.h"
#include "assetgen/ContactSheet.h"
#include "assetgen/Generator.h"
#include "platform/image/PngWriter.h"

int main(int argc, char** argv) {
    using namespace skerryvale::assetgen;
    try {
        if (argc == 3 && std::strcmp(argv[1], "--contact-sheet") == 0) {
            const Picture sheet = contactSheet(generateAssets());
            skerryvale::platform::PngWriter::write(argv[2], sheet.width, sheet.height, sheet.rgba);
            return 0;
        }
        if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
            writeIcons(argv[2], iconSources());
            return 0;
        }
        if (argc != 2 || argv[1][0] == '-') {
            std::fprintf(stderr,
                         "usage: skerryvale-assetgen OUTDIR\n"
                         "       skerryvale-assetgen --contact-sheet FILE.png\n"
                         "       skerryvale-assetgen --icons DIR\n");
            return 2;
        }
        writeAssets(argv[1], generateAssets());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skerryvale-assetgen: %s\n", e.what());
        return 1;
    }
}

// Draws every screen of the game offscreen in English and Chinese at each design size into one folder:
//   screen_composer OUTPUT_DIR [NAME_PART]   (only the screens whose name holds NAME_PART)
#include <cstdio>
#include <filesystem>
#include <string>

#include "ScreenCatalog.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [NAME_PART]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const std::string only = argc == 3 ? argv[2] : "";
    std::filesystem::create_directories(out);
    int failed = 0;
    for (const screens::ScreenCase& screen : screens::screenCatalog()) {
        if (screen.name.find(only) == std::string::npos) continue;
        for (const engine::Size& size : screens::designSizes()) {
            for (bool chinese : {false, true}) {
                const std::string name = screen.name + "_" + std::to_string(static_cast<int>(size.width)) +
                                         "x" + std::to_string(static_cast<int>(size.height)) +
                                         (chinese ? "_zh" : "_en");
                screens::ScreenStage stage(size, chinese, screen.atlases);
                screen.build(stage);
                if (!stage.harness().screenshot(out + "/" + name + ".png")) {
                    std::fprintf(stderr, "cannot draw %s\n", name.c_str());
                    ++failed;
                }
            }
        }
    }
    return failed == 0 ? 0 : 1;
}

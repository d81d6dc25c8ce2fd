// Bitmap fonts: any .fnt file parses or is refused, and a label of it lays out and draws,
// wrapped and unwrapped.

#include "FuzzSupport.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/LabelBMFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::harness();
    static std::unique_ptr<engine::SdlRenderer> renderer = [] {
        auto made = engine::SdlRenderer::createOffscreen(64, 48);
        made->setDesignSize(engine::Size(64, 48));
        return made;
    }();
    engine::BMFontConfiguration::purgeCache();
    fuzz::writeScratch("font.fnt", data, size);
    bool accepted = false;
    for (float width : {0.0f, 30.0f}) {
        engine::LabelBMFont* label =
            engine::LabelBMFont::create("AB ab 0123\nxyz \xe4\xb8\xad W", "font.fnt", width);
        if (!label) continue;
        accepted = true;
        label->setPosition(engine::Vec2(32, 24));
        renderer->drawScene(label);
    }
    fuzz::counted(accepted);
    fuzz::drainAutoreleased();
    return 0;
}

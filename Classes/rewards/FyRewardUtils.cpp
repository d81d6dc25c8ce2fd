#include "rewards/FyRewardUtils.h"

#include "FyInterNational.h"
#include "engine/platform/Device.h"
#include "engine/render/SpriteFrameCache.h"

namespace FyRewardUtils {

bool isChinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

void ensureAtlas(const std::string& base, const std::string& probeFrame) {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The probe must be a frame of this very atlas; any other name would skip a needed load or
    // repeat it.
    if (cache->hasSpriteFrame(probeFrame)) return;
    cache->addSpriteFramesWithFile(base + ".plist", base + ".png");
}

void ensureCommonAtlas(const std::string& probeFrame) {
    // The launch sets the prefix; a screen opened before that still finds its language's atlas.
    std::string prefix = FyInterNational::instance()->getFileHead();
    if (prefix.empty()) prefix = isChinese() ? "cn_" : "en_";
    ensureAtlas("common/" + prefix + "common", probeFrame);
}

}  // namespace FyRewardUtils

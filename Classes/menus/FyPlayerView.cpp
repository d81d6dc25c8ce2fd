/*
 * Draws a dressed character from six separate sprites whose pictures are chosen by slot and item
 * index. A table gives each slot its file name pattern, offset and depth, and a hidden frame gives
 * the point the offsets start from. The setters replace a sprite, while updatePlayer keeps the
 * sprites and swaps their pictures. Both showPlayer and updatePlayer take the indices from the
 * shared public data.
 */
#include "menus/FyPlayerView.h"

#include <cstdio>
#include <string>

#include "FyGameUtils.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace {

// The table of these is indexed by slot, so its rows must stay in slot order.
struct PartLayout {
    const char* pattern;  // picture family, formatted with the item index
    float dx, dy;         // offset from the frame's middle
    int z;
};

// By FyEquipType: hat, clothes, pants, shoes, racket, body. The hat sits over the racket, the
// racket over the rest.
constexpr PartLayout kParts[6] = {
    {"h%04d.png", -3, 85, 6},  {"c%04d.png", -3, -7, 0},        {"p%04d.png", -2, -26, 0},
    {"s%04d.png", -8, -65, 0}, {"racket%04d.png", -48, -12, 5}, {"body%04d.png", 0, 30, 0},
};
constexpr float kRacketTurn = -30.0f;

// The racket pattern with index 7 gives "racket0007.png". The buffer has room for the longest
// pattern with any int, and snprintf would cut the name rather than overrun it.
std::string partName(int slot, int index) {
    char name[32];
    std::snprintf(name, sizeof name, kParts[slot].pattern, index);
    return name;
}

}  // namespace

FyPlayerView* FyPlayerView::create() {
    auto* view = new FyPlayerView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool FyPlayerView::init() {
    if (!engine::Node::init()) return false;
    m_pFrame = FyGameUtils::createSprite("equiprolebg.png");
    if (!m_pFrame) return false;
    const engine::Size size = m_pFrame->getContentSize();
    m_pFrame->setPosition(size.width / 2, size.height / 2);
    // Never seen, but its box is still read to place the parts.
    m_pFrame->setVisible(false);
    addChild(m_pFrame);
    setContentSize(size);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Must follow the frame set-up, because placing a part reads the frame's box.
    showPlayer();
    return true;
}

void FyPlayerView::showPlayer() {
    FyPublicData* data = FyPublicData::getInstance();
    // Body, clothes, pants and shoes share depth 0, so the table does not separate them; this
    // order of calls is the order in which they are added.
    setBody(data->getCheckedEquip(true, FyEquipTypeHero));
    setClothes(data->getCheckedEquip(true, FyEquipTypeClothes));
    setHat(data->getCheckedEquip(true, FyEquipTypeHat));
    setPants(data->getCheckedEquip(true, FyEquipTypePants));
    setShoes(data->getCheckedEquip(true, FyEquipTypeShoes));
    setRacket(data->getCheckedEquip(true, FyEquipTypeRacket));
}

engine::Sprite* FyPlayerView::makePart(int slot, const char* frameName) {
    // The old sprite goes first, even if no new one can be made. The slot is then null and
    // updatePlayer passes over it.
    if (m_pParts[slot]) m_pParts[slot]->removeFromParentAndCleanup(true);
    m_pParts[slot] = FyGameUtils::createSprite(frameName);
    if (!m_pParts[slot]) return nullptr;
    const engine::Rect box = m_pFrame->getBoundingBox();
    const engine::Vec2 centre(box.getMidX(), box.getMidY());
    // With a frame of 200 by 300 the middle is (100, 150), so the hat lands at (97, 235) and the
    // racket at (52, 138).
    m_pParts[slot]->setPosition(centre.x + kParts[slot].dx, centre.y + kParts[slot].dy);
    addChild(m_pParts[slot], kParts[slot].z);
    return m_pParts[slot];
}

void FyPlayerView::setBody(int index) {
    makePart(FyEquipTypeHero, partName(FyEquipTypeHero, index).c_str());
}
void FyPlayerView::setClothes(int index) {
    makePart(FyEquipTypeClothes, partName(FyEquipTypeClothes, index).c_str());
}
void FyPlayerView::setHat(int index) {
    makePart(FyEquipTypeHat, partName(FyEquipTypeHat, index).c_str());
}
// Pants are made from the frame cache only, never from a file.
void FyPlayerView::setPants(int index) {
    if (m_pParts[FyEquipTypePants]) m_pParts[FyEquipTypePants]->removeFromParentAndCleanup(true);
    // Cleared before the early returns below, which would otherwise leave the slot pointing at the
    // removed sprite.
    m_pParts[FyEquipTypePants] = nullptr;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName(partName(FyEquipTypePants, index));
    if (!frame) return;
    engine::Sprite* pants = engine::Sprite::createWithSpriteFrame(frame);
    if (!pants) return;
    m_pParts[FyEquipTypePants] = pants;
    const engine::Rect box = m_pFrame->getBoundingBox();
    const PartLayout& layout = kParts[FyEquipTypePants];
    pants->setPosition(box.getMidX() + layout.dx, box.getMidY() + layout.dy);
    addChild(pants, layout.z);
}
void FyPlayerView::setShoes(int index) {
    makePart(FyEquipTypeShoes, partName(FyEquipTypeShoes, index).c_str());
}
void FyPlayerView::setRacket(int index) {
    engine::Sprite* racket = makePart(FyEquipTypeRacket, partName(FyEquipTypeRacket, index).c_str());
    if (!racket) return;
    // Mirroring and turning belong to the sprite, so they are applied anew whenever makePart has
    // built another racket.
    racket->setScaleX(-1.0f);
    racket->setRotation(kRacketTurn);
}

void FyPlayerView::updatePlayer() {
    FyPublicData* data = FyPublicData::getInstance();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Relies on the slots running without a gap from hat to hero, the same numbers that index
    // kParts.
    for (int slot = FyEquipTypeHat; slot <= FyEquipTypeHero; ++slot) {
        // An empty slot stays empty here; a setter or showPlayer has to fill it.
        if (!m_pParts[slot]) continue;
        engine::SpriteFrame* frame =
            frames->spriteFrameByName(partName(slot, data->getCheckedEquip(true, slot)));
        // Without a cached frame the part keeps its old picture. Position, depth and the racket's
        // turn are not set again, as the sprite itself stays.
        if (frame) m_pParts[slot]->setDisplayFrame(frame);
    }
}

engine::Sprite* FyPlayerView::getPart(int slot) const {
    // A slot outside 0 to 5 gives null, the same answer as an empty one.
    return slot >= 0 && slot < 6 ? m_pParts[slot] : nullptr;
}

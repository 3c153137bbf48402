// GamePalyLayer: bomb mode. A fire command lays a bomb at the centre of the tank's cell; its fuse
// ends in a cross-shaped blast whose four arms grow cell by cell, leave a blast segment in every
// cell they reach, stop at the first block and destroy the destructible ones they reach within
// the bomb's length. Contacts with the blast and its segments hurt tanks and set other bombs off.
//
// Record fields of SkillBulletSprite for bombs, blasts and segments: `_words` the cell (column,
// row), `_word` the bomb's length in cells, `_value` the damage, `_flag` damages blocks,
// `_launchPoint` the owner's position when laid, `_trailEffects` a blast's arms (up, down, left,
// right; removed with the blast), `_spareWords` the segments each arm laid.
#include <algorithm>

#include "battle/GamePalyLayer.h"
#include "common/MapCell.h"
#include "common/ScreenScale.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockSprite.h"
#include "entities/SkillBulletSprite.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "shell/ActionProcessSprite.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr int kArmHeadEffect = 1125;
constexpr int kBlastZ = -3;
constexpr int kArmZ = -4;
constexpr float kBlastSeconds = 0.7f;
constexpr float kBlockRemovalDelay = 0.5f;
// Enough to destroy any block.
constexpr int kBlockRemovalDamage = 5000000;

// The arms in their order, as unit directions with their bar angles.
struct Arm {
    Vec2 along;
    float angle;
};
const Arm kArms[4] = {{Vec2(0, 1), -90}, {Vec2(0, -1), 90}, {Vec2(-1, 0), 180}, {Vec2(1, 0), 0}};

// What an arm grows a frame, in percent of its full length: 15 at scale 1.
int armStep()
{
    return int(kMapCellSize * uiScale * 6 / 30);
}

// The percentages divide by it: a switch below 1 counts as 1.
int longestBomb()
{
    return std::max(1, nMaxBombModeBombLength);
}

} // namespace

void GamePalyLayer::placeBomb(TankSprite* tank, const Vec2& point)
{
    if (!tank) return;
    const float d = cellSize();
    const int column = int(point.x / d), row = int(point.y / d);
    const Vec2 c((column + 0.5f) * d, (row + 0.5f) * d);
    const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(kBombItem);
    if (!item) return;
    const int z = tank->getLocalZOrder();
    SkillBulletSprite* bomb = createItemThrow(tank, kBombItem, *item, 2, c);
    if (!bomb) return;
    addChild(bomb, z - 1);
    bomb->_word = tank->_bombLength;
    // The bomb keeps its cell: the blast and the question whether a cell holds a bomb read it.
    bomb->_words[0] = column;
    bomb->_words[1] = row;
    _bombMap[bomb] = 1;
    ++tank->_bombsPlaced;
    bomb->runAction(Sequence::create(DelayTime::create(float(item->stationaryLife) / 100.0f),
                                     CallFuncN::create([this](Node* n) { explodeCrossBomb(n); }), nullptr));
}

void GamePalyLayer::explodeCrossBomb(Node* node)
{
    if (!node) return;
    // Two blasts may touch one bomb in the same step: a bomb no longer on the map has gone off
    // already, and is looked up by its address alone.
    auto it = _bombMap.find(static_cast<Sprite*>(node));
    if (it == _bombMap.end()) return;
    auto* bomb = static_cast<SkillBulletSprite*>(it->first);
    _bombMap.erase(it);
    const Vec2 p = bomb->getPosition();
    const int column = bomb->_words[0], row = bomb->_words[1], length = bomb->_word;
    TankSprite* owner = bomb->_ownerTank;
    destroyObject(bomb);

    const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(kBlastItem);
    if (!item) return;
    SkillBulletSprite* blast = SkillBulletSprite::create(item->projectileImage, 0, 1);
    if (!blast) return;
    blast->_words[0] = column;
    blast->_words[1] = row;
    blast->_ownerTank = owner;
    blast->_word = length;
    blast->_actionId = kBlastItem;
    addChild(blast, kBlastZ);
    blast->setKind(2);
    blast->_value = item->projectileValue;
    blast->setLaunched(1);
    blast->_flag = true;
    blast->setPosition(p);
    blast->setBodyTag(kBattleTagItemProjectile);
    blast->attachItemEffect(item);

    const float d = cellSize();
    for (int i = 0; i < 4; ++i) {
        ActionProcessSprite* arm = ActionProcessSprite::create("bombbk.png");
        if (!arm) continue;
        for (const char* bar : {"effect_shizizhadan_bian_0.png", "effect_shizizhadan_bian_1.png",
                                "effect_shizizhadan_bian_2.png"})
            arm->addBar(bar, Vec2(1, 0), Vec2(1, 0));
        arm->setAnchorPoint(Vec2(0, 0.5f));
        arm->setScale(uiScale);
        arm->addHeadEffect(kArmHeadEffect);
        arm->setPercent(0);
        arm->setVisible(true);
        arm->setAngle(kArms[i].angle);
        arm->setPosition(p + kArms[i].along * (d / 2));
        arm->setStep(armStep());
        addChild(arm, kArmZ);
        blast->_trailEffects[i] = arm;
    }
    _blastMap[blast] = 1;
    blast->runAction(Sequence::create(DelayTime::create(kBlastSeconds),
                                      CallFuncN::create([this](Node* n) { onBlastDone(n); }), nullptr));
}

void GamePalyLayer::updateBombs()
{
    if (_bombMode != 1) return;
    for (auto& entry : _blastMap) {
        auto* blast = static_cast<SkillBulletSprite*>(entry.first);
        for (int i = 0; i < 4; ++i) {
            if (auto* arm = dynamic_cast<ActionProcessSprite*>(blast->_trailEffects[i])) growArm(blast, i, arm);
        }
    }
}

void GamePalyLayer::growArm(SkillBulletSprite* blast, int index, ActionProcessSprite* arm)
{
    const float d = cellSize();
    const int L = longestBomb();
    const int length = blast->_word;
    const Vec2& along = kArms[index].along;
    const Vec2 start = arm->getPosition();
    arm->update(10);

    // What lies just ahead of the arm's head.
    const int reach = arm->getHeadDistance() + int(10 * uiScale);
    const Vec2 ahead = start + along * float(reach);
    int cells = int(float(reach) / d);
    if (auto* block = dynamic_cast<BlockSprite*>(findBlock(int(ahead.x / d), int(ahead.y / d)))) {
        if (block->_kind == kBlockDestructible || block->_kind == kBlockHard) {
            arm->setPercent(cells * 100 / L);
            arm->setStopped(true);
            if (block->_kind == kBlockDestructible && cells < length) scheduleBlockRemoval(block);
        }
    }
    if (arm->isStopped()) return;

    // No segment lies beyond the longest bomb.
    if (cells >= L) cells = 100;
    if (length <= cells) {
        arm->setPercent(length * 100 / L);
        arm->setStopped(true);
        return;
    }
    int32_t& laid = blast->_spareWords[index];
    if (cells == laid) {
        layBlastSegment(blast, index, start + along * (cells * d + d / 2), ++laid);
    }
    const int limit = length * 100 / L;
    if (arm->getPercent() + armStep() > limit) {
        arm->setPercent(limit);
        arm->setStopped(true);
    } else {
        arm->grow();
        if (arm->getPercent() == 100) arm->setStopped(true);
    }
}

void GamePalyLayer::layBlastSegment(SkillBulletSprite* blast, int index, const Vec2& position, int n)
{
    const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(kBlastItem);
    if (!item) return;
    SkillBulletSprite* segment = SkillBulletSprite::create(item->projectileImage, 0, 1);
    if (!segment) return;
    const float d = cellSize();
    segment->_words[0] = int(position.x / d);
    segment->_words[1] = int(position.y / d);
    segment->_ownerTank = blast->_ownerTank;
    segment->_actionId = kBlastItem;
    segment->setPosition(position);
    addChild(segment, getDepthForPosition(position));
    segment->setKind(1);
    segment->_value = item->projectileValue;
    segment->setLaunched(1);
    if (index < 2) segment->setRotation(90);
    segment->setBodyTag(kBattleTagItemProjectile);
    // Later segments live shorter, so the cross fades from its ends inward.
    segment->runAction(Sequence::create(DelayTime::create(0.6f - 0.045f * float(n)),
                                        CallFuncN::create([this](Node* s) { onBlastDone(s); }), nullptr));
}

void GamePalyLayer::scheduleBlockRemoval(Node* node)
{
    auto* block = dynamic_cast<BlockSprite*>(node);
    if (!block || block->_removalScheduled) return;
    block->_removalScheduled = true;
    block->runAction(Sequence::create(DelayTime::create(kBlockRemovalDelay), CallFuncN::create([](Node* n) {
                                          static_cast<BlockSprite*>(n)->applyDamage(kBlockRemovalDamage);
                                      }),
                                      nullptr));
}

void GamePalyLayer::onBlastDone(Node* node)
{
    // Out of the growing blasts before it goes, so no frame walks its arms afterwards.
    if (auto* sprite = dynamic_cast<Sprite*>(node)) _blastMap.erase(sprite);
    destroyObject(node);
}

int GamePalyLayer::hasBombAtCell(int column, int row) const
{
    for (const auto& entry : _bombMap) {
        const auto* bomb = static_cast<const SkillBulletSprite*>(entry.first);
        if (bomb->_words[0] == column && bomb->_words[1] == row) return 1;
    }
    return 0;
}

bool GamePalyLayer::hasBombAtPosition(const Vec2& point) const
{
    const float d = cellSize();
    if (d <= 0) return false;
    return hasBombAtCell(int(point.x / d), int(point.y / d)) == 1;
}

// Shared by the tests of battle items, contacts and hits: an item row to shape per case (put
// back afterwards), the projectiles on the layer, map items and blocks placed by hand.
#pragma once
#include <string>
#include <vector>

#include "BattleTestKit.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "tables/TablesManager.h"

namespace game = com::Qandorix::protocol::game;

// An item.csv row changed for one case and restored when the guard goes. It starts as a
// projectile item: value 77, body kind 2, five cells in one second, three projectiles a sweep.
class RowGuard {
public:
    explicit RowGuard(int itemId) : _row(TablesManager::getInstance()->GetItemDataInfo(itemId))
    {
        if (!_row) return;
        _saved = *_row;
        _row->projectileImage = "item_proj_104";
        _row->projectileValue = 77;
        _row->bodyKind = 2;
        _row->projectileCount = 3;
        _row->distance = 5;
        _row->flightTime = 100;
        _row->stationaryLife = 100;
        _row->keepOnHit = 0;
        _row->passThrough = 0;
    }
    ~RowGuard()
    {
        if (_row) *_row = _saved;
    }
    RowGuard(const RowGuard&) = delete;
    RowGuard& operator=(const RowGuard&) = delete;
    _item_data_Info* operator->() const { return _row; }
    _item_data_Info& operator*() const { return *_row; }

private:
    _item_data_Info* _row;
    _item_data_Info _saved;
};

class BattleItemTest : public BattleTest {
protected:
    static constexpr int kItemId = 104;   // a projectile item of the sample tables
    static constexpr int kPickItem = 101; // items for the slots
    static constexpr int kOtherItem = 102;

    // The item and skill projectiles on the layer that are still shown, in child order.
    std::vector<SkillBulletSprite*> projectiles() const
    {
        std::vector<SkillBulletSprite*> found;
        for (cocos2d::Node* n : layer()->getChildren())
            if (auto* p = dynamic_cast<SkillBulletSprite*>(n); p && p->isVisible()) found.push_back(p);
        return found;
    }
    // A projectile of the owner's team, tagged and on the layer, as a use or a cast leaves it.
    SkillBulletSprite* addProjectile(TankSprite* owner, int id, int tag, int bodyKind = 0)
    {
        SkillBulletSprite* p = SkillBulletSprite::create("item_proj_104", 0, bodyKind);
        if (!p) return nullptr;
        p->_ownerTank = owner;
        p->_actionId = id;
        p->setTeam(owner->getTeam());
        p->setBodyTag(tag);
        layer()->addChild(p);
        p->releaseCreatorReference();
        return p;
    }
    void clearProjectiles()
    {
        for (SkillBulletSprite* p : projectiles()) layer()->destroyObject(p);
    }
    // A map item lying at the point, as a destroyed block leaves it.
    BulletSprite* placeMapItem(int itemId, const cocos2d::Vec2& at)
    {
        BulletSprite* item = BulletSprite::createPickup(itemId);
        if (!item) return nullptr;
        item->setPosition(at);
        layer()->addChild(item, 3);
        item->releaseCreatorReference();
        return item;
    }
    // A block of the obstacle row at the centre of the cell, with its body.
    BlockSprite* placeBlock(int obstacleId, int column, int row)
    {
        const _pyItemInfo* info = TablesManager::getInstance()->GetPyItemInfo(obstacleId);
        BlockSprite* block = info ? BlockSprite::create(obstacleId, info->blockImage) : nullptr;
        if (!block) return nullptr;
        block->_column = column;
        block->_row = row;
        block->setPosition((column + 0.5f) * cell(), (row + 0.5f) * cell());
        layer()->addChild(block, 2);
        block->releaseCreatorReference();
        return block;
    }
    // A tile of the map whose obstacle has a block picture; 0 when none.
    int anyBlockTile() const
    {
        const BattleMapGrid& map = layer()->getMap();
        for (int r = 0; r < map.mapRows; ++r)
            for (int c = 0; c < map.mapCols; ++c) {
                const int id = map.cell(c, r)->tileId;
                const _pyItemInfo* info = id ? TablesManager::getInstance()->GetPyItemInfo(id) : nullptr;
                if (info && !info->blockImage.empty()) return id;
            }
        return 0;
    }
};

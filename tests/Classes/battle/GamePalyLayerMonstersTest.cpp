// The level's monsters: the list by block counts, the owner's spawn requests and their answers,
// the offline spawn with its spawn-point cursor, the values a monster takes from its block, and
// the drop pool with the blocks that carry drops.
#include "BattleTestKit.h"
#include "entities/BlockSprite.h"
#include "net/GameGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Follows a level's monsters from the table row to the tanks on the map. A test changes the row
// first, because the list is built from it when the battle starts; the battle then works through
// that list with a spawn cursor. Online the owner sends a request and tanks appear only when an
// answer is delivered, while offline the layer spawns them itself in its frame. Most tests clear
// the map and place their own spawn points, so that every expected position can be worked out from
// the cell size. The drop pool is tested with scripted random draws.
USING_NS_CC;

namespace battlemsg = com::Qandorix::protocol::game;

namespace {

// The six blocks' counts of a level row; the other blocks keep their values.
template <class Row> void setCounts(Row* row, std::initializer_list<int> counts)
{
    // Works for the rows of both level tables. Give at most six counts, as the first loop has no
    // limit of its own; {5} becomes 5, 0, 0, 0, 0, 0.
    int k = 0;
    for (int count : counts) row->blocks[k++].count = count;
    for (; k < 6; ++k) row->blocks[k].count = 0;
}

// Returns the request's entries as unsigned words with the spawn point in the upper 16 bits and
// the monster's list index in the lower: 65537 is point 1, monster 1. The parse check is an EXPECT
// because an ASSERT cannot stand in a function that returns a value.
std::vector<uint32_t> showEntries(const std::string& body, int* cursorAfter = nullptr)
{
    battlemsg::ProtocolMonsterShowEvent_2510 request;
    EXPECT_TRUE(request.ParseFromString(body));
    if (cursorAfter) *cursorAfter = request.field3();
    std::vector<uint32_t> words;
    for (const auto& e : request.field4()) words.push_back(uint32_t(e.field1()));
    return words;
}

} // namespace

TEST_F(BattleTest, TheLevelListQueuesEachBlockCountInBlockOrderAndRefusesWhatTheMessagesCannotName)
{
    struct Case {
        std::vector<int> counts;
        size_t expected;
    };
    // A sum of 256 is still accepted. 200 and 57 make 257, and then the whole list is dropped
    // rather than cut to size.
    const Case cases[] = {
        {{2, 0, 3}, 5},
        {{128, 128}, 256},
        {{200, 57}, 0},
    };
    for (const Case& c : cases) {
        restartHarness();
        log.clear();
        _pve_data_Info* row = tables().GetPveDataInfo(1);
        ASSERT_NE(row, nullptr);
        int k = 0;
        for (; k < int(c.counts.size()); ++k) row->blocks[k].count = c.counts[k];
        for (; k < 6; ++k) row->blocks[k].count = 0;
        // The battle is started only after the counts are written, since a later change to the row
        // would not be in the list.
        startOffline(kGameTypePveStage, 1);
        const auto& list = layer()->getLevelMonsters();
        ASSERT_EQ(list.size(), c.expected) << c.counts.size();
        if (c.expected == 5) {
            // With counts 2, 0, 3 entries 0 and 1 come from block 0 and entries 2 to 4 from block
            // 2; the empty block takes no place.
            EXPECT_EQ(list[1].heroId, row->blocks[0].heroId);
            EXPECT_EQ(list[2].heroId, row->blocks[2].heroId);
            EXPECT_EQ(list[4].heroId, row->blocks[2].heroId);
            EXPECT_EQ(list[0].attackInterval, row->attackInterval) << "the copies carry the level's interval";
        }
        EXPECT_EQ(log.contains("are refused"), c.expected == 0);
        // A refused list also sets the limit of living monsters to 0.
        if (c.expected == 0) { EXPECT_EQ(layer()->getMaxAliveMonsters(), 0); }
    }
}

TEST_F(BattleTest, TheOwnerAsksForMonstersUpToTheLimitOneRequestAtATimeAndEveryClientSpawnsThemFromTheAnswer)
{
    _ppve_data_Info* row = tables().GetPpveDataInfo(1);
    ASSERT_NE(row, nullptr);
    // Five monsters are listed but three may live at once, so the limit ends the first request and
    // not the list.
    row->maxMonsters = 3;
    setCounts(row, {5});
    startDuel(kGameTypeCoopPve, 1, true);
    BattleHarness::clearMap(layer());
    // The points lie in columns 2, 5 and 8 of row 8.
    for (int i = 0; i < 3; ++i) BattleHarness::addSpawnPoint(layer(), 2 + 3 * i, 8);
    // Packets from the start are taken away, so the requests below are counted from zero.
    harness->takeSent();

    harness->step(3);
    const auto requests = harness->sentOf(2510);
    ASSERT_EQ(requests.size(), 1u) << "nothing more while the first is in flight";
    int cursor = -1;
    // The words are 0, 65537 and 131074: monsters 0 to 2, each at the point of the same number.
    EXPECT_EQ(showEntries(requests[0].body, &cursor),
              (std::vector<uint32_t>{(0u << 16) | 0u, (1u << 16) | 1u, (2u << 16) | 2u}));
    EXPECT_EQ(cursor, 3);
    battlemsg::ProtocolMonsterShowEvent_2510 sent;
    ASSERT_TRUE(sent.ParseFromString(requests[0].body));
    EXPECT_EQ(sent.field1(), battleRoomInfo.roomId);
    EXPECT_EQ(sent.field2(), 0) << "the cursor before the request";
    EXPECT_TRUE(layer()->getComputerTanks().empty()) << "the request itself creates nothing";

    battlemsg::ProtocolMonsterShowEventAck_2511 answer;
    answer.set_field1(0);
    answer.set_field2(0);
    answer.set_field3(3);
    // The answer repeats the request's words, as the spawn is made from the answer and not from
    // what the owner remembers.
    for (uint32_t word : showEntries(requests[0].body)) answer.add_field4()->set_field1(int32_t(word));
    harness->deliver(2511, answer);
    EXPECT_EQ(layer()->getPendingSpawnCount(), 0);
    EXPECT_EQ(layer()->getSpawnCursor(), 3);
    ASSERT_EQ(layer()->getComputerTanks().size(), 3u);
    const float s = cell();
    for (int i = 0; i < 3; ++i) {
        TankSprite* m = layer()->getComputerTanks().at(i);
        EXPECT_EQ(m->getMonsterId(), i);
        EXPECT_EQ(m->getPosition(), Vec2((2 + 3 * i + 0.5f) * s, 8.5f * s));
        EXPECT_FALSE(m->isVisible()) << "hidden during its entrance";
    }
    // The entrance hides a tank for a while; after 31 frames it has to be visible.
    harness->step(31);
    EXPECT_TRUE(layer()->getComputerTanks().at(0)->isVisible());
    EXPECT_EQ(harness->sentOf(2510).size(), 1u) << "three alive is the limit";

    // One death leaves two alive under a limit of three, so exactly one new monster is asked for.
    layer()->destroyMonster(1);
    harness->step(1);
    const auto more = harness->sentOf(2510);
    ASSERT_EQ(more.size(), 2u);
    // Monster 3 is next in the list; the fallen 1 is not asked for again. Its point is 3 % 3 = 0,
    // while the cursor itself does not wrap and goes on to 4.
    EXPECT_EQ(showEntries(more[1].body, &cursor), (std::vector<uint32_t>{(0u << 16) | 3u}))
        << "the spawn-point cursor starts again at 0 past the list";
    EXPECT_EQ(cursor, 4);
}

TEST_F(BattleTest, AClientThatDoesNotOwnTheRoomAsksForNoMonstersAndAnAnswerOutsideTheListMakesNone)
{
    _ppve_data_Info* row = tables().GetPpveDataInfo(1);
    setCounts(row, {2});
    // The last argument false makes this client a guest in the room, so five frames must pass
    // without a request.
    startDuel(kGameTypeCoopPve, 1, false);
    BattleHarness::clearMap(layer());
    harness->step(5);
    EXPECT_EQ(sentCount(2510), 0);

    battlemsg::ProtocolMonsterShowEventAck_2511 answer;
    answer.set_field1(0);
    answer.set_field2(0);
    answer.set_field3(2);
    answer.add_field4()->set_field1(int32_t((7u << 16) | 1u)); // a spawn point the map lacks: point 0
    answer.add_field4()->set_field1(int32_t((0u << 16) | 9u)); // no such monster
    harness->deliver(2511, answer);
    ASSERT_EQ(layer()->getComputerTanks().size(), 1u);
    // The valid entry comes first and the unknown monster 9 is left out without spoiling it.
    EXPECT_EQ(layer()->getComputerTanks().at(0)->getMonsterId(), 1);
    EXPECT_EQ(layer()->getComputerTanks().at(0)->getPosition(), Vec2::ZERO) << "a map without spawn points";
    EXPECT_EQ(layer()->getSpawnCursor(), 2) << "every client follows the answer's cursor";
}

TEST_F(BattleTest, AnAnswerThatNamesAMonsterAgainSpawnsItOnceAndLogsTheRefusalOnce)
{
    _ppve_data_Info* row = tables().GetPpveDataInfo(1);
    setCounts(row, {3});
    startDuel(kGameTypeCoopPve, 1, false);
    BattleHarness::clearMap(layer());
    log.clear();

    // A hostile answer: monster 0 a thousand times, then 1 twice and 2 once.
    battlemsg::ProtocolMonsterShowEventAck_2511 answer;
    answer.set_field1(0);
    answer.set_field2(0);
    answer.set_field3(3);
    // Word 0 is monster 0 at point 0. Of its thousand entries 999 are repeats, and the second 1
    // makes 1000 refused out of 1003.
    for (int i = 0; i < 1000; ++i) answer.add_field4()->set_field1(0);
    for (uint32_t m : {1u, 1u, 2u}) answer.add_field4()->set_field1(int32_t(m));
    harness->deliver(2511, answer);
    ASSERT_EQ(layer()->getComputerTanks().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layer()->getComputerTanks().at(i)->getMonsterId(), i);
    EXPECT_EQ(log.count("monster spawn: 1000 of 1003 entries refused"), 1) << log.text();
    EXPECT_EQ(layer()->getSpawnCursor(), 3);

    // The same answer again makes nothing new while they live; a fallen one may come back.
    layer()->destroyMonster(1);
    ASSERT_EQ(layer()->getComputerTanks().size(), 2u);
    // Monsters 0 and 2 are still alive and refused again; only 1 is free to return. It is looked
    // up by id, as its place in the list may have changed.
    harness->deliver(2511, answer);
    EXPECT_EQ(layer()->getComputerTanks().size(), 3u);
    EXPECT_NE(layer()->findMonster(1), nullptr);
}

TEST_F(BattleTest, OfflineMonstersTakeTheSpawnPointsInTurnAndAFallenOneIsReplacedNextFrame)
{
    _pve_data_Info* row = tables().GetPveDataInfo(1);
    // Two may live at once, out of the five that the counts below put in the list.
    row->maxMonsters = 2;
    setCounts(row, {3, 0, 2});
    row->blocks[1].heroId = 999999; // would be skipped, but holds no monsters
    startOffline(kGameTypePveStage, 1);
    BattleHarness::clearMap(layer());
    BattleHarness::addSpawnPoint(layer(), 3, 9);
    BattleHarness::addSpawnPoint(layer(), 7, 9);
    // Offline a single frame fills the field up to the limit; no request is in between.
    harness->step(1);
    ASSERT_EQ(layer()->getComputerTanks().size(), 2u);
    const float s = cell();
    EXPECT_EQ(layer()->getComputerTanks().at(0)->getPosition().x, 3.5f * s);
    EXPECT_EQ(layer()->getComputerTanks().at(1)->getPosition().x, 7.5f * s);
    EXPECT_EQ(layer()->getSpawnCursor(), 2);

    layer()->destroyMonster(0);
    harness->step(1);
    ASSERT_EQ(layer()->getComputerTanks().size(), 2u);
    // The survivor moved up to index 0 and the newcomer was added behind it. It is list entry 2,
    // at point 2 % 2 = 0.
    TankSprite* next = layer()->getComputerTanks().at(1);
    EXPECT_EQ(next->getMonsterId(), 2);
    EXPECT_EQ(next->getPosition().x, 3.5f * s) << "0, 1, then 0 again";

    // Quitting is set before the death, so the free place is there and only the quitting keeps it
    // empty.
    layer()->setQuitting();
    layer()->destroyMonster(1);
    harness->step(2);
    EXPECT_EQ(layer()->getComputerTanks().size(), 1u) << "no spawn while the player leaves";
}

TEST_F(BattleTest, AnOfflineMonsterWhoseHeroIsMissingIsPassedOverWithoutMovingTheCursor)
{
    _pve_data_Info* row = tables().GetPveDataInfo(1);
    // A limit above the list's two entries, so that it cannot be what holds the count at one tank.
    row->maxMonsters = 5;
    setCounts(row, {1, 1});
    row->blocks[0].heroId = 999999;
    startOffline(kGameTypePveStage, 1);
    harness->step(1);
    ASSERT_EQ(layer()->getComputerTanks().size(), 1u);
    EXPECT_EQ(layer()->getComputerTanks().at(0)->getMonsterId(), 1);
    // The cursor is past both entries although only one tank exists, so it must not be read as the
    // number of monsters spawned.
    EXPECT_EQ(layer()->getSpawnCursor(), 2);
}

TEST_F(BattleTest, AMonsterTakesItsBlocksValuesAndOnlyAnAnnouncedBossGetsTheHudBar)
{
    _ppve_data_Info* row = tables().GetPpveDataInfo(1);
    setCounts(row, {1, 1});
    _monster_data_Info& block = row->blocks[0];
    block.heroId = 101;
    block.hp = 777;
    block.aiChance = 44;
    block.itemChance = 33;
    // The second pair is set, not the first, so the check below also shows that pairs keep their
    // index.
    block.items[1] = {5, 2};
    block.skillIds[0] = 0;
    block.weaponIds[0] = 11;
    block.speed = 52;
    row->blocks[1].heroId = 201; // a boss
    row->attackInterval = 90;
    startDuel(kGameTypeCoopPve, 1, false);

    // Called directly with the list index and the spawn point; as this client is not the owner, no
    // request of its own mixes in.
    layer()->spawnMonster(0, 0);
    layer()->spawnMonster(1, 0);
    ASSERT_EQ(layer()->getComputerTanks().size(), 2u);
    TankSprite* m = layer()->getComputerTanks().at(0);
    EXPECT_EQ(m->getTeam(), TankSprite::kTeamMonsters);
    EXPECT_EQ(m->getHp(), 777);
    EXPECT_EQ(m->_maxHp, 777);
    // The names do not match one to one: the block's aiChance becomes the fire chance and its
    // itemChance the attack chance.
    EXPECT_EQ(m->_aiFireChance, 44);
    EXPECT_EQ(m->_aiAttackChance, 33);
    EXPECT_EQ(m->_aiItemPairs[1][0], 5);
    EXPECT_EQ(m->_aiItemPairs[1][1], 2);
    EXPECT_EQ(m->_itemSlots[0].id, 11);
    // The slot's maximum comes from the weapon table's cooldown and its counter starts at 0.
    EXPECT_EQ(m->_itemSlots[0].max, tables().GetWeaponDataInfo(11)->cooldown);
    EXPECT_EQ(m->_itemSlots[0].counter, 0);
    EXPECT_EQ(m->_speed, 52);
    EXPECT_EQ(m->_baseSpeed, 52);
    EXPECT_EQ(m->_attackMax, 90);
    EXPECT_EQ(m->isAttackReady(), 1) << "the first main attack is ready at once";
    // Two monsters were spawned, but only the boss may ask for a bar.
    EXPECT_EQ(hud()->count("addBossBloodBar"), 1);

    // The offline spawn gives a boss no bar.
    restartHarness();
    _pve_data_Info* stage = tables().GetPveDataInfo(1);
    setCounts(stage, {1});
    stage->blocks[0].heroId = 201;
    startOffline(kGameTypePveStage, 1);
    harness->step(1);
    ASSERT_EQ(layer()->getComputerTanks().size(), 1u);
    EXPECT_EQ(hud()->count("addBossBloodBar"), 0);
}

TEST_F(BattleTest, TheDropPoolInterleavesTheSetsPairsAndBlocksOfTypeOneDrawTheirDropsInMapOrder)
{
    struct Case {
        std::vector<std::pair<int, int>> pairs;
        std::vector<int> pool;
    };
    // Pairs are id and count, dealt one of each per round: 7, 9, then 7 again. In the second case
    // the count of 0 ends the set, so 8 is never reached. In the third, 100 items meet a pool of
    // 50.
    const Case cases[] = {
        {{{7, 2}, {9, 1}}, {7, 9, 7}},
        {{{5, 3}, {6, 0}, {8, 2}}, {5, 5, 5}},
        {{{1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 20}}, {}},
    };
    startOffline(kGameTypePveStage, 1);
    _game_item_info* set = tables().GetGameItemInfo(1);
    ASSERT_NE(set, nullptr);
    for (const Case& c : cases) {
        // The table row is shared by all cases, so the pairs of the case before must be wiped
        // first.
        for (auto& drop : set->drops) drop = {};
        for (size_t k = 0; k < c.pairs.size(); ++k) set->drops[k] = {c.pairs[k].first, c.pairs[k].second};
        layer()->setupDropItems(1);
        if (c.pool.empty()) {
            EXPECT_EQ(layer()->getDropPoolSize(), 50) << "five pairs of 20 fill the pool";
            // Dealt in turns of five, index 49 is the fifth of its round (49 % 5 = 4) and holds id
            // 5.
            EXPECT_EQ(battleRoomInfo.dropItemPool[49], 5);
            continue;
        }
        ASSERT_EQ(layer()->getDropPoolSize(), int(c.pool.size()));
        for (size_t i = 0; i < c.pool.size(); ++i) EXPECT_EQ(battleRoomInfo.dropItemPool[i], c.pool[i]) << i;
        // The entry behind the last item must be 0.
        EXPECT_EQ(battleRoomInfo.dropItemPool[c.pool.size()], 0);
    }
    layer()->setupDropItems(0);
    EXPECT_EQ(layer()->getDropPoolSize(), 0);
    EXPECT_EQ(battleRoomInfo.dropItemPool[0], 0) << "set 0 empties the pool";

    // Four crates and a wall; the draws r = value % 100 + 1 give a drop below 30.
    BattleHarness::clearMap(layer());
    for (auto& drop : set->drops) drop = {};
    set->drops[0] = {7, 2};
    BlockSprite* crates[4];
    for (int i = 0; i < 4; ++i) crates[i] = BattleHarness::placeBlock(layer(), 2, 3 + i, 4);
    BattleHarness::placeBlock(layer(), 1, 3, 3); // a wall: no draw
    for (BlockSprite* crate : crates) {
        ASSERT_NE(crate, nullptr);
        crate->_dropSlot = -1; // no drop, as the map reader leaves a block
    }
    // The draws become 29, 41, 30 and 6. Only 29 and 6 are below 30, so the first and the last
    // crate get the pool's two items, slots 0 and 1.
    layer()->random().script({28, 40, 29, 5});
    layer()->setupDropItems(1);
    EXPECT_EQ(layer()->random().scriptedLeft(), 0u) << "one draw per crate until the pool is used";
    EXPECT_EQ(crates[0]->_dropSlot, 0);
    EXPECT_EQ(crates[1]->_dropSlot, -1);
    EXPECT_EQ(crates[2]->_dropSlot, -1) << "30 is not below 30";
    EXPECT_EQ(crates[3]->_dropSlot, 1);
}

TEST_F(BattleTest, TheHudRefreshKeepsTanksOnTheMapButLeavesAParkedOneParked)
{
    startOffline(kGameTypePveStage, 1);
    TankSprite* own = layer()->getOwnTank();
    // Only x is outside, so it moves to half a cell and y stays.
    own->setPosition(Vec2(-10, 3 * cell()));
    harness->step(1);
    EXPECT_EQ(own->getPosition(), Vec2(cell() / 2, 3 * cell()));
    own->setPosition(Vec2(-4096, -4096)); // a teleporting caster waits there
    harness->step(1);
    // A tank pulled back would stand at half a cell; the wide bound of -2048 tells the two apart
    // without fixing the exact parking place.
    EXPECT_LT(own->getPositionX(), -2048) << "not brought back onto the map";
    EXPECT_LT(own->getPositionY(), -2048);
}

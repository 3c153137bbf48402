// Map blocks: what a block takes from its obstacle row, its pictures and idle animation, the
// attack counter, the overlay timer, the owner check, the damage rule with the destruction
// report, and the hit flash.
#include <gtest/gtest.h>

#include "BattleObjectTestKit.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

// Drives map blocks made from obstacle rows that each test writes itself, then checks their
// fields, child picture, running actions and sent events. useTable replaces the obstacle table and
// reloads it, so it has to come before block, which creates a block from a row and puts it into
// the battle layer. Tests of the owner's seat and of damage also set up the shared room, player
// and game type, and clear the room for each case so that no seat is left from the one before.
USING_NS_CC;

namespace {

// An obstacle row (id = column 0): 3 idle frames, 6 kind, 7 hit points, 11 body shape, 12 base
// picture, 13 block picture, 15 and 18 to 21 the values the block keeps (21 the cooldown),
// 22 the loop flag.
std::string obstacleRow(int id, int kind, int hitPoints, int frames = 0, int loop = 0, int cooldown = 0,
                        const std::string& base = "blk_6_base")
{
    // The body shape is fixed at 1, so blocks from these rows have a body. Columns 15 and 18 to 20
    // hold their own column number, so a value read from the wrong column shows at once.
    return csvRow(id, {{3, std::to_string(frames)},
                                         {6, std::to_string(kind)},
                                         {7, std::to_string(hitPoints)},
                                         {11, "1"},
                                         {12, base},
                                         {13, "blk_6"},
                                         {15, "15"},
                                         {18, "18"},
                                         {19, "19"},
                                         {20, "20"},
                                         {21, std::to_string(cooldown)},
                                         {22, std::to_string(loop)}});
}

class BlockSpriteTest : public BattleObjectTest {
protected:
    // A fatal check cannot be used in a function that returns a value, so this one just records
    // the failure, and callers check for null again before they use the block.
    BlockSprite* block(int id, const std::string& name = "blk_6")
    {
        BlockSprite* b = keep(BlockSprite::create(id, name), Vec2(100, 100));
        EXPECT_NE(b, nullptr) << "obstacle " << id;
        return b;
    }
    // The local player in a seat of the room, as its owner or not; -1 leaves the player unseated.
    void seatLocalPlayer(int seat, bool owner)
    {
        playerInfo.playerId = kLocalPlayerId;
        // With seat 0 taken by someone else, a search that looks no further than the first seat
        // does not find the local player.
        battleRoomInfo.seats[0].playerId = 9000; // another player before the local one
        if (seat >= 0) sitLocalPlayer(seat, owner, GameType);
    }
    // The frames of the running idle animation and whether it loops; no frames without one.
    static std::pair<Animation*, bool> idleAnimation(BlockSprite* b)
    {
        // Exactly one action must be running, so an idle animation beside a hit tint counts as
        // none here. A missing tag gives a null action, which fails both casts and ends in the
        // last return.
        if (!b->_image || b->_image->getNumberOfRunningActions() != 1) return {nullptr, false};
        Action* action = b->_image->getActionByTag(BlockSprite::kIdleActionTag);
        if (auto* forever = dynamic_cast<RepeatForever*>(action))
            return {static_cast<Animate*>(forever->getInnerAction())->getAnimation(), true};
        if (auto* once = dynamic_cast<Repeat*>(action))
            return {static_cast<Animate*>(once->getInnerAction())->getAnimation(), false};
        return {nullptr, false};
    }
};

} // namespace

// Fields named after 14 and 17 to 20 hold columns 15 and 18 to 21 as csvRow counts them, with the
// id as column 0. The last of the four is the cooldown, 3 here.
TEST_F(BlockSpriteTest, ABlockTakesItsObstacleRow)
{
    useTable("obstacle.csv", {obstacleRow(31, 4, 200, 0, 1, 3)});
    BlockSprite* b = block(31);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->_obstacleId, 31);
    EXPECT_EQ(b->_obstacleId2, 31);
    EXPECT_EQ(b->_hitPoints, 200);
    EXPECT_EQ(b->_kind, 4);
    EXPECT_EQ(b->_bodyShape, 1);
    EXPECT_EQ(b->_frameCount, 0);
    EXPECT_EQ(b->_imageName, "blk_6");
    EXPECT_EQ(b->_rowValue14, 15);
    EXPECT_EQ(b->_rowValues17to20[0], 18);
    EXPECT_EQ(b->_rowValues17to20[1], 19);
    EXPECT_EQ(b->_rowValues17to20[2], 20);
    EXPECT_EQ(b->_rowValues17to20[3], 3);
    EXPECT_EQ(b->_loopFlag, 1);
    EXPECT_EQ(b->getTag(), kBattleTagBlock);
    EXPECT_FLOAT_EQ(b->_width, 76);
    EXPECT_FLOAT_EQ(b->_height, 76);
    EXPECT_EQ(b->_animationSwitch, 1);
    EXPECT_EQ(b->_shotCounter, 0);
    // No seat is known until findLocalSeat has found one.
    EXPECT_EQ(b->_ownerSeat, -1);
    EXPECT_FALSE(b->_destroyed);
    EXPECT_FALSE(b->_removed);
    EXPECT_TRUE(b->_hasBody);
}

// With both anchors at the left corner, centring takes half the difference in width: (152 - 76) /
// 2 = 38, and (76 - 152) / 2 = -38 when the picture is the wider one. The height plays no part, so
// y stays 0.
TEST_F(BlockSpriteTest, ThePictureSitsCentredOnTheBaseAtItsFoot)
{
    // A 152 wide base under a 76 wide picture, and the other way round.
    struct Case {
        const char* base;
        const char* picture;
        float x;
    };
    const Case cases[] = {{"blk_10_base", "blk_6", 38}, {"blk_6_base", "blk_10", -38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        useTable("obstacle.csv", {obstacleRow(31, 1, 10, 0, 0, 0, c.base)});
        BlockSprite* b = block(31, c.picture);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->_image, nullptr);
        EXPECT_EQ(b->_image->getParent(), b);
        EXPECT_EQ(b->_image->getAnchorPoint(), Vec2::ZERO);
        EXPECT_EQ(b->_image->getPosition(), Vec2(c.x, 0));
    }
}

// A missing row and a missing base picture both give null, so callers of create must check for it.
// A missing block picture is milder: the block exists with a null _image, and drawing calls on it
// have to do nothing.
TEST_F(BlockSpriteTest, NoRowOrNoBasePictureMakesNoBlockAndAMissingPictureLeavesTheBase)
{
    useTable("obstacle.csv", {obstacleRow(31, 1, 10, 3, 1, 0, "blk_none_base"), obstacleRow(32, 1, 10, 3, 1)});
    EXPECT_EQ(BlockSprite::create(4242, "blk_6"), nullptr);
    EXPECT_EQ(BlockSprite::create(31, "blk_6"), nullptr);

    BlockSprite* b = block(32, "blk_none");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->_image, nullptr);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    b->playIdleAnimation();
    b->flashHit();
    EXPECT_EQ(b->getNumberOfRunningActions(), 0);

    // A picture name from the table that leaves the scene folder is refused, not loaded.
    BlockSprite* outside = block(32, "../scene/blk_6");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->_image, nullptr);
    EXPECT_TRUE(log.contains("refused resource name \"../scene/blk_6.png\""));
}

TEST_F(BlockSpriteTest, TheIdleAnimationFollowsKindFramesAndLoopFlag)
{
    struct Case {
        int kind;
        int frames;
        int loop;
        bool shown;
        // Counts the plain picture that follows the numbered frames, so three frames in the row
        // make four here.
        int animationFrames; // 0: none runs
        float delay;
        bool forever;
    };
    const Case cases[] = {
        {1, 3, 1, true, 4, 0.2f, true},   // three numbered frames, then the plain picture
        {2, 3, 0, true, 4, 0.2f, false},  // one pass
        {0, 2, 0, true, 3, 0.2f, false},
        {4, 3, 1, true, 4, 0.1f, true},   // above kind 2 the frames run twice as fast
        {7, 3, 0, true, 4, 0.1f, false},
        {1, 1, 1, true, 0, 0, false},     // a single frame is no animation
        {1, 0, 1, true, 0, 0, false},
        {1, 5, 1, true, 4, 0.2f, true},   // frames 3 and 4 do not exist and are left out
        {5, 3, 1, false, 0, 0, false},    // spawn point, exit point and kind 8 show no picture
        {6, 3, 1, false, 0, 0, false},
        {8, 3, 1, false, 0, 0, false},
    };
    // Rows and blocks are numbered from 40 in the order of the cases, so both loops must walk the
    // table the same way.
    int id = 40;
    std::vector<std::string> rows;
    for (const Case& c : cases) rows.push_back(obstacleRow(id++, c.kind, 10, c.frames, c.loop));
    useTable("obstacle.csv", rows);

    id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", frames " + std::to_string(c.frames));
        BlockSprite* b = block(id++);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->_image, nullptr);
        // The hidden kinds still own a picture node; it is made invisible and gets no animation.
        EXPECT_EQ(b->_image->isVisible(), c.shown);
        auto [animation, forever] = idleAnimation(b);
        if (c.animationFrames == 0) {
            EXPECT_EQ(animation, nullptr);
            continue;
        }
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getFrames().size(), size_t(c.animationFrames));
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), c.delay);
        EXPECT_EQ(forever, c.forever);
    }
    // Counted over all cases together, so it also shows that no other case asked for a frame that
    // does not exist.
    EXPECT_EQ(log.count("animation: frame"), 2) << log.text(); // the two missing frames of the five
}

// Four frames of 0.2 s last 0.8 s, 48 frames, so after 5 a numbered frame shows and after 65 the
// pass is over. The plain picture is the last frame of the pass, which is why the block ends on it
// without a further step.
TEST_F(BlockSpriteTest, APassEndsOnThePlainPictureAndARestartEndsTheHitTint)
{
    useTable("obstacle.csv", {obstacleRow(31, 1, 10, 3, 0)});
    BlockSprite* b = block(31);
    ASSERT_NE(b, nullptr);
    // Taken before any step, while the animation has not yet changed the picture.
    Texture2D* plain = b->_image->getTexture();
    HeadlessDirector::step(5);
    EXPECT_NE(b->_image->getTexture(), plain); // a numbered frame shows
    HeadlessDirector::step(60);
    EXPECT_EQ(b->_image->getTexture(), plain);
    EXPECT_EQ(b->_image->getNumberOfRunningActions(), 0);

    b->flashHit();
    HeadlessDirector::step(7); // the tint has reached its colour (an action's first frame starts it)
    EXPECT_EQ(b->_image->getColor(), Color3B(192, 44, 110));
    b->playIdleAnimation();
    EXPECT_EQ(b->_image->getColor(), Color3B::WHITE);
    // Long enough for the rest of the flash to have run. If the restart had just reset the colour
    // and left the tint running, it would have coloured the picture again meanwhile.
    HeadlessDirector::step(60);
    EXPECT_EQ(b->_image->getColor(), Color3B::WHITE);
}

// Tint, wait and return take 0.1 s each, 6 frames apiece after the starting frame. The colour is
// therefore full at frame 7, still full at frame 13 when the wait ends, and white at frame 19,
// when no action is left.
TEST_F(BlockSpriteTest, TheHitFlashTintsThenWaitsThenReturnsToWhite)
{
    useTable("obstacle.csv", {obstacleRow(31, 1, 10)});
    BlockSprite* b = block(31);
    ASSERT_NE(b, nullptr);
    b->flashHit();
    HeadlessDirector::step(7); // an action's first frame starts it: 0.1 s takes frames 2 to 7
    EXPECT_EQ(b->_image->getColor(), Color3B(192, 44, 110));
    HeadlessDirector::step(6);
    EXPECT_EQ(b->_image->getColor(), Color3B(192, 44, 110));
    HeadlessDirector::step(6);
    EXPECT_EQ(b->_image->getColor(), Color3B::WHITE);
    EXPECT_EQ(b->_image->getNumberOfRunningActions(), 0);
}

TEST_F(BlockSpriteTest, TheAttackCounterStopsAtTheCooldown)
{
    struct Case {
        int cooldown;
        int advances;
        int counter;
        bool ready;
    };
    // The counter climbs to the cooldown and stays there: with 3, seven advances still give 3. A
    // cooldown of 0 is ready without an advance. With -1 the counter stays at 0 and the block is
    // never ready, which a plain test for counter >= cooldown would get wrong, since 0 >= -1.
    const Case cases[] = {{0, 0, 0, true}, {0, 3, 0, true}, {3, 2, 2, false}, {3, 3, 3, true}, {3, 7, 3, true},
                          {-1, 2, 0, false}};
    int id = 40;
    std::vector<std::string> rows;
    for (const Case& c : cases) rows.push_back(obstacleRow(id++, 4, 10, 0, 0, c.cooldown));
    useTable("obstacle.csv", rows);
    id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE("cooldown " + std::to_string(c.cooldown) + ", advances " + std::to_string(c.advances));
        BlockSprite* b = block(id++);
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < c.advances; ++i) b->advanceAttackCounter();
        EXPECT_EQ(b->_shotCounter, c.counter);
        EXPECT_EQ(b->isAttackReady(), c.ready);
        b->resetAttackCounter();
        EXPECT_EQ(b->_shotCounter, 0);
    }
}

// Two frames are left, so the first tick keeps the node and the second takes it off the block. The
// pointer has to be cleared in the same tick because the block's child list held the node. A
// further tick must stay at 0 and not count below it.
TEST_F(BlockSpriteTest, TheOverlayRunsOutAndTakesItsNodeWithIt)
{
    useTable("obstacle.csv", {obstacleRow(31, 1, 10)});
    BlockSprite* b = block(31);
    ASSERT_NE(b, nullptr);
    Node* overlay = Node::create();
    b->addChild(overlay);
    b->_overlayNode = overlay;
    b->_overlayFrames = 2;
    b->tickOverlay();
    EXPECT_EQ(b->_overlayFrames, 1);
    EXPECT_EQ(overlay->getParent(), b);
    b->tickOverlay();
    EXPECT_EQ(b->_overlayFrames, 0);
    EXPECT_EQ(b->_overlayNode, nullptr);
    EXPECT_EQ(b->getChildrenCount(), 1u); // the picture alone
    b->tickOverlay();
    EXPECT_EQ(b->_overlayFrames, 0);
}

// The flag is set by hand while the block is still in the layer, as if the battle had removed it.
// Everything else would allow the calls: the row has an idle animation, and the local player owns
// the room from seat 2.
TEST_F(BlockSpriteTest, ARemovedBlockNoLongerDrawsCountsOrFindsItsSeat)
{
    useTable("obstacle.csv", {obstacleRow(31, 1, 10, 3, 1)});
    BlockSprite* b = block(31);
    ASSERT_NE(b, nullptr);
    seatLocalPlayer(2, true);
    b->_removed = true;
    // The idle animation from creation is stopped first; otherwise the count below could not tell
    // whether playIdleAnimation started one.
    b->_image->stopAllActions();
    b->playIdleAnimation();
    EXPECT_EQ(b->_image->getNumberOfRunningActions(), 0);
    b->setImage("blk_1.png");
    EXPECT_EQ(b->getChildrenCount(), 1u);
    b->_overlayFrames = 5;
    b->tickOverlay();
    EXPECT_EQ(b->_overlayFrames, 5);
    EXPECT_FALSE(b->findLocalSeat());
}

// Being seated is not enough: the seat must also be the owner's. When the search fails, _ownerSeat
// stays at -1, so it can be read as "not the owner here".
TEST_F(BlockSpriteTest, OnlyTheRoomOwnersSeatIsFound)
{
    struct Case {
        const char* name;
        int seat; // -1 unseated
        bool owner;
        bool found;
    };
    const Case cases[] = {
        {"owner in seat 5", 5, true, true},
        {"seated, not the owner", 3, false, false},
        {"not seated", -1, false, false},
    };
    useTable("obstacle.csv", {obstacleRow(31, 1, 10)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battleRoomInfo.clear();
        seatLocalPlayer(c.seat, c.owner);
        BlockSprite* b = block(31);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->findLocalSeat(), c.found);
        EXPECT_EQ(b->_ownerSeat, c.found ? c.seat : -1);
    }
    // A local player without an id matches none of the empty seats.
    battleRoomInfo.clear();
    playerInfo.playerId = 0;
    // Marking the empty seat as the owner's leaves the missing player id as the one reason to
    // refuse it.
    battleRoomInfo.seats[0].isOwner = 1;
    BlockSprite* b = block(31);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->findLocalSeat());
}

namespace {

enum class Seat { Owner, Guest, None };

// One hit on one block: the state before it, and the result, hit points and report expected after
// it.
struct DamageCase {
    const char* name;
    int gameType;
    Seat seat;
    bool decided;  // the battle's result is decided
    int overlay;   // overlay frames
    int hitPoints;
    int amount;
    // 1 when the hit destroyed the block at once, -1 when the block still stands after it, and 0
    // when the hit did not count or the destruction was just reported to the room.
    int result;
    int hitPointsAfter;
    bool reported;
};

// In a stage or in training the hit is settled on the spot: 30 - 99 stops at 0 and gives 1, while
// -50 leaves 30 and gives -1. In game types 2 and 5 the owner's last hit also brings the points to
// 0 but returns 0 and sends an event, since the block goes when that event comes back. An overlay
// or a guest's hit leaves the points as they were there.
const DamageCase kDamage[] = {
    {"stage: the last hit destroys", 0, Seat::None, false, 0, 30, 30, 1, 0, false},
    {"stage: a smaller hit leaves the rest", 0, Seat::None, false, 0, 30, 20, -1, 10, false},
    {"stage: an overkill stops at 0", 0, Seat::None, false, 0, 30, 99, 1, 0, false},
    {"stage: decided result", 0, Seat::None, true, 0, 30, 30, 0, 30, false},
    {"training: hits go on after the result", 1, Seat::None, true, 0, 30, 30, 1, 0, false},
    {"stage: a block without hit points", 0, Seat::None, false, 0, 0, 30, 0, 0, false},
    {"stage: a negative hit heals nothing", 0, Seat::None, false, 0, 30, -50, -1, 30, false},
    {"pvp owner: a hit", 2, Seat::Owner, false, 0, 30, 20, -1, 10, false},
    {"pvp owner: the last hit is reported", 2, Seat::Owner, false, 0, 30, 30, 0, 0, true},
    {"boss war owner: the last hit is reported", 5, Seat::Owner, false, 0, 30, 40, 0, 0, true},
    {"pvp guest changes nothing", 2, Seat::Guest, false, 0, 30, 30, 0, 30, false},
    {"pvp unseated changes nothing", 2, Seat::None, false, 0, 30, 30, 0, 30, false},
    {"pvp owner under an overlay", 2, Seat::Owner, false, 3, 30, 30, 0, 30, false},
    {"pvp owner, result decided", 2, Seat::Owner, true, 0, 30, 30, 0, 30, false},
    {"game type 7 is no battle", 7, Seat::Owner, false, 0, 30, 30, 0, 30, false},
};

} // namespace

TEST_F(BlockSpriteTest, DamageFollowsTheGameTypeAndOnlyTheOwnerReportsADestruction)
{
    useTable("obstacle.csv", {obstacleRow(31, 1, 10)});
    for (const DamageCase& c : kDamage) {
        SCOPED_TRACE(c.name);
        battleRoomInfo.clear();
        if (c.seat != Seat::None) seatLocalPlayer(6, c.seat == Seat::Owner);
        GameType = c.gameType;
        fakes.battle->resultDecided = c.decided;
        BlockSprite* b = block(31);
        ASSERT_NE(b, nullptr);
        // Set on the block itself, so one row with 10 hit points serves all cases.
        b->_hitPoints = c.hitPoints;
        b->_overlayFrames = c.overlay;
        b->_column = 12;
        b->_row = 9;
        // Empties the record right before the hit, so the events counted below come from
        // applyDamage alone.
        takeSent();

        EXPECT_EQ(b->applyDamage(c.amount), c.result);
        EXPECT_EQ(b->_hitPoints, c.hitPointsAfter);
        std::vector<SentEvent> sent = sentEvents();
        // Fatal on purpose, because the first event is read below and must exist.
        ASSERT_EQ(sent.size(), c.reported ? 1u : 0u);
        if (!c.reported) continue;
        const ControlEvent& event = sent[0].event;
        EXPECT_EQ(event.kind, 13);
        // The event carries the seat found for the owner and the block's grid place, column as x
        // and row as y. Unequal numbers, 12 and 9, make a swap visible.
        EXPECT_EQ(event.seat, 6);
        EXPECT_EQ(event.x, 12);
        EXPECT_EQ(event.y, 9);
        EXPECT_EQ(event.value, 2);

        // The block waits for the relayed event; later hits find no hit points and send nothing.
        EXPECT_EQ(b->applyDamage(c.amount), 0);
        EXPECT_TRUE(sentEvents().empty());
    }
}

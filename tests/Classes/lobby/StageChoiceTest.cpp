// The PvE world map and its stage list: which terrains the current task opens, the list's
// marks, rewards and stage numbers, the war variants, the fight button leading into a battle of
// the chosen stage, the edit button, the scroll, and a snapshot.
#include <gtest/gtest.h>

#include <SDL.h>

#include "HeadlessRenderer.h"
#include "SnapshotCompare.h"
#include "TownTestKit.h"
#include "common/ScreenScale.h"
#include "lobby/PveSelectLayer.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/IconSprite.h"
#include "shell/MenuButtonSprite.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

// Drives the stage map and its list with simulated taps, then reads the resulting node tree.
// openMap puts up the map scene, openList taps a terrain and waits for the popup, and small search
// helpers recognise a row's marks and buttons by the texture paths of its children. Much of the
// state lives in globals and tables, so a test sets its csv files, task and debug switch before
// the map opens, and reads GameType, pveStageId or battleMapId after a tap. Leaving the screen is
// checked by the pending switch, without running the next scene.
USING_NS_CC;

namespace {
// pve.csv columns the stage list reads.
constexpr int kName = 1, kTerrain = 2, kMap = 4, kReward = 162, kAlwaysOpen = 167, kEdit = 168;

// The helpers look the screen up again through stageChoice() on each call. A test that opens the
// map twice must also fetch its list again, as the marks test does, since the earlier pointer
// belongs to the earlier map.
class StageChoiceTest : public TownTest {
protected:
    // Opening resets GameType, pveStageId, mapScale and the battle seats, so values for those must
    // be set after this call. The task, the debug switch and the tables decide what the map shows
    // and must be set before it.
    FightChoiceLayer* openMap()
    {
        open(kScreenStageChoice);
        // The guide's overlay lets only its target through; these tests drive the screen itself.
        runningScene()->removeChildByTag(kTagGuideLayer);
        return stageChoice();
    }
    // Stages: (id, terrain, map, always-open, edit); every stage's reward is row 1.
    void useStages(const std::vector<std::array<int, 5>>& stages)
    {
        // The header names three columns while the cells below reach column 168: csvRow places
        // each one by its index, so only the columns the list reads need a value.
        std::string csv = "id,name,chapter\n";
        for (const auto& s : stages)
            csv += csvRow(s[0], {{kName, "stage" + std::to_string(s[0])},
                                 {kTerrain, std::to_string(s[1])},
                                 {kMap, std::to_string(s[2])},
                                 {kReward, "1"},
                                 {kAlwaysOpen, std::to_string(s[3])},
                                 {kEdit, std::to_string(s[4])}});
        writeWritableCsv("pve.csv", csv);
        // A fatal assertion leaves only this helper, not the test that called it, so after a
        // failed load the test goes on and fails again at its own checks.
        ASSERT_EQ(tables().LoadPVEDataTables(), 0);
    }
    // Sets the task only; the stage it stands at comes from the task's table row. 0 means no task
    // and opens every terrain, while an id without a row, such as 99, locks them all.
    void useTask(int taskId) { playerInfo.values[_PlayerInfo::kValueMainTask] = taskId; }
    ButtonSprite* terrain(int id) const { return stageChoice()->getButton(id); }
    // The stage list over the map, once it has popped in.
    PveSelectLayer* openList(int terrainId)
    {
        tapAt(centreOf(terrain(terrainId)));
        // Button centres and the list's scale are read after this, so the pop-in has to be over: a
        // tap aimed at a window still growing could miss.
        HeadlessDirector::step(20);
        return stageChoice()->getPopupAs<PveSelectLayer>(kScreenStageList);
    }
    // Looks at direct children only and matches any part of the texture path, so a fragment must
    // not also occur in another picture of the row. Sprites without a texture are passed over.
    static bool hasPicture(Node* box, const std::string& fragment)
    {
        for (Node* child : box->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child))
                if (s->getTexture() && s->getTexture()->getPath().find(fragment) != std::string::npos) return true;
        return false;
    }
    // Goes two levels down: the row holds a Menu, and the Menu holds the items. The item is known
    // by its normal image, and the first match wins. Null means the row has no such button, which
    // several tests expect.
    static MenuItem* menuItem(Node* box, const std::string& image)
    {
        for (Node* child : box->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child))
                for (Node* item : menu->getChildren())
                    if (auto* image_item = dynamic_cast<MenuItemSprite*>(item))
                        if (auto* s = dynamic_cast<Sprite*>(image_item->getNormalImage()))
                            if (s->getTexture()->getPath().find(image) != std::string::npos) return image_item;
        return nullptr;
    }
    // rfind with position 0 can match only at the very start, so this is a prefix test. It keeps
    // the stage number apart from the row's other labels, such as the reward counts.
    static Label* stageLabel(Node* box)
    {
        for (Node* child : box->getChildren())
            if (auto* label = dynamic_cast<Label*>(child))
                if (label->getString().rfind("第", 0) == 0) return label;
        return nullptr;
    }
};

// Counts every child of the button, whatever it is. The terrain test takes exactly 2 as locked, so
// giving terrain buttons another child would upset that test even if the locking stayed right.
int lockMarks(ButtonSprite* button)
{
    return static_cast<int>(button->getChildrenCount());
}
} // namespace

TEST_F(StageChoiceTest, TheCurrentTaskDecidesWhichTerrainsAreOpen)
{
    struct LockCase {
        const char* what;
        int task;
        int pveDebug;
        int unlocked;            // the count the task gives
        std::vector<int> locked; // terrains shaded and locked
    };
    // The count alone does not tell what is open: it is 0 both without a task, where nothing is
    // locked, and for a task without a row, where all seven are. With the debug switch the count
    // stays 2 although nothing is locked. Task 4 gives 2, so terrains 3 to 7 are locked.
    const LockCase kCases[] = {
        {"no task: every terrain", 0, 0, 0, {}},
        {"a task of a stage on terrain 2", 4, 0, 2, {3, 4, 5, 6, 7}},
        {"a task without a row: every terrain locked", 99, 0, 0, {1, 2, 3, 4, 5, 6, 7}},
        {"the debug switch opens everything", 4, 1, 2, {}},
    };
    for (const LockCase& c : kCases) {
        useTask(c.task);
        pveDebugEnabled = c.pveDebug;
        FightChoiceLayer* map = openMap();
        EXPECT_EQ(map->getUnlockedTerrainCount(), c.unlocked) << c.what;
        std::vector<int> locked;
        for (int id = 1; id <= FightChoiceLayer::kTerrainCount; ++id) {
            // The screen's own answer and the marks drawn on the button must agree for each
            // terrain; the ids collected from the marks are then compared with the case.
            EXPECT_EQ(map->isTerrainLocked(id), lockMarks(terrain(id)) == 2) << c.what << ", terrain " << id;
            if (lockMarks(terrain(id)) == 2) locked.push_back(id);
        }
        EXPECT_EQ(locked, c.locked) << c.what;
    }
}

TEST_F(StageChoiceTest, OpeningTheMapPreparesAStageBattle)
{
    // Each of these starts at a value other than the expected one, so the checks below show that
    // opening the map did the reset and that the values were not simply there already.
    GameType = kGameTypePvpRoom;
    pveStageId = 5;
    mapScale = 3;
    battleRoomInfo.seats[0].playerId = 8;
    openMap();
    EXPECT_EQ(GameType, kGameTypePveStage);
    EXPECT_EQ(pveStageId, 0);
    EXPECT_FLOAT_EQ(mapScale, 1.0f);
    EXPECT_EQ(battleRoomInfo.seats[0].playerId, 0);
    EXPECT_EQ(currentSceneId.load(), kScreenStageChoice);
    EXPECT_NE(audio->currentMusic().find("music_town"), std::string::npos);
}

TEST_F(StageChoiceTest, ALockedTerrainClicksAndCompletesTheGuideStepButOpensNothing)
{
    useTask(1); // a stage of terrain 1
    openMap();
    // The guide is armed only after the map is open, so the tap on terrain 2 is what moves it from
    // step 4 to step 5.
    guideStepId = 4; // any kind: the map's buttons do not look at the row
    guideNextStepId = 5;
    guideStepArmed = 1;
    // Drops the sounds made while opening, so that the single click counted below is the tap's.
    audio->clear();
    tapAt(centreOf(terrain(2)));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(guideStepId, 5);
    EXPECT_EQ(terrain(2)->getState(), 0);
    EXPECT_FALSE(stageChoice()->isPopupOpen());
    // Null rather than hidden, as no popup has opened on this map. Once a list has been opened and
    // closed the dimmer stays and is only made invisible, as the next test shows.
    EXPECT_EQ(stageChoice()->getDimmer(), nullptr);
}

TEST_F(StageChoiceTest, AnOpenTerrainOpensItsListOnceAndTheListsCloseButtonGivesTheMapBack)
{
    openMap();
    PveSelectLayer* list = openList(2);
    ASSERT_TRUE(list);
    EXPECT_EQ(selectedTerrainId, 2);
    EXPECT_EQ(terrain(2)->getState(), 1) << "pressed while its list is open";
    EXPECT_EQ(list->getTag(), PveSelectLayer::kWindowTag);
    EXPECT_NEAR(list->getScale(), uiScale * 1.1f, 0.01f);
    ASSERT_TRUE(stageChoice()->getDimmer());
    EXPECT_TRUE(stageChoice()->getDimmer()->isVisible());
    // The cell list carries the map's screen id, not the id of the list popup it sits in; the war
    // variants carry the room screen's id instead.
    EXPECT_EQ(list->getList()->getWindowId(), kScreenStageChoice);

    tapAt(centreOf(terrain(1))); // behind the list: the map takes no touch while it is open
    EXPECT_EQ(selectedTerrainId, 2);

    tapAt(centreOf(list->getButton(0)));
    // The close button only starts the closing. The popup, the dimmer and the pressed terrain are
    // checked after these frames have let it finish.
    HeadlessDirector::step(15);
    EXPECT_EQ(stageChoice()->getPopup(kScreenStageList), nullptr);
    EXPECT_EQ(terrain(2)->getState(), 0);
    EXPECT_FALSE(stageChoice()->getDimmer()->isVisible());
    EXPECT_FALSE(stageChoice()->isPopupOpen());
}

TEST_F(StageChoiceTest, TheListMarksPassedCurrentAndLockedStages)
{
    // Terrain 1: stages 1 to 5, the task at stage 3; stage 2 and 5 are always open.
    useStages({{1, 1, 1101, 0, 0}, {2, 1, 1102, 1, 0}, {3, 1, 1103, 0, 1}, {4, 1, 1104, 0, 0}, {5, 1, 1105, 1, 0}});
    // Task 7 points to stage 3 through column 2. That splits terrain 1: stages 1 and 2 are passed,
    // 3 is current, 4 and 5 lie ahead.
    writeWritableCsv("task.csv", "id,value,stage\n" + csvRow(7, {{2, "3"}}));
    ASSERT_EQ(tables().LoadTaskDataTables(), 0);
    struct MarkCase {
        int stage;
        bool pass, lock, fight, edit;
    };
    // Stages 4 and 5 both lie ahead, but 5 is always open, so it has a fight button and no lock,
    // though no pass mark either. Stage 2 is passed already, and its open flag changes nothing.
    // Only stage 3 has the edit column set, so only it shows the edit button.
    const MarkCase kWithTask[] = {
        {1, true, false, true, false},  {2, true, false, true, false}, {3, false, false, true, true},
        {4, false, true, false, false}, {5, false, false, true, false},
    };
    useTask(7);
    openMap();
    PveSelectLayer* list = openList(1);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getList()->getItemCount(), 5u);
    for (const MarkCase& c : kWithTask) {
        // List items count from 0 and the stages here from 1, hence the minus one.
        _CellInfo* item = list->getList()->getItem(static_cast<size_t>(c.stage - 1));
        Node* box = item->node;
        EXPECT_EQ(item->itemId, 1100 + c.stage) << "the item is the stage's map";
        EXPECT_EQ(box->getTag(), c.stage);
        EXPECT_EQ(hasPicture(box, "box_pass"), c.pass) << "stage " << c.stage;
        EXPECT_EQ(hasPicture(box, "box_close"), c.lock) << "stage " << c.stage;
        MenuItem* fight = menuItem(box, "pve_ui_fight");
        EXPECT_EQ(fight != nullptr, c.fight) << "stage " << c.stage;
        if (fight) { EXPECT_EQ(fight->getTag(), c.stage); }
        EXPECT_EQ(menuItem(box, "editBtn") != nullptr, c.edit) << "stage " << c.stage;
    }

    useTask(0); // no task: everything passed and open
    openMap();
    list = openList(1);
    for (int stage = 1; stage <= 5; ++stage) {
        Node* box = list->getList()->getItem(static_cast<size_t>(stage - 1))->node;
        EXPECT_TRUE(hasPicture(box, "box_pass")) << stage;
        EXPECT_NE(menuItem(box, "pve_ui_fight"), nullptr) << stage;
    }
}

TEST_F(StageChoiceTest, StageNumbersCountTheWholeTableAndRewardsSkipUnknownItems)
{
    // Row 4 holds pairs of item and count: 301 once, 999 five times, 101 twice and 102 zero times.
    // Item 999 is unknown and the pair with count 0 shows nothing, which leaves two icons and the
    // counts X1 and X2.
    writeWritableCsv("reward.csv", "id,pairs\n" + csvRow(4, {{1, "301"}, {2, "1"}, {3, "999"}, {4, "5"}, {5, "101"},
                                                              {6, "2"}, {7, "102"}, {8, "0"}}));
    ASSERT_EQ(tables().LoadAwardDataTables(), 0);
    openMap();
    PveSelectLayer* list = openList(2); // the sample's terrain 2: stages 4 to 6
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getList()->getItemCount(), 3u);
    Node* first = list->getList()->getItem(0)->node;
    ASSERT_TRUE(stageLabel(first));
    // The number is the stage's place in the whole table: the first row of terrain 2 follows the
    // three stages of terrain 1, so it shows 4 and not 1.
    EXPECT_EQ(stageLabel(first)->getString(), "第4节:");
    std::vector<float> iconX;
    std::vector<std::string> counts;
    for (Node* child : first->getChildren()) {
        if (dynamic_cast<IconSprite*>(child)) iconX.push_back(child->getPositionX());
        if (auto* label = dynamic_cast<Label*>(child))
            if (label->getString()[0] == 'X') counts.push_back(label->getString());
    }
    // Places are 60 apart. Had item 999 kept its place between the two, the second icon would
    // stand at 250 instead of 190.
    EXPECT_EQ(iconX, (std::vector<float>{130, 190})) << "the unknown item takes no place";
    EXPECT_EQ(counts, (std::vector<std::string>{"X1", "X2"}));
}

TEST_F(StageChoiceTest, ATerrainWithoutStagesShowsItsTitleAndAnEmptyList)
{
    openMap();
    PveSelectLayer* list = openList(7);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getList()->getItemCount(), 0u);
    ASSERT_TRUE(list->getTitle());
    EXPECT_NE(list->getTitle()->getTexture()->getPath().find("comm/pveui/7.png"), std::string::npos);
}

TEST_F(StageChoiceTest, TheWarVariantsListTheirTablesWithoutMarks)
{
    struct VariantCase {
        int gameType;
        const char* title;
        size_t rows;
    };
    const VariantCase kVariants[] = {
        {kGameTypeCoopPve, "pve_friend_war", 2}, {kGameTypeUnionPve, "pve_union_war", 1}, {kGameTypePvpRoom, "", 0}};
    for (const VariantCase& c : kVariants) {
        GameType = c.gameType;
        // Created directly and not by a tap, because opening the map would set GameType back to
        // the stage battle and the variant would be lost.
        PveSelectLayer* list = PveSelectLayer::create();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->getList()->getItemCount(), c.rows) << c.title;
        if (!*c.title) {
            EXPECT_EQ(list->getTitle(), nullptr) << "another game type: no title";
            continue;
        }
        EXPECT_NE(list->getTitle()->getTexture()->getPath().find(c.title), std::string::npos);
        EXPECT_EQ(list->getList()->getWindowId(), kScreenPvpRoom);
        Node* box = list->getList()->getItem(0)->node;
        EXPECT_EQ(list->getList()->getItem(0)->itemId, 1);
        // War rows carry a selection button in place of the fight button, and no pass mark even on
        // the first row.
        EXPECT_NE(box->getChildByTag(CellListCtronller::kSelectionButtonTag), nullptr);
        EXPECT_EQ(menuItem(box, "pve_ui_fight"), nullptr);
        EXPECT_FALSE(hasPicture(box, "box_pass"));
    }
}

TEST_F(StageChoiceTest, TheFightButtonLeadsIntoABattleOfTheChosenStage)
{
    openMap();
    PveSelectLayer* list = openList(1);
    ASSERT_TRUE(list);
    Node* box = list->getList()->getItem(1)->node; // stage 2, map 1101
    MenuItem* fight = menuItem(box, "pve_ui_fight");
    ASSERT_TRUE(fight);
    // Armed only once the list is open: a tap on a map button completes an armed step of any kind,
    // so the tap inside openList would have used this one up.
    guideStepId = 4; // a fight step
    guideNextStepId = 5;
    guideStepArmed = 1;
    tapAt(centreOf(fight));
    EXPECT_EQ(pveStageId, 2);
    EXPECT_EQ(battleMapId, 1101);
    EXPECT_EQ(GameType, kGameTypePveStage);
    EXPECT_EQ(guideStepId, 5);
    EXPECT_EQ(pendingSwitch(), kScreenBattle);
}

TEST_F(StageChoiceTest, TheEditButtonOpensTheEditorOnTheStagesMap)
{
    openMap();
    PveSelectLayer* list = openList(1);
    MenuItem* edit = menuItem(list->getList()->getItem(0)->node, "editBtn"); // stage 1 may be edited
    ASSERT_TRUE(edit);
    // Calls the item's action directly, so this test covers what the button does but not whether a
    // touch reaches it.
    edit->activate();
    EXPECT_EQ(editedMapId, 1101);
    EXPECT_EQ(pendingSwitch(), kScreenMapEditor);
}

TEST_F(StageChoiceTest, TheListScrollsToTheLastPassedStageWithinTheRowsThereAre)
{
    const float c = 96; // a box 90 high and the gap
    struct ScrollCase {
        int rows, lastPassed;
        float offset;
    };
    // The expected offsets fit one rule: (passed - (rows - 3)) * c, kept between the top of the
    // list and 0. Eight rows with 2 passed give (2 - 5) * 96 = -288; with 7 passed the result
    // would be +192 and is held at 0. Twenty rows with 10 passed give -7 * 96 = -672.
    const ScrollCase kCases[] = {
        {3, 3, 0}, // a short list does not scroll (the twenty-row rule put it at -14 rows)
        {3, 0, 0},
        {20, 0, PveSelectLayer::kListHeight - 20 * c}, // the top of twenty rows
        {20, 10, (10 - 17) * c},                       // twenty rows: as the list always did
        {20, 20, 0},                                   // the bottom
        {8, 2, -3 * c},                                // the second of eight at the top
        {8, 1, PveSelectLayer::kListHeight - 8 * c},   // never above the top of eight rows
        {8, 7, 0},
    };
    for (const ScrollCase& s : kCases) {
        const float offset = PveSelectLayer::scrollOffsetFor(s.rows, s.lastPassed, c);
        EXPECT_FLOAT_EQ(offset, s.offset) << s.rows << " rows, passed " << s.lastPassed;
        EXPECT_LE(offset, 0);
        // The lower bound is the offset that shows the first row at the top. For a list shorter
        // than the window that value would be positive, so the bound becomes 0 and leaves 0 as the
        // only offset allowed.
        EXPECT_GE(offset, std::min(0.0f, PveSelectLayer::kListHeight - static_cast<float>(s.rows) * c));
    }

    // On screen: three passed stages of three show from the top, not scrolled out of sight.
    openMap();
    PveSelectLayer* list = openList(1);
    EXPECT_FLOAT_EQ(list->getList()->getTableView()->getContentOffset().y, 0);
}

TEST_F(StageChoiceTest, TheBackButtonReturnsToTheTownAndAChatWithoutAWindowDimsNothing)
{
    FightChoiceLayer* map = openMap();
    tapAt(centreOf(map->getChatButton()));
    EXPECT_FALSE(map->isPopupOpen());
    EXPECT_EQ(map->getDimmer(), nullptr);
    // The log line shows that the tap did reach the chat button, so the missing popup and dimmer
    // are not just a tap that went astray.
    EXPECT_TRUE(log.contains("feature 55 has no window yet"));
    tapAt(centreOf(map->getButton(FightChoiceLayer::kBackAction)));
    EXPECT_EQ(pendingSwitch(), kScreenTown);
}

TEST_F(StageChoiceTest, Snapshot)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    // Task 4 opens two of the seven terrains, so the map behind the list has both open and locked
    // ones. The task has to be set before the scene is created.
    useTask(4);
    selectedTerrainId = 2;
    renderer.show(SceneRegistry::getInstance().createScene(kScreenStageChoice));
    runningScene()->removeChildByTag(kTagGuideLayer);
    // Opens the list without a tap, so the terrain global that a tap would have set is filled in
    // by hand above.
    stageChoice()->openPopup(2);
    renderer.step(30);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/stage_list.png"), 8, 80);
    // The surface is the test's to free. The comparison is done by then, and r holds its verdict
    // and report.
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}

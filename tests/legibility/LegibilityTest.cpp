// Every screen and feature window of the game, filled with sample data, its text boxes typed
// into, drawn at the design size and at a window of another shape, and measured on the pixels
// (LegibilityCheck): text a player cannot read against what lies behind it, text covered by a
// later picture, cut by the screen's edge or crossing another label or a button's picture.
// One line per finding; a finding fails the test unless the waiver table gives it a reason.
// A new window joins with one row of the table in windows().
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Game.pb.h"
#include "LegibilityCheck.h"
#include "LegibilityWaivers.h"
#include "ProtocolMessageId.h"
#include "TownTestKit.h"
#include "battle/BattleScenes.h"
#include "battle/GamePalyLayer.h"
#include "battle/InputLayer.h"
#include "common/ScreenScale.h"
#include "editor/CreateMapLayer.h"
#include "house/MailContent.h"
#include "house/MailLayer.h"
#include "lobby/ArenaLayer.h"
#include "lobby/CreateRoomLayer.h"
#include "lobby/PlayerInfoLayer.h"
#include "lobby/RoomEntryDialog.h"
#include "lobby/SelectMapLayer.h"
#include "login/UserLoginLayer.h"
#include "net/GameGlobals.h"
#include "net/MessageInfo.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleResultLayer.h"
#include "shell/ButtonSprite.h"
#include "shell/DialogLayer.h"
#include "shell/MessageDialogLayer.h"
#include "shell/TransitionLoadingLayer.h"
#include "shop/GameCodeLayer.h"
#include "shop/MineLayer.h"
#include "shop/ShopLayer.h"
#include "social/AddNewFriendLayer.h"
#include "social/FriendLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"
#include "ui/EditBox.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {

// The design size the screens are laid out for, and the window the game was seen in at its
// worst: 1280x900 is as wide as a laptop's screen allows and of another shape (10:7 against
// 16:9), so the screens are drawn 1.4 times larger on a narrower stage.
struct FrameSize {
    int width, height;
};
const FrameSize kSizes[] = {{1136, 640}, {1280, 900}};
void PrintTo(const FrameSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

// The pictures with words drawn in, which a player reads: the file pictures of the art manifests
// whose text is one of the words the drawings write in the game's language (the WORDS table of
// tools/art/draw.py); other manifest texts only name a flat stand-in.
const std::vector<std::string>& wordPictures()
{
    static const std::vector<std::string> paths = [] {
        std::set<std::string> words;
        std::ifstream drawing(std::string(QZ_ART_DIR) + "/draw.py");
        bool inTable = false;
        for (std::string line; std::getline(drawing, line);) {
            if (line.rfind("WORDS = {", 0) == 0) inTable = true;
            if (!inTable) continue;
            // "KEY": "words", ...
            for (size_t at = line.find('"'); at != std::string::npos;) {
                const size_t end = line.find('"', at + 1);
                if (end == std::string::npos) break;
                if (line.compare(end + 1, 1, ":") == 0) words.insert(line.substr(at + 1, end - at - 1));
                const size_t value = line.find('"', end + 1);
                const size_t valueEnd = value == std::string::npos ? value : line.find('"', value + 1);
                at = valueEnd == std::string::npos ? valueEnd : line.find('"', valueEnd + 1);
            }
            if (line.find('}') != std::string::npos) break;
        }
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(QZ_ART_DIR, error)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind("manifest", 0) != 0 || entry.path().extension() != ".csv") continue;
            std::ifstream in(entry.path());
            std::string line;
            std::getline(in, line); // the header
            while (std::getline(in, line)) {
                if (line.empty() || line[0] == '#') continue;
                // name,width,height,shape,colour,text,sheet: a file picture whose text is a word.
                std::vector<std::string> cells;
                std::stringstream row(line);
                for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
                if (cells.size() >= 6 && words.count(cells[5]) && (cells.size() < 7 || cells[6].empty()))
                    found.push_back(cells[0]);
            }
        }
        return found;
    }();
    return paths;
}

// What a player types into every text box before the look: letters, digits and the game's
// language.
const char* const kTyped = "Sandy88沙迪";

// The fixture of one window at one size: the town's fixture with every screen registered, the
// sample data, and the window's scene built, filled and typed into.
class LegibilityWindow : public TownTest {
public:
    // One window of the table. The screen's scene runs (or the scene `build` makes); then the
    // town overlay opens the feature window over it, and `after` does what a player does before
    // the look and names the node measured. Only the labels under that node are measured: the
    // feature window when there is one, else the whole screen.
    struct Window {
        const char* name;
        int screen = kScreenTown;
        int feature = 0;
        std::function<void(LegibilityWindow&)> before = nullptr; // sample data the screen reads when built
        std::function<cocos2d::Node*()> after = nullptr; // the node measured, or null for the default
        std::function<cocos2d::Scene*()> build = nullptr;
    };
    static const std::vector<Window>& windows();

protected:
    void SetUp() override
    {
        TownTest::SetUp();
        AppDelegate::registerScenes();
        keptGameType = GameType, keptStage = pveStageId, keptMap = battleMapId, keptTerrain = selectedTerrainId;
        // The loading screen's picture and tip, always the same.
        TransitionLoadingLayer::setRandomSource([] { return 2; });
        samplePlayer();
    }
    void TearDown() override
    {
        GameType = keptGameType, pveStageId = keptStage, battleMapId = keptMap, selectedTerrainId = keptTerrain;
        challengerId = 0;
        challengerName.clear();
        recentChatList.clear();
        systemNotice.clear();
        billboardFirstText.clear();
        billboardSecondText.clear();
        battleRoomInfo = _BattleRoomInfo();
        resetBattleResultGlobals();
        TownTest::TearDown();
    }

    int keptGameType = 0, keptStage = 0, keptMap = 0, keptTerrain = 0;

    // The player record and the sample data the windows show: mail, goods, friends, chat lines,
    // the notice and the boards.
    static void samplePlayer()
    {
        playerInfo.setName("Sandy");
        playerInfo.values[_PlayerInfo::kValueWeaponId] = 1;
        _PlayerMailInfo gift;
        gift.mailId = 900, gift.mailKind = MailContent::kSystemGift, gift.state = 1, gift.giftId = 1, gift.amount = 50;
        playerInfo.storeMail(0, gift);
        _PlayerMailInfo present;
        present.mailId = 903, present.mailKind = MailContent::kFriendGift, present.state = 1;
        present.giftKind = 3, present.giftId = 101, present.amount = 4;
        present.setSender("Bo");
        playerInfo.storeMail(1, present);
        _PlayerMailInfo note;
        note.mailId = 907, note.mailKind = MailContent::kSystemMessage, note.state = 2;
        note.setBody("欢迎来到沙盘 hello there");
        playerInfo.storeMail(2, note);
        const int goods[][4] = {{1, 1, 1, 1}, {2, 1, 1, 0}, {101, 3, 4, 0}, {201, 4, 1, 0}, {3001, 2, 1, 0}};
        for (int slot = 0; slot < 5; ++slot) {
            _PlayerProductInfo p;
            p.productId = goods[slot][0], p.kind = goods[slot][1], p.count = goods[slot][2], p.equipped = goods[slot][3];
            playerInfo.storeProduct(slot, p);
        }
        game::ProtocolPlayerFriendDataSyncPacket_1054 friends;
        friends.set_field1(0);
        friends.add_field2(0x3);
        friends.add_field2(0);
        const char* names[] = {"Ann", "Bob"};
        for (int i = 0; i < 2; ++i) {
            auto* f = friends.add_field3();
            f->set_field1(7001 + i);
            f->set_field2(0);
            f->set_field3(i);
            f->set_field4(0);
            f->set_field5(0);
            f->set_field6(names[i]);
        }
        deliver(ID_ProtocolPlayerFriendDataSyncPacket_1054, friends);
        for (const auto& [name, text] : {std::pair<const char*, const char*>{"Ann", "今晚一起打副本?"},
                                         {"Sandy", "hi Ann, 好的"}}) {
            game::ProtocolPlayerChatMessageAck_1071 line;
            line.set_field1(1);
            line.set_field2(0);
            line.set_field3(0);
            line.set_field4(0);
            line.set_field5(0);
            line.set_field6(name);
            line.set_field7(text);
            deliver(ID_ProtocolPlayerChatMessageAck_1071, line);
        }
        systemNotice = "沙盘今日开放 The sand table opens its gates at dawn";
        billboardSecondText = "Ann,1,9,500\nBob,2,4,900\nCy,3,1,0\nDee,4,1,0\n";
        billboardFirstText = "Bob,2,900,4\n";
        giftCodeEnabled = 1;
    }

    // A page of four rooms of the arena's list, as the server answers.
    static game::ProtocolGetRoomListAck_1024 roomPage()
    {
        game::ProtocolGetRoomListAck_1024 ack;
        ack.set_field1(0);
        ack.set_field2(0);
        const int rows[][4] = {{1001, 0, 1, 0}, {1002, 1, 1, 1}, {1003, 0, 2, 0}, {1004, 1, 4, 0}};
        for (const auto& row : rows) {
            game::ProtocolRoomDataInfo* r = ack.add_field3();
            r->set_field1(row[0]);
            r->set_field2(1);
            r->set_field3(0);
            r->set_field4(8);
            r->set_field5(row[0] % 8);
            r->set_field6(row[2]);
            r->set_field7(row[3]);
            r->set_field8(row[0] % 2 ? 1 : 99);
            r->set_field9(row[1]);
        }
        return ack;
    }
    // A room of six seated players (seat 0 this player, its owner), half of them ready.
    static game::ProtocolGetRoomPlayerInfoAck_1027 roomSeats()
    {
        game::ProtocolGetRoomPlayerInfoAck_1027 ack;
        ack.set_field1(0);
        ack.set_field2(1001);
        ack.set_field3(0);
        ack.set_field4(0);
        const char* names[] = {"Sandy", "Ann", "沙漠之鹰", "Bob", "Cy", "长名字的玩家"};
        const int seats[] = {0, 1, 2, 4, 5, 6};
        for (int i = 0; i < 6; ++i) {
            game::ProtocolPlayGamPlayerInfo* p = ack.add_field5();
            p->set_field1(i == 0 ? 4242 : 5000 + seats[i]);
            p->set_field2(100001 + seats[i] % 3);
            p->set_field3(seats[i]);
            p->set_field4(0);
            p->set_field5(0);
            p->set_field6(0);
            p->set_field7(names[i]);
            p->set_field8(0);
            p->set_field9(0);
            p->set_field10(0);
            p->set_field11(0);
            p->set_field12(0);
            p->set_field13(0);
            p->set_field14(0);
            p->set_field15(0);
            p->set_field16(1.0f);
            p->set_field20(seats[i] + 1);
            p->set_field21(10 + seats[i]);
            p->set_field22(i % 2);
            p->set_field23(23);
            p->set_field24(24);
            p->set_field25(i % 2);
        }
        for (int s = 0; s < 8; ++s) ack.add_field6(0);
        return ack;
    }
    static void tapNode(Node* node)
    {
        if (node) tapAt(centreOf(node));
    }
    // The first row of the feature window's list touched, as a player picks a product.
    template <class W>
    static Node* pickFirstCell(int feature)
    {
        auto* window = dynamic_cast<W*>(overlay()->getPopup(feature));
        if (window && window->getList() && window->getList()->getItem(0)) tapNode(window->getList()->getItem(0)->node);
        return nullptr;
    }
    // The arena's list as the server answers its first request, which goes out (with the
    // waiting box) half a second after the list opens.
    static void answerRoomList()
    {
        HeadlessDirector::step(35);
        deliver(ID_ProtocolGetRoomListAck_1024, roomPage());
    }
    static ArenaLayer* arena() { return screenByTag<ArenaLayer>(kScreenArenaRoomList); }
    static CreateRoomLayer* room() { return screenByTag<CreateRoomLayer>(kScreenPvpRoom); }

    // Types the sample text into every text box under the node.
    static void typeIntoBoxes(Node* node)
    {
        if (auto* box = dynamic_cast<ui::EditBox*>(node)) box->setText(kTyped);
        for (Node* child : node->getChildren()) typeIntoBoxes(child);
    }

    // The window's scene built, filled and typed into at the size; the node measured.
    Node* show(const Window& w, const FrameSize& size)
    {
        useFrameSize(static_cast<float>(size.width), static_cast<float>(size.height));
        if (w.before) w.before(*this);
        Scene* scene = w.build ? w.build() : SceneRegistry::getInstance().createScene(w.screen);
        if (!scene) return nullptr;
        HeadlessDirector::runScene(scene);
        runningScene()->removeChildByTag(kTagGuideLayer);
        HeadlessDirector::step(2);
        Node* subject = nullptr;
        if (w.feature) {
            if (!overlay()) return nullptr;
            overlay()->openFeature(w.feature);
            HeadlessDirector::step(30);
            subject = overlay()->getPopup(w.feature);
            if (!subject) return nullptr;
        }
        if (w.after)
            if (Node* chosen = w.after()) subject = chosen;
        // Pop-ins and fades come to rest.
        HeadlessDirector::step(40);
        typeIntoBoxes(subject ? subject : runningScene());
        return subject ? subject : runningScene();
    }
};

const std::vector<LegibilityWindow::Window>& LegibilityWindow::windows()
{
    // The first stage, offline, with the hero a new role gets.
    const auto stageBattle = [](LegibilityWindow&) {
        GameType = kGameTypePveStage;
        pveStageId = 1;
        battleMapId = 1101;
        playerInfo.heroId = 100001;
    };
    static const std::vector<Window> table = {
        // The login road.
        {"server choice", kScreenServerSelection},
        {"resource update", kScreenResourceUpdate},
        {"update servers", kScreenServerSelection, 0,
         [](LegibilityWindow& f) {
             // Three update servers to choose from (with one the screen goes on by itself).
             std::ofstream(f.writable + "download.csv")
                 << "id,number,host,port,name,url\n4,11,127.0.0.1,7101,North,http://127.0.0.1/update,\n"
                    "6,12,127.0.0.2,7102,South,http://127.0.0.1/update,\n9,13,127.0.0.3,7103,East,http://127.0.0.1/update,\n";
             FileUtils* files = FileUtils::getInstance();
             const std::vector<std::string> kept = files->getSearchPaths();
             files->setSearchPaths({f.writable});
             files->purgeCachedEntries();
             tables().LoadServerDataFile();
             files->setSearchPaths(kept);
             files->purgeCachedEntries();
         }},
        {"login title", kScreenLogin},
        {"version prompt", kScreenLogin, 0, nullptr,
         [] {
             auto* login = screenByTag<UserLoginLayer>(kScreenLogin);
             login->showVersionUpdatePrompt("https://example.invalid/client");
             return static_cast<Node*>(login->getVersionPrompt());
         }},
        {"login form", kScreenLogin, 0, nullptr,
         [] {
             screenByTag<UserLoginLayer>(kScreenLogin)->showLoginDialog();
             return static_cast<Node*>(nullptr);
         }},
        {"registration form", kScreenLogin, 0, nullptr,
         [] {
             screenByTag<UserLoginLayer>(kScreenLogin)->showRegisterPanel();
             return static_cast<Node*>(nullptr);
         }},
        {"server panel", kScreenLogin, 0, nullptr,
         [] {
             screenByTag<UserLoginLayer>(kScreenLogin)->showServerPanel();
             return static_cast<Node*>(nullptr);
         }},
        {"server list", kScreenLogin, 0, nullptr,
         [] {
             screenByTag<UserLoginLayer>(kScreenLogin)->showServerList();
             return static_cast<Node*>(nullptr);
         }},
        {"role", kScreenRoleCreation},
        {"loading", 0, 0, nullptr, nullptr, [] { return TransitionLoadingLayer::createScene(kScreenArenaRoomList); }},
        // The town and the windows it opens.
        {"town", kScreenTown},
        {"town menus", kScreenTown, 0, nullptr,
         [] {
             overlay()->toggleButtonBar();
             HeadlessDirector::step(60);
             return static_cast<Node*>(nullptr);
         }},
        {"challenge", kScreenTown, 0,
         [](LegibilityWindow&) {
             challengerId = 7001;
             challengerName = "Ann";
         },
         [] {
             overlay()->showChallengeInvitation();
             return static_cast<Node*>(overlay()->getInvitationDialog());
         }},
        {"hero house", kScreenTown, kScreenHeroHouse},
        {"mail", kScreenTown, kScreenMail},
        {"mail open", kScreenTown, kScreenMail, nullptr,
         [] {
             if (auto* mail = dynamic_cast<MailLayer*>(overlay()->getPopup(kScreenMail))) mail->showMailDetail(0);
             return static_cast<Node*>(nullptr);
         }},
        {"chat", kScreenTown, kScreenChatDialog},
        {"friends", kScreenTown, kScreenFriends},
        {"add friend", kScreenTown, kScreenFriends, nullptr,
         [] {
             auto* friends = dynamic_cast<FriendLayer*>(overlay()->getPopup(kScreenFriends));
             if (!friends) return static_cast<Node*>(nullptr);
             tapNode(friends->getButton(FriendLayer::kActionAddFriend));
             return static_cast<Node*>(friends->getAddFriendDialog());
         }},
        {"shop", kScreenTown, kScreenShop, nullptr, [] { return pickFirstCell<ShopLayer>(kScreenShop); }},
        {"gift code", kScreenTown, kScreenShop, nullptr,
         [] {
             auto* shop = dynamic_cast<ShopLayer*>(overlay()->getPopup(kScreenShop));
             if (!shop) return static_cast<Node*>(nullptr);
             tapNode(shop->getButton(ShopLayer::kActionGameCode));
             return static_cast<Node*>(shop->getGameCodeLayer());
         }},
        {"skill shop", kScreenTown, kScreenSkillShop, nullptr, [] { return pickFirstCell<MineLayer>(kScreenSkillShop); }},
        {"backpack", kScreenTown, kScreenBackpack},
        {"task", kScreenTown, kScreenTask},
        {"sign-in", kScreenTown, kScreenDailySignIn,
         [](LegibilityWindow&) { playerInfo.values[_PlayerInfo::kValueSignedDays] = 0x8F; }},
        {"login prizes", kScreenTown, kScreenDailyGift},
        {"online gifts", kScreenTown, kScreenOnlineGift},
        {"offers", kScreenTown, kScreenDailyPrivilege},
        {"castle", kScreenTown, kScreenCastle},
        {"leaderboards", kScreenTown, kScreenHeroLeader},
        {"share", kScreenTown, kScreenGameShare},
        {"settings", kScreenTown, kScreenGameSetting},
        {"help", kScreenTown, kScreenHelper},
        {"notice", kScreenTown, kScreenNotice},
        {"customer service", kScreenTown, kScreenClientService},
        {"friend war", kScreenTown, kScreenFriendWar},
        {"boss war", kScreenTown, kScreenBossWar},
        {"online players", kScreenTown, kScreenOnlinePlayer},
        {"message box", kScreenTown, 0, nullptr,
         [] {
             overlay()->showMessage("宝石不足 Not enough gems to buy this");
             return static_cast<Node*>(overlay()->getMessageBox());
         }},
        {"waiting box", kScreenTown, 0, nullptr,
         [] {
             overlay()->showWaiting();
             return static_cast<Node*>(overlay()->getWaitingBox());
         }},
        // The stages and the rooms.
        {"world map", kScreenStageChoice, 0, [](LegibilityWindow&) { playerInfo.values[_PlayerInfo::kValueMainTask] = 4; }},
        {"stage list", kScreenStageChoice, 0,
         [](LegibilityWindow&) {
             playerInfo.values[_PlayerInfo::kValueMainTask] = 4;
             selectedTerrainId = 2;
         },
         [] {
             stageChoice()->openPopup(2);
             HeadlessDirector::step(20);
             return stageChoice()->getPopup(kScreenStageList);
         }},
        {"room list", kScreenArenaRoomList, 0, nullptr,
         [] {
             answerRoomList();
             return static_cast<Node*>(nullptr);
         }},
        {"create room", kScreenArenaRoomList, 0, nullptr,
         [] {
             answerRoomList();
             tapNode(arena()->getButton(ArenaLayer::kCreateRoom));
             return static_cast<Node*>(arena()->getDialog());
         }},
        {"find room", kScreenArenaRoomList, 0, nullptr,
         [] {
             answerRoomList();
             tapNode(arena()->getButton(ArenaLayer::kFindRoom));
             return static_cast<Node*>(arena()->getDialog());
         }},
        {"room password", kScreenArenaRoomList, 0, nullptr,
         [] {
             answerRoomList();
             arena()->onListCellTouched(1);
             return static_cast<Node*>(arena()->getDialog());
         }},
        {"battle room", kScreenPvpRoom, 0,
         [](LegibilityWindow&) {
             GameType = kGameTypePvpRoom;
             battleRoomInfo.setRoomId(1001);
             battleRoomInfo.seatLayout = 1;
         },
         [] {
             HeadlessDirector::step(40);
             deliver(ID_ProtocolGetRoomPlayerInfoAck_1027, roomSeats());
             return static_cast<Node*>(nullptr);
         }},
        {"player card", kScreenPvpRoom, 0,
         [](LegibilityWindow&) {
             GameType = kGameTypePvpRoom;
             battleRoomInfo.setRoomId(1001);
             battleRoomInfo.seatLayout = 1;
         },
         [] {
             HeadlessDirector::step(40);
             deliver(ID_ProtocolGetRoomPlayerInfoAck_1027, roomSeats());
             room()->showPlayerInfo(1);
             return static_cast<Node*>(room()->getPlayerCard());
         }},
        {"map choice", kScreenPvpRoom, 0,
         [](LegibilityWindow&) {
             GameType = kGameTypePvpRoom;
             battleRoomInfo.setRoomId(1001);
             battleRoomInfo.seatLayout = 1;
         },
         [] {
             HeadlessDirector::step(40);
             deliver(ID_ProtocolGetRoomPlayerInfoAck_1027, roomSeats());
             tapNode(room()->getButton(CreateRoomLayer::kMapChoice));
             return static_cast<Node*>(room()->getMapPopup());
         }},
        // The battle, its result and the map editor.
        {"battle", kScreenBattle, 0, stageBattle,
         [] {
             // The start's effect is over and the player's input is open.
             HeadlessDirector::step(300);
             return static_cast<Node*>(nullptr);
         }},
        {"result", kScreenBattle, 0, stageBattle,
         [] {
             HeadlessDirector::step(30);
             battleResultCode = kBattleResultWon;
             auto* input = dynamic_cast<InputLayer*>(runningScene()->getChildByTag(kTagBattleInput));
             if (!input) return static_cast<Node*>(nullptr);
             input->showBattleResult(nullptr);
             return input->getChildByTag(kTagBattleResult);
         }},
        {"map editor", kScreenMapEditor},
        // The palettes' names over the canvas's ground once a scene (the snow) and a size are
        // chosen.
        {"map editor scene", kScreenMapEditor, 0, nullptr,
         [] {
             auto* canvas = screenByTag<CreateMapLayer>(kScreenMapEditor);
             if (!canvas) return static_cast<Node*>(nullptr);
             canvas->setupMap(CreateMapLayer::kToolSize, 1);
             canvas->setupMap(CreateMapLayer::kToolScene, 5);
             return static_cast<Node*>(nullptr);
         }},
        {"story", kScreenStory},
    };
    return table;
}

std::set<const LegibilityWaiver*> usedWaivers; // the waivers that let a finding through

// One window at one size in a fixture of its own: fresh tables, player and scene.
class OneWindow : public LegibilityWindow {
public:
    void TestBody() override {}
    // The findings not waived, after a line for each finding.
    std::vector<std::string> look(const Window& w, const FrameSize& size, LegibilityCheck& check)
    {
        std::vector<std::string> failures;
        const std::string sizeName = std::to_string(size.width) + "x" + std::to_string(size.height);
        SetUp();
        if (Node* subject = show(w, size)) {
            const std::vector<LegibilityFinding> findings = check.measure(subject);
            std::printf("legibility: %s %s measured %d labels\n", w.name, sizeName.c_str(), check.labelsMeasured());
            if (std::getenv("QZ_LEGIBILITY_VERBOSE"))
                for (const std::string& node : check.measuredNodes()) std::printf("  measured %s\n", node.c_str());
            // A folder to write each frame into, to look at a finding.
            if (const char* pictures = std::getenv("QZ_LEGIBILITY_PICTURES"))
                check.savePicture(std::string(pictures) + "/" + w.name + "-" + sizeName + ".png");
            for (const LegibilityFinding& f : findings) {
                const char* kind = LegibilityCheck::kindName(f.kind);
                const LegibilityWaiver* waiver = nullptr;
                for (const LegibilityWaiver& row : legibilityWaivers()) {
                    if (std::string(row.window) != w.name || std::string(row.kind) != kind) continue;
                    if (row.size && sizeName != row.size) continue;
                    if (f.node.find(row.node) == std::string::npos) continue;
                    waiver = &row;
                    break;
                }
                if (waiver) usedWaivers.insert(waiver);
                const std::string line = std::string("legibility: ") + w.name + " " + sizeName + " " + kind + " " +
                                         f.node + ": " + f.figure;
                std::printf("%s%s\n", line.c_str(), waiver ? (std::string(" [waived: ") + waiver->reason + "]").c_str() : "");
                if (!waiver) failures.push_back(line);
            }
        } else {
            failures.push_back(std::string("legibility: ") + w.name + " " + sizeName + " did not open");
        }
        TearDown();
        return failures;
    }
};

class LegibilityTest : public ::testing::TestWithParam<FrameSize> {};


// Every window of the table at one size, each in a fixture of its own (one program run per size
// keeps the check cheap).
TEST_P(LegibilityTest, EveryScreenAndWindowIsReadable)
{
    std::vector<std::string> failures;
    // One renderer for every window: what it keeps between frames (the clipping's layers) is
    // made once.
    LegibilityCheck check(GetParam().width, GetParam().height);
    check.setWordPictures(wordPictures());
    for (const LegibilityWindow::Window& w : LegibilityWindow::windows()) {
        OneWindow window;
        for (std::string& line : window.look(w, GetParam(), check)) failures.push_back(std::move(line));
    }
    const std::string sizeName = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    for (const LegibilityWaiver& row : legibilityWaivers())
        if (!usedWaivers.count(&row) && (!row.size || sizeName == row.size))
            std::printf("legibility: waiver no finding needs at %s: %s %s %s\n", sizeName.c_str(), row.window, row.kind,
                        row.node);
    std::fflush(stdout);
    for (const std::string& line : failures) ADD_FAILURE() << "not waived: " << line;
}

INSTANTIATE_TEST_SUITE_P(Sizes, LegibilityTest, ::testing::ValuesIn(kSizes),
                         [](const ::testing::TestParamInfo<FrameSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace

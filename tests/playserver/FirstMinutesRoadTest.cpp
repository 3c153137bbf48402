// A new player's first minutes by touch against the real play server, each step held to what
// the player sees, not only to what is stored: registration typed into the form's fields, the
// role screen's hero text and a typed name, the town's panel, the guide into the first stage
// won by the scripted player, the welcome mail's gift taken (the mail shown taken, the gems on
// the panel), an outfit bought (its success picture) and put on (its slot), the day's sign-in
// (its mark and the gem sign), a chat line (on the preview), a building above the level (its
// lock sign), and a session's log that gains no line from a round of taps or from idle frames.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "BattleRoadKit.h"
#include "NetTestSupport.h"
#include "PlayServerTestKit.h"
#include "ServerRoadTestKit.h"
#include "TownTestKit.h"
#include "base/IMEDispatcher.h"
#include "battle/BattleScenes.h"
#include "battle/GamePalyLayer.h"
#include "common/Clock.h"
#include "entities/QZSprite.h"
#include "house/HouseScenes.h"
#include "house/MailLayer.h"
#include "net/MessageInfo.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "rewards/DailySignInLayer.h"
#include "rewards/RewardScenes.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/IconSprite.h"
#include "shell/MenuButtonSprite.h"
#include "shell/NumberSprite.h"
#include "shell/TankNBodySprite.h"
#include "shell/_CellInfo.h"
#include "shop/BackpackLayer.h"
#include "shop/ShopLayer.h"
#include "shop/ShopScenes.h"
#include "social/ChatDialogLayer.h"
#include "social/ChatSendGate.h"
#include "social/SocialScenes.h"
#include "tables/TablesManager.h"
#include "windows/ChatBoardLayer.h"

USING_NS_CC;

namespace {
constexpr int kFirstOutfitProduct = 8; // outfit 201 for 600 gems
constexpr int kFirstOutfitId = 201;
constexpr int kWelcomeGems = 50;
constexpr int kStageGems = 50;

class FirstMinutesRoad : public ServerRoadTest {
protected:
    void SetUp() override
    {
        ServerRoadTest::SetUp();
        registerTownAndLobbyScreens();
        registerBattleScenes();
        registerHouseScenes();
        registerShopScenes();
        registerRewardScenes();
        registerSocialScenes();
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
        useBattleSources(5);
        useServerForStartup();
        ChatSendGate::setClock(Clock([] { return int64_t(1700000000) * 1000000; }));
        lastChatSendTime = 0;
        recentChatList.clear();
    }
    void TearDown() override
    {
        putBackBattleSources();
        stopServer();
        ChatSendGate::setClock(Clock());
        lastChatSendTime = 0;
        recentChatList.clear();
        ServerRoadTest::TearDown();
    }

    // Frames at the pace of a running game while a server answers: the client's waiting boxes
    // count frames, and a loaded machine must not make the server look slower than it is.
    bool stepInTimeUntil(const std::function<bool()>& done, int frames = 1200)
    {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return done();
    }
    // A tap on the field, then the keys, as the keyboard types them.
    static void typeInto(ui::EditBox* box, const std::string& text)
    {
        tapAt(centreOf(box));
        ASSERT_TRUE(box->isEditing());
        while (box->getText()[0] != '\0') IMEDispatcher::getInstance()->dispatchDeleteBackward();
        IMEDispatcher::getInstance()->dispatchInsertText(text);
        IMEDispatcher::getInstance()->dispatchReturn();
    }
    // What the field shows: its text label.
    static std::string shownIn(ui::EditBox* box)
    {
        auto* label = dynamic_cast<Label*>(box->getChildByName(ui::EditBox::TEXT_LABEL_NAME));
        return label && label->isVisible() ? label->getString() : std::string();
    }
    static MenuItem* menuItemOf(Node* panel, int tag)
    {
        for (Node* child : panel->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child))
                if (auto* item = dynamic_cast<MenuItem*>(menu->getChildByTag(tag))) return item;
        return nullptr;
    }

    static MainMenuExtLayer* overlay() { return screenByTag<MainMenuExtLayer>(kTagTownOverlay); }
    static MainMenuLayer* town() { return screenByTag<MainMenuLayer>(kScreenTown); }
    template <class W>
    W* openBuilding(int feature)
    {
        tapAt(centreOf(town()->getBuilding(feature)));
        step(20);
        return overlay()->getPopupAs<W>(feature);
    }
    void closeWindows()
    {
        overlay()->closeAllPopups();
        step(30);
    }
    // The server's answer: the overlay's waiting box gone.
    bool answered()
    {
        return stepUntil([] { return overlay() && overlay()->getWaitingBox() == nullptr; }, 600);
    }
    static std::string gemsShown() { return overlay()->getValueLabel5()->getString(); }
    static int slotOf(int id, int kind)
    {
        for (int i = 0; i < _PlayerInfo::kProductSlots; ++i)
            if (playerInfo.products[i].productId == id && playerInfo.products[i].kind == kind) return i;
        return -1;
    }
    template <class W>
    static void touchCellWithId(W* window, int id)
    {
        CellListCtronller* list = window->getList();
        for (size_t i = 0; i < list->getItemCount(); ++i)
            if (list->getItem(i)->itemId == id) tapAt(centreOf(list->getItem(i)->node));
    }
    static bool previewShows(const std::string& text)
    {
        for (const auto& m : overlay()->getChatBoard()->getMessages())
            if (m.text == text) return true;
        return false;
    }

    // Registration by the form: the update, the login dialog's register button, the fields
    // typed, the server panel and the game login; the role screen follows.
    void registerByTheForm()
    {
        HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenServerSelection));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenLogin; }, 3000)) << log.text();
        useThisGameServer();
        UserLoginLayer* s = screen();
        tapAt(centreOf(s->getEnterButton()));
        ASSERT_TRUE(s->getLoginDialog());
        for (ButtonSprite* b : s->getLoginDialog()->getButtons())
            if (b->getActionId() == LoginDialogLayer::kActionRegister) tapAt(centreOf(b));
        DialogLayer* form = s->getRegisterPanel();
        ASSERT_TRUE(form);
        const std::pair<int, const char*> kFields[] = {{1002, "rookie7"}, {1003, "hunter22"}, {1004, "hunter22"}};
        for (const auto& [tag, text] : kFields) {
            auto* box = dynamic_cast<ui::EditBox*>(form->getChildByTag(tag));
            ASSERT_TRUE(box) << tag;
            ASSERT_NO_FATAL_FAILURE(typeInto(box, text));
        }
        EXPECT_EQ(shownIn(dynamic_cast<ui::EditBox*>(form->getChildByTag(1002))), "rookie7") << "the name as typed";
        EXPECT_EQ(shownIn(dynamic_cast<ui::EditBox*>(form->getChildByTag(1003))), "********") << "the password masked";
        MenuItem* yes = menuItemOf(form, 3000);
        ASSERT_TRUE(yes);
        tapAt(centreOf(yes));
        ASSERT_TRUE(stepInTimeUntil([&] { return s->getServerPanel() != nullptr; })) << log.text();
        EXPECT_EQ(s->getMessageDialog(), nullptr) << s->getMessageText();
        // The panel pops in; a person's tap comes well after the account exchange has ended.
        step(30);
        ASSERT_TRUE(waitUntil([] { return !accountThreadRunning.load(); }));
        ASSERT_TRUE(enterGameByTouch());
        ASSERT_TRUE(stepInTimeUntil([] { return SceneRegistry::runningScreen() == kScreenRoleCreation; }))
            << log.text();
    }

    // The role screen shows the chosen hero's text; the player types a name and enters the town.
    void makeTheRole(const std::string& name)
    {
        auto* role = screenByTag<CreateRoleLayer>(kScreenRoleCreation);
        ASSERT_TRUE(role);
        const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(role->getSelectedHeroId());
        ASSERT_TRUE(hero);
        EXPECT_FALSE(role->getIntroduction()->getString().empty());
        EXPECT_EQ(role->getIntroduction()->getString(), hero->description);
        ASSERT_NO_FATAL_FAILURE(typeInto(role->getNameBox(), name));
        EXPECT_EQ(shownIn(role->getNameBox()), name);
        tapAt(centreOf(role->getButton(CreateRoleLayer::kActionEnter)));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 6000)) << log.text();
        ASSERT_TRUE(stepUntil([] { return playerInfo.mails[0].state == 1; }, 300)) << "the welcome mail";
    }

    // Taps that a player repeats: the buildings above the level, the backpack's heroes tab.
    void roundOfTaps()
    {
        for (int feature : {kScreenCastle, kScreenSkillShop, kScreenArenaRoomList, kScreenHeroHouse}) {
            tapAt(centreOf(town()->getBuilding(feature)));
            step(40);
        }
        auto* pack = openBuilding<BackpackLayer>(kScreenBackpack);
        ASSERT_TRUE(pack);
        tapAt(centreOf(pack->getButton(BackpackLayer::kTabHeroes)));
        tapAt(centreOf(pack->getButton(BackpackLayer::kTabOutfits)));
        closeWindows();
    }
};
} // namespace

TEST_F(FirstMinutesRoad, RegisterFightTakeTheGiftBuySignInChatAndMeetALockedBuilding)
{
    registerByTheForm();
    if (HasFatalFailure()) return;
    makeTheRole("Rookie");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(overlay());
    EXPECT_EQ(overlay()->getNameLabel()->getString(), "Rookie");
    EXPECT_EQ(overlay()->getLevelLabel()->getString(), "1");
    EXPECT_EQ(gemsShown(), "1000");

    // The guide into the first stage, won by the scripted player, and back to the town.
    enterTheFirstStage();
    if (HasFatalFailure()) return;
    ScriptedPlayer player(3);
    ASSERT_TRUE(playUntilResult(player, [this] { step(); }, kRoadBattleFrames)) << player.describe();
    EXPECT_EQ(GamePalyLayer::running()->getResult(), kBattleResultWon);
    // The first win's 100 experience roll up from level 1's empty bar, through level 2's start
    // at 50, to what the record holds: level 2 and 50 of its 150.
    ASSERT_TRUE(stepUntil([] {
        BattleResultLayer* result = runningBattleResult();
        return result && result->getExpLabel() && result->getExpLabel()->getString() == "50/150";
    }, 400)) << (runningBattleResult() && runningBattleResult()->getExpLabel()
                     ? runningBattleResult()->getExpLabel()->getString() : std::string("no result"));
    step(30);
    EXPECT_EQ(runningBattleResult()->getExpLabel()->getString(), "50/150") << "and stays there";
    backToTheTown();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([] { return gemsShown() == std::to_string(1000 + kStageGems); }, 300)) << gemsShown();
    EXPECT_EQ(overlay()->getLevelLabel()->getString(), "2");

    // The welcome mail's gift: taken, the mail stays listed but shown taken, the gems shown.
    auto* mail = openBuilding<MailLayer>(kScreenMail);
    ASSERT_TRUE(mail);
    Node* welcome = nullptr;
    for (size_t i = 0; i < mail->getList()->getItemCount(); ++i)
        if (mail->getList()->getItem(i)->itemId == 0) welcome = mail->getList()->getItem(i)->node;
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->getColor(), Color3B::WHITE) << "not taken yet";
    tapAt(centreOf(welcome));
    EXPECT_EQ(mail->getDetailLabel()->getString(), "系统赠送你50个宝石");
    tapAt(centreOf(mail->getButton(MailLayer::kActionReceive)));
    ASSERT_TRUE(stepUntil([] { return playerInfo.mails[0].state == 2; }, 300)) << log.text();
    step(5);
    EXPECT_EQ(mail->getDetailLabel()->getString(), "") << "the list shown again";
    welcome = nullptr;
    for (size_t i = 0; i < mail->getList()->getItemCount(); ++i)
        if (mail->getList()->getItem(i)->itemId == 0) welcome = mail->getList()->getItem(i)->node;
    ASSERT_TRUE(welcome) << "a taken mail stays listed";
    EXPECT_NE(welcome->getColor(), Color3B::WHITE) << "and is drawn taken";
    closeWindows();
    int gems = 1000 + kStageGems + kWelcomeGems;
    EXPECT_EQ(gemsShown(), std::to_string(gems));

    // An outfit bought: its success picture rises, the panel shows the price paid.
    auto* shop = openBuilding<ShopLayer>(kScreenShop);
    ASSERT_TRUE(shop);
    tapAt(centreOf(shop->getButton(ShopLayer::kTabClothes)));
    touchCellWithId(shop, kFirstOutfitProduct);
    tapAt(centreOf(shop->getButton(ShopLayer::kActionBuy)));
    ASSERT_TRUE(answered());
    EXPECT_NE(shop->getSuccessPopup(), nullptr);
    gems -= 600;
    ASSERT_TRUE(stepUntil([&] { return gemsShown() == std::to_string(gems); }, 300)) << gemsShown();
    closeWindows();

    // Put on in the backpack: its slot shows it, and the figure wears it.
    auto* pack = openBuilding<BackpackLayer>(kScreenBackpack);
    ASSERT_TRUE(pack);
    tapAt(centreOf(pack->getButton(BackpackLayer::kTabOutfits)));
    touchCellWithId(pack, slotOf(kFirstOutfitId, 4));
    tapAt(centreOf(pack->getButton(BackpackLayer::kActionEquip)));
    ASSERT_TRUE(answered());
    ASSERT_TRUE(stepUntil([&] { return pack->getSlotIcon(1)->getIconPicture() != nullptr; }, 300)) << log.text();
    EXPECT_NE(pack->getHeroFigure()->getDecoration(TankNBodySprite::kDecorationDown), nullptr);
    closeWindows();

    // The day's sign-in: its day marked, the gems rising as a sign over the town.
    tapAt(centreOf(overlay()->getButton(MainMenuExtLayer::kActionSignIn)));
    step(30);
    auto* calendar = WindowLayer::findOpenWindow<DailySignInLayer>();
    ASSERT_TRUE(calendar);
    auto marks = [&] {
        int n = 0;
        for (Node* child : calendar->getChildren()) n += child->getLocalZOrder() == DailySignInLayer::kCheckZ;
        return n;
    };
    tapAt(centreOf(calendar->getButton(DailySignInLayer::kActionSignIn)));
    ASSERT_TRUE(stepUntil([&] { return marks() == 1; })) << log.text();
    ASSERT_TRUE(overlay()->getFloatingSign());
    EXPECT_EQ(overlay()->getFloatingSign()->getLocalZOrder(), MainMenuExtLayer::kGemSignZ);
    const int signedGems = std::stoi(overlay()->getFloatingSign()->getNumber());
    EXPECT_GT(signedGems, 0);
    gems += signedGems;
    ASSERT_TRUE(stepUntil([&] { return gemsShown() == std::to_string(gems); }, 300)) << gemsShown();
    closeWindows();

    // A chat line: typed and sent, it comes back onto the town's chat preview.
    tapAt(centreOf(overlay()->getChatButton()));
    step(30);
    auto* chat = overlay()->getPopupAs<ChatDialogLayer>(kScreenChatDialog);
    ASSERT_TRUE(chat);
    ASSERT_NO_FATAL_FAILURE(typeInto(chat->getEditBox(), "hello town"));
    tapAt(centreOf(chat->getButton(ChatDialogLayer::kActionSend)));
    ASSERT_TRUE(stepUntil([] { return previewShows("hello town"); }, 600)) << log.text();
    closeWindows();

    // The castle is above a level-2 player: no window, its lock sign with the level it opens at.
    tapAt(centreOf(town()->getBuilding(kScreenCastle)));
    step(2);
    ASSERT_TRUE(overlay()->getFloatingSign());
    EXPECT_EQ(overlay()->getFloatingSign()->getLocalZOrder(), MainMenuExtLayer::kLevelSignZ);
    EXPECT_EQ(overlay()->getFloatingSign()->getNumber(),
              std::to_string(TablesManager::getInstance()->GetBuildDataInfo(kScreenCastle)->requiredLevel));
    EXPECT_EQ(overlay()->getFeatureWindow(kScreenCastle), nullptr);
    step(60);
    EXPECT_EQ(overlay()->getFloatingSign(), nullptr) << "the sign rises and goes";

    // Nothing is logged per tap or per frame: a second round of the same taps, then idle
    // frames, add no line (the first round may log what is logged once).
    ASSERT_NO_FATAL_FAILURE(roundOfTaps());
    const size_t before = log.lines().size();
    ASSERT_NO_FATAL_FAILURE(roundOfTaps());
    step(600);
    const std::vector<std::string> lines = log.lines();
    for (size_t i = before; i < lines.size(); ++i) ADD_FAILURE() << "logged: " << lines[i];
}

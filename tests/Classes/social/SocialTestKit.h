// Shared by the social window tests: the town's fixture with the social windows registered, the
// chat gate on a test clock moved by hand, no chat lines and no friends at start.
#pragma once
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Game.pb.h"
#include "ProtocolMessageId.h"
#include "TownTestKit.h"
#include "net/MessageInfo.h"
#include "shell/CellListCtronller.h"
#include "social/ChatDialogLayer.h"
#include "social/ChatSendGate.h"
#include "social/FriendLayer.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "social/SocialHandlers.h"
#include "social/SocialScenes.h"
#include "tables/TablesManager.h"

class SocialTest : public TownTest {
protected:
    void SetUp() override
    {
        TownTest::SetUp();
        registerSocialScenes();
        ChatSendGate::setClock(Clock([this] { return seconds * 1000000; }));
        lastChatSendTime = 0;
        recentChatList.clear();
    }
    void TearDown() override
    {
        ChatSendGate::setClock(Clock());
        lastChatSendTime = 0;
        recentChatList.clear();
        TownTest::TearDown();
    }

    // A friend sync for the slots, as the server sends it.
    static void giveFriends(const std::vector<std::tuple<int, int64_t, std::string, int>>& slots)
    {
        com::Qandorix::protocol::game::ProtocolPlayerFriendDataSyncPacket_1054 sync;
        sync.set_field1(0);
        uint32_t masks[2] = {0, 0};
        for (const auto& [slot, id, name, sex] : slots) {
            masks[slot / 32] |= 1u << (slot % 32);
        }
        sync.add_field2(static_cast<int32_t>(masks[0]));
        sync.add_field2(static_cast<int32_t>(masks[1]));
        std::vector<std::tuple<int, int64_t, std::string, int>> sorted = slots;
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [slot, id, name, sex] : sorted) {
            auto* e = sync.add_field3();
            e->set_field1(id);
            e->set_field2(0);
            e->set_field3(sex);
            e->set_field4(0);
            e->set_field5(0);
            e->set_field6(name);
        }
        deliver(ID_ProtocolPlayerFriendDataSyncPacket_1054, sync);
    }
    static void chatLine(int kind, const std::string& name, const std::string& text)
    {
        com::Qandorix::protocol::game::ProtocolPlayerChatMessageAck_1071 line;
        line.set_field1(kind);
        line.set_field2(0);
        line.set_field3(0);
        line.set_field4(0);
        line.set_field5(0);
        line.set_field6(name);
        line.set_field7(text);
        deliver(ID_ProtocolPlayerChatMessageAck_1071, line);
    }
    // The window of the feature opened over the town, after its pop-in.
    template <class T>
    T* openWindow(int feature)
    {
        if (!overlay()) openTown();
        overlay()->openFeature(feature);
        HeadlessDirector::step(30);
        return overlay()->getPopupAs<T>(feature);
    }
    // Touches the list's row of the item index (the list's own touch path).
    static void pickRow(CellListCtronller* list, size_t index)
    {
        cocos2d::extension::TableView* table = list->getTableView();
        const int columns = list->getColumns();
        cocos2d::extension::TableViewCell* cell = table->cellAtIndex(static_cast<ssize_t>(index) / columns);
        ASSERT_NE(cell, nullptr) << "row " << index << " is not in sight";
        tapAt(centreOf(list->getItem(index)->node));
    }
    static void press(WindowLayer* window, int actionId)
    {
        ButtonSprite* b = window->getButton(actionId);
        ASSERT_NE(b, nullptr) << "button " << actionId;
        tapAt(centreOf(b));
        HeadlessDirector::step(1);
    }
    // Frames the game sent, of one id.
    std::vector<SentFrame> sentWithId(int id)
    {
        std::vector<SentFrame> out;
        for (SentFrame& f : takeSent())
            if (f.msgId == id) out.push_back(f);
        return out;
    }

    int64_t seconds = 1700000000;
};

/*
 * Applies the server's union replies to the client's state. Each handler first takes down the
 * waiting display on all screens, so a failed reply can't leave it up; where the reply carries a
 * result code, that is checked before a record is touched. Good data goes to unionList or to
 * playerInfo.unionData, and a joined war also fills battleRoomInfo and changes the screen. Small
 * helpers turn result codes into localized texts and find the town overlay, which may be absent.
 */
#include "house/UnionHandlers.h"

#include "Game.pb.h"
#include "common/FixedText.h"
#include "common/GameType.h"
#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/MaskedSlotSync.h"
#include "net/PlayerInfo.h"
#include "shell/BaseLayer.h"
#include "shell/EventLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/ScreenLookup.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"

namespace game = com::Qandorix::protocol::game;

std::vector<_union_data_info> unionList;

namespace {
void showUnionKey(const char* key)
{
    showMessageOnScreen(getLocalizedText(key));
}

void showWrong(int code)
{
    // Code 7 gives the localized "Wrong" text followed by (ID:7), so codes without a text of their
    // own can be told apart.
    const std::string text = getLocalizedText("Wrong") + "(ID:" + std::to_string(code) + ")";
    showTextOnScreens(text.c_str());
}

BaseLayer* unionTownOverlay()
{
    return findOnScreen<BaseLayer>(kTagTownOverlay);
}

// The record keeps 63 bytes of a name; a longer one is cut between characters, never inside one.
std::string unionNameCut(const std::string& name)
{
    char fixed[CUnionData::kNameSize];
    setFixedTextUtf8(fixed, name);
    return fixedText(fixed);
}
} // namespace

void onPlayerCreateUnionAck(const game::ProtocolPlayerCreateUnionAck_1081& ack)
{
    hideWaitingOnAllScreens();
    // Only codes 1 to 4 have a text; any other, 0 included, just ends the wait.
    switch (ack.field1()) {
    case 1: showUnionKey("UserError"); break;
    case 2: showUnionKey("VIPLevelIsNotEnough"); break;
    case 3: showUnionKey("NameAlreadyAxists"); break;
    case 4: showUnionKey("OperationFailed"); break;
    default: break;
    }
}

void onPlayerSearchUnionAck(const game::ProtocolPlayerSearchUnionAck_1083& ack)
{
    hideWaitingOnAllScreens();
    // The return stands before the clear, so a failed search keeps the list as it was.
    if (ack.field1() != 0) return;
    unionList.clear();
    for (const game::ProtocolPlayerUnionInfo& e : ack.field2()) {
        _union_data_info entry;
        entry.unionId = e.field1();
        entry.text1 = e.field2();
        entry.text2 = e.field3();
        // The casts keep the low eight bits, so 256 would become 0. Fields 4, 5 and 6 go to A, C
        // and B here but to B, A and C in onUnionInfoListAck, so the two loops can't share one
        // mapping.
        entry.valueA = static_cast<uint8_t>(e.field4());
        entry.valueC = static_cast<uint8_t>(e.field5());
        entry.valueB = static_cast<uint8_t>(e.field6());
        unionList.push_back(entry);
    }
}

void onPlayerJoinUnionAck(const game::ProtocolPlayerJoinUnionAck_1085& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0)
        showWrong(ack.field1());
    else
        showUnionKey("SuccessfulOperation");
}

void onPlayerQuitUnionAck()
{
    hideWaitingOnAllScreens();
    if (BaseLayer* overlay = unionTownOverlay()) overlay->closeAllPopups();
}

void onPlayerUnionJoinRequestDealAck(const game::ProtocolPlayerUnionJoinRequestDealAck_1095& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showWrong(ack.field1());
        return;
    }
    // The request leaves the record only on success; after an error it stays.
    playerInfo.unionData.RemoveUnionRequestByID(ack.field3());
    showUnionKey("SuccessfulOperation");
}

void onPlayerUnionWarRequestAck(const game::ProtocolPlayerUnionWarRequestAck_1097& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0)
        showWrong(ack.field1());
    else
        showUnionKey("SuccessfulOperation");
}

void onPlayerUnionWarJoinAck(const game::ProtocolPlayerUnionWarJoinAck_1101& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showWrong(ack.field1());
        return;
    }
    // The room's id, type and owner are written before the switch below, so that the room screen
    // finds them in battleRoomInfo.
    battleRoomInfo.setRoomId(ack.field4());
    GameType = kGameTypeUnionPvp;
    battleRoomInfo.seatLayout = 1; // the room type: the owner starts the battle at once
    battleRoomInfo.roomKind = 1;
    // Every owner flag goes, even when the reply names no seat.
    for (_RoomSeatInfo& seat : battleRoomInfo.seats) seat.isOwner = 0;
    battleRoomInfo.setOwner(ack.field5());
    TransitionLoadingLayer::switchTo(kScreenPvpRoom);
}

void onUnionPlayerInfoListAck(const game::ProtocolUnionPlayerInfoListAck_1105& ack)
{
    hideWaitingOnAllScreens();
    CUnionData& data = playerInfo.unionData;
    data.SetUnionName(ack.field2());
    data.unionId = ack.field3();
    // In these callbacks slot is the place in the record and k the place in the reply's repeated
    // field, so the two can differ. The counters must be applied before the members: the member
    // callback adds to counter 4, and a counter applied later would overwrite the sum. With
    // counter 4 sent as 0 and three members stored, it ends at 3.
    applyMaskedSlotSync(ack.field4(), ack.field5_size(), decltype(data.valueSlots)::size() - 1,
                        [&](int slot, int k) { data.valueSlots.set(slot, ack.field5(k)); });
    applyMaskedSlotSync(ack.field6(), ack.field7_size(), decltype(data.idSlots)::size() - 1,
                        [&](int slot, int k) { data.idSlots.set(slot, ack.field7(k)); });
    applyMaskedSlotSync(ack.field8(), ack.field9_size(), decltype(data.memberSlots)::size() - 1, [&](int slot, int k) {
        const game::ProtocolUnionPlayerInfo& e = ack.field9(k);
        _union_member_info member;
        member.playerId = e.field1();
        member.name = unionNameCut(e.field2());
        member.values[0] = e.field3();
        member.values[1] = e.field4();
        member.values[2] = e.field5();
        data.memberSlots.set(slot, member);
        // Counter 4 counts the members stored, on top of what the counters gave it.
        data.valueSlots.set(4, data.valueSlots.at(4) + 1);
    });
}

void onUnionInfoListAck(const game::ProtocolUnionInfoListAck_1107& ack)
{
    hideWaitingOnAllScreens();
    // A page is appended, so successive pages build up one list; if either code is non-zero the
    // page is dropped.
    if (ack.field1() == 0 && ack.field2() == 0) {
        for (const game::ProtocolUnionInfo& e : ack.field3()) {
            _union_data_info entry;
            entry.text1 = e.field1();
            entry.text2 = e.field2();
            entry.unionId = e.field3();
            entry.valueB = static_cast<uint8_t>(e.field4());
            entry.valueA = static_cast<uint8_t>(e.field5());
            entry.valueC = static_cast<uint8_t>(e.field6());
            entry.valueD = e.field7();
            entry.valueE = e.field8();
            unionList.push_back(entry);
        }
    }
    // Runs for a dropped page as well, since the overlay's own waiting display has to go either
    // way.
    if (BaseLayer* overlay = unionTownOverlay()) overlay->hideWaiting();
}

void onUnionWorkInfoListAck(const game::ProtocolUnionWorkInfoListAck_1109& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showWrong(ack.field1());
        return;
    }
    for (const game::ProtocolUnionWorkInfo& e : ack.field3()) {
        _union_request request;
        request.requestId = e.field1();
        request.requestKind = e.field2();
        request.playerId = e.field3();
        // The text comes from field 6 for kind 0 and from field 8 for kind 1; another kind leaves
        // it as constructed.
        if (e.field2() == 0)
            request.text = e.field6();
        else if (e.field2() == 1)
            request.text = e.field8();
        request.value4 = e.field4();
        request.value5 = e.field5();
        playerInfo.unionData.AddUnionRequest(request);
    }
}

void onUnionWarListAck(const game::ProtocolUnionWarListAck_1111& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showWrong(ack.field1());
        return;
    }
    // The wars carry the server's local time; ours is the event layers' clock shifted by the zone.
    const int64_t localNow = EventLayer::clock().wallSeconds() - static_cast<int64_t>(hoursWestOfUtc) * 3600;
    std::vector<_union_war_info> wars;
    for (const game::ProtocolUnionWarInfo& e : ack.field2()) {
        _union_war_info war;
        // Field 8 is the id and field 7 the start time; the other members carry the number of the
        // field they come from.
        war.warId = e.field8();
        war.value1 = e.field1();
        war.value4 = e.field4();
        war.text2 = e.field2();
        war.text5 = e.field5();
        war.value3 = e.field3();
        war.value6 = e.field6();
        war.startTime = e.field7();
        war.value10 = e.field10();
        war.value9 = e.field9();
        war.value11 = e.field11();
        war.value12 = e.field12();
        wars.push_back(war);
    }
    // A reply without wars gets here too, with an empty vector. For a zone eight hours east of UTC
    // hoursWestOfUtc is -8, so localNow is the clock plus 28800 seconds, on the same scale as
    // startTime.
    playerInfo.unionData.ReplaceUnionWars(wars, localNow);
}

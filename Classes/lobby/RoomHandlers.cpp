/*
 * Applies the server's room answers to the shared battleRoomInfo and GameType, then updates the
 * lobby or battle screen concerned. The answers that enter a room store its id, kind and layout
 * first and switch to the room scene last, so the new scene finds them in place. The later answers
 * change seats, mode or map of that room, and several are dropped when they name another room.
 * Screens are looked up anew for each message and may be null, so the stored state must not depend
 * on one being open. Where a handler tests field1, 0 means success.
 */
#include "lobby/RoomHandlers.h"

#include <string>

#include "Game.pb.h"
#include "battle/GamePalyLayer.h"
#include "common/FixedText.h"
#include "common/ScreenId.h"
#include "lobby/ArenaLayer.h"
#include "lobby/CreateRoomLayer.h"
#include "lobby/RoomEntryDialog.h"
#include "lobby/RoomRules.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/ScreenLookup.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

namespace {
CreateRoomLayer* room()
{
    return findOnScreen<CreateRoomLayer>(kScreenPvpRoom);
}

ArenaLayer* arena()
{
    return findOnScreen<ArenaLayer>(kScreenArenaRoomList);
}

// A refusal the Parts leave unseen: shown, in words, on the screen that asked, whose waiting
// box goes.
void showRefusalOnLobby(int code, RoomRules::Asked asked = RoomRules::Asked::kRoomCommand)
{
    hideWaitingOnAllScreens();
    const std::string text = getLocalizedText(RoomRules::refusalKey(code, asked).c_str());
    // The room is tried before the arena, so only one of them shows the text.
    if (CreateRoomLayer* r = room()) {
        r->showMessage(text);
    } else if (ArenaLayer* a = arena()) {
        a->showMessage(text);
        // An entry dialog may still be open over the list; it drops its masked text and stays for
        // another try.
        if (RoomEntryDialog* dialog = a->getDialog()) dialog->onRefused();
    }
}

void enterRoomScene()
{
    TransitionLoadingLayer::switchTo(kScreenPvpRoom);
}

// 5018 and 5020 carry the same fields.
template <class Ack>
void onChosenRoomAck(const Ack& ack, RoomRules::Asked asked)
{
    // A refusal returns before the clear below, so the state of the present room survives it.
    if (ack.field1() != 0) {
        showRefusalOnLobby(ack.field1(), asked);
        return;
    }
    // Has to run before the new values are stored, or it could wipe them.
    battleRoomInfo.clear();
    hideWaitingOnAllScreens();
    battleRoomInfo.setRoomId(ack.field2());
    battleRoomInfo.seatLayout = uint8_t(ack.field5());
    battleRoomInfo.roomKind = uint8_t(ack.field3());
    if (ack.has_field7()) battleRoomInfo.roomGameMode = ack.field7();
    // A kind outside 0 to 4 leaves GameType as it was.
    GameType = RoomRules::gameTypeForRoomKind(ack.field3(), GameType);
    // The kind is narrowed to 8 bits as in gameTypeForRoomKind, so both tests agree: 256 counts as
    // 0 in each. Other kinds do not take a map from the answer.
    if (int8_t(ack.field3()) == 0) battleRoomInfo.selectedMapId = int16_t(ack.field6());
    enterRoomScene();
}
} // namespace

void onUserEnterRoomAck(const roommsg::ProtocolUserEnterRoomAck_1011& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showRefusalOnLobby(ack.field1(), RoomRules::Asked::kJoin);
        return;
    }
    battleRoomInfo.setRoomId(ack.field4());
    battleRoomInfo.roomKind = uint8_t(ack.field2());
    battleRoomInfo.seatLayout = uint8_t(ack.field3());
    // There is no clear in this handler, so an absent field11 leaves the former game mode in
    // place.
    if (ack.has_field11()) battleRoomInfo.roomGameMode = ack.field11();
    GameType = RoomRules::gameTypeForRoomKind(ack.field2(), GameType);
    if (int8_t(ack.field2()) == 0) battleRoomInfo.selectedMapId = int16_t(ack.field10());
    // Bounded by the array as well as by the message, since the server decides how many lock flags
    // it sends.
    for (int i = 0; i < ack.field9_size() && i < _BattleRoomInfo::kSeatCount; ++i)
        battleRoomInfo.seats[i].isLocked = uint8_t(ack.field9(i));
    enterRoomScene();
}

void onUserExitRoomAck(const roommsg::ProtocolUserExitRoomAck_1013& ack)
{
    hideWaitingOnAllScreens();
    // An answer about another room is ignored, so a late one cannot empty a seat of the present
    // room.
    if (ack.field1() != 0 || !battleRoomInfo.isCurrentRoom(ack.field2())) return;
    // Looked up before playerLeft runs, so the comparison below does not depend on what that call
    // leaves in the seats.
    const int own = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
    // -1 tells playerLeft that the answer names no new owner.
    const int newOwner = ack.has_field4() ? ack.field4() : -1;
    if (!battleRoomInfo.playerLeft(ack.field2(), ack.field3(), newOwner)) return;
    CreateRoomLayer* r = room();
    // battleRoomInfo is already updated whatever the scene; only the drawing depends on being in
    // the room.
    if (currentSceneId.load() == kScreenPvpRoom && r) {
        r->removeSeatPlayer(ack.field3());
        // The local player's own leave, answered: now the switch.
        if (own == ack.field3()) r->onLeaveAnswered();
    }
    // A player who leaves a running battle (or whose connection or seat went) takes its tank
    // off every other screen.
    if (currentSceneId.load() == kScreenBattle)
        if (GamePalyLayer* battle = GamePalyLayer::running()) battle->onPlayerLeft(ack.field3());
}

namespace {
// A template because the two outfit answers are separate message types that share these accessors.
template <class Ack>
void redressSeat(const Ack& ack)
{
    CreateRoomLayer* r = room();
    // An answer that names no seat, has field2 below 1 or gives a seat that seatAt does not find
    // is dropped silently.
    if (!r || !ack.has_field3() || ack.field2() < 1 || !battleRoomInfo.seatAt(ack.field3())) return;
    r->updateSeatOutfit(ack.field3(), ack.field4());
}
} // namespace

void onSeatOutfitAck(const roommsg::ProtocolPlayerEquipItemAckPacket_1047& ack)
{
    redressSeat(ack);
}

void onSeatOutfitAck(const roommsg::ProtocolPlayerTakeOffEquipItemAckPacket_1049& ack)
{
    redressSeat(ack);
}

void onUserCreateRoomAck(const roommsg::ProtocolUserCreateRoomAck_1015& ack)
{
    hideWaitingOnAllScreens();
    // The message goes to the current screen in general words, without refusalKey, and
    // battleRoomInfo is left as it was.
    if (ack.field1() != 0) {
        showMessageOnScreen(getLocalizedText("OperationFailed"));
        return;
    }
    battleRoomInfo.setRoomId(ack.field2());
    battleRoomInfo.roomKind = uint8_t(ack.field3());
    if (ack.field3() == 0) {
        battleRoomInfo.seatLayout = uint8_t(ack.field4());
        // A new room of kind 0 starts with no map carried over from an earlier one; the other
        // kinds leave selectedMapId alone.
        battleRoomInfo.selectedMapId = 0;
        GameType = kGameTypePvpRoom;
        if (ack.has_field8()) battleRoomInfo.roomGameMode = ack.field8();
    } else {
        battleRoomInfo.seatLayout = uint8_t(ack.field4());
        GameType = RoomRules::gameTypeForRoomKind(ack.field3(), GameType);
    }
    // Seats are emptied first, then the creator is written into seat 0 as owner from the local
    // playerInfo, so the room can show its owner before any player list arrives.
    RoomRules::clearSeats(battleRoomInfo);
    _RoomSeatInfo& seat = battleRoomInfo.seats[0];
    seat.isOwner = 1;
    seat.playerId = playerInfo.playerId;
    setFixedTextUtf8(seat.name, playerInfo.getName());
    seat.seatValue21 = playerInfo.values[_PlayerInfo::kValueLevel];
    seat.seatValue20 = playerInfo.values[_PlayerInfo::kValueVipLevel];
    seat.seatValue22 = 0;
    enterRoomScene();
}

void onGetRoomListAck(const roommsg::ProtocolGetRoomListAck_1024& ack)
{
    hideWaitingOnAllScreens();
    ArenaLayer* a = arena();
    // Both result fields must be 0; otherwise the list on screen stays as it is.
    if (ack.field2() != 0 || !a || ack.field1() != 0) return;
    // The answer replaces the whole list: the old rows go, the new ones are added and the list is
    // redrawn once at the end.
    a->clearRoomList();
    for (const roommsg::ProtocolRoomDataInfo& e : ack.field3()) {
        _pvp_room_info row;
        row.word0 = e.field3();
        row.roomId = e.field1();
        row.maxPlayers = e.field4();
        row.playerCount = e.field5();
        row.layoutType = e.field2();
        row.state = e.field6();
        row.listed = 1;
        row.hasPassword = e.field7();
        row.pvpId = e.field8();
        // An answer without field9 lists the room under mode 0.
        row.mode = e.has_field9() ? e.field9() : 0;
        a->addRoomInfo(row);
    }
    a->refreshRoomList();
}

// Takes the answer as a full snapshot of the room: seats and figures are cleared and rebuilt from
// it. Without a room screen nothing is changed, not even battleRoomInfo.
void onGetRoomPlayerInfoAck(const roommsg::ProtocolGetRoomPlayerInfoAck_1027& ack)
{
    hideWaitingOnAllScreens();
    CreateRoomLayer* r = room();
    if (!r) return;
    r->clearSeatHeroes();
    // Must precede the lock loop, because it sets every isLocked to 0; fillSeat later leaves the
    // locks alone.
    RoomRules::clearSeats(battleRoomInfo);
    const int owner = ack.field4();
    for (int i = 0; i < ack.field6_size() && i < _BattleRoomInfo::kSeatCount; ++i)
        battleRoomInfo.seats[i].isLocked = uint8_t(ack.field6(i));
    for (const roommsg::ProtocolPlayGamPlayerInfo& e : ack.field5()) {
        _RoomSeatInfo* seat = battleRoomInfo.seatAt(e.field3());
        // An entry with an unknown seat is skipped and the rest are still seated.
        if (!seat) continue;
        RoomRules::fillSeat(*seat, e.field3(), e);
        // The owner is given as a seat index, not a player id. Only the matching seat needs
        // setting, as clearSeats has zeroed the flag in the others.
        if (e.field3() == owner) seat->isOwner = 1;
        r->addSeatHero(e.field3(), e.field2(), seat->name);
    }
    r->refreshSeats();
}

void onNotifyRoomDataInfo(const roommsg::ProtocolNotifyRoomDataInfoPacket_1030& packet)
{
    hideWaitingOnAllScreens();
    CreateRoomLayer* r = room();
    if (!r) return;
    r->clearSeatHeroes();
    // Rebuilds only the figures; the seats in battleRoomInfo are not written here.
    for (const roommsg::ProtocolRoomPlayerMessage& e : packet.field2()) r->addSeatHero(e.field3(), e.field2(), e.field4());
}

void onChangeRoomTypeAck(const roommsg::ProtocolChangeRoomTypeAck_1032& ack)
{
    hideWaitingOnAllScreens();
    CreateRoomLayer* r = room();
    // A refusal, another room's answer or another scene is passed over without a message.
    if (ack.field1() == 0 && battleRoomInfo.isCurrentRoom(ack.field2()) && currentSceneId.load() == kScreenPvpRoom && r)
        r->onRoomTypeChanged(ack.field3());
}

void onSwitchRoomGameModeAck(const roommsg::ProtocolPlayerSwitchRoomGameModeAck_1069& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showRefusalOnLobby(ack.field1());
        return;
    }
    // Stored even when no room screen is open, and before the button is refreshed.
    battleRoomInfo.roomGameMode = ack.field3();
    if (CreateRoomLayer* r = room()) {
        r->refreshModeButton();
        r->showMapPicture(0);
    }
}

void onMatchRoomRequestAck(const roommsg::ProtocolMatchRoomRequestAck_1115& ack)
{
    CreateRoomLayer* r = room();
    // Only success in the room scene has an effect; a refusal shows nothing.
    if (ack.field1() == 0 && currentSceneId.load() == kScreenPvpRoom && r) r->showMatching();
}

void onArenaSeatLockAck(const roommsg::ProtocolArenaSeatLockAck_1201& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showRefusalOnLobby(ack.field1());
        return;
    }
    CreateRoomLayer* r = room();
    // The lock is handed to the room screen and not stored here, so without that screen the answer
    // has no effect.
    if (r && battleRoomInfo.isCurrentRoom(ack.field4())) r->setSeatLocked(ack.field2(), ack.field3());
}

void onCreateRoomChangeHeroAck(const roommsg::ProtocolCreateRoomChangeHeroAck_2521& ack)
{
    hideWaitingOnAllScreens();
    if (currentSceneId.load() != kScreenPvpRoom) return;
    _RoomSeatInfo* seat = battleRoomInfo.seatAt(ack.field2());
    if (!seat) return;
    // The test for 0 keeps an empty seat from matching a local player id that is still 0.
    if (seat->playerId == playerInfo.playerId && seat->playerId != 0) playerInfo.heroId = ack.field3();
    if (CreateRoomLayer* r = room()) r->changeSeatHero(ack.field2(), ack.field3());
}

void onCreateRoomHeroReadyAck(const roommsg::ProtocolCreateRoomHeroReadyAck_2523& ack)
{
    hideWaitingOnAllScreens();
    if (currentSceneId.load() != kScreenPvpRoom) return;
    if (ack.field1() != 0) {
        showRefusalOnLobby(ack.field1());
        return;
    }
    // Checked before the call so that the screen is not handed a seat index that does not exist.
    if (!battleRoomInfo.seatAt(ack.field2())) return;
    if (CreateRoomLayer* r = room()) r->setSeatReady(ack.field2(), ack.field3());
}

void onPlayerPvpSelectMapAck(const roommsg::ProtocolPlayerPvpSelectMapAck_2530& ack)
{
    hideWaitingOnAllScreens();
    if (ack.field1() != 0) {
        showRefusalOnLobby(ack.field1());
        return;
    }
    // The answer carries a key of the PvP table, not a map id. It is kept in both variables, and
    // the map id is then read from the row it finds.
    battleRoomInfo.selectedMapId = int16_t(ack.field2());
    roomLevelId = int16_t(ack.field2());
    CreateRoomLayer* r = room();
    if (!r) return;
    if (const _pvp_data_Info* row = TablesManager::getInstance()->GetPvpDataInfo(roomLevelId)) {
        editedMapId = row->mapId;
        r->showMapPicture(row->mapId);
    } else {
        // Without a row editedMapId keeps its former value, and 0 is passed as the picture's map.
        r->showMapPicture(0);
    }
}

void onRoomKickPlayerOutAck(const roommsg::ProtocolRoomKickPlayerOutPacketAck_5009& ack)
{
    if (ack.field1() != 0) {
        // The owner's kick was refused: shown, the room unchanged.
        showRefusalOnLobby(ack.field1());
        return;
    }
    if (!battleRoomInfo.isCurrentRoom(ack.field2())) return;
    _RoomSeatInfo* seat = battleRoomInfo.seatAt(ack.field3());
    // The kicked seat is the local player's own. The client sends its exit, empties the seat and
    // goes back to the room list; for another player's seat only the info box closes here.
    if (seat && seat->playerId == playerInfo.playerId && seat->playerId != 0) {
        MessageCommand::getInstance()->SendUserExitRoom(ack.field2(), ack.field3());
        seat->reset();
        // Seats below 4 count in team1Size and the rest in team0Size: a kick from seat 2 lowers
        // team1Size, one from seat 6 team0Size. The test below keeps the count from going
        // negative.
        int32_t& side = ack.field3() < 4 ? battleRoomInfo.team1Size : battleRoomInfo.team0Size;
        if (side > 0) --side;
        TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
    }
    if (CreateRoomLayer* r = room()) r->closePlayerInfo();
}

void onPlayerChallengeFight(const roommsg::ProtocolPlayerChallengeFightPacket_5016& packet)
{
    if (packet.field1() != 0) return;
    battleRoomInfo.clear();
    hideWaitingOnAllScreens();
    battleRoomInfo.setRoomId(packet.field2());
    battleRoomInfo.seatLayout = uint8_t(packet.field3());
    // A challenge room is given kind 0 and the PvP game type directly, as the packet's kind is not
    // consulted.
    battleRoomInfo.roomKind = 0;
    GameType = kGameTypePvpRoom;
    battleRoomInfo.selectedMapId = int16_t(packet.field7());
    enterRoomScene();
}

void onPlayerQuickEnterRoomAck(const roommsg::ProtocolPlayerQuickEnterRoomAck_5018& ack)
{
    // The second argument affects only the refusal's wording: code 1 reads as no room to join
    // here, but as room not found for the find request.
    onChosenRoomAck(ack, RoomRules::Asked::kQuickJoin);
}

void onPlayerFindEnterRoomAck(const roommsg::ProtocolPlayerFindEnterRoomAck_5020& ack)
{
    onChosenRoomAck(ack, RoomRules::Asked::kJoin);
}

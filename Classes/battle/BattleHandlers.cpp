/*
 * Turns parsed battle messages into changes of battleRoomInfo and calls on the battle layer. The
 * game-start reply fills the seats, picks the map and switches screens; after that the control,
 * sync and monster messages go through currentBattle() and are dropped while the battle is not the
 * current screen. The chat and start replies look the layer up with GamePalyLayer::running()
 * alone. A handler that changes a seat and calls the layer writes the seat first, so the layer
 * finds it up to date.
 */
#include "battle/BattleHandlers.h"

#include <string>
#include <vector>

#include "Game.pb.h"
#include "battle/BattleLevelRow.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "net/WordPacking.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;
namespace battlemsg = com::Qandorix::protocol::game;

namespace {

// The running battle's layer while the battle is the current screen, else null.
GamePalyLayer* currentBattle()
{
    // Both tests matter: the screen id already names the battle while the switch is under way and
    // there may be no layer to find yet.
    return currentSceneId.load() == kScreenBattle ? GamePalyLayer::running() : nullptr;
}

// Overwrites the seat with one player's entry. It leaves isOwner alone, since onPlayGameAck sets
// the owner once, after its loop over the entries.
void fillSeat(_RoomSeatInfo& seat, int index, const battlemsg::ProtocolPlayGamPlayerInfo& e)
{
    seat.setName(e.field7());
    seat.playerId = e.field1();
    seat.heroId = e.field2();
    seat.seatIndex = index;
    seat.spawnCell = e.field4();
    seat.seatFactor = e.field16();
    seat.peerUdpPort = e.field5();
    seat.peerUdpIp = uint32_t(e.field6());
    seat.weaponId = e.field8();
    seat.skillId = e.field9();
    seat.skillId2 = e.field10();
    seat.roomValue11 = e.field11();
    seat.roomValue12 = e.field12();
    seat.roomValue13 = e.field13();
    seat.roomValue14 = e.field14();
    seat.outfitItemId = e.field15();
    seat.seatValue20 = e.field20();
    seat.seatValue21 = e.field21();
    seat.isReady = uint8_t(e.field25());
    seat.motionKind = 0;
}

} // namespace

void onPlayGameAck(const battlemsg::ProtocolPlayGameAck_1038& ack)
{
    hideWaitingOnAllScreens();
    // A refusal returns before arenaModeValue or battleRoomInfo is touched, so the room stays as
    // it was.
    if (ack.field1() != 0) {
        const std::string text = getLocalizedText("Wrong") + "(ID:" + std::to_string(ack.field1()) + ")";
        showTextOnScreens(text.c_str());
        // Those screens are not the room's: the room that asked shows the refusal itself.
        if (currentSceneId.load() == kScreenPvpRoom) showMessageOnScreen(text);
        return;
    }
    // Stored even when the player has left the room screen by now; the rest of the reply is
    // dropped in that case.
    arenaModeValue = ack.field5();
    if (currentSceneId.load() != kScreenPvpRoom) return;
    battleRoomInfo.setRoomId(ack.field2());
    if (GameType >= kGameTypePvpRoom && GameType <= kGameTypeUnionPve) {
        if (GameType == kGameTypePvpRoom) battleRoomInfo.seatLayout = 1;
        // Both ids take the level because GamePalyLayer::setupLevel reads pvpMapId for the two PvP
        // types and roomLevelId for co-op, boss war and union PvE.
        roomLevelId = pvpMapId = ack.field3();
        // A missing level row keeps the previous map; the battle still starts.
        const BattleLevelRow row = findBattleLevelRow(GameType, ack.field3());
        if (row.found()) battleMapId = row.mapId;
        else showTextOnScreens(getLocalizedText("OperationFailed").c_str());
    }
    const int owner = ack.field4();
    for (const battlemsg::ProtocolPlayGamPlayerInfo& e : ack.field6()) {
        _RoomSeatInfo* seat = battleRoomInfo.seatAt(e.field3());
        if (!seat) continue;
        fillSeat(*seat, e.field3(), e);
    }
    // One owner: the seat the reply names.
    battleRoomInfo.setOwner(owner);
    battleRoomInfo.team1Size = battleRoomInfo.team1Dead = 0;
    battleRoomInfo.team0Size = battleRoomInfo.team0Dead = 0;
    // The id changes before the switch starts, so a repeated success reply fails the room-screen
    // test above and does not refill the seats.
    currentSceneId = kScreenBattle;
    TransitionLoadingLayer::switchTo(kScreenBattle);
}

void onUserCtrlEventAck(const battlemsg::ProtocolUserCtrlEventAck_1040& ack)
{
    GamePalyLayer* layer = currentBattle();
    if (!layer || ack.field1() == 0) return;
    const ControlEvent e = unpackControlEvent({ack.field1(), ack.field2(), ack.field3()});
    _RoomSeatInfo* seat = battleRoomInfo.seatAt(e.seat);
    if (!seat) return;
    // Every TCP copy moves the seat's last number; the battle's list drops a second copy.
    seat->lastCtrlSeq = e.sequence;
    int x = e.x, y = e.y;
    // Kinds that carry a position send it in design units, so it is scaled to this screen and cut
    // to a whole number: 101 at a uiScale of 1.5 gives 151. Other kinds keep their raw values.
    if (controlEventCarriesPosition(e.kind)) {
        x = int(e.x * uiScale);
        y = int(e.y * uiScale);
    }
    const std::vector<int32_t> args(ack.field4().begin(), ack.field4().end());
    // lastMoveKind is read now, so the record holds the seat's last move as known on arrival, not
    // when the event is applied.
    layer->queueBattleEvent(e.kind, seat->lastMoveKind.load(), x, y, e.sequence, e.low, e.value, e.roomId, e.seat, 0,
                            0, args, e.facing);
}

void onPlayerDataStepSync(const battlemsg::ProtocolPlayerDataStepSyncPacket_1052& sync)
{
    GamePalyLayer* layer = currentBattle();
    if (!layer) return;
    for (int32_t word : sync.field1()) {
        // One word is a whole event here, so the unpacker's other two words are 0; a zero word is
        // an empty entry.
        if (word == 0) continue;
        const ControlEvent e = unpackControlEvent({word, 0, 0});
        // Positions travel in design units, as in every control event.
        layer->applyStepSync(e.kind, e.seat, Vec2(e.x * uiScale, e.y * uiScale));
    }
}

void onPVPStartPacketAck(const battlemsg::ProtocolPVPStartPacketAck_1065& ack)
{
    if (currentBattle() && ack.field1() == 0) battleRoomInfo.battleStartState = 2;
}

void onMonsterCtrlEventAck(const battlemsg::ProtocolMonsterCtrlEventAck_2501& ack)
{
    if (GamePalyLayer* layer = currentBattle()) layer->applyMonsterCtrlEvents(ack);
}

void onMonsterShowEventAck(const battlemsg::ProtocolMonsterShowEventAck_2511& ack)
{
    if (GamePalyLayer* layer = currentBattle()) layer->applyMonsterShowEvents(ack);
}

void onBattleReportAck(const battlemsg::ProtocolBattleReportAck_2525& ack)
{
    // The seats are filled on the battle screen even when no layer is found; the layer is told
    // last, once the whole report is stored.
    if (currentSceneId.load() != kScreenBattle || ack.field1() != 0) return;
    for (const battlemsg::ProtocolBattleReportInfo& e : ack.field5()) {
        _RoomSeatInfo* seat = battleRoomInfo.seatAt(e.field11());
        if (!seat) continue;
        seat->reportValue2 = e.field2();
        seat->reportValue3 = e.field3();
        seat->lostFlag = e.field4();
        seat->reportValue6 = e.field6();
        seat->reportValue7 = e.field7();
        seat->reportValue8 = e.field8();
        seat->reportValue10 = e.field10();
        seat->reportValue12 = e.field12();
        seat->reportValue13 = e.field13();
        seat->reportValue14 = e.field14();
        seat->reportValue15 = e.field15();
    }
    if (GamePalyLayer* layer = GamePalyLayer::running()) layer->onBattleReportAck();
}

void onGameChatAck(const battlemsg::ProtocolGameChatAck_2527& ack)
{
    if (GamePalyLayer* layer = GamePalyLayer::running()) layer->showChatBubble(ack.field3(), ack.field1(), ack.field2());
}

void onGameStartPacketAck(const battlemsg::ProtocolGameStartPacketAck_5001& ack)
{
    GamePalyLayer* layer = GamePalyLayer::running();
    // A refusal leaves the ticket and the layer untouched, so the loading view keeps waiting and
    // offers its way back after the time-out.
    if (ack.field1() != 0) {
        log("battle start refused: result %d", ack.field1());
        return;
    }
    // The seat's datagram ticket for this battle.
    battleDatagramTicket = ack.field2();
    if (layer) layer->onGameStartAck();
}

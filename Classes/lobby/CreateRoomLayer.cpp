/*
 * Runs the room screen, where players sit at up to eight tables before a battle. The global
 * battleRoomInfo holds the seats and settings, and the sprites follow it: a change writes the seat
 * record first and then updates what is drawn. init builds the tables and half a second later asks
 * the server for the players; their figures are kept in _heroes beside the tables. Buttons mostly
 * send a request and put up the waiting box instead of changing the room themselves. Leaving with
 * a seat likewise waits until that box is removed before the screen switches.
 */
#include "lobby/CreateRoomLayer.h"

#include <utility>

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "lobby/PlayerInfoLayer.h"
#include "lobby/RoomRules.h"
#include "lobby/SelectMapLayer.h"
#include "common/FixedText.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "shell/EventLayer.h"
#include "shell/LocalizedText.h"
#include "shell/NumberSprite.h"
#include "shell/TankNBodySprite.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
// Seats 0 to 3 form the left side and 4 to 7 the right, in design units from the screen's centre
// with y upwards.
const Vec2 kEightSeats[8] = {{-142, -35}, {-251, 67}, {-97, 124}, {-220, 211},
                             {103, -35},  {223, 67},  {74, 124},  {202, 211}};
// Here seats 0 to 3 spread over both halves of the screen. Seats 4 to 7 need no entry, as
// seatPosition shifts their eight-seat places sideways.
const Vec2 kFourSeats[4] = {{-142, 25}, {103, 25}, {-97, 182}, {74, 182}};
constexpr float kOffScreen = 1024;
// A table's centre lies this many design units below the position of its figure.
constexpr float kTableDrop = 85;
// The feet of a figure stand this far up its picture.
constexpr float kFeetHeight = 0.27f;
constexpr int kTableGlowEffect = 873;
constexpr float kRoomNumberScale = 0.5f;
constexpr int kTableSparkEffect = 872;
// The room's corner and side decorations, in design units from the centre.
struct RoomDecoration {
    int effect;
    float x, y;
};
const RoomDecoration kDecorations[] = {{874, -529, -208.5f}, {875, 525.5f, -210}, {868, -335, 117},
                                       {868, 327, 113},      {867, -299, -152},   {867, 297, -154}};

double roomNowSeconds()
{
    return double(EventLayer::clock().steadyMillis()) / 1000.0;
}

// An item without a table row clears all four decorations, so a figure does not keep those of its
// earlier outfit.
void dress(TankNBodySprite* figure, int itemId)
{
    const _item_data_Info* item = TablesManager::getInstance()->GetItemDataInfo(itemId);
    if (item) figure->setDecorations(item->outfitLeft, item->outfitRight, item->outfitUp, item->outfitDown);
    else figure->setDecorations(0, 0, 0, 0);
}
} // namespace

Scene* CreateRoomLayer::createScene()
{
    return createSceneWith<CreateRoomLayer>(kScreenPvpRoom, true);
}

// Gives a place in design units, before scaling. Layout 1 has two sides of four. Any other layout
// uses the four-seat places for seats 0 to 3 and shifts the rest right: seat 4 goes from (103,
// -35) to (1127, -35). A seat outside 0 to 7 gets the centre.
Vec2 CreateRoomLayer::seatPosition(int layout, int seat)
{
    if (seat < 0 || seat > 7) return Vec2::ZERO;
    if (layout == 1) return kEightSeats[seat];
    return seat < 4 ? kFourSeats[seat] : kEightSeats[seat] + Vec2(kOffScreen, 0);
}

Vec2 CreateRoomLayer::heroPoint(int layout, int seat) const
{
    const Vec2 p = seatPosition(layout, seat);
    // The off-screen shift is not scaled.
    const float extra = (layout == 0 && seat >= 4) ? kOffScreen : 0;
    // For seat 4 in layout 0 at a uiScale of 0.5, x arrives as 1127; without the shift it is 103,
    // scaled 51.5, and with the shift put back 1075.5. Scaling the whole would give only 563.5,
    // much nearer the visible tables.
    return fromCentre((p.x - extra) * uiScale + extra, p.y * uiScale);
}

// buildScreen must run before the calls that set locks, seats and the start button, because they
// look up the tables and buttons it makes.
bool CreateRoomLayer::init()
{
    if (!initWindow(true)) return false;
    mapScale = 1.0f;
    currentSceneId = kScreenPvpRoom;
    ctrlEventSeq = 0;
    battleResultCode = 0;
    setMessageBoxPlace(300, kTagMessageBox);
    buildScreen();
    // A four-seat room begins with the start button in state 1; refreshSeats returns it to 0 once
    // the player's own seat is known.
    if (battleRoomInfo.seatLayout == 0)
        if (ButtonSprite* start = getButton(kStart)) start->setState(1);
    if (GameType == kGameTypePvpRoom) {
        _shownLayout = battleRoomInfo.seatLayout;
        // The tables are built at their eight-seat places, so only the four-seat layout has to
        // move them.
        if (_shownLayout == 0) arrangeSeats(0, true);
    }
    // These two take the id of the PvP row, while editedMapId takes the map id inside that row.
    // Without a row editedMapId keeps its earlier value, and that map's picture is shown below.
    roomLevelId = pvpMapId = battleRoomInfo.selectedMapId;
    if (const _pvp_data_Info* row = TablesManager::getInstance()->GetPvpDataInfo(battleRoomInfo.selectedMapId))
        editedMapId = row->mapId;
    // Lock marks are created hidden, so only locked seats need a call.
    for (int s = 0; s < 8; ++s)
        if (battleRoomInfo.seats[s].isLocked) setSeatLocked(s, 1);
    refreshChatBoard();
    refreshSeats();
    showMapPicture(editedMapId);
    // As an action of this layer the delayed call is dropped when the layer is cleaned up, so it
    // cannot run on a destroyed screen.
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { onEnterRoom(); }), nullptr));
    showScrollingText();
    _lastHeart = roomNowSeconds();
    scheduleUpdate();
    // refreshSeats returns early while the player has no known seat, so the effect is started here
    // for that case. If it is already showing, the call does nothing.
    if (!ownsRoom()) showRoomEffect();
    return true;
}

void CreateRoomLayer::onExit()
{
    unscheduleUpdate();
    WindowLayer::onExit();
}

// Works in two parts: first what every game type shows, then, after the GameType check, what
// belongs to the PvP room alone, such as the map, mode and shop buttons.
void CreateRoomLayer::buildScreen()
{
    const float u = uiScale;
    const float w = _winSize.width;
    const float cy = _winSize.height / 2;
    if (Sprite* bk = Sprite::create("comm/pvp/pvpbk.png")) {
        bk->setScale(u);
        bk->setPosition(fromCentre(0, 0));
        addChild(bk, 0);
    }
    const char* back = "comm/pveui/pve_ui_return.png";
    if (ButtonSprite* b = addButton(back, back, back, kBack, Vec2::ZERO, 5)) {
        b->setBaseScale(u);
        // The position is that of the button's middle, so half the scaled size is added to leave a
        // margin of 10 design units at the top left corner.
        b->setPosition(Vec2(10 * u + u * b->getWidth() / 2, _winSize.height - 10 * u - u * b->getHeight() / 2));
    }
    // The right-hand column: x is measured from the right edge and dy from half the height, so the
    // buttons keep to the edge at any screen width.
    auto side = [&](const char* image, int id, float dy) {
        if (ButtonSprite* b = addButton(image, image, image, id, Vec2(w - 88 * u, cy + dy), 5)) b->setBaseScale(u);
    };
    side("comm/pvp/pvp_button_backpack.png", kBackpack, -56 * u - 70 * uiScaleCopy);
    // Only the first picture; refreshSeats exchanges it when the owner or the ready state changes.
    const char* start = ownsRoom() ? "comm/pvp/pvp_button_play.png" : "comm/pvp/pvp_button_ready.png";
    side(start, kStart, -227 * u);
    buildChatPreview(10, 10);
    if (ButtonSprite* chat = addButton("SandUIMore/sandbox_button_dialog.png",
                                       "SandUIMore/SandUIMore/sandbox_button_dialog.png", "createroom_msgSendBtn.png",
                                       kChatSend, Vec2(5, 12 * u), 20)) {
        chat->setAnchorPoint(Vec2::ZERO);
        chat->setBaseScale(u);
    }
    for (int s = 0; s < 8; ++s) {
        Sprite* table = Sprite::create("comm/pvp/pvp_table.png");
        // A table whose picture cannot be loaded leaves its entry in _tables unfilled, which is
        // why the other methods test the entry before using it.
        if (!table) continue;
        table->setScale(u);
        const Vec2 p = seatPosition(1, s);
        table->setPosition(fromCentre(p.x * u, (p.y - kTableDrop) * u));
        // Children are placed in the table's own unscaled coordinates, counted from its lower left
        // corner, so they take on its scale too.
        const Vec2 middle(table->getContentSize().width / 2, table->getContentSize().height / 2);
        if (Sprite* lock = Sprite::create("comm/pvp/pvp_table_lock.png")) {
            lock->setAnchorPoint(Vec2(0.5f, 0));
            lock->setPosition(middle);
            lock->setVisible(false);
            table->addChild(lock, 10, kLockMarkTag);
        }
        if (Sprite* status = Sprite::create("comm/pvp/pvp_pve.png")) {
            status->setAnchorPoint(Vec2(0.5f, 0));
            status->setPosition(middle - Vec2(0, 80));
            status->setVisible(false);
            table->addChild(status, 10, kSeatStatusTag);
        }
        // The table's glow over it and the sparks above that; both move with the table.
        for (const auto& [effect, z] : {std::pair{kTableGlowEffect, 0}, std::pair{kTableSparkEffect, 3}}) {
            if (EffectSprite* e = EffectSprite::create(1, effect, 0, 0)) {
                e->setPosition(middle);
                table->addChild(e, z);
                // Called after addChild, here and for the other effects, when the parent already
                // holds the effect.
                e->releaseCreatorReference();
            }
        }
        // Seat 7's table is drawn above the decorations and signs at z 3, the other tables below
        // them.
        addChild(table, s == 7 ? 4 : 2);
        _tables[s] = table;
    }
    for (const RoomDecoration& d : kDecorations) {
        if (EffectSprite* e = EffectSprite::create(1, d.effect, 0, 1)) {
            e->setPosition(fromCentre(d.x * u, d.y * u));
            addChild(e, 3);
            e->releaseCreatorReference();
        }
    }
    // The room number is what a player reads out to a friend: the sign and the digits are drawn
    // at half size (at 0.3 the digits were a few pixels high), the digits starting after the sign.
    if (Sprite* mark = Sprite::create("comm/pvp/pvp_roomid.png")) {
        mark->setScale(kRoomNumberScale * u);
        mark->setAnchorPoint(Vec2(1, 0.5f));
        mark->setPosition(fromCentre(-10 * u, 266 * u));
        addChild(mark, 3);
    }
    if (NumberSprite* number = NumberSprite::create("comm/number")) {
        number->setNumber(std::to_string(battleRoomInfo.roomId));
        number->setScale(kRoomNumberScale * u);
        number->setAnchorPoint(Vec2(0, 0.5f));
        number->setPosition(fromCentre(-4 * u, 266 * u));
        addChild(number, 3);
        _roomNumber = number;
    }
    // Other game types end here without a mode indicator, so refreshModeButton has to test for it.
    if (GameType != kGameTypePvpRoom) return;
    if (Sprite* title = Sprite::create("comm/pvp/pvp_pvp.png")) {
        title->setScale(u);
        title->setAnchorPoint(Vec2(1, 0.5f));
        title->setPosition(fromCentre(-150 * u, 266 * u));
        addChild(title, 3);
    }
    side("comm/pvp/pvp_button_moshi.png", kModeSwitch, 110 * u - 70 * uiScaleCopy);
    side("comm/pvp/pvp_button_shop.png", kShop, 27 * u - 70 * uiScaleCopy);
    side("comm/pvp/pvp_button_map.png", kMapChoice, 193 * u - 70 * uiScaleCopy);
    if (Sprite* vs = Sprite::create("comm/pvp/pvp_vs.png")) {
        vs->setScale(u);
        vs->setPosition(fromCentre(-9 * u, 19 * u));
        addChild(vs, 1);
    }
    _modeIndicator = ButtonSprite::create("comm/pvp/pvp_sheji.png", "comm/pvp/pvp_baopo.png", "comm/pvp/pvp_baopo.png");
    if (_modeIndicator) {
        _modeIndicator->setBaseScale(u);
        _modeIndicator->setPosition(Vec2(w - 310 * u, cy + 266 * u));
        addChild(_modeIndicator, 1);
        refreshModeButton();
        // On a wide screen the indicator, placed from the right edge, comes nearer the centre:
        // the digits shrink to end before it.
        if (_roomNumber) {
            // The space from the digits' left edge to 8 design units before the indicator.
            const float room = _modeIndicator->getBoundingBox().getMinX() - 8 * u - _roomNumber->getPositionX();
            const float width = _roomNumber->getBoundingBox().size.width;
            const auto* digits = dynamic_cast<NumberSprite*>(_roomNumber);
            // The width is counted from the cells: six digits of 40 at a scale of 0.5 take 120.
            // The bounding box is used only if the cast fails.
            const float drawn = digits ? digits->getCellWidth() * float(digits->getNumber().size()) *
                                             _roomNumber->getScale()
                                       : width;
            // With 120 drawn and room for 90 the scale is multiplied by 0.75, which makes the
            // digits end exactly at the limit. If room is zero or negative no scale could fit, and
            // the size is left alone.
            if (drawn > room && room > 0) _roomNumber->setScale(_roomNumber->getScale() * room / drawn);
        }
    }
}

// --- seats ---------------------------------------------------------------------------------

int CreateRoomLayer::ownSeat() const
{
    // Looked up anew on each call, so it stays right after a change of seats. The result is
    // negative while the player has no seat, and callers must test that before indexing.
    return battleRoomInfo.seatOfPlayer(playerInfo.playerId);
}

// Also false while the player has no seat, so until the seat is known the screen treats the player
// as a guest.
bool CreateRoomLayer::ownsRoom() const
{
    const int own = ownSeat();
    return own >= 0 && battleRoomInfo.seats[own].isOwner == 1;
}

// Brings the status marks and the player's own start button in line with battleRoomInfo. Figures
// and lock marks are not touched; they have their own methods.
void CreateRoomLayer::refreshSeats()
{
    for (int s = 0; s < 8; ++s) {
        if (!_tables[s]) continue;
        auto* status = dynamic_cast<Sprite*>(_tables[s]->getChildByTag(kSeatStatusTag));
        if (!status) continue;
        const _RoomSeatInfo& seat = battleRoomInfo.seats[s];
        // A playerId of 0 marks an empty seat.
        if (seat.playerId == 0) {
            status->setVisible(false);
            continue;
        }
        status->setVisible(true);
        // The owner is tested first, so isReady makes no difference to the owner's mark.
        status->setTexture(seat.isOwner ? "comm/pvp/pvp_homeowners.png"
                           : seat.isReady ? "comm/pvp/pvp_waiting.png"
                                          : "comm/pvp/pvp_ready.png");
    }
    const int own = ownSeat();
    // Without a seat of one's own there is nothing to choose a picture by, and the button and its
    // effect stay as they are.
    if (own < 0) return;
    ButtonSprite* button = getButton(kStart);
    const _RoomSeatInfo& seat = battleRoomInfo.seats[own];
    const char* image = seat.isOwner      ? "comm/pvp/pvp_button_play.png"
                        : seat.isReady    ? "comm/pvp/pvp_button_cancel.png"
                                          : "comm/pvp/pvp_button_ready.png";
    if (button) {
        button->setNames(image, image, image);
        button->setState(0);
    }
    // The effect lies on the button only while a seated guest is not ready. The pointer is cleared
    // with it, since showRoomEffect creates a new one only when it is null.
    if (seat.isOwner || seat.isReady) {
        if (_readyEffect) _readyEffect->removeFromParent();
        _readyEffect = nullptr;
    } else {
        showRoomEffect();
    }
}

void CreateRoomLayer::showRoomEffect()
{
    if (_readyEffect) return;
    _readyEffect = EffectSprite::create(1, kReadyEffect, 0, 1);
    if (!_readyEffect) return;
    // The same point as the start button, 88 units from the right edge and 227 below the middle,
    // with a z one above it. Moving the button means changing both places.
    _readyEffect->setPosition(Vec2(_winSize.width - 88 * uiScale, _winSize.height / 2 - 227 * uiScale));
    addChild(_readyEffect, 6);
    _readyEffect->releaseCreatorReference();
}

// Creates a figure and records it in _heroes without looking for one already at that seat, so
// whoever replaces a figure must remove the old one first, as changeSeatHero does. A bad seat or a
// hero without a table row gives null.
TankNBodySprite* CreateRoomLayer::makeFigure(int seat, int heroId)
{
    if (seat < 0 || seat > 7 || !TablesManager::getInstance()->GetHeroInfo(heroId)) return nullptr;
    TankNBodySprite* figure = TankNBodySprite::create(heroId);
    if (!figure) return nullptr;
    dress(figure, battleRoomInfo.seats[seat].outfitItemId);
    figure->setScale(uiScale);
    figure->setMoving(0);
    // A new figure has no direction to turn from: its pictures are loaded for facing down.
    figure->loadPartImages(TankNBodySprite::kDown);
    figure->playPoseAnimation(TankNBodySprite::kDown);
    // Uses the layout on display, which arrangeSeats sets at the start of a move: a figure made
    // during the move stands where its table will arrive.
    figure->setPosition(heroPoint(_shownLayout, seat));
    addChild(figure, 5);
    _heroes.push_back({figure, seat});
    return figure;
}

// Seats a figure with two effects that changeSeatHero does not add. The first belongs to the layer
// and stays where it is put; the second is a child of the figure and moves with it.
void CreateRoomLayer::addSeatHero(int seat, int heroId, const std::string&)
{
    TankNBodySprite* figure = makeFigure(seat, heroId);
    if (!figure) return;
    if (EffectSprite* under = EffectSprite::create(1, 869, 0, 0)) {
        under->setPosition(figure->getPosition());
        addChild(under, 8);
        under->releaseCreatorReference();
    }
    // Seats 0 to 3 get effect 871, seats 4 to 7 get 870.
    if (EffectSprite* on = EffectSprite::create(2, seat >= 4 ? 870 : 871, 0, 0)) {
        // The side's ring lies at the figure's feet, on its shadow.
        on->setPosition(figure->getFigureCentre().x, figure->getContentSize().height * kFeetHeight);
        figure->addChild(on, 6);
        on->releaseCreatorReference();
    }
}

// Null means that no figure stands there; the seat's record may still name a player.
TankNBodySprite* CreateRoomLayer::getSeatHero(int seat) const
{
    for (const SeatHero& h : _heroes)
        if (h.seat == seat) return h.figure;
    return nullptr;
}

// Takes away the figures alone: the seat records and status marks remain.
void CreateRoomLayer::clearSeatHeroes()
{
    for (const SeatHero& h : _heroes) h.figure->removeFromParent();
    _heroes.clear();
}

// Removes the figure but keeps the seat's record, so the status mark stays while playerId is not
// 0. For a player who leaves the room, removeSeatPlayer clears the record too.
void CreateRoomLayer::removeSeatHero(int seat)
{
    for (auto it = _heroes.begin(); it != _heroes.end(); ++it) {
        if (it->seat != seat) continue;
        it->figure->removeFromParent();
        _heroes.erase(it);
        // The erase has made the iterator invalid, so the loop must end here.
        break;
    }
    refreshSeats();
}

// The new figure wears the outfit stored for the seat. If the new hero has no table row, the old
// figure is still removed and the seat stands without one.
void CreateRoomLayer::changeSeatHero(int seat, int heroId)
{
    if (seat < 0 || seat > 7) return;
    battleRoomInfo.seats[seat].heroId = heroId;
    removeSeatHero(seat);
    makeFigure(seat, heroId);
}

void CreateRoomLayer::removeSeatPlayer(int seat)
{
    if (seat < 0 || seat > 7) return;
    if (getSeatHero(seat)) {
        for (auto it = _heroes.begin(); it != _heroes.end(); ++it)
            if (it->seat == seat) {
                it->figure->removeFromParent();
                _heroes.erase(it);
                break;
            }
        // The record is cleared only when a figure was found, and before refreshSeats, which would
        // otherwise still show the player's status mark.
        battleRoomInfo.seats[seat].reset();
    }
    refreshSeats();
}

// refreshSeats does not redraw locks, so a change of lock has to come through here for its mark to
// follow the record.
void CreateRoomLayer::setSeatLocked(int seat, int value)
{
    if (seat < 0 || seat > 7) return;
    battleRoomInfo.seats[seat].isLocked = uint8_t(value);
    if (_tables[seat])
        if (Node* mark = _tables[seat]->getChildByTag(kLockMarkTag)) mark->setVisible(value != 0);
}

void CreateRoomLayer::setSeatReady(int seat, int value)
{
    if (seat < 0 || seat > 7) return;
    battleRoomInfo.seats[seat].isReady = uint8_t(value);
    refreshSeats();
}

void CreateRoomLayer::updateSeatOutfit(int seat, int itemId)
{
    if (seat < 0 || seat > 7) return;
    // The item is stored even when no figure stands there yet; makeFigure reads it when one is
    // created.
    battleRoomInfo.seats[seat].outfitItemId = itemId;
    if (TankNBodySprite* figure = getSeatHero(seat)) dress(figure, itemId);
}

// Moves tables and figures together to a layout. A call during a running move is ignored, so two
// moves never pull at the same sprites. The atOnce path serves the four-seat layout only, without
// animation and without writing seatLayout.
void CreateRoomLayer::arrangeSeats(int layout, bool atOnce)
{
    if (_moving) return;
    if (atOnce) {
        _shownLayout = 0;
        for (int s = 0; s < 8; ++s) {
            const Vec2 p = heroPoint(0, s) - Vec2(0, kTableDrop * uiScale);
            if (_tables[s]) _tables[s]->setPosition(p);
        }
        for (const SeatHero& h : _heroes) h.figure->setPosition(heroPoint(0, h.seat));
        return;
    }
    if (layout == _shownLayout) return;
    _shownLayout = layout;
    // Stored at the start of the move, so a match request sent meanwhile already carries the new
    // layout.
    battleRoomInfo.seatLayout = uint8_t(layout);
    _moving = true;
    for (int s = 0; s < 8; ++s)
        if (_tables[s])
            _tables[s]->runAction(MoveTo::create(kMoveSeconds, heroPoint(layout, s) - Vec2(0, kTableDrop * uiScale)));
    for (const SeatHero& h : _heroes) h.figure->runAction(MoveTo::create(kMoveSeconds, heroPoint(layout, h.seat)));
    // The flag is cleared by a delay as long as the moves themselves, so it needs no callback from
    // a table or figure that may be absent.
    runAction(Sequence::create(DelayTime::create(kMoveSeconds), CallFunc::create([this] { _moving = false; }), nullptr));
}

// A map without a table row gets the default picture and sets roomLevelId to 0, which is then the
// level that startOrReady sends.
void CreateRoomLayer::showMapPicture(int mapId)
{
    const _mapDataInfo* map = TablesManager::getInstance()->GetMapDataInfo(mapId);
    const std::string picture = resolveMapScreenPath(map ? map->pictureImage + ".png" : "map_screen_0.png");
    if (!map) roomLevelId = 0;
    if (!_mapPicture) {
        _mapPicture = Sprite::create(picture);
        // An empty sprite takes the place of a picture that fails to load, so the lines below have
        // a node to set up and a later map can still be put on it.
        if (!_mapPicture) _mapPicture = Sprite::create();
        _mapPicture->setScale(uiScale);
        _mapPicture->setPosition(Vec2(_winSize.width - 120 * uiScale, _winSize.height / 2 + 240 * uiScale));
        addChild(_mapPicture, 1);
    } else {
        _mapPicture->setTexture(picture);
    }
}

void CreateRoomLayer::refreshModeButton()
{
    // Any mode other than 0 is shown as state 1.
    if (_modeIndicator) _modeIndicator->setState(battleRoomInfo.roomGameMode != 0 ? 1 : 0);
}

void CreateRoomLayer::showScrollingText()
{
    // A notice of five bytes or fewer counts as none, and a label already running is taken away.
    if (systemNotice.size() <= 5) {
        if (_notice) _notice->removeFromParent();
        _notice = nullptr;
        return;
    }
    // Only the text changes; the scrolling goes on from where it is.
    if (_notice) {
        _notice->setString(systemNotice);
        return;
    }
    _notice = Label::createWithSystemFont(systemNotice, "", 30);
    _notice->setAnchorPoint(Vec2(0, 1));
    _notice->setScale(uiScale);
    _notice->setColor(Color3B(249, 75, 92));
    const float top = _winSize.height;
    const Vec2 start(_winSize.width + 100 * uiScale, top);
    _notice->setPosition(start);
    addChild(_notice, 100, 9999);
    // One pass takes 20 seconds. The label is placed by its left edge and ends two screen widths
    // left of the screen, so a text up to that wide has gone from view before it jumps back to the
    // start.
    _notice->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(20, Vec2(-2 * _winSize.width, top)),
        CallFunc::create([this, start] { _notice->setPosition(start); }), nullptr)));
}

// Opens one card at a time, and none for an empty seat. While it is open _popupOpen makes
// onTouchBegan refuse touches.
void CreateRoomLayer::showPlayerInfo(int seat)
{
    if (_card || seat < 0 || seat > 7) return;
    const _RoomSeatInfo& s = battleRoomInfo.seats[seat];
    if (s.playerId == 0) return;
    playSoundEffect(kClickSound, false);
    _card = PlayerInfoLayer::create();
    if (!_card) return;
    _card->setPlayerInfo(s.playerId, fixedText(s.name), s.seatValue20, s.seatValue21, s.seatValue22, s.heroId, seat,
                         s.seatValue23, s.seatValue24);
    _card->setScale(uiScale);
    addChild(_card, 10);
    _card->runAction(Sequence::create(ScaleTo::create(0.1f, kPopPeak * uiScale),
                                      ScaleTo::create(0.1f, kPopupScale * uiScale), nullptr));
    _popupOpen = 1;
}

void CreateRoomLayer::closePlayerInfo()
{
    if (!_card) return;
    _popupOpen = 0;
    PlayerInfoLayer* card = _card;
    // Cleared before the closing animation, so a new card can open while the old one shrinks and
    // then removes itself.
    _card = nullptr;
    card->runAction(Sequence::create(ScaleTo::create(0.08f, kPopPeak * uiScale), ScaleTo::create(0.08f, 0),
                                     RemoveSelf::create(), nullptr));
}

void CreateRoomLayer::closePopups()
{
    closePlayerInfo();
    WindowLayer::closePopups();
}

// --- the room's requests --------------------------------------------------------------------

void CreateRoomLayer::onEnterRoom()
{
    showWaiting();
    MessageCommand* sender = MessageCommand::getInstance();
    sender->SendGetRoomPlayerInfo(battleRoomInfo.roomId);
    // The first heartbeat goes out with the request for the players, and the interval is counted
    // again from here.
    _lastHeart = roomNowSeconds();
    sender->SendPlayerRoomHeart(battleRoomInfo.roomId);
}

// Sends the heartbeat from the frame update, so it goes on while a popup is open or a match is
// being sought.
void CreateRoomLayer::update(float)
{
    const double now = roomNowSeconds();
    if (RoomRules::isDue(now, _lastHeart, RoomRules::kRoomHeartSeconds)) {
        _lastHeart = now;
        MessageCommand::getInstance()->SendPlayerRoomHeart(battleRoomInfo.roomId);
    }
    for (const SeatHero& h : _heroes)
        if (!h.figure->isMoving()) h.figure->playBobAnimation(0.2f);
}

bool CreateRoomLayer::canStartGame() const
{
    return RoomRules::canStartGame(battleRoomInfo);
}

// _matching serves as both picture and flag: while it is set, onTouchBegan refuses all touches.
// The delayed call ends the search after matchTimeoutSeconds.
void CreateRoomLayer::showMatching()
{
    if (_matching) return;
    _matching = EffectSprite::create(1, kMatchingEffect, 0, 1);
    if (!_matching) return;
    _matching->setPosition(fromCentre(0, 0));
    addChild(_matching, 30);
    _matching->releaseCreatorReference();
    runAction(Sequence::create(DelayTime::create(float(matchTimeoutSeconds)),
                               CallFunc::create([this] { onMatchingTimeout(); }), nullptr));
}

// Removing the effect lets touches through again; in the PvP room the server is also told to close
// the search.
void CreateRoomLayer::onMatchingTimeout()
{
    if (_matching) _matching->removeFromParent();
    _matching = nullptr;
    if (GameType == kGameTypePvpRoom) MessageCommand::getInstance()->SendCloseMatchRoomRequest(battleRoomInfo.roomId, 0);
}

// The ids are set at once, without waiting for the server. Outside the PvP room the choice stays
// on the client and no request is sent.
void CreateRoomLayer::applySelectedMap(int pvpId)
{
    roomLevelId = pvpMapId = pvpId;
    if (GameType != kGameTypePvpRoom) return;
    showWaiting();
    MessageCommand::getInstance()->SendPlayerPvpSelectMap(pvpId, battleRoomInfo.roomId);
}

void CreateRoomLayer::closeMapPopups()
{
    if (_mapPopup) _mapPopup->removeFromParent();
    _mapPopup = nullptr;
    // Until this is 0 again onTouchBegan refuses every touch on the room.
    _popupOpen = 0;
}

// Unlike leaveRoom, this switches screens at once and does not wait for the answer to the exit.
void CreateRoomLayer::leaveForEditor()
{
    // Without the exit the server would keep the player's seat while the editor runs.
    const int own = ownSeat();
    if (own >= 0) MessageCommand::getInstance()->SendUserExitRoom(battleRoomInfo.roomId, own);
    TransitionLoadingLayer::switchTo(kScreenMapEditor);
}

// Any id other than the backpack's or the shop's opens the chat window. A window that is already
// open is left as it is.
void CreateRoomLayer::openPopup(int id)
{
    playSoundEffect(kClickSound, false);
    const int tag = id == kBackpack ? kScreenBackpack : id == kShop ? kScreenShop : kScreenChatDialog;
    if (getPopup(tag)) return;
    hostPopup(makeFeatureWindow(tag), tag, kPopupZ);
}

void CreateRoomLayer::leaveRoom()
{
    const int own = ownSeat();
    // Without a seat there is no exit to send and no answer to wait for, so the switch is
    // immediate.
    if (own < 0) {
        TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
        return;
    }
    // The switch waits for the answer (onLeaveAnswered) or the waiting box's time-out, so
    // the server has emptied the seat before the list is asked for again.
    _leaving = true;
    showWaiting();
    MessageCommand::getInstance()->SendUserExitRoom(battleRoomInfo.roomId, own);
}

// The flag is cleared before the switch, so if an answer and the removal of the box both lead
// here, only the first one changes the screen.
void CreateRoomLayer::onLeaveAnswered()
{
    if (!_leaving) return;
    _leaving = false;
    TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
}

// The removal of any waiting box passes through here, but after other requests _leaving is false
// and the room stays open.
void CreateRoomLayer::removeWaiting(Node* box)
{
    WindowLayer::removeWaiting(box);
    onLeaveAnswered();
}

// A guest's press toggles ready: a stored isReady of 1 sends 0, and 0 sends 1. The owner's press
// does what RoomRules::startAction decides, which also receives playKind to fill in.
void CreateRoomLayer::startOrReady()
{
    MessageCommand* sender = MessageCommand::getInstance();
    const int own = ownSeat();
    if (own < 0) return;
    if (!ownsRoom()) {
        showWaiting();
        sender->SendCreateRoomHeroReady(own, battleRoomInfo.roomId, battleRoomInfo.seats[own].isReady ? 0 : 1);
        return;
    }
    int playKind = 0;
    switch (RoomRules::startAction(battleRoomInfo, GameType, &playKind)) {
    case RoomRules::Start::kPlayGame:
        showWaiting();
        // mapPlayValue goes along only for the PvP room; other game types send 0.
        sender->SendPlayGame(battleRoomInfo.roomId, playKind, roomLevelId,
                             GameType == kGameTypePvpRoom ? mapPlayValue : 0);
        return;
    case RoomRules::Start::kMatch:
        showMatching();
        sender->SendMatchRoomRequest(battleRoomInfo.roomId, battleRoomInfo.seatLayout);
        return;
    case RoomRules::Start::kNothing: {
        // The start waits for an opponent or for the others' ready: the owner is told which.
        const std::string key = RoomRules::noStartKey(battleRoomInfo, GameType);
        // An empty key means there is nothing to tell the owner.
        if (!key.empty()) showMessage(getLocalizedText(key));
        return;
    }
    }
}

// --- touches -------------------------------------------------------------------------------

bool CreateRoomLayer::pressesButton(int actionId) const
{
    // The map choice and the mode switch can be pressed by the owner alone, the other buttons by
    // everyone.
    return actionId != kMapChoice && actionId != kModeSwitch ? true : ownsRoom();
}

bool CreateRoomLayer::onTouchBegan(Touch* touch, Event* event)
{
    // A touch refused here gets no onTouchEnded, so figures and tables do not react under a popup
    // or during matching either.
    if (_matching || _popupOpen) return false;
    const Vec2 at = touch->getLocation();
    // A guest's touch on the owner's two buttons is refused as a whole, so its end cannot reach a
    // figure behind them.
    for (ButtonSprite* b : getButtons())
        if ((b->getActionId() == kMapChoice || b->getActionId() == kModeSwitch) && !ownsRoom() &&
            b->containsPoint(at))
            return false;
    return WindowLayer::onTouchBegan(touch, event);
}

void CreateRoomLayer::onTouchEnded(Touch* touch, Event* event)
{
    const Vec2 at = touch->getLocation();
    // Figures come first: a touch that ends on one opens the player's card, and neither a button
    // nor the table under it reacts.
    for (const SeatHero& h : _heroes) {
        if (h.figure->getBoundingBox().containsPoint(at)) {
            showPlayerInfo(h.seat);
            return;
        }
    }
    WindowLayer::onTouchEnded(touch, event);
    // _leaving is tested after the base call because this same touch may just have pressed the
    // back button, and no lock request should follow the exit.
    if (!ownsRoom() || _leaving) return;
    for (int s = 0; s < 8; ++s) {
        if (!_tables[s] || !_tables[s]->getBoundingBox().containsPoint(at)) continue;
        const _RoomSeatInfo& seat = battleRoomInfo.seats[s];
        showWaiting();
        // An empty, unlocked seat sends 1; a locked or occupied one sends 0. The lock mark is not
        // changed here but in setSeatLocked.
        MessageCommand::getInstance()->SendArenaSeatLock(s, seat.playerId == 0 && !seat.isLocked ? 1 : 0,
                                                         battleRoomInfo.roomId);
        return;
    }
}

void CreateRoomLayer::onButton(int actionId)
{
    playSoundEffect(kClickSound, false);
    switch (actionId) {
    case kBack:
        leaveRoom();
        return;
    case kBackpack:
    case kChatSend:
    case kShop:
        openPopup(actionId);
        return;
    case kMapChoice:
        // The open list is the guard against a second one. _popupOpen, set below, holds back
        // touches on the room until closeMapPopups.
        if (_mapPopup || !ownsRoom()) return;
        _mapPopup = SelectMapLayer::create();
        if (!_mapPopup) return;
        _mapPopup->setScale(uiScale);
        _mapPopup->showMapList(0);
        _mapPopup->setPosition(Vec2::ZERO);
        _mapPopup->setPopupScale(uiScale);
        addChild(_mapPopup, kPopupZ);
        _popupOpen = 1;
        return;
    case kStart:
        startOrReady();
        return;
    case kModeSwitch:
        if (!ownsRoom()) return;
        showWaiting();
        // Asks for the other mode: 1 sends 0, anything else sends 1. The stored mode and the
        // indicator are left unchanged here.
        MessageCommand::getInstance()->SendPlayerSwitchRoomGameMode(battleRoomInfo.roomId,
                                                                    battleRoomInfo.roomGameMode != 1 ? 1 : 0);
        return;
    default:
        return;
    }
}

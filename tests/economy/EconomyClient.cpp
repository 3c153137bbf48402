/*
 * Plays one trader against a running account server and game server, and checks that each trade
 * changes holdings as the rules allow. enter() logs in and records the starting holdings, and
 * step() then sends one random request at a time. Each request tells the ledger beforehand which
 * effects are possible, sends, waits for the reply and then reports the effect that took place.
 * While it waits, sync frames keep a local copy of the backpack and mails, from which later
 * requests are chosen and predicted. A request that gets no usable reply returns false and stays
 * unanswered in the ledger, and reenter() opens a new game connection.
 */
#include "EconomyClient.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "Game.pb.h"
#include "Login.pb.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "common/PlayerRecordLayout.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using L = PlayerRecordLayout;

namespace {
// The values below are compared with fields of the server's messages or sent in them, so they have
// to match the server's own numbers.
constexpr int kTraderServerId = 1;
constexpr int kMailGiftWaiting = 1;
constexpr int kSystemGiftMail = 2;
constexpr int kOfferStockPerDay = 1;
// The limit holds for each single frame, not for the whole wait: await() starts it again whenever
// another frame arrives.
constexpr auto kReplyLimit = std::chrono::seconds(10);

// Walks the set bits of a list of 32-bit masks and calls f(bit number, running count). The count
// is the index of that bit's entry in the list sent with the masks. For masks {5, 1} the calls are
// f(0, 0), f(2, 1) and f(32, 2). The cast to unsigned keeps bit 31 from being spread by a signed
// shift.
template <class Masks, class F>
void forEachSlot(const Masks& masks, F f)
{
    int k = 0;
    for (int w = 0; w < masks.size(); ++w)
        for (int b = 0; b < 32; ++b)
            if (static_cast<uint32_t>(masks.Get(w)) >> b & 1u) f(32 * w + b, k++);
}

template <class Reply>
bool parsed(const ReceivedFrame& f, Reply* reply)
{
    return ProtocolCodec::Parse(f.body, reply);
}
} // namespace

// The random seed is derived from the run's seed and the client's index, so a run can be repeated
// while each client makes its own choices. Seed 1 gives client 2 the value 7921. Runs with
// neighbouring seeds share no value as long as there are fewer than 7919 clients.
EconomyClient::EconomyClient(int index, uint32_t seed, const EconomyRules& rules, EconomyLedger& ledger,
                             std::map<std::string, int> giftCodes)
    : _index(index)
    , _random(seed * 7919u + uint32_t(index))
    , _rules(rules)
    , _ledger(ledger)
    , _giftCodes(std::move(giftCodes))
{
}

EconomyClient::~EconomyClient() = default;

// The one name serves as the account name, the role name and the label in error messages, so a
// violation can be traced to its client.
std::string EconomyClient::accountName(int index)
{
    return "trader" + std::to_string(index);
}

// Holdings that differ by one kind of goods only. A negative count stands for goods that leave, as
// in a sale.
Holdings EconomyClient::goodsChange(const EconomyRules::Goods& g, int64_t count)
{
    Holdings h;
    h.addGoods(g, count);
    return h;
}

bool EconomyClient::enter(int accountPort, int gamePort, std::string* error)
{
    const std::string name = accountName(_index);
    // Opens a new connection for each account request and drops it after the answer, so
    // registration and log-in do not share one.
    auto account = [&](int requestId, const google::protobuf::MessageLite& request, int replyId, ReceivedFrame* f) {
        FrameClient c(accountPort);
        return c.send(requestId, request) && c.nextWithId(replyId, f, std::chrono::seconds(30));
    };
    ReceivedFrame f;
    login::ProtocolServerPlayerRegister_50000 r;
    r.set_field1(name);
    r.set_field2("soak-" + name);
    r.set_field3("");
    // Only the arrival of an answer is checked, not what it says. A name that is already
    // registered therefore goes on to the log-in, which decides.
    if (!account(ID_ProtocolServerPlayerRegister_50000, r, ID_ProtocolServerPlayerRegisterAck_50001, &f)) {
        *error = name + ": no registration answer";
        return false;
    }
    login::ProtocolServerPlayerLogin_50002 l;
    l.set_field1(name);
    l.set_field2("soak-" + name);
    login::ProtocolServerPlayerLoginAck_50003 opened;
    if (!account(ID_ProtocolServerPlayerLogin_50002, l, ID_ProtocolServerPlayerLoginAck_50003, &f) ||
        !parsed(f, &opened) || opened.ackflag() != 0) {
        *error = name + ": account log-in refused";
        return false;
    }
    // Kept for the life of the client, because reenter() logs in to the game with it and does not
    // ask the account server again.
    _openId = opened.field2();
    return enterGame(gamePort, true, error);
}

// Needs an earlier successful enter(), which supplies _openId. The starting holdings stay as first
// recorded, since the ledger's account runs on across connections.
bool EconomyClient::reenter(int gamePort, std::string* error)
{
    return enterGame(gamePort, false, error);
}

// Logs in, makes a role if the log-in reports none usable, and waits until the entry's frames are
// in. The create flag does not decide whether a role is made; it only decides whether the starting
// holdings are recorded.
bool EconomyClient::enterGame(int gamePort, bool create, std::string* error)
{
    const std::string name = accountName(_index);
    ReceivedFrame f;
    _game = std::make_unique<FrameClient>(gamePort);
    // Backpack syncs change only the slots they name, so a slot left from the last connection
    // would survive if it had been emptied since. The copies are cleared before the log-in is
    // sent, because the entry's frames may arrive together with its answer.
    _backpack.clear();
    _mails.clear();
    game::ProtocolUserLogin_1003 request;
    request.set_field1(_openId);
    request.set_field5(kTraderServerId);
    game::ProtocolUserLoginAck_1004 logged;
    if (!_game->send(ID_ProtocolUserLogin_1003, request) || !await(ID_ProtocolUserLoginAck_1004, &f) ||
        !parsed(f, &logged)) {
        *error = name + ": no game log-in answer";
        return false;
    }
    // Copied for now from the log-in answer. If a role has to be made, the values and the id from
    // that answer replace them.
    std::vector<int32_t> values(logged.field13().begin(), logged.field13().end());
    _playerId = logged.field3();
    if (logged.ackflag() != 0) {
        game::ProtocolUserRegister_1001 role;
        role.set_field1("");
        role.set_field3(name);
        // Spreads the clients over three values here and two in field 6: client 4 gets 100002 and
        // 0.
        role.set_field4(100001 + _index % 3);
        role.set_field5(kTraderServerId);
        role.set_field6(_index % 2);
        game::ProtocolUserRegisterAck_1002 made;
        if (!_game->send(ID_ProtocolUserRegister_1001, role) || !await(ID_ProtocolUserRegisterAck_1002, &f) ||
            !parsed(f, &made) || made.field1() != 0) {
            *error = name + ": role not made";
            return false;
        }
        values.assign(made.field13().begin(), made.field13().end());
        _playerId = made.field3();
    }
    // Everything the entry sends (backpack, mail, friends) comes before a heartbeat's answer.
    if (!_game->send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(++_beats)) ||
        !await(ID_ProtocolPlayerHeartBeatAck_101, &f)) {
        *error = name + ": no heartbeat answer";
        return false;
    }
    // The values are read by fixed index from here on, so a short record has to be turned away
    // first.
    if (values.size() < size_t(L::kValueCount)) {
        *error = name + ": a record of " + std::to_string(values.size()) + " values";
        return false;
    }
    _backpackSize = values[L::kValueBackpackSize];
    // The start counts worn goods and filled item slots as well as the backpack. That is why
    // equip() and takeOff() can promise the ledger no change: they only move goods between places
    // that are all counted.
    if (create) {
        Holdings h;
        h.gems = values[L::kValueGems];
        // The names cross over here: justice is held in points B and honor in points A.
        h.justice = values[L::kValuePointsB];
        h.honor = values[L::kValuePointsA];
        if (values[L::kValueWeaponId]) h.addGoods({EconomyRules::kWeapon, values[L::kValueWeaponId]}, 1);
        if (values[L::kValueSkillId]) h.addGoods({EconomyRules::kSkill, values[L::kValueSkillId]}, 1);
        if (values[L::kValueOutfitItemId]) h.addGoods({EconomyRules::kOutfit, values[L::kValueOutfitItemId]}, 1);
        for (int v = L::kValueItemSlot1; v <= L::kValueItemSlot3; ++v)
            if (values[size_t(v)])
                h.addGoods({EconomyRules::kItem, L::itemSlotId(values[size_t(v)])}, L::itemSlotCount(values[size_t(v)]));
        for (const auto& [slot, s] : _backpack) h.addGoods({EconomyRules::classOfKind(s.kind), s.id}, s.count);
        _start = h;
    }
    return true;
}

// Two answers count as success, 0 and 1. The list that giveGift() draws from is not changed here.
bool EconomyClient::addFriend(int64_t id)
{
    game::ProtocolAddNewFriendRequest_1112 r;
    r.set_field1(id);
    r.set_field2("");
    r.set_field3(0);
    r.set_field4(0);
    r.set_field5(0);
    r.set_field6(0);
    game::ProtocolAddNewFriendRequestAck_1113 ack;
    return ask(ID_ProtocolAddNewFriendRequest_1112, r, ID_ProtocolAddNewFriendRequestAck_1113, &ack) &&
           (ack.field1() == 0 || ack.field1() == 1);
}

// Brings the local copy up to date from one frame. Frames of other kinds, and sync frames that do
// not parse, leave it unchanged. With a watched slot, the slot's content just before the change is
// copied to *before, which is how sell() and giveGift() learn what really left.
void EconomyClient::applyFrame(const ReceivedFrame& f, int watchSlot, Slot* before)
{
    if (f.msgId == ID_ProtocolPlayerProductDataSyncPacket_1045) {
        game::ProtocolPlayerProductDataSyncPacket_1045 sync;
        if (!parsed(f, &sync)) return;
        forEachSlot(sync.field2(), [&](int slot, int k) {
            // A mask with more bits than there are entries would otherwise read past the end of
            // the list.
            if (k >= sync.field3_size()) return;
            // The copy has to be taken before the entry is overwritten or erased. If the slot
            // changes twice during one wait, the later copy stands.
            if (slot == watchSlot && before) {
                auto it = _backpack.find(slot);
                *before = it == _backpack.end() ? Slot() : it->second;
            }
            const auto& e = sync.field3(k);
            if (e.field1() == 0)
                _backpack.erase(slot);
            else
                _backpack[slot] = {e.field1(), e.field2(), e.field3()};
        });
    } else if (f.msgId == ID_ProtocolPlayerMailDataSyncPacket_1044) {
        game::ProtocolPlayerMailDataSyncPacket_1044 sync;
        if (!parsed(f, &sync)) return;
        // A mail sync replaces the whole list, unlike a backpack sync, so mails it no longer holds
        // disappear here too.
        _mails.clear();
        for (const auto& m : sync.field3())
            if (m.field1() != 0) _mails[m.field1()] = {m.field6(), m.field4(), m.field5(), m.field7()};
    } else if (f.msgId == ID_ProtocolPlayerBaseAttrSyncPacket_1043) {
        game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
        if (!parsed(f, &sync)) return;
        forEachSlot(sync.field2(), [&](int value, int k) {
            if (value == L::kValueBackpackSize && k < sync.field3_size()) _backpackSize = sync.field3(k);
        });
    }
}

// Applies each frame on the way, the reply included, and stops at the reply. Frames behind it wait
// for the next call. A watched slot is therefore only caught if its sync comes before the reply;
// otherwise *before keeps the value the caller gave it.
bool EconomyClient::await(int replyId, ReceivedFrame* reply, int watchSlot, Slot* before)
{
    ReceivedFrame f;
    while (_game->next(&f, kReplyLimit)) {
        applyFrame(f, watchSlot, before);
        if (f.msgId == replyId) {
            *reply = f;
            return true;
        }
    }
    return false;
}

// Sends one request and waits for its reply. A lost connection or a missing reply just returns
// false, while a reply that does not parse is also a violation. In either case the caller returns
// before it calls answered(), so the ledger's entry stays open.
template <class Reply, class Request>
bool EconomyClient::ask(int requestId, const Request& request, int replyId, Reply* reply, int watchSlot, Slot* before)
{
    ReceivedFrame f;
    if (!_game || !_game->send(requestId, request) || !await(replyId, &f, watchSlot, before)) return false;
    if (!parsed(f, reply)) {
        _ledger.violation(accountName(_index) + ": reply " + std::to_string(replyId) + " does not parse");
        return false;
    }
    return true;
}

// Returns an occupied slot if asked to and if there is one, otherwise a slot from the whole range,
// which may be empty or not. The max() keeps the remainder from dividing by zero when the size is
// 0.
int EconomyClient::randomSlot(bool filled)
{
    if (filled && !_backpack.empty()) {
        auto it = _backpack.begin();
        std::advance(it, _random() % _backpack.size());
        return it->first;
    }
    return int(_random() % uint32_t(std::max(1, _backpackSize)));
}

// Mixes the wrong ids in with the real ones at equal odds: with 8 real ids and 2 wrong ones, one
// request in five should be refused. The callers pass wrong ids each time, so the list is not
// empty even when the rules hold no real ones.
int EconomyClient::pick(const std::vector<int>& ids, std::vector<int> bogus)
{
    std::vector<int> all = ids;
    all.insert(all.end(), bogus.begin(), bogus.end());
    return all[_random() % all.size()];
}

bool EconomyClient::step()
{
    // Weights of the requests, as a busy town might send them.
    struct Kind {
        int weight;
        bool (EconomyClient::*run)();
    };
    static const Kind kinds[] = {{18, &EconomyClient::buyProduct}, {8, &EconomyClient::buyOffer},
                                 {8, &EconomyClient::exchange},    {20, &EconomyClient::sell},
                                 {8, &EconomyClient::equip},       {6, &EconomyClient::takeOff},
                                 {3, &EconomyClient::signIn},      {3, &EconomyClient::weekGift},
                                 {3, &EconomyClient::boardGift},   {4, &EconomyClient::giftCode},
                                 {4, &EconomyClient::openMail},    {15, &EconomyClient::giveGift}};
    int total = 0;
    for (const Kind& k : kinds) total += k.weight;
    // The weights add up to 100, so r lies in 0 to 99 and each weight is a percentage. For r = 30
    // the loop takes off 18 and then 8, and the remaining 4 is below the third weight, so
    // exchange() runs.
    int r = int(_random() % uint32_t(total));
    for (const Kind& k : kinds) {
        if (r < k.weight) return (this->*k.run)();
        r -= k.weight;
    }
    return true;
}

// An id without a deal is one the server must refuse, so the ledger is told that nothing can
// change. With a deal there are two outcomes: nothing, or the goods in and the price out. A deal
// of 3 pieces at 50 gems gives +3 goods and -50 gems.
bool EconomyClient::buyProduct()
{
    const int id = pick(_rules.productIds(), {0, 999});
    const EconomyRules::Deal* deal = _rules.product(id);
    Holdings h;
    if (deal) {
        h = goodsChange(deal->goods, deal->count);
        h.gems = -deal->price;
    }
    _ledger.begin(_index, "buy", deal ? std::vector<Effect>{{}, mine(h)} : std::vector<Effect>{{}});
    game::ProtocolBuyProduct_2000 r;
    r.set_field1(id);
    game::ProtocolBuyProductAck_2001 ack;
    if (!ask(ID_ProtocolBuyProduct_2000, r, ID_ProtocolBuyProductAck_2001, &ack)) return false;
    // A sale without a deal has no known effect to book, so it is reported as a violation and
    // answered with an empty effect.
    if (ack.field1() == 0 && !deal) _ledger.violation("product " + std::to_string(id) + " sold though not for sale");
    _ledger.answered(_index, ack.field1() == 0 && deal ? mine(h) : Effect(), ack.field1() == 0);
    return true;
}

bool EconomyClient::buyOffer()
{
    const int id = pick(_rules.offerIds(), {0, 99});
    const EconomyRules::Deal* deal = _rules.offer(id);
    Holdings h;
    if (deal) {
        h = goodsChange(deal->goods, deal->count);
        h.gems = -deal->price;
    }
    _ledger.begin(_index, "offer", deal ? std::vector<Effect>{{}, mine(h)} : std::vector<Effect>{{}});
    game::ProtocolBuyEveryDaySpacilProduct_2110 r;
    r.set_field1(id);
    game::ProtocolBuyEveryDaySpacilProductAck_2111 ack;
    if (!ask(ID_ProtocolBuyEveryDaySpacilProduct_2110, r, ID_ProtocolBuyEveryDaySpacilProductAck_2111, &ack))
        return false;
    const bool done = ack.field1() == 0;
    if (done && !deal) _ledger.violation("offer " + std::to_string(id) + " sold though not for sale");
    // Only purchases that went through are counted, under the offer id and the day. The day is the
    // number of whole UTC days on this machine's clock when the answer is handled. The first
    // purchase brings the count to 1, which is allowed, and a second on the same day exceeds the
    // stock.
    if (done && ++_offersOnDay[{id, int64_t(std::time(nullptr)) / 86400}] > kOfferStockPerDay)
        _ledger.violation(accountName(_index) + " bought offer " + std::to_string(id) + " more than once a day");
    _ledger.answered(_index, done && deal ? mine(h) : Effect(), done);
    return true;
}

// Works like buyProduct(), but the price is paid in justice or honor instead of gems, and the deal
// says which.
bool EconomyClient::exchange()
{
    const int id = pick(_rules.exchangeIds(), {0, 99});
    const EconomyRules::Deal* deal = _rules.exchange(id);
    Holdings h;
    if (deal) {
        h = goodsChange(deal->goods, deal->count);
        (deal->justice ? h.justice : h.honor) = -deal->price;
    }
    _ledger.begin(_index, "exchange", deal ? std::vector<Effect>{{}, mine(h)} : std::vector<Effect>{{}});
    game::ProtocolExchangeProduct_2106 r;
    r.set_field1(id);
    game::ProtocolExchangeProductAck_2107 ack;
    if (!ask(ID_ProtocolExchangeProduct_2106, r, ID_ProtocolExchangeProductAck_2107, &ack)) return false;
    const bool done = ack.field1() == 0;
    if (done && !deal) _ledger.violation("exchange row " + std::to_string(id) + " exchanged though not offered");
    _ledger.answered(_index, done && deal ? mine(h) : Effect(), done);
    return true;
}

bool EconomyClient::sell()
{
    // Seven times in eight an occupied slot is asked for; the eighth draws from the whole range,
    // so that sales of empty slots are tried too.
    const int slot = randomSlot(_random() % 8 != 0);
    std::vector<Effect> ways{{}};
    auto it = _backpack.find(slot);
    if (it != _backpack.end()) {
        const EconomyRules::Goods g{EconomyRules::classOfKind(it->second.kind), it->second.id};
        const int price = _rules.salePrice(g);
        // A negative price marks goods that are not bought back. No sale is then listed as
        // possible, and a refusal is the only expected outcome.
        if (price >= 0) {
            Holdings h = goodsChange(g, -it->second.count);
            h.gems = int64_t(price) * it->second.count;
            ways.push_back(mine(h));
        }
    }
    _ledger.begin(_index, "sell", ways);
    game::ProtocolPlayerSaleItemPacket_1050 r;
    r.set_field1(slot);
    game::ProtocolPlayerSaleItemAckPacket_1051 ack;
    Slot sold;
    if (!ask(ID_ProtocolPlayerSaleItemPacket_1050, r, ID_ProtocolPlayerSaleItemAckPacket_1051, &ack, slot, &sold))
        return false;
    if (ack.field1() != 0) {
        _ledger.answered(_index, {}, false);
        return true;
    }
    // From here on the slot as it was just before the sync emptied it counts, not the copy used
    // for the prediction. The slot may have changed between the two, for instance through a
    // friend's gift.
    const EconomyRules::Goods g{EconomyRules::classOfKind(sold.kind), sold.id};
    const int price = _rules.salePrice(g);
    if (sold.id == 0)
        _ledger.violation(accountName(_index) + ": a sale of slot " + std::to_string(slot) + " that no sync emptied");
    else if (price < 0)
        _ledger.violation("goods " + std::to_string(g.first) + ":" + std::to_string(g.second) +
                          " sold though not bought back");
    else if (ack.field2() != int64_t(price) * sold.count)
        _ledger.violation("goods " + std::to_string(g.first) + ":" + std::to_string(g.second) + " x" +
                          std::to_string(sold.count) + " sold for " + std::to_string(ack.field2()) + ", not " +
                          std::to_string(int64_t(price) * sold.count));
    // Books the gems the server says it paid, even if they differ from the rules. The difference
    // has been reported above, and the ledger goes on from what the player really received.
    Holdings h = goodsChange(g, -sold.count);
    h.gems = ack.field2();
    _ledger.answered(_index, mine(h), true);
    return true;
}

bool EconomyClient::equip()
{
    // The empty effect is the only one listed, whether the server accepts or refuses: putting
    // something on may neither create nor destroy goods.
    _ledger.begin(_index, "equip", {{}});
    game::ProtocolPlayerEquipItemPacket_1046 r;
    r.set_field1(randomSlot(_random() % 8 != 0));
    game::ProtocolPlayerEquipItemAckPacket_1047 ack;
    if (!ask(ID_ProtocolPlayerEquipItemPacket_1046, r, ID_ProtocolPlayerEquipItemAckPacket_1047, &ack)) return false;
    _ledger.answered(_index, {}, ack.field1() == 0);
    return true;
}

bool EconomyClient::takeOff()
{
    _ledger.begin(_index, "take off", {{}});
    game::ProtocolPlayerTakeOffEquipItemPacket_1048 r;
    r.set_field1(int(_random() % 7)); // six equipment slots and one that is none
    game::ProtocolPlayerTakeOffEquipItemAckPacket_1049 ack;
    if (!ask(ID_ProtocolPlayerTakeOffEquipItemPacket_1048, r, ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, &ack))
        return false;
    _ledger.answered(_index, {}, ack.field1() == 0);
    return true;
}

bool EconomyClient::signIn()
{
    Holdings h;
    // The prediction goes by this client's own count of accepted sign-ins. The answer is then
    // checked against the day the server names, and the amount it reports is what gets booked.
    h.gems = _rules.signInGems(_signIns);
    _ledger.begin(_index, "sign in", {{}, mine(h)});
    game::ProtocolSignIn_2100 r;
    r.set_field1(0);
    game::ProtocolSignInAck_2101 ack;
    if (!ask(ID_ProtocolSignIn_2100, r, ID_ProtocolSignInAck_2101, &ack)) return false;
    const bool done = ack.field1() == 0;
    if (done) {
        ++_signIns;
        if (ack.field5() != _rules.signInGems(ack.field2()))
            _ledger.violation("sign-in of day " + std::to_string(ack.field2()) + " gave " + std::to_string(ack.field5()));
        h.gems = ack.field5();
    }
    _ledger.answered(_index, done ? mine(h) : Effect(), done);
    return true;
}

bool EconomyClient::weekGift()
{
    const int day = int(_random() % 3);
    Holdings h;
    // Adds up the whole prize of the day drawn, since one day may bring several kinds of goods.
    // The reply is only read for success, so the amounts booked are those of the rules.
    for (const auto& [g, n] : _rules.loginDayItems(day)) h.addGoods(g, n);
    _ledger.begin(_index, "login prize", {{}, mine(h)});
    game::ProtocolGetWeekGift_2102 r;
    r.set_field1(day);
    game::ProtocolGetWeekGiftAck_2103 ack;
    if (!ask(ID_ProtocolGetWeekGift_2102, r, ID_ProtocolGetWeekGiftAck_2103, &ack)) return false;
    _ledger.answered(_index, ack.field1() == 0 ? mine(h) : Effect(), ack.field1() == 0);
    return true;
}

bool EconomyClient::boardGift()
{
    // The client cannot tell beforehand which prize it will get, so each amount the rules know is
    // listed as a possible effect, next to none at all. The answer then settles which one it was.
    std::vector<Effect> ways{{}};
    for (int gems : _rules.boardGiftGems()) {
        Holdings h;
        h.gems = gems;
        ways.push_back(mine(h));
    }
    _ledger.begin(_index, "board gift", ways);
    game::ProtocolGetBillBoardGiftPacket_5006 r;
    r.set_field1(int(_random() % 2));
    game::ProtocolGetBillBoardGiftPacketAck_5007 ack;
    if (!ask(ID_ProtocolGetBillBoardGiftPacket_5006, r, ID_ProtocolGetBillBoardGiftPacketAck_5007, &ack)) return false;
    const bool done = ack.field1() == 0;
    if (done && !_rules.boardGiftGems().count(ack.field2()))
        _ledger.violation("a board gift of " + std::to_string(ack.field2()) + " gems");
    Holdings h;
    h.gems = ack.field2();
    _ledger.answered(_index, done ? mine(h) : Effect(), done);
    return true;
}

bool EconomyClient::giftCode()
{
    std::vector<std::string> codes;
    for (const auto& kv : _giftCodes) codes.push_back(kv.first);
    // The unknown code is tried along with the real ones, and it also keeps the list from being
    // empty when no codes were given.
    codes.push_back("NOSUCHCODE");
    const std::string code = codes[_random() % codes.size()];
    auto known = _giftCodes.find(code);
    Holdings h;
    h.gems = known == _giftCodes.end() ? 0 : known->second;
    _ledger.begin(_index, "gift code", known == _giftCodes.end() ? std::vector<Effect>{{}} : std::vector<Effect>{{}, mine(h)});
    game::ProtocolPlayerGameCode_7002 r;
    r.set_field1(code);
    game::ProtocolPlayerGameCodeAck_7003 ack;
    if (!ask(ID_ProtocolPlayerGameCode_7002, r, ID_ProtocolPlayerGameCodeAck_7003, &ack)) return false;
    const bool done = ack.field1() == 0;
    if (done && (known == _giftCodes.end() || ack.field2() != known->second))
        _ledger.violation("gift code " + code + " gave " + std::to_string(ack.field2()));
    _ledger.answered(_index, done && known != _giftCodes.end() ? mine(h) : Effect(), done);
    return true;
}

bool EconomyClient::openMail()
{
    int id = int(_random() % 1000) + 1; // mostly another's or none
    // Each waiting mail replaces the choice three times in four, so a later mail in the list is
    // favoured. With two waiting, the second is opened with odds of 12 in 16, the first with 3 in
    // 16, and the random id remains in 1 of 16.
    for (const auto& [mailId, m] : _mails)
        if (m.state == kMailGiftWaiting && _random() % 4 != 0) id = mailId;
    std::vector<Effect> ways{{}};
    Holdings h;
    auto it = _mails.find(id);
    // The gift is listed as possible without a look at the mail's state. If it was taken before,
    // the server's refusal matches the empty effect.
    if (it != _mails.end() && it->second.kind == kSystemGiftMail) {
        h.gems = it->second.amount;
        for (const auto& [g, n] : _rules.rewardItems(it->second.giftId)) h.addGoods(g, n);
        ways.push_back(mine(h));
    }
    _ledger.begin(_index, "mail gift", ways);
    game::ProtocolOpenMailPacket_3100 r;
    r.set_field1(id);
    game::ProtocolOpenMailPacketAck_3101 ack;
    if (!ask(ID_ProtocolOpenMailPacket_3100, r, ID_ProtocolOpenMailPacketAck_3101, &ack)) return false;
    const bool done = ack.field1() == 0;
    // Only one way is listed when the mail is unknown here or of another kind, so a success then
    // means that a gift came from nowhere.
    if (done && ways.size() < 2) _ledger.violation("mail " + std::to_string(id) + " opened that is not the player's gift");
    _ledger.answered(_index, done && ways.size() > 1 ? ways[1] : Effect(), done);
    return true;
}

bool EconomyClient::giveGift()
{
    // Without friends nothing is sent and nothing is begun in the ledger, yet the step counts as
    // successful.
    if (_friends.empty()) return true;
    // A friend has two numbers: the index names the client in the ledger, and the id names the
    // player to the server.
    const auto [friendIndex, friendId] = _friends[_random() % _friends.size()];
    const int slot = randomSlot(_random() % 8 != 0);
    std::vector<Effect> ways{{}};
    auto it = _backpack.find(slot);
    if (it != _backpack.end()) {
        const EconomyRules::Goods g{EconomyRules::classOfKind(it->second.kind), it->second.id};
        // One effect covers both sides, so the ledger sees a single piece pass from one trader to
        // the other. From a stack of 5 the giver loses 1, not the whole stack as in a sale.
        ways.push_back({{_index, goodsChange(g, -1)}, {friendIndex, goodsChange(g, 1)}});
    }
    _ledger.begin(_index, "gift", ways);
    game::ProtocolPlayerFriendGiftPacket_1055 r;
    r.set_field1(slot);
    r.set_field2(friendId);
    game::ProtocolPlayerFriendGiftPacketAck_1056 ack;
    Slot given;
    if (!ask(ID_ProtocolPlayerFriendGiftPacket_1055, r, ID_ProtocolPlayerFriendGiftPacketAck_1056, &ack, slot, &given))
        return false;
    if (ack.field1() != 0) {
        _ledger.answered(_index, {}, false);
        return true;
    }
    if (given.id == 0) _ledger.violation(accountName(_index) + ": a gift from slot " + std::to_string(slot) + " that no sync changed");
    // As in sell(), the effect is built from the watched slot's content before the sync, so it
    // names the goods that really left even if the prediction was out of date.
    const EconomyRules::Goods g{EconomyRules::classOfKind(given.kind), given.id};
    _ledger.answered(_index, {{_index, goodsChange(g, -1)}, {friendIndex, goodsChange(g, 1)}}, true);
    return true;
}

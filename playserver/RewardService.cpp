/*
 * Gives players their rewards: sign-in gems, login and online-time prizes, exchanges, daily offers
 * and leaderboard gifts. The state lies in the player record and in a reward_days row read into
 * DayState, while _sessionStart holds when each running session began. Claims that depend on daily
 * marks load the row, copy the record and call rollDay before they check anything, so yesterday's
 * marks do not count. commit then saves the record before it syncs the client, and puts the copy
 * back when the save fails. onEntered must come first in a session, since onBeat and
 * onDisconnected do nothing without its start time.
 */
#include "RewardService.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>
#include <sqlite3.h>

#include "PlayDatabase.h"
#include "PlayServer.h"
#include "PlayerRecord.h"
#include "PlayerStore.h"
#include "ProtocolMessageId.h"
#include "ServerConnection.h"
#include "base/Log.h"
#include "tables/CStaticDataLoader.h"
#include "tables/TableRowReader.h"

namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kOnlineReachedValue = PlayerRecordLayout::kValueNewsBits;    // 48: bit t + 4 reached
constexpr int kOnlineTakenValue = PlayerRecordLayout::kValueQuietBadgeBits; // 49: bit t + 4 taken
// Tier t uses bit t + 4 in the two words above but plain bit t in kValueOnlineGiftsTaken, so the
// first tier is bit 4 there and bit 0 here.
constexpr int kOnlineTierShift = 4;
constexpr int kSecondsPerDay = 86400;
// One low bit for each calendar day; a calendar of 3 days would give 7. The shift holds only while
// kCalendarDays is below 32. A word that covers the whole mask is a full calendar.
constexpr uint32_t kCalendarMask = (1u << RewardService::kCalendarDays) - 1;

// Fills the map from one table file, keyed by row id. The handlers count rows in the order of
// these keys, so the ids decide which row is the first day or tier.
template <class R>
bool loadRows(const std::string& folder, const char* file, std::map<int, R>* out, std::string* error)
{
    StaticDataMap rows;
    if (!CStaticDataLoader::LoadStaticData(rows, folder + "/" + file)) {
        *error = std::string("cannot read ") + file;
        return false;
    }
    for (const auto& row : rows) (*out)[row.first] = makeRecord<R>(row);
    return true;
}

// The range test comes first because shifting a 32-bit word by a negative amount or by 32 and more
// is undefined. A bit outside 0 to 31 simply reads as not set.
bool hasBit(int32_t word, int bit)
{
    return bit >= 0 && bit < 32 && (static_cast<uint32_t>(word) >> bit & 1u) != 0;
}
// Has no range test of its own: the caller must pass a bit from 0 to 31.
void setBit(int32_t& word, int bit)
{
    word = static_cast<int32_t>(static_cast<uint32_t>(word) | 1u << bit);
}

// The record's value plus an amount, kept inside the value's range.
int32_t clampedSum(int32_t value, long long amount)
{
    const long long sum = static_cast<long long>(value) + amount;
    return static_cast<int32_t>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

// The line (from 1) whose second field is the player's id; 0 when none.
int rankOf(const std::string& text, int64_t playerId)
{
    const std::string id = std::to_string(playerId);
    size_t start = 0;
    for (int line = 1; start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const size_t a = text.find(',', start);
        if (a < end) {
            // npos is the largest size_t, so this one test covers both a missing second comma and
            // one that belongs to a later line.
            size_t b = text.find(',', a + 1);
            if (b > end) b = end;
            if (text.compare(a + 1, b - a - 1, id) == 0) return line;
        }
        start = end + 1;
    }
    return 0;
}

// The reply of a refused request: a result code and zeros.
template <class Ack>
void sendResult(PlayServer& server, ServerConnection& c, int msgId, Ack& ack)
{
    server.sendFrame(c, msgId, ack);
}
} // namespace

bool RewardService::loadTables(const std::string& csv, Tables* t, std::string* error)
{
    // Stops at the first table that fails, so *error names that one; tables read before it stay
    // filled in *t.
    return loadRows(csv, "qiandao_reward.csv", &t->signIn, error) &&
           loadRows(csv, "denglu_reward.csv", &t->loginDays, error) &&
           loadRows(csv, "huoyuedu_reward.csv", &t->onlineTiers, error) &&
           loadRows(csv, "billboard_gift.csv", &t->boardGifts, error);
}

RewardService::RewardService(PlayServer& server, PlayDatabase& database, PlayerStore& store, Tables tables,
                             const GoodsCatalog& catalog, std::string notice)
    : _server(server)
    , _database(database)
    , _store(store)
    , _tables(std::move(tables))
    , _catalog(catalog)
    , _notice(std::move(notice))
{
}

// The day number that all daily limits compare. Second 86399 is day 0 and 86400 is day 1; second
// -1 gives -((1 + 86399) / 86400) = -1, where plain division would give 0 and make two days share
// a number.
int64_t RewardService::today() const
{
    const int64_t seconds = _server.clock().wallSeconds();
    // Floor division, so a clock before 1970 still counts whole days.
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

// --- stored state ------------------------------------------------------------------------------

bool RewardService::loadState(int64_t playerId, DayState* state)
{
    *state = DayState();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(_database.handle(), "SELECT day, online_seconds, signed_day FROM reward_days WHERE player = ?",
                           -1, &s, nullptr) != SQLITE_OK) {
        cocos2d::log("rewards: cannot read the reward days: %s", sqlite3_errmsg(_database.handle()));
        return false;
    }
    sqlite3_bind_int64(s, 1, playerId);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        state->day = sqlite3_column_int64(s, 0);
        state->onlineSeconds = sqlite3_column_int64(s, 1);
        state->signedDay = sqlite3_column_int64(s, 2);
    }
    sqlite3_finalize(s);
    // No row is a success too: a player without one keeps the fresh DayState set at the top. False
    // means the read itself failed, and callers then leave the player's marks alone.
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool RewardService::saveState(int64_t playerId, const DayState& state)
{
    sqlite3_stmt* s = nullptr;
    // Writes the whole row, inserting it the first time and replacing all three numbers after
    // that. The state passed in must therefore come from loadState, or the fields the caller did
    // not mean to change are lost.
    if (sqlite3_prepare_v2(_database.handle(),
                           "INSERT INTO reward_days(player, day, online_seconds, signed_day) VALUES(?, ?, ?, ?)"
                           " ON CONFLICT(player) DO UPDATE SET day = excluded.day,"
                           " online_seconds = excluded.online_seconds, signed_day = excluded.signed_day",
                           -1, &s, nullptr) != SQLITE_OK) {
        cocos2d::log("rewards: cannot write the reward days: %s", sqlite3_errmsg(_database.handle()));
        return false;
    }
    sqlite3_bind_int64(s, 1, playerId);
    sqlite3_bind_int64(s, 2, state.day);
    sqlite3_bind_int64(s, 3, state.onlineSeconds);
    sqlite3_bind_int64(s, 4, state.signedDay);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    if (!ok) cocos2d::log("rewards: cannot write the reward days: %s", sqlite3_errmsg(_database.handle()));
    sqlite3_finalize(s);
    return ok;
}

// Brings the record and the state to today, in memory only; true tells the caller that both now
// need saving. It must run before any daily mark is read. The sign-in calendar is not touched
// here: onSignIn restarts that one itself.
bool RewardService::rollDay(PlayerRecord& p, DayState& state)
{
    const int64_t now = today();
    // Any different day counts, so a clock set back also starts a new day.
    if (state.day == now) return false;
    state.day = now;
    state.onlineSeconds = 0;
    int32_t* v = p.values;
    v[kOnlineReachedValue] = 0;
    v[kOnlineTakenValue] = 0;
    v[PlayerRecordLayout::kValueOnlineGiftsTaken] = 0;
    v[PlayerRecordLayout::kValueBillboardGiftBits] = 0;
    // Only this one bit is cleared; the other gift flags last longer than a day and must survive.
    v[PlayerRecordLayout::kValueGiftFlags] &= ~(1 << kWeekGiftTakenTodayBit);
    // A month of login prizes taken starts the next one.
    if ((static_cast<uint32_t>(v[PlayerRecordLayout::kValueTakenDays]) & kCalendarMask) == kCalendarMask)
        v[PlayerRecordLayout::kValueTakenDays] = 0;
    return true;
}

// Today's online time: what earlier sessions banked plus the running one. The state must have gone
// through rollDay first, or yesterday's bank would be added to today.
int64_t RewardService::onlineSeconds(const ServerConnection& c, const DayState& state) const
{
    auto it = _sessionStart.find(c.id);
    if (it == _sessionStart.end()) return state.onlineSeconds;
    const int64_t now = _server.clock().wallSeconds();
    // Only today's share of a session that began yesterday counts.
    const int64_t start = std::max(it->second, today() * kSecondsPerDay);
    // With day 10 starting at second 864000, a session begun at 863400 and read at 864300 adds 300
    // seconds, not 900. The max with 0 keeps a clock that was set back from taking time away.
    return state.onlineSeconds + std::max<int64_t>(0, now - start);
}

// Sets the reached bit of each tier whose time has come and returns whether a bit was new, so
// callers can skip the save. Bits are only added here; rollDay is what clears them.
bool RewardService::markReachedTiers(PlayerRecord& p, int64_t seconds) const
{
    int32_t reached = p.values[kOnlineReachedValue];
    int t = 0;
    for (const auto& [id, row] : _tables.onlineTiers) {
        if (t >= kOnlineTiers) break;
        // value1 is in minutes: a first tier of 10 is reached at 600 seconds and sets bit 4.
        if (seconds >= static_cast<int64_t>(row.value1) * 60) setBit(reached, t + kOnlineTierShift);
        ++t;
    }
    if (reached == p.values[kOnlineReachedValue]) return false;
    p.values[kOnlineReachedValue] = reached;
    return true;
}

// Adds the prizes one by one and skips pairs with no item or count. On false the pairs before the
// failing one are already in the record, so the return value alone does not mean that nothing
// changed.
bool RewardService::addPairs(PlayerRecord& p, const _reward_pair (&pairs)[5])
{
    for (const _reward_pair& pair : pairs)
        if (pair.itemId > 0 && pair.count > 0 && p.addItem(pair.itemId, pair.count) < 0) return false;
    return true;
}

// Saves what the caller changed in c.player, and sends the client the difference from before. The
// values list names the indexes that may have changed, and one left out of it is saved but never
// sent. Backpack slots need no list.
bool RewardService::commit(ServerConnection& c, const PlayerRecord& before, const std::vector<int>& values)
{
    if (!_store.save(c)) {
        *c.player = before;
        return false;
    }
    sendChanges(c, before, values);
    return true;
}

void RewardService::sendChanges(ServerConnection& c, const PlayerRecord& before, const std::vector<int>& values)
{
    std::vector<int> changed;
    for (int i : values)
        if (c.player->values[i] != before.values[i]) changed.push_back(i);
    std::sort(changed.begin(), changed.end());
    // sendValues needs ascending indexes without repeats: a repeated index would set one mask bit
    // but send its value twice, shifting the values after it.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    if (!changed.empty()) _store.sendValues(c, changed);
    std::vector<int> slots;
    // Every slot is compared over all its fields, so goods that went onto an old stack are found
    // as surely as those in a new slot.
    for (int s = 0; s < PlayerRecord::kProductSlots; ++s)
        if (!std::equal(std::begin(c.player->products[s]), std::end(c.player->products[s]), before.products[s]))
            slots.push_back(s);
    // The test matters: sendProducts takes an empty list to mean every slot that holds something.
    if (!slots.empty()) _store.sendProducts(c, slots);
}

// --- session -----------------------------------------------------------------------------------

void RewardService::onEntered(ServerConnection& c)
{
    if (!c.player) return;
    // Noted before the state is read, so the session's time counts even when that read fails.
    _sessionStart[c.id] = _server.clock().wallSeconds();
    DayState state;
    if (loadState(c.player->playerId, &state)) {
        const PlayerRecord before = *c.player;
        const bool rolled = rollDay(*c.player, state);
        const bool reached = markReachedTiers(*c.player, onlineSeconds(c, state));
        // Most log-ins later in the same day change nothing here, and then neither the row nor the
        // record is written. The notice below goes out in either case.
        if (rolled || reached) {
            if (saveState(c.player->playerId, state))
                commit(c, before, {kOnlineReachedValue, kOnlineTakenValue, PlayerRecordLayout::kValueOnlineGiftsTaken,
                                   PlayerRecordLayout::kValueBillboardGiftBits, PlayerRecordLayout::kValueGiftFlags,
                                   PlayerRecordLayout::kValueTakenDays});
            else
                *c.player = before;
        }
    }
    if (!_notice.empty()) {
        game::ProtocolPlayerSystemNotice_7004 notice;
        notice.set_field1(_notice);
        _server.sendFrame(c, ID_ProtocolPlayerSystemNotice_7004, notice);
    }
}

// Lets a player who stays online reach tiers and pass midnight without logging in again. An
// ordinary beat costs one read of the row and no write, because it returns as soon as neither the
// day nor a tier has changed.
void RewardService::onBeat(ServerConnection& c)
{
    if (!c.player || _sessionStart.find(c.id) == _sessionStart.end()) return;
    DayState state;
    if (!loadState(c.player->playerId, &state)) return;
    const PlayerRecord before = *c.player;
    const bool rolled = rollDay(*c.player, state);
    const bool reached = markReachedTiers(*c.player, onlineSeconds(c, state));
    if (!reached && !rolled) return;
    // The row is written only for a new day. The running session's seconds are not banked here:
    // onlineSeconds adds them from _sessionStart, so storing them as well would count them twice.
    if (rolled && !saveState(c.player->playerId, state)) {
        *c.player = before;
        return;
    }
    commit(c, before, {kOnlineReachedValue, kOnlineTakenValue, PlayerRecordLayout::kValueOnlineGiftsTaken,
                       PlayerRecordLayout::kValueBillboardGiftBits, PlayerRecordLayout::kValueGiftFlags,
                       PlayerRecordLayout::kValueTakenDays});
}

// Banks the session's time, which until now existed only as a start time in memory. A connection
// that never entered has no start time and is left alone.
void RewardService::onDisconnected(ServerConnection& c)
{
    auto it = _sessionStart.find(c.id);
    if (it == _sessionStart.end()) return;
    if (c.player) {
        DayState state;
        if (loadState(c.player->playerId, &state)) {
            // A session that ran past midnight banks only today's share, on a record of today.
            if (rollDay(*c.player, state)) _store.save(c);
            // Must come while the start time is still in the map; once it is erased, onlineSeconds
            // returns only the old bank and the session would be lost.
            state.onlineSeconds = onlineSeconds(c, state);
            saveState(c.player->playerId, state);
        }
    }
    _sessionStart.erase(it);
}

// --- claims --------------------------------------------------------------------------------------

void RewardService::onSignIn(ServerConnection& c, const game::ProtocolSignIn_2100&)
{
    game::ProtocolSignInAck_2101 ack;
    // Every early return sends this 1 unless a more exact code replaces it, so it stands for no
    // player, an unreadable state and a failed save alike.
    ack.set_field1(1);
    ack.set_field2(0);
    ack.set_field3(0);
    ack.set_field4(0);
    ack.set_field5(0);
    DayState state;
    if (!c.player || !loadState(c.player->playerId, &state)) {
        sendResult(_server, c, ID_ProtocolSignInAck_2101, ack);
        return;
    }
    const PlayerRecord before = *c.player;
    rollDay(*c.player, state);
    // rollDay has just set state.day to today, so this asks whether the last sign-in was today.
    if (state.signedDay == state.day) {
        *c.player = before;
        ack.set_field1(2); // signed in today already
        sendResult(_server, c, ID_ProtocolSignInAck_2101, ack);
        return;
    }
    int32_t& mask = c.player->values[PlayerRecordLayout::kValueSignedDays];
    if ((static_cast<uint32_t>(mask) & kCalendarMask) == kCalendarMask) mask = 0; // a new calendar
    // Days are filled from bit 0 up, so the number of set bits is also the next free one: a mask
    // of 7 has three days signed, which gives index 3 and sets bit 3.
    const int dayIndex = __builtin_popcount(static_cast<uint32_t>(mask) & kCalendarMask);
    int gems = 0;
    int index = 0;
    // Picks the row by its position in key order, not by its id. A table shorter than the calendar
    // gives 0 gems for the later days, and the day is still signed.
    for (const auto& [id, row] : _tables.signIn)
        if (index++ == dayIndex) gems = std::max(0, row.value1);
    setBit(mask, dayIndex);
    c.player->values[kGemValue] = clampedSum(c.player->values[kGemValue], gems);
    const int64_t signedBefore = state.signedDay;
    state.signedDay = state.day;
    // The row and the record are two separate writes. The signed day goes first, so a crash
    // between them loses the gems rather than letting the player sign in twice for them.
    if (!saveState(c.player->playerId, state)) {
        *c.player = before;
        sendResult(_server, c, ID_ProtocolSignInAck_2101, ack);
        return;
    }
    if (!commit(c, before, {PlayerRecordLayout::kValueSignedDays, kGemValue, kOnlineReachedValue, kOnlineTakenValue,
                            PlayerRecordLayout::kValueOnlineGiftsTaken, PlayerRecordLayout::kValueBillboardGiftBits,
                            PlayerRecordLayout::kValueGiftFlags, PlayerRecordLayout::kValueTakenDays})) {
        // The row already says the player signed in today, so it is put back; otherwise a new try
        // would be answered with code 2 although no gems were kept.
        state.signedDay = signedBefore;
        saveState(c.player->playerId, state);
        sendResult(_server, c, ID_ProtocolSignInAck_2101, ack);
        return;
    }
    ack.set_field1(0);
    ack.set_field2(dayIndex);
    ack.set_field5(gems);
    _server.sendFrame(c, ID_ProtocolSignInAck_2101, ack);
}

// Gives the login prize for one calendar day, counted from 0 in the request. Code 1 means no
// player or a failed read or save, 2 a day out of range or not due, 3 a day already taken and 4 a
// full backpack.
void RewardService::onGetWeekGift(ServerConnection& c, const game::ProtocolGetWeekGift_2102& request)
{
    game::ProtocolGetWeekGiftAck_2103 ack;
    ack.set_field1(1);
    ack.set_field2(request.field1());
    DayState state;
    if (!c.player || !loadState(c.player->playerId, &state)) {
        sendResult(_server, c, ID_ProtocolGetWeekGiftAck_2103, ack);
        return;
    }
    const PlayerRecord before = *c.player;
    const bool rolled = rollDay(*c.player, state);
    int32_t* v = c.player->values;
    const int day = request.field1();
    const uint32_t taken = static_cast<uint32_t>(v[PlayerRecordLayout::kValueTakenDays]) & kCalendarMask;
    // With days 0 and 1 taken the bits are 3 and due becomes 2, so only a request for day 2
    // passes. When the last day was taken today, due equals kCalendarDays and every valid day
    // answers 3 until rollDay empties the calendar.
    int due = 0; // the first day not taken
    while (due < kCalendarDays && (taken >> due & 1u)) ++due;
    int result = 0;
    if (day < 0 || day >= kCalendarDays)
        result = 2;
    else if (hasBit(v[PlayerRecordLayout::kValueTakenDays], day))
        result = 3;
    else if (day != due || hasBit(v[PlayerRecordLayout::kValueGiftFlags], kWeekGiftTakenTodayBit))
        result = 2; // one day's prize a day, in order
    else {
        // The table's ids start at 1 while the request counts from 0, so day 0 reads row 1.
        auto row = _tables.loginDays.find(day + 1);
        if (row != _tables.loginDays.end() && !addPairs(*c.player, row->second.pairs)) result = 4;
    }
    // The copy undoes the new day as well as any prizes already added. Nothing was stored, so the
    // next call finds the old day in the row and rolls it again.
    if (result != 0) {
        *c.player = before;
        ack.set_field1(result);
        sendResult(_server, c, ID_ProtocolGetWeekGiftAck_2103, ack);
        return;
    }
    setBit(v[PlayerRecordLayout::kValueTakenDays], day);
    setBit(v[PlayerRecordLayout::kValueGiftFlags], kWeekGiftTakenTodayBit);
    if ((rolled && !saveState(c.player->playerId, state)) ||
        !commit(c, before, {PlayerRecordLayout::kValueTakenDays, PlayerRecordLayout::kValueGiftFlags,
                            kOnlineReachedValue, kOnlineTakenValue, PlayerRecordLayout::kValueOnlineGiftsTaken,
                            PlayerRecordLayout::kValueBillboardGiftBits})) {
        *c.player = before;
        ack.set_field1(1);
        sendResult(_server, c, ID_ProtocolGetWeekGiftAck_2103, ack);
        return;
    }
    ack.set_field1(0);
    _server.sendFrame(c, ID_ProtocolGetWeekGiftAck_2103, ack);
}

void RewardService::onGetActiveGift(ServerConnection& c, const game::ProtocolGetActiveGift_2104& request)
{
    game::ProtocolGetActiveGiftAck_2105 ack;
    ack.set_field1(1);
    DayState state;
    if (!c.player || !loadState(c.player->playerId, &state)) {
        sendResult(_server, c, ID_ProtocolGetActiveGiftAck_2105, ack);
        return;
    }
    const PlayerRecord before = *c.player;
    const bool rolled = rollDay(*c.player, state);
    // Run here too, so a player whose time came since the last beat can claim at once. Its result
    // is not needed, because the record is saved below in any case.
    markReachedTiers(*c.player, onlineSeconds(c, state));
    int tier = -1;
    int index = 0;
    const _online_award_info* row = nullptr;
    // The request names a row id, but the bits go by position: the second row in key order is tier
    // 1, with bit 5 in the reached and taken words and bit 1 in kValueOnlineGiftsTaken. Rows past
    // kOnlineTiers cannot be claimed.
    for (const auto& [id, r] : _tables.onlineTiers) {
        if (index >= kOnlineTiers) break;
        if (id == request.field1()) {
            tier = index;
            row = &r;
        }
        ++index;
    }
    int32_t* v = c.player->values;
    int result = 0;
    if (!row)
        result = 3;
    else if (!hasBit(v[kOnlineReachedValue], tier + kOnlineTierShift))
        result = 2; // not online long enough yet
    else if (hasBit(v[kOnlineTakenValue], tier + kOnlineTierShift) ||
             hasBit(v[PlayerRecordLayout::kValueOnlineGiftsTaken], tier))
        result = 4;
    else if (!addPairs(*c.player, row->pairs))
        result = 5;
    if (result == 0) {
        setBit(v[kOnlineTakenValue], tier + kOnlineTierShift);
        setBit(v[PlayerRecordLayout::kValueOnlineGiftsTaken], tier);
    }
    // The reached bits and a new day are stored whatever the answer.
    if ((rolled && !saveState(c.player->playerId, state)) ||
        !commit(c, before, {kOnlineReachedValue, kOnlineTakenValue, PlayerRecordLayout::kValueOnlineGiftsTaken,
                            PlayerRecordLayout::kValueBillboardGiftBits, PlayerRecordLayout::kValueGiftFlags,
                            PlayerRecordLayout::kValueTakenDays})) {
        *c.player = before;
        ack.set_field1(1);
        sendResult(_server, c, ID_ProtocolGetActiveGiftAck_2105, ack);
        return;
    }
    ack.set_field1(result);
    _server.sendFrame(c, ID_ProtocolGetActiveGiftAck_2105, ack);
}

// Trades justice or honor points for goods. It uses no daily state, so it neither loads the row
// nor rolls the day. Code 3 means too few justice points and 4 too few honor points, 5 goods of
// kind 0 and 6 a full backpack.
void RewardService::onExchangeProduct(ServerConnection& c, const game::ProtocolExchangeProduct_2106& request)
{
    game::ProtocolExchangeProductAck_2107 ack;
    ack.set_field1(1);
    ack.set_field2(request.field1());
    if (!c.player) {
        sendResult(_server, c, ID_ProtocolExchangeProductAck_2107, ack);
        return;
    }
    const GoodsCatalog::Deal* row = _catalog.exchange(request.field1());
    const PlayerRecord before = *c.player;
    int result = 0;
    if (!row || row->price <= 0) {
        result = 2; // not for exchange
    } else {
        // A reference into the record, so the price is taken from the same balance that was
        // tested. The goods go in before the points come off: when addGoods finds no room, the
        // points have not been touched.
        int32_t& balance = c.player->values[row->justice ? kJusticeValue : kHonorValue];
        if (balance < row->price)
            result = row->justice ? 3 : 4;
        else if (row->kind == 0)
            result = 5;
        else if (c.player->addGoods(row->kind, row->goodsId, row->count) < 0)
            result = 6;
        else
            balance -= row->price;
    }
    if (result != 0) {
        *c.player = before;
        ack.set_field1(result);
        sendResult(_server, c, ID_ProtocolExchangeProductAck_2107, ack);
        return;
    }
    // commit puts the copy back itself when the save fails, so only the answer is left to send.
    if (!commit(c, before, {kJusticeValue, kHonorValue})) {
        ack.set_field1(1);
        sendResult(_server, c, ID_ProtocolExchangeProductAck_2107, ack);
        return;
    }
    ack.set_field1(0);
    _server.sendFrame(c, ID_ProtocolExchangeProductAck_2107, ack);
}

// How many of the offer the player has bought on that day. A row from another day does not match
// and counts as 0. A failed read gives -1, which onBuyOffer must tell apart from 0, or an
// unreadable table would look like a full stock.
int RewardService::offersBought(int64_t playerId, int offerId, int64_t day)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(_database.handle(), "SELECT count FROM offers_bought WHERE player = ? AND offer = ? AND day = ?",
                           -1, &s, nullptr) != SQLITE_OK) {
        cocos2d::log("rewards: cannot read the offers bought: %s", sqlite3_errmsg(_database.handle()));
        return -1;
    }
    sqlite3_bind_int64(s, 1, playerId);
    sqlite3_bind_int(s, 2, offerId);
    sqlite3_bind_int64(s, 3, day);
    const int rc = sqlite3_step(s);
    const int count = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : (rc == SQLITE_DONE ? 0 : -1);
    sqlite3_finalize(s);
    return count;
}

void RewardService::onBuyOffer(ServerConnection& c, const game::ProtocolBuyEveryDaySpacilProduct_2110& request)
{
    game::ProtocolBuyEveryDaySpacilProductAck_2111 ack;
    ack.set_field1(kOfferNotStored);
    ack.set_field2(request.field1());
    if (!c.player) {
        sendResult(_server, c, ID_ProtocolBuyEveryDaySpacilProductAck_2111, ack);
        return;
    }
    const GoodsCatalog::Deal* offer = _catalog.offer(request.field1());
    const PlayerRecord before = *c.player;
    const int64_t day = today();
    int result = kOfferDone;
    if (!offer || offer->price <= 0) {
        result = kOfferNoSuchOffer;
    } else if (offer->kind == 0) {
        // Tested before the stock and the gems, so such an offer is refused without reading the
        // purchases.
        result = kOfferSoldOut; // goods that do not exist: "ItemNotExist", as sold out
    } else {
        const int bought = offersBought(c.player->playerId, offer->id, day);
        int32_t& gems = c.player->values[kGemValue];
        if (bought < 0)
            result = kOfferNotStored;
        else if (bought >= kOfferStockPerDay)
            result = kOfferSoldOut;
        else if (gems < offer->price)
            result = kOfferCannotPay;
        else if (c.player->addGoods(offer->kind, offer->goodsId, offer->count) < 0)
            result = kOfferBackpackFull;
        else
            gems -= offer->price;
    }
    // The goods and the price are so far only in memory, and a refusal has taken neither.
    if (result != kOfferDone) {
        *c.player = before;
        ack.set_field1(result);
        sendResult(_server, c, ID_ProtocolBuyEveryDaySpacilProductAck_2111, ack);
        return;
    }
    // The purchase counts against the day's stock in the same commit as what it gave, so a
    // crash between the two can neither give twice nor take the stock without the goods.
    sqlite3* db = _database.handle();
    // IMMEDIATE takes SQLite's write lock at the start, so a busy database shows up here, before
    // anything is written, and not halfway through.
    bool stored = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (stored) {
        sqlite3_stmt* s = nullptr;
        // One row per player and offer carries both the day and the count. A count of 2 from
        // yesterday becomes 1 with today's number, and the next purchase today makes it 2, so old
        // rows need no cleaning up.
        stored = sqlite3_prepare_v2(db,
                                    "INSERT INTO offers_bought(player, offer, day, count) VALUES(?, ?, ?, 1)"
                                    " ON CONFLICT(player, offer) DO UPDATE SET"
                                    " count = CASE WHEN day = excluded.day THEN count + 1 ELSE 1 END, day = excluded.day",
                                    -1, &s, nullptr) == SQLITE_OK;
        if (stored) {
            sqlite3_bind_int64(s, 1, c.player->playerId);
            sqlite3_bind_int(s, 2, offer->id);
            sqlite3_bind_int64(s, 3, day);
            stored = sqlite3_step(s) == SQLITE_DONE;
        }
        // The statement is finished before COMMIT, and also when it could not be prepared:
        // finalizing a null statement does nothing.
        sqlite3_finalize(s);
        stored = stored && _database.savePlayer(*c.player) &&
                 sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!stored) {
            // Logged before the ROLLBACK, which would replace the connection's error text with its
            // own.
            cocos2d::log("rewards: offer %d of player %lld not stored: %s", offer->id,
                         static_cast<long long>(c.player->playerId), sqlite3_errmsg(db));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    if (!stored) {
        *c.player = before;
        ack.set_field1(kOfferNotStored);
        sendResult(_server, c, ID_ProtocolBuyEveryDaySpacilProductAck_2111, ack);
        return;
    }
    // Calls sendChanges and not commit, because the transaction has already saved the record.
    sendChanges(c, before, {kGemValue});
    ack.set_field1(kOfferDone);
    _server.sendFrame(c, ID_ProtocolBuyEveryDaySpacilProductAck_2111, ack);
}

// --- leaderboards --------------------------------------------------------------------------------

std::string RewardService::boardName(const std::string& name)
{
    // Commas and line ends separate the board's fields and lines. Left in a name, they would push
    // the id out of the second field, where rankOf looks for it: "a,b" becomes "a b".
    std::string out = name;
    for (char& ch : out)
        if (ch == ',' || ch == '\n' || ch == '\r') ch = ' ';
    return out;
}

// Builds one board for a server as lines of name, id and two numbers: level then experience for
// the warrior board, experience then level for the other. It reads the stored records, so a change
// still only in memory does not count. A failed query gives an empty text, on which nobody has a
// rank.
std::string RewardService::boardText(int serverId, bool warrior)
{
    struct Line {
        std::string name;
        int64_t id;
        int32_t level;
        int32_t experience;
    };
    std::vector<Line> lines;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(_database.handle(), "SELECT id, name, player_values FROM players WHERE server = ?", -1, &s,
                           nullptr) != SQLITE_OK) {
        cocos2d::log("rewards: cannot read the players for the boards: %s", sqlite3_errmsg(_database.handle()));
        return {};
    }
    sqlite3_bind_int(s, 1, serverId);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(s, 2);
        const int bytes = sqlite3_column_bytes(s, 2);
        int32_t values[PlayerRecord::kValueCount] = {};
        if (!blob || bytes != static_cast<int>(sizeof values)) continue; // a record of another size: not ranked
        // The blob holds little-endian numbers, so a straight copy gives the right values on a
        // little-endian host. The size test above keeps the copy inside the array.
        std::memcpy(values, blob, sizeof values);
        const unsigned char* name = sqlite3_column_text(s, 1);
        lines.push_back({name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int64(s, 0),
                         values[PlayerRecord::kLevel], values[PlayerRecord::kExperience]});
    }
    sqlite3_finalize(s);
    // The board's main number decides and the other breaks ties, both highest first. The id
    // settles what is left, so equal players keep the same order on each call and a gift rank does
    // not jump about.
    std::sort(lines.begin(), lines.end(), [warrior](const Line& a, const Line& b) {
        const auto ka = warrior ? std::make_tuple(a.level, a.experience) : std::make_tuple(a.experience, a.level);
        const auto kb = warrior ? std::make_tuple(b.level, b.experience) : std::make_tuple(b.experience, b.level);
        if (ka != kb) return ka > kb;
        return a.id < b.id; // the earlier role first among equals
    });
    std::string text;
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kBoardLines); ++i) {
        const Line& l = lines[i];
        const int32_t first = warrior ? l.level : l.experience;
        const int32_t second = warrior ? l.experience : l.level;
        text += boardName(l.name) + "," + std::to_string(l.id) + "," + std::to_string(first) + "," +
                std::to_string(second) + "\n";
    }
    return text;
}

void RewardService::onGetBillBoard(ServerConnection& c, const game::ProtocolGetGameBillBoardPacket_5004& request)
{
    if (!c.player) {
        cocos2d::log("client %llu: leaderboard before the log-in: ignored", clientId(c));
        return;
    }
    // Such a request gets no answer at all, not a refusal code. The boards themselves are the same
    // for all players of a server.
    if (request.field1() != c.player->playerId) {
        cocos2d::log("client %llu: leaderboard asked for another player's id: ignored", clientId(c));
        return;
    }
    game::ProtocolGetGameBillBoardPacketAck_5005 ack;
    ack.set_field1(0);
    ack.set_field2(boardText(c.player->serverId, false));
    ack.set_field3(boardText(c.player->serverId, true));
    _server.sendFrame(c, ID_ProtocolGetGameBillBoardPacketAck_5005, ack);
}

void RewardService::onGetBillBoardGift(ServerConnection& c, const game::ProtocolGetBillBoardGiftPacket_5006& request)
{
    game::ProtocolGetBillBoardGiftPacketAck_5007 ack;
    ack.set_field1(1);
    ack.set_field2(0);
    DayState state;
    const int board = request.field1(); // 0 experience, 1 warrior: also the gift bit
    if (!c.player || (board != 0 && board != 1) || !loadState(c.player->playerId, &state)) {
        sendResult(_server, c, ID_ProtocolGetBillBoardGiftPacketAck_5007, ack);
        return;
    }
    const PlayerRecord before = *c.player;
    const bool rolled = rollDay(*c.player, state);
    int32_t& bits = c.player->values[PlayerRecordLayout::kValueBillboardGiftBits];
    // Computed from the same text the client is shown, so the gift follows the visible rank.
    // Players beyond the first kBoardLines get rank 0 and with it no gift.
    const int rank = rankOf(boardText(c.player->serverId, board == 1), c.player->playerId);
    int gems = 0;
    // The first row whose value1 reaches the rank wins, so the rows must run from the best ranks
    // down. With rows of 1 for 100 gems and 3 for 50, rank 2 passes over the first and gets 50.
    for (const auto& [id, row] : _tables.boardGifts)
        if (rank > 0 && rank <= row.value1) {
            gems = row.value2;
            break;
        }
    int result = 0;
    if (hasBit(bits, board))
        result = 2;
    else if (gems <= 0)
        result = 3; // not on the board's gift ranks
    if (result != 0) {
        *c.player = before;
        ack.set_field1(result);
        sendResult(_server, c, ID_ProtocolGetBillBoardGiftPacketAck_5007, ack);
        return;
    }
    // The bit allows one gift a day for each board, until rollDay clears the word.
    setBit(bits, board);
    // A balance near the top stops at INT32_MAX, while the answer below still names the full
    // prize.
    c.player->values[kGemValue] = clampedSum(c.player->values[kGemValue], gems);
    if ((rolled && !saveState(c.player->playerId, state)) ||
        !commit(c, before, {PlayerRecordLayout::kValueBillboardGiftBits, kGemValue, kOnlineReachedValue,
                            kOnlineTakenValue, PlayerRecordLayout::kValueOnlineGiftsTaken,
                            PlayerRecordLayout::kValueGiftFlags, PlayerRecordLayout::kValueTakenDays})) {
        *c.player = before;
        sendResult(_server, c, ID_ProtocolGetBillBoardGiftPacketAck_5007, ack);
        return;
    }
    ack.set_field1(0);
    ack.set_field2(gems);
    _server.sendFrame(c, ID_ProtocolGetBillBoardGiftPacketAck_5007, ack);
}

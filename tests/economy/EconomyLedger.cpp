/*
 * Keeps the expected holdings of each player and running totals in step with the requests the
 * clients make. A request goes through begin, which parks its possible effects under the client,
 * and then answered, which drops that entry and books the effect if it was accepted. Entries still
 * parked are resolved by settle, which tries their effects against stored holdings and books the
 * ones that fit. Both paths end in recordLocked, which sorts value into trades and free wealth and
 * updates the holdings. One mutex guards all of this state, and the getters return copies made
 * under it.
 */
#include "EconomyLedger.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

// Erases an entry that comes to zero: operator== compares the maps directly, so a leftover zero
// would make equal holdings differ. Adding -2 to an entry of 2 removes it, while adding -3 leaves
// -1 for anyNegative to find.
void Holdings::addGoods(const EconomyRules::Goods& g, int64_t count)
{
    if (count == 0) return;
    int64_t& n = goods[g];
    n += count;
    if (n == 0) goods.erase(g);
}

void Holdings::add(const Holdings& d)
{
    gems += d.gems;
    justice += d.justice;
    honor += d.honor;
    for (const auto& [g, n] : d.goods) addGoods(g, n);
}

bool Holdings::operator==(const Holdings& o) const
{
    return gems == o.gems && justice == o.justice && honor == o.honor && goods == o.goods;
}

bool Holdings::anyNegative() const
{
    if (gems < 0 || justice < 0 || honor < 0) return true;
    for (const auto& [g, n] : goods)
        if (n < 0) return true;
    return false;
}

// Prints each differing value as this holding's, then o's, and returns an empty string when the
// two are equal.
std::string Holdings::differenceTo(const Holdings& o) const
{
    std::ostringstream out;
    if (gems != o.gems) out << "gems " << gems << " vs " << o.gems << "; ";
    if (justice != o.justice) out << "justice " << justice << " vs " << o.justice << "; ";
    if (honor != o.honor) out << "honor " << honor << " vs " << o.honor << "; ";
    // The goods of both sides are merged first so that one held by only one side is still
    // reported, with 0 for the other.
    std::set<EconomyRules::Goods> all;
    for (const auto& kv : goods) all.insert(kv.first);
    for (const auto& kv : o.goods) all.insert(kv.first);
    for (const auto& g : all) {
        auto a = goods.find(g), b = o.goods.find(g);
        const int64_t x = a == goods.end() ? 0 : a->second, y = b == o.goods.end() ? 0 : b->second;
        if (x != y) out << "goods " << g.first << ":" << g.second << " " << x << " vs " << y << "; ";
    }
    return out.str();
}

EconomyLedger::EconomyLedger(const EconomyRules& rules, int players)
    : _rules(rules)
    , _expected(static_cast<size_t>(players))
{
}

// Also works on a delta, where goods given away count negative. Gems and points weigh the same,
// and a sale price of -1 is raised to 0 so that such goods add nothing.
int64_t EconomyLedger::wealthOf(const Holdings& h, const EconomyRules& rules)
{
    int64_t w = h.gems + h.justice + h.honor;
    for (const auto& [g, n] : h.goods) w += int64_t(std::max(0, rules.salePrice(g))) * n;
    return w;
}

// Replaces the expected holding but adds to the totals, so a second call for the same player would
// count its start twice.
void EconomyLedger::setStart(int player, const Holdings& h)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _expected[size_t(player)] = h;
    _totals.gemsStart += h.gems;
    _totals.freeWealth += wealthOf(h, _rules);
    for (const auto& [g, n] : h.goods) _totals.goodsGiven += n;
}

// One entry per client: a second begin before the answer replaces the first. Each way must be
// complete, since settle compares whole holdings.
void EconomyLedger::begin(int client, const std::string& kind, std::vector<Effect> ways)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _pending[client] = {kind, std::move(ways)};
}

// The caller must already hold _mutex, which is not recursive; the same goes for recordLocked.
void EconomyLedger::applyLocked(const Effect& e)
{
    for (const Change& c : e) {
        _expected[size_t(c.player)].add(c.delta);
        const Holdings& d = c.delta;
        (d.gems > 0 ? _totals.gemsGiven : _totals.gemsTaken) += d.gems > 0 ? d.gems : -d.gems;
        // Justice and honor are netted before they are counted: +5 justice with -3 honor adds 2 to
        // the points given and nothing to those taken.
        const int64_t points = d.justice + d.honor;
        (points > 0 ? _totals.pointsGiven : _totals.pointsTaken) += points > 0 ? points : -points;
        for (const auto& [g, n] : d.goods) (n > 0 ? _totals.goodsGiven : _totals.goodsTaken) += n > 0 ? n : -n;
    }
}

// Books one effect that went through, by its kind. The value is summed over all players of the
// effect, so a gift comes to zero: goods worth 40 leave one player and reach another. Selling
// three goods priced 40 for 120 gems is also 120 - 120 = 0. Kinds outside the trades list add
// their value to freeWealth.
void EconomyLedger::recordLocked(const std::string& kind, const Effect& effect)
{
    static const std::set<std::string> trades = {"buy", "offer", "exchange", "sell", "gift", "equip", "take off"};
    int64_t value = 0;
    for (const Change& ch : effect) value += wealthOf(ch.delta, _rules);
    if (trades.count(kind))
        _totals.mostMadeByATrade = std::max(_totals.mostMadeByATrade, value);
    else
        _totals.freeWealth += value;
    // A sale turns goods into gems and a gift moves goods: counted apart from what the rules
    // give and take.
    if (kind == "sell" || kind == "gift") {
        // This branch updates _expected itself because it returns before applyLocked, which would
        // also enter the change in the given and taken totals. Goods leave a seller as a negative
        // n, so subtracting it raises goodsSold.
        for (const Change& ch : effect) {
            for (const auto& [g, n] : ch.delta.goods) {
                if (kind == "sell") _totals.goodsSold -= n;
                if (kind == "gift" && n > 0) _totals.goodsGifted += n;
            }
            if (kind == "sell") _totals.gemsFromSales += ch.delta.gems;
            _expected[size_t(ch.player)].add(ch.delta);
        }
        return;
    }
    applyLocked(effect);
}

// An answer with no matching begin is counted under "?", which is not a trade, so its value goes
// to freeWealth. The effect is ignored when the request was refused.
void EconomyLedger::answered(int client, const Effect& effect, bool accepted)
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _pending.find(client);
    // Copied rather than referenced, because the erase below destroys the entry it comes from.
    const std::string kind = it == _pending.end() ? std::string("?") : it->second.kind;
    if (it != _pending.end()) _pending.erase(it);
    auto& c = _counts[kind];
    (accepted ? c.first : c.second)++;
    ++_answered;
    if (accepted) recordLocked(kind, effect);
}

void EconomyLedger::violation(const std::string& text)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _violations.push_back(text);
}

// Adds to freeWealth here because applyLocked, unlike recordLocked, does not.
void EconomyLedger::grant(int player, const Holdings& h)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _totals.freeWealth += wealthOf(h, _rules);
    applyLocked({{player, h}});
}

// Needs stored to be indexed by player like _expected, and at least one way in each pending
// request. Only players touched by a pending request are compared.
bool EconomyLedger::settle(const std::vector<Holdings>& stored, std::string* why)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Requests touching the same players are decided together; the others alone.
    std::vector<std::pair<int, Pending>> pending(_pending.begin(), _pending.end());
    std::vector<int> group(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) group[i] = int(i);
    // Finds the representative of a request's group and shortens the path to it on the way back.
    std::function<int(int)> root = [&](int i) { return group[size_t(i)] == i ? i : group[size_t(i)] = root(group[size_t(i)]); };
    std::map<int, int> playerOwner; // player -> a request touching it
    for (size_t i = 0; i < pending.size(); ++i)
        for (const Effect& way : pending[i].second.ways)
            for (const Change& c : way) {
                // The first request to touch a player owns it, and later ones are joined to the
                // owner's group. If A touches players 1 and 2, B 2 and 3, and C 3 alone, all three
                // are one group although A and C share no player.
                auto [it, fresh] = playerOwner.emplace(c.player, int(i));
                if (!fresh) group[size_t(root(int(i)))] = root(it->second);
            }
    std::map<int, std::vector<size_t>> groups;
    for (size_t i = 0; i < pending.size(); ++i) groups[root(int(i))].push_back(i);

    std::vector<Holdings> expected = _expected;
    std::vector<int> chosen(pending.size(), 0);
    for (const auto& [g, members] : groups) {
        std::set<int> players;
        for (size_t i : members)
            for (const Effect& way : pending[i].second.ways)
                for (const Change& c : way) players.insert(c.player);
        // Every combination of the group's ways, until one matches its players.
        std::vector<size_t> pick(members.size(), 0);
        bool found = false;
        for (;;) {
            // Each trial starts again from the expected holdings, so effects of a rejected
            // combination don't carry over.
            std::map<int, Holdings> trial;
            for (int p : players) trial[p] = expected[size_t(p)];
            for (size_t k = 0; k < members.size(); ++k)
                for (const Change& c : pending[members[k]].second.ways[pick[k]]) trial[c.player].add(c.delta);
            bool match = true;
            for (int p : players) match = match && trial[p] == stored[size_t(p)];
            if (match) {
                for (size_t k = 0; k < members.size(); ++k) chosen[members[k]] = int(pick[k]);
                found = true;
                break;
            }
            // Counts up like an odometer, the first member fastest: a request that runs out of
            // ways returns to 0 and carries to the next. With 2 and 3 ways the picks run 0-0, 1-0,
            // 0-1, 1-1, 0-2, 1-2, and a carry past the last member means all six failed.
            size_t k = 0;
            while (k < members.size() && ++pick[k] == pending[members[k]].second.ways.size()) pick[k++] = 0;
            if (k == members.size()) break;
        }
        // Nothing has been booked yet, so a failure leaves _expected, the totals and the pending
        // requests as they were, even if earlier groups matched.
        if (!found) {
            std::ostringstream out;
            for (int p : players)
                out << "player " << p << " (request " << pending[members[0]].second.kind
                    << " unanswered): expected " << expected[size_t(p)].differenceTo(stored[size_t(p)]);
            *why = out.str();
            return false;
        }
    }
    // Booking waits until every group has its choice. A request settled as not applied raises no
    // per-kind count, and neither outcome adds to _answered.
    for (size_t i = 0; i < pending.size(); ++i) {
        const Effect& way = pending[i].second.ways[size_t(chosen[i])];
        if (way.empty()) {
            ++_settledNotApplied;
        } else {
            ++_settledApplied;
            ++_counts[pending[i].second.kind].first;
        }
        recordLocked(pending[i].second.kind, way);
    }
    _pending.clear();
    return true;
}

// A copy, so the caller can read it while clients go on writing. Two getters called in turn may
// show different moments.
std::vector<Holdings> EconomyLedger::expected() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _expected;
}

EconomyLedger::Totals EconomyLedger::totals() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _totals;
}

std::vector<std::string> EconomyLedger::violations() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _violations;
}

std::map<std::string, std::pair<int, int>> EconomyLedger::counts() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _counts;
}

int EconomyLedger::settledApplied() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _settledApplied;
}

int EconomyLedger::settledNotApplied() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _settledNotApplied;
}

int EconomyLedger::answeredCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _answered;
}

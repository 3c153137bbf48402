// The economy soak's books: what each player should hold after every answered request, by the
// rules as the soak reads them, and what the rules gave out and took in all. A request whose
// answer never came (the server was killed) is kept aside with what it would have done; the
// stored records decide later which way it went. Thread-safe: every client thread writes it.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EconomyRules.h"

// What a player holds, or a change of it.
struct Holdings {
    int64_t gems = 0, justice = 0, honor = 0;
    std::map<EconomyRules::Goods, int64_t> goods; // no zero entries

    void add(const Holdings& d);
    void addGoods(const EconomyRules::Goods& g, int64_t count);
    bool operator==(const Holdings& o) const;
    // What o has that this has not, for a failure message.
    std::string differenceTo(const Holdings& o) const;
    bool anyNegative() const;
};

class EconomyLedger {
public:
    // One player's change.
    struct Change {
        int player = 0;
        Holdings delta;
    };
    using Effect = std::vector<Change>;
    // Sums of what the rules gave and took, all players.
    struct Totals {
        int64_t gemsStart = 0, gemsGiven = 0, gemsTaken = 0, gemsFromSales = 0;
        int64_t pointsGiven = 0, pointsTaken = 0;
        int64_t goodsGiven = 0, goodsTaken = 0, goodsSold = 0, goodsGifted = 0;
        // Gems, points and goods at their sale price that came for nothing (the start, the
        // claims, the grants), and the most value one trade (a purchase, an exchange, a sale, a
        // gift) made: buying and selling must never make any.
        int64_t freeWealth = 0;
        int64_t mostMadeByATrade = 0;
    };

    EconomyLedger(const EconomyRules& rules, int players);
    // Gems, points and goods at their sale price (goods not bought back count nothing).
    static int64_t wealthOf(const Holdings& h, const EconomyRules& rules);

    void setStart(int player, const Holdings& h);
    // Before a request: what it would do if it went through (one effect each way it could go;
    // doing nothing is always one).
    void begin(int client, const std::string& kind, std::vector<Effect> ways);
    // Its answer: what it did (empty when refused), then counted under its kind.
    void answered(int client, const Effect& effect, bool accepted);
    void violation(const std::string& text);

    // Decides every request left without an answer from the players' stored holdings (each
    // request one way, together matching every player); false with *why set when no choice
    // does. Those requests then count as done their way.
    bool settle(const std::vector<Holdings>& stored, std::string* why);
    // Points granted by the soak's operator while the server was down.
    void grant(int player, const Holdings& h);

    std::vector<Holdings> expected() const;
    Totals totals() const;
    std::vector<std::string> violations() const;
    // Per kind: accepted, refused.
    std::map<std::string, std::pair<int, int>> counts() const;
    int settledApplied() const;
    int settledNotApplied() const;
    int answeredCount() const;

private:
    struct Pending {
        std::string kind;
        std::vector<Effect> ways;
    };
    void applyLocked(const Effect& e);
    void recordLocked(const std::string& kind, const Effect& effect);

    const EconomyRules& _rules;
    mutable std::mutex _mutex;
    std::vector<Holdings> _expected;
    std::map<int, Pending> _pending; // by client
    std::map<std::string, std::pair<int, int>> _counts;
    std::vector<std::string> _violations;
    Totals _totals;
    int _answered = 0;
    int _settledApplied = 0, _settledNotApplied = 0;
};

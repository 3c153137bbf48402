// One scripted player of the economy soak: its account and role on the play server, then one
// random request after another (buying in the shop, the offers and the castle exchange,
// selling, wearing and taking off, the daily claims, gift codes, mail gifts and gifts to its
// friends), each entered in the ledger before it goes and with what its answer says. It sees
// its backpack and mail only as a client does, through the server's syncs.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EconomyLedger.h"
#include "EconomyRules.h"

class FrameClient;
struct ReceivedFrame;

class EconomyClient {
public:
    EconomyClient(int index, uint32_t seed, const EconomyRules& rules, EconomyLedger& ledger,
                  std::map<std::string, int> giftCodes);
    ~EconomyClient();

    static std::string accountName(int index);

    // The account registered and logged in, then on the game port, its role made; the backpack
    // and mail as the server sends them at the start. False with *error set.
    bool enter(int accountPort, int gamePort, std::string* error);
    // Back on the game port (of a server started again) with the open id of the first log-in,
    // which the server keeps: no password work again.
    bool reenter(int gamePort, std::string* error);
    int64_t playerId() const { return _playerId; }
    // What the new role started with (after enter with create).
    const Holdings& startHoldings() const { return _start; }
    // The players it may give to: ledger index and player id.
    void setFriends(std::vector<std::pair<int, int64_t>> friends) { _friends = std::move(friends); }
    // Makes the player of that id a friend (both ways); false when refused.
    bool addFriend(int64_t id);
    // One random request and its answer; false when the connection is gone (the request then
    // waits in the ledger for the stored records to settle it).
    bool step();

private:
    struct Slot {
        int id = 0, kind = 0, count = 0;
    };
    struct Mail {
        int kind = 0, giftId = 0, amount = 0, state = 0;
    };
    using Effect = EconomyLedger::Effect;

    // Reads frames until the reply (syncs applied on the way); false when none came. A sync of
    // the watched slot leaves what the slot held before it in *before.
    bool await(int replyId, ReceivedFrame* reply, int watchSlot = -1, Slot* before = nullptr);
    void applyFrame(const ReceivedFrame& f, int watchSlot, Slot* before);
    int randomSlot(bool filled);
    int pick(const std::vector<int>& ids, std::vector<int> bogus);
    Effect mine(const Holdings& h) const { return {{_index, h}}; }
    static Holdings goodsChange(const EconomyRules::Goods& g, int64_t count);
    // Sends the request and reads its reply; false when the connection is gone.
    template <class Reply, class Request>
    bool ask(int requestId, const Request& request, int replyId, Reply* reply, int watchSlot = -1,
             Slot* before = nullptr);

    bool buyProduct();
    bool buyOffer();
    bool exchange();
    bool sell();
    bool equip();
    bool takeOff();
    bool signIn();
    bool weekGift();
    bool boardGift();
    bool giftCode();
    bool openMail();
    bool giveGift();

    int _index;
    std::mt19937 _random;
    const EconomyRules& _rules;
    EconomyLedger& _ledger;
    std::map<std::string, int> _giftCodes;
    // The game log-in with the open id: the role made when it has none.
    bool enterGame(int gamePort, bool create, std::string* error);

    std::unique_ptr<FrameClient> _game;
    std::string _openId;
    int64_t _playerId = 0;
    Holdings _start;
    std::map<int, Slot> _backpack; // filled slots
    int _backpackSize = 20;
    std::map<int, Mail> _mails;    // by mail id
    std::vector<std::pair<int, int64_t>> _friends;
    int _signIns = 0;
    int _beats = 0;
    std::map<std::pair<int, int64_t>, int> _offersOnDay; // (offer, day) -> bought
};

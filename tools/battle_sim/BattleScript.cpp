/*
 * Turns script text into entries and plays each into a battle when its frame comes. parse checks
 * verbs and word counts up front, because run indexes the plain words without looking at their
 * number. schedule then queues one action per entry, and run carries it out either as a message
 * through the harness's deliver or as a direct call on the battle layer. The two steps meet only
 * in the stored entries, so parse has to come before schedule.
 */
#include "BattleScript.h"

#include <cstdlib>
#include <sstream>

#include "BattleHarness.h"
#include "Game.pb.h"
#include "battle/GamePalyLayer.h"
#include "entities/TankSprite.h"
#include "net/WordPacking.h"
#include "tables/BattleRoomInfo.h"

namespace game = com::Qandorix::protocol::game;

namespace {

int number(const std::string& text)
{
    // Text that does not start with a number reads as 0, and trailing characters are dropped:
    // "12x" gives 12.
    return int(std::strtol(text.c_str(), nullptr, 10));
}

std::vector<int32_t> numberList(const std::string& text)
{
    std::vector<int32_t> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        // Empty items are skipped, so "3,,5" gives 3 and 5, and an empty text gives an empty list.
        if (!item.empty()) out.push_back(number(item));
    }
    return out;
}

// The value of "name=value" among the words, or the fallback.
std::string option(const std::vector<std::string>& words, const std::string& name, const std::string& fallback)
{
    for (const std::string& w : words) {
        // The "=" is part of the comparison, so a longer name with the same beginning does not
        // match. For "value=25" the first 6 characters are compared and "25" is returned; the
        // first match wins.
        if (w.compare(0, name.size() + 1, name + "=") == 0) return w.substr(name.size() + 1);
    }
    return fallback;
}

// How many plain words each verb takes.
int plainWords(const std::string& verb)
{
    // These counts must cover the highest w[] index that run reads for the verb. Options are not
    // counted as required, and -1 marks an unknown verb.
    if (verb == "event" || verb == "step-sync") return 4;
    if (verb == "start-ack" || verb == "kill-monster") return 1;
    if (verb == "report-ack") return 1;
    if (verb == "damage") return 2;
    if (verb == "place-monster") return 3;
    return -1;
}

void run(BattleHarness& harness, const BattleScript::Entry& e)
{
    const std::vector<std::string>& w = e.words;
    GamePalyLayer* layer = harness.layer();
    if (e.verb == "event") {
        harness.deliver(1040, BattleHarness::controlEventBody(
                                  number(w[0]), number(w[1]), number(w[2]), number(w[3]), number(option(w, "value", "0")),
                                  number(option(w, "seq", "0")), number(option(w, "low", "0")),
                                  number(option(w, "facing", "0")), numberList(option(w, "args", ""))));
    } else if (e.verb == "start-ack") {
        game::ProtocolGameStartPacketAck_5001 ack;
        ack.set_field1(number(w[0]));
        ack.set_field2(0);
        harness.deliver(5001, ack);
    } else if (e.verb == "report-ack") {
        game::ProtocolBattleReportAck_2525 ack;
        ack.set_field1(number(w[0]));
        ack.set_field2(0);
        ack.set_field3(0);
        ack.set_field4(0);
        const std::vector<int32_t> lost = numberList(option(w, "lost", ""));
        // Only seats with a player get an entry. With "lost=1,3" seats 1 and 3 carry 1 in field4
        // and the others 0; a listed seat without a player changes nothing.
        for (int seat = 0; seat < _BattleRoomInfo::kSeatCount; ++seat) {
            if (battleRoomInfo.seats[seat].playerId == 0) continue;
            game::ProtocolBattleReportInfo* info = ack.add_field5();
            info->set_field1(battleRoomInfo.seats[seat].playerId);
            info->set_field2(0);
            info->set_field3(0);
            bool isLost = false;
            for (int32_t s : lost) isLost |= s == seat;
            info->set_field4(isLost ? 1 : 0);
            info->set_field5(0);
            info->set_field6(0);
            info->set_field7(0);
            info->set_field8(0);
            info->set_field9(0);
            info->set_field10(0);
            info->set_field11(seat);
            info->set_field12(0);
            info->set_field13(0);
            info->set_field14(0);
            info->set_field15(0);
        }
        harness.deliver(2525, ack);
    } else if (e.verb == "step-sync") {
        game::ProtocolPlayerDataStepSyncPacket_1052 sync;
        sync.add_field1(int32_t(packEventWord(number(w[0]), number(w[1]), number(w[2]), number(w[3]))));
        harness.deliver(1052, sync);
    } else if (!layer) {
        // The verbs above only deliver messages and run without a layer; those below call into it,
        // so without one they do nothing.
        return;
    } else if (e.verb == "damage") {
        TankSprite* tank = layer->findPlayerTankBySeat(number(w[0]));
        if (!tank) return;
        tank->applyDamage(number(w[1]));
        // The tank is destroyed only when reportDeath returns at least 1 after the damage is
        // applied.
        if (tank->reportDeath(-1, 0) >= 1) layer->destroyObject(tank);
    } else if (e.verb == "place-monster") {
        BattleHarness::placeMonster(layer, number(w[0]), number(w[1]), number(w[2]));
    } else if (e.verb == "kill-monster") {
        layer->destroyMonster(number(w[0]));
    }
}

} // namespace

bool BattleScript::parse(const std::string& text, std::string* error)
{
    _entries.clear();
    std::stringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the script text.
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::stringstream words(line);
        Entry e;
        std::string frame;
        if (!(words >> frame)) continue;
        words >> e.verb;
        for (std::string w; words >> w;) e.words.push_back(w);
        e.frame = number(frame);
        const int needed = plainWords(e.verb);
        // A first word that is no number reads as 0 and is refused here, as is a line with no
        // verb. Entries read before the bad line stay in the list.
        if (e.frame < 1 || needed < 0 || int(e.words.size()) < needed) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + line;
            return false;
        }
        _entries.push_back(std::move(e));
    }
    return true;
}

void BattleScript::schedule(BattleHarness& harness) const
{
    // The entry is copied into the action, so the script may change or go away before its frame;
    // the harness is held by reference and must still exist when the action runs.
    for (const Entry& e : _entries) harness.runAt(e.frame, [&harness, e] { run(harness, e); });
}

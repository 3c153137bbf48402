// The play server's rooms under load: 100 rooms of eight players each (800 clients over
// loopback) fighting at once, every client sending a control event for its own seat 60 times a
// second; the server relays each to the eight seats of its room. Reported: relayed events per
// second (frames the clients received), the added latency of the relay measured on each
// sender's own copy (median and 99th percentile), the share relayed, and whether the load was
// held (99th percentile under 5 ms, everything relayed). The server runs on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sodium.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "Game.pb.h"
#include "Login.pb.h"
#include "PlayServer.h"
#include "PlayServerBenchWire.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"
#include "base/Log.h"
#include "net/WordPacking.h"
#include "net/NetFrameHeader.h"


namespace roombench {
namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using Clock = std::chrono::steady_clock;
using namespace benchwire;

constexpr double kRoomEventsPerSecond = 60;
constexpr double kRoomLoadSeconds = 3;
constexpr double kRoomHeldP99Ms = 5;
constexpr int kSeatsPerRoom = 8;

struct Fighter {
    int fd = -1;
    int room = 0;
    int seat = 0;
    int seq = 1;
    std::string pending;
    std::deque<Clock::time_point> inFlight; // own events not yet relayed back
    Clock::time_point nextEvent;
};

// Eight players in one room, ready and started, their battle loaded.
void fillRoom(std::vector<Fighter>& room, int accountPort, int gamePort, int firstIndex)
{
    std::vector<int64_t> ids(kSeatsPerRoom);
    for (int i = 0; i < kSeatsPerRoom; ++i) room[size_t(i)].fd = joinGame(accountPort, gamePort, "roomer" + std::to_string(firstIndex + i), &ids[size_t(i)]);
    game::ProtocolUserCreateRoom_1014 create;
    create.set_field1(ids[0]);
    create.set_field2(0);
    create.set_field3(1);
    sendAll(room[0].fd, frameOf(ID_ProtocolUserCreateRoom_1014, create));
    game::ProtocolUserCreateRoomAck_1015 made;
    ProtocolCodec::Parse(awaitFrame(room[0].fd, ID_ProtocolUserCreateRoomAck_1015), &made);
    const int id = made.field2();
    for (Fighter& f : room) f.room = id;
    for (int i = 1; i < kSeatsPerRoom; ++i) {
        game::ProtocolUserEnterRoom_1010 enter;
        enter.set_field1(0);
        enter.set_field2(id);
        enter.set_field3(100001);
        enter.set_field4("");
        sendAll(room[size_t(i)].fd, frameOf(ID_ProtocolUserEnterRoom_1010, enter));
        awaitFrame(room[size_t(i)].fd, ID_ProtocolUserEnterRoomAck_1011);
    }
    // The last player list names every seat.
    game::ProtocolGetRoomPlayerInfo_1026 ask;
    ask.set_field1(id);
    sendAll(room[0].fd, frameOf(ID_ProtocolGetRoomPlayerInfo_1026, ask));
    game::ProtocolGetRoomPlayerInfoAck_1027 players;
    for (;;) {
        ProtocolCodec::Parse(awaitFrame(room[0].fd, ID_ProtocolGetRoomPlayerInfoAck_1027), &players);
        if (players.field5_size() == kSeatsPerRoom) break;
    }
    for (const auto& p : players.field5())
        for (int i = 0; i < kSeatsPerRoom; ++i)
            if (ids[size_t(i)] == p.field1()) room[size_t(i)].seat = p.field3();
    for (int i = 1; i < kSeatsPerRoom; ++i) {
        game::ProtocolCreateRoomHeroReady_2522 ready;
        ready.set_field1(id);
        ready.set_field2(room[size_t(i)].seat);
        ready.set_field3(1);
        sendAll(room[size_t(i)].fd, frameOf(ID_ProtocolCreateRoomHeroReady_2522, ready));
        awaitFrame(room[size_t(i)].fd, ID_ProtocolCreateRoomHeroReadyAck_2523);
    }
    game::ProtocolPlayGame_1037 start;
    start.set_field1(id);
    start.set_field2(1);
    start.set_field3(0);
    start.set_field4(1);
    start.set_field5(0);
    sendAll(room[0].fd, frameOf(ID_ProtocolPlayGame_1037, start, id));
    for (Fighter& f : room) awaitFrame(f.fd, ID_ProtocolPlayGameAck_1038);
    for (Fighter& f : room) {
        game::ProtocolGameStartPacket_5000 loaded;
        loaded.set_field1(0);
        loaded.set_field2(id);
        sendAll(f.fd, frameOf(ID_ProtocolGameStartPacket_5000, loaded));
    }
    for (Fighter& f : room) awaitFrame(f.fd, ID_ProtocolGameStartPacketAck_5001);
}

void BM_PlayServerRooms(benchmark::State& state)
{
    const int rooms = static_cast<int>(state.range(0));
    const int n = rooms * kSeatsPerRoom;
    cocos2d::setLogSink([](const std::string&) {});
    raiseOpenFileLimit();
    TempFolder folder;
    PlayServerSettings settings = benchServerSettings(folder.path(), n);
    PlayServer server(settings);
    std::string error;
    if (!server.start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::atomic<bool> stop{false};
    std::thread loop([&] {
        while (!stop) server.runOnce(5);
    });
    std::vector<Fighter> fighters(static_cast<size_t>(n));
    for (int r = 0; r < rooms; ++r) {
        std::vector<Fighter> room(kSeatsPerRoom);
        fillRoom(room, server.boundPort(ServiceKind::Account), server.boundPort(ServiceKind::Game), r * kSeatsPerRoom);
        for (int i = 0; i < kSeatsPerRoom; ++i) fighters[size_t(r * kSeatsPerRoom + i)] = std::move(room[size_t(i)]);
    }

    int ep = ::epoll_create1(0);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kRoomEventsPerSecond));
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    for (size_t i = 0; i < fighters.size(); ++i) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = i;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, fighters[i].fd, &ev);
        fighters[i].nextEvent = start + period * static_cast<long>(i) / static_cast<long>(n);
    }
    std::vector<double> latenciesMs;
    long sent = 0, ownBack = 0, received = 0;
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kRoomLoadSeconds));
    for (auto _ : state) {
        char buf[65536];
        epoll_event events[512];
        while (Clock::now() < end + std::chrono::milliseconds(300)) {
            const auto now = Clock::now();
            if (now < end) {
                for (Fighter& f : fighters) {
                    if (f.nextEvent > now) continue;
                    ControlEvent e;
                    e.kind = kBattleEventMoveRight;
                    e.seat = f.seat;
                    e.x = 100;
                    e.y = 100;
                    e.roomId = f.room;
                    e.sequence = f.seq++;
                    const ControlEventWords w = packControlEvent(e);
                    game::ProtocolUserCtrlEvent_1039 m;
                    m.set_field1(w.word);
                    m.set_field2(w.field2);
                    m.set_field3(w.field3);
                    sendAll(f.fd, frameOf(ID_ProtocolUserCtrlEvent_1039, m, f.room));
                    f.inFlight.push_back(now);
                    f.nextEvent += period;
                    ++sent;
                }
            }
            int k = ::epoll_wait(ep, events, 512, 0);
            if (k == 0) std::this_thread::yield();
            for (int e = 0; e < k; ++e) {
                Fighter& f = fighters[events[e].data.u64];
                ssize_t got = ::recv(f.fd, buf, sizeof buf, MSG_DONTWAIT);
                if (got <= 0) continue;
                const auto arrived = Clock::now();
                f.pending.append(buf, static_cast<size_t>(got));
                size_t at = 0;
                while (f.pending.size() - at >= NetFrameHeader::kSize) {
                    NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(f.pending.data() + at));
                    const size_t total = NetFrameHeader::kSize + static_cast<size_t>(h.bodyLength);
                    if (f.pending.size() - at < total) break;
                    if (h.msgId == ID_ProtocolUserCtrlEventAck_1040) {
                        ++received;
                        // The seat is in the first field's word (bits 24-27): read without a full
                        // parse, so the simulated clients keep up with eight copies of each event.
                        const uint8_t* b = reinterpret_cast<const uint8_t*>(f.pending.data() + at + NetFrameHeader::kSize);
                        uint64_t word = 0;
                        for (int i = 1, shift = 0; i < 11 && i < h.bodyLength; ++i, shift += 7) {
                            word |= uint64_t(b[i] & 0x7F) << shift;
                            if (!(b[i] & 0x80)) break;
                        }
                        const int seat = int((uint32_t(word) >> 24) & 0xF);
                        if (seat == f.seat && !f.inFlight.empty()) {
                            latenciesMs.push_back(std::chrono::duration<double, std::milli>(arrived - f.inFlight.front()).count());
                            f.inFlight.pop_front();
                            ++ownBack;
                        }
                    }
                    at += total;
                }
                f.pending.erase(0, at);
            }
        }
    }
    stop = true;
    server.requestStop();
    loop.join();
    for (Fighter& f : fighters) ::close(f.fd);
    ::close(ep);
    std::sort(latenciesMs.begin(), latenciesMs.end());
    auto pct = [&](double p) {
        return latenciesMs.empty() ? 0.0 : latenciesMs[std::min(latenciesMs.size() - 1, static_cast<size_t>(p * latenciesMs.size()))];
    };
    const double share = sent ? static_cast<double>(ownBack) / static_cast<double>(sent) : 0;
    state.counters["rooms"] = rooms;
    state.counters["events_sent"] = static_cast<double>(sent);
    state.counters["relayed_per_s"] = static_cast<double>(received) / kRoomLoadSeconds;
    state.counters["relayed_pct"] = 100 * share;
    state.counters["p50_ms"] = pct(0.5);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["held"] = (pct(0.99) < kRoomHeldP99Ms && share > 0.999) ? 1 : 0;
    cocos2d::setLogSink(nullptr);
}
} // namespace roombench

BENCHMARK(roombench::BM_PlayServerRooms)->Arg(10)->Arg(100)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The play server's rooms under load: 10 and 100 rooms of eight players each (up to 800 clients
// over loopback) fighting at once, every client sending a control event for its own seat 60 times
// a second, as the game does: the same event as a 1039 frame by TCP and as a datagram on the UDP
// port. The server relays each to the eight seats of its room on both paths. The server's loop
// runs on one core of its own (the first the process may use); the clients run on threads on the
// other cores, so the figures are the server's. Reported per path (tcp_, udp_): relayed events per
// second (copies the clients received), the added latency measured on each sender's own copy
// (median, 99th percentile) and the share of own copies back; the server thread's CPU time as a
// share of one core over the load (server_core_pct), so the figure says whether one core holds
// it, and the time it was ready but another program held its core (server_waited_pct: the
// machine is shared). "held": both paths' 99th percentile under 5 ms, everything relayed, and
// the server's core not saturated.
//
// Over loopback the server's core also pays the clients' receiving (the kernel delivers each
// packet to its socket in the sender's system call); a real network does that on the players'
// machines. The one-path runs show each path's cost; with "spin" the clients never sleep, so
// waking them costs the server's core nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sodium.h>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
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
#include "net/NetFrameHeader.h"
#include "net/UdpDatagram.h"
#include "net/WordPacking.h"

namespace roombench {
namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using Clock = std::chrono::steady_clock;
using namespace benchwire;

constexpr double kRoomEventsPerSecond = 60;
constexpr double kRoomLoadSeconds = 3;
constexpr double kRoomHeldP99Ms = 5;
constexpr int kSeatsPerRoom = 8;
// The paths an event takes: the 1039 frame by TCP, the datagram by UDP.
constexpr int kTcp = 1;
constexpr int kUdp = 2;

struct Fighter {
    int fd = -1;
    int room = 0;
    int seat = 0;
    int seq = 1;
    int ticket = 0; // the seat's datagram ticket, from its start answer
    std::string pending;
    Clock::time_point nextEvent;
};

// Eight players in one room, ready and started, their battle loaded.
void fillRoom(std::vector<Fighter>& room, int accountPort, int gamePort, int firstIndex)
{
    std::vector<int64_t> ids(kSeatsPerRoom);
    for (int i = 0; i < kSeatsPerRoom; ++i)
        room[size_t(i)].fd =
            joinGame(accountPort, gamePort, "roomer" + std::to_string(firstIndex + i), &ids[size_t(i)]);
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
        // Its own seat's answer: the others' readiness reaches it too, and the start must not
        // overtake this one.
        game::ProtocolCreateRoomHeroReadyAck_2523 readyAck;
        do ProtocolCodec::Parse(awaitFrame(room[size_t(i)].fd, ID_ProtocolCreateRoomHeroReadyAck_2523), &readyAck);
        while (readyAck.field2() != room[size_t(i)].seat);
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
    for (Fighter& f : room) {
        game::ProtocolGameStartPacketAck_5001 started;
        ProtocolCodec::Parse(awaitFrame(f.fd, ID_ProtocolGameStartPacketAck_5001), &started);
        f.ticket = started.field2();
    }
}

// The CPUs this process may run on (taskset's set), in order: read once, before
// any thread of the bench pins itself.
std::vector<int> allowedCpus()
{
    static const std::vector<int> allowed = [] {
        std::vector<int> cpus;
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cpus.push_back(c);
        return cpus;
    }();
    return allowed;
}

void pinThisThread(const std::vector<int>& cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
}

bool readVarint(const uint8_t* b, size_t n, size_t* at, uint64_t* value)
{
    *value = 0;
    for (int shift = 0; *at < n && shift < 64; shift += 7) {
        const uint8_t byte = b[(*at)++];
        *value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Fields 1 (the event word) and 3 (the sequence word) of a control event's
// body, read without a full parse, so the simulated clients keep up with eight
// copies of each event on two paths.
bool eventWords(const uint8_t* b, size_t n, uint32_t* word, uint32_t* third)
{
    size_t at = 0;
    bool got1 = false, got3 = false;
    while (at < n && !(got1 && got3)) {
        uint64_t key = 0, v = 0;
        if (!readVarint(b, n, &at, &key)) return false;
        switch (key & 7) {
        case 0:
            if (!readVarint(b, n, &at, &v)) return false;
            if ((key >> 3) == 1) *word = uint32_t(v), got1 = true;
            if ((key >> 3) == 3) *third = uint32_t(v), got3 = true;
            break;
        case 2:
            if (!readVarint(b, n, &at, &v)) return false;
            at += size_t(v);
            break;
        case 5:
            at += 4;
            break;
        case 1:
            at += 8;
            break;
        default:
            return false;
        }
    }
    return got1 && got3;
}

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    ::clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One path's figures, per client thread and then summed.
struct PathFigures {
    double cpuShare = 0; // the client thread's CPU time over the run, as a share of its core
    long sent = 0;
    long received = 0; // relayed copies
    long ownBack = 0;
    std::vector<double> latenciesMs;
    void add(PathFigures& o)
    {
        sent += o.sent;
        received += o.received;
        ownBack += o.ownBack;
        latenciesMs.insert(latenciesMs.end(), o.latenciesMs.begin(), o.latenciesMs.end());
    }
};

constexpr size_t kSendTimes = 1024; // own events in flight, by sequence; far more than a run sends

struct Player {
    Fighter* f = nullptr;
    int udp = -1;
    std::vector<Clock::time_point> sentAt = std::vector<Clock::time_point>(kSendTimes);
};

// One simulated client thread: its players' events on both paths at 60 a second
// each, and every copy the server relays to them.
void runClients(std::vector<Player>& players, int paths, bool spin, Clock::time_point start, Clock::time_point end,
    PathFigures* tcp, PathFigures* udp)
{
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kRoomEventsPerSecond));
    int ep = ::epoll_create1(0);
    const size_t n = players.size();
    for (size_t i = 0; i < n; ++i) {
        Fighter& f = *players[i].f;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = i << 1;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, f.fd, &ev);
        ev.data.u64 = i << 1 | 1;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, players[i].udp, &ev);
    }
    // Spread over the period: the players of all threads together send evenly.
    for (size_t i = 0; i < n; ++i)
        players[i].f->nextEvent =
            start + period * static_cast<long>(i) / static_cast<long>(n) + std::chrono::microseconds((i * 7919) % 1000);
    tcp->latenciesMs.reserve(n * 200);
    udp->latenciesMs.reserve(n * 200);
    constexpr int kBatch = 64;
    uint8_t dgrams[kBatch][UdpDatagram::kMaxSize];
    iovec iov[kBatch];
    mmsghdr msgs[kBatch];
    char buf[65536];
    epoll_event events[512];
    const auto drainedBy = end + std::chrono::milliseconds(300);
    std::this_thread::sleep_until(start);
    const double cpu0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (;;) {
        const auto now = Clock::now();
        if (now >= drainedBy) break;
        Clock::time_point next = drainedBy;
        if (now < end) {
            for (Player& p : players) {
                Fighter& f = *p.f;
                if (f.nextEvent <= now) {
                    ControlEvent e;
                    e.kind = kBattleEventMoveRight;
                    e.seat = f.seat;
                    e.x = 100;
                    e.y = 100;
                    e.roomId = f.room;
                    e.sequence = f.seq & 0xFFFF;
                    const ControlEventWords w = packControlEvent(e);
                    game::ProtocolUserCtrlEvent_1039 m;
                    m.set_field1(w.word);
                    m.set_field2(w.field2);
                    m.set_field3(w.field3);
                    std::string body, ticketed;
                    ProtocolCodec::Serialize(m, &body);
                    // As the game: the datagram first (with the seat's ticket), then the frame.
                    m.set_field5(f.ticket);
                    ProtocolCodec::Serialize(m, &ticketed);
                    const std::string datagram = UdpDatagram::make(UdpDatagram::kControlEvent, ticketed);
                    const auto sentAt = Clock::now();
                    p.sentAt[size_t(f.seq) % kSendTimes] = sentAt;
                    if ((paths & kUdp) &&
                        ::send(p.udp, datagram.data(), datagram.size(), MSG_DONTWAIT) ==
                            static_cast<ssize_t>(datagram.size()))
                        ++udp->sent;
                    if (paths & kTcp) {
                        sendAll(f.fd, NetFrameHeader::frame(ID_ProtocolUserCtrlEvent_1039, f.room, body));
                        ++tcp->sent;
                    }
                    ++f.seq;
                    f.nextEvent += period;
                }
                next = std::min(next, f.nextEvent);
            }
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        const int k = ::epoll_wait(ep, events, 512, spin ? 0 : int(std::max<long>(0, std::min<long>(wait, 50))));
        for (int e = 0; e < k; ++e) {
            Player& p = players[events[e].data.u64 >> 1];
            Fighter& f = *p.f;
            auto own = [&](const uint8_t* b, size_t size, PathFigures* path, Clock::time_point arrived) {
                uint32_t word = 0, third = 0;
                if (!eventWords(b, size, &word, &third)) return;
                ++path->received;
                if (int((word >> 24) & 0xF) != f.seat) return;
                const int seq = int(third >> 16);
                path->latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(arrived - p.sentAt[size_t(seq) % kSendTimes]).count());
                ++path->ownBack;
            };
            if (events[e].data.u64 & 1) {
                for (;;) {
                    for (int i = 0; i < kBatch; ++i) {
                        iov[i] = {dgrams[i], sizeof dgrams[i]};
                        msgs[i] = {};
                        msgs[i].msg_hdr.msg_iov = &iov[i];
                        msgs[i].msg_hdr.msg_iovlen = 1;
                    }
                    const int got = ::recvmmsg(p.udp, msgs, kBatch, MSG_DONTWAIT, nullptr);
                    if (got <= 0) break;
                    const auto arrived = Clock::now();
                    for (int i = 0; i < got; ++i)
                        if (msgs[i].msg_len > 1 && dgrams[i][0] == UdpDatagram::kControlEvent)
                            own(dgrams[i] + 1, msgs[i].msg_len - 1, udp, arrived);
                    if (got < kBatch) break;
                }
                continue;
            }
            const ssize_t got = ::recv(f.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (got <= 0) continue;
            const auto arrived = Clock::now();
            f.pending.append(buf, static_cast<size_t>(got));
            size_t at = 0;
            while (f.pending.size() - at >= NetFrameHeader::kSize) {
                const uint8_t* head = reinterpret_cast<const uint8_t*>(f.pending.data() + at);
                NetFrameHeader h = NetFrameHeader::decode(head);
                const size_t total = NetFrameHeader::kSize + static_cast<size_t>(h.bodyLength);
                if (f.pending.size() - at < total) break;
                if (h.msgId == ID_ProtocolUserCtrlEventAck_1040)
                    own(head + NetFrameHeader::kSize, size_t(h.bodyLength), tcp, arrived);
                at += total;
            }
            f.pending.erase(0, at);
        }
    }
    tcp->cpuShare =
        (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0) / std::chrono::duration<double>(drainedBy - start).count();
    ::close(ep);
}

// The seconds a thread of this process has waited on a run queue (ready, not running).
double runQueueSeconds(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    unsigned long long ran = 0, waited = 0;
    in >> ran >> waited;
    return double(waited) * 1e-9;
}

double percentile(const std::vector<double>& sorted, double p)
{
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
}

void BM_PlayServerRooms(benchmark::State& state)
{
    const int rooms = static_cast<int>(state.range(0));
    const int paths = static_cast<int>(state.range(1));
    const bool spin = state.range(2) != 0;
    const int n = rooms * kSeatsPerRoom;
    const std::vector<int> cpus = allowedCpus();
    if (cpus.size() < 2) {
        state.SkipWithError("the server and its clients need two cores at least");
        return;
    }
    // The server's core is nobody else's; the clients (and this thread) share the
    // others.
    const std::vector<int> serverCpu{cpus[0]};
    const std::vector<int> clientCpus(cpus.begin() + 1, cpus.end());
    pinThisThread(clientCpus);
    // Quiet, but a dropped client says why (the bench cannot go on without it).
    cocos2d::setLogSink([](const std::string& line) {
        if (line.find("disconnected") != std::string::npos) std::fprintf(stderr, "%s\n", line.c_str());
    });
    raiseOpenFileLimit();
    TempFolder folder;
    PlayServerSettings settings = benchServerSettings(folder.path(), n);
    // Filling a hundred rooms takes a while; the first players wait through it, and a one-path
    // run leaves the TCP side silent.
    settings.idleSeconds = 3600;
    PlayServer server(settings);
    std::string error;
    if (!server.start(&error)) {
        pinThisThread(cpus);
        state.SkipWithError(error.c_str());
        return;
    }
    std::atomic<bool> stop{false};
    std::atomic<pid_t> serverTid{0};
    std::thread loop([&] {
        serverTid = static_cast<pid_t>(::syscall(SYS_gettid));
        pinThisThread(serverCpu);
        // Best effort: ahead of other programs that land on its core (the machine is shared);
        // server_waited_pct says how far that held.
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(serverTid.load()), -20);
        ::pthread_setname_np(::pthread_self(), "playserver");
        while (!stop) server.runOnce(5);
    });
    clockid_t serverClock;
    ::pthread_getcpuclockid(loop.native_handle(), &serverClock);
    std::vector<Fighter> fighters(static_cast<size_t>(n));
    for (int r = 0; r < rooms; ++r) {
        std::vector<Fighter> room(kSeatsPerRoom);
        fillRoom(room, server.boundPort(ServiceKind::Account), server.boundPort(ServiceKind::Game), r * kSeatsPerRoom);
        for (int i = 0; i < kSeatsPerRoom; ++i) fighters[size_t(r * kSeatsPerRoom + i)] = std::move(room[size_t(i)]);
    }
    // Each player's UDP socket, as the game's: its own port, sending to the
    // server's UDP port.
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(server.udpPort()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const size_t threads = std::min(clientCpus.size(), size_t(n));
    std::vector<std::vector<Player>> byThread(threads);
    for (size_t i = 0; i < fighters.size(); ++i) {
        Player p;
        p.f = &fighters[i];
        p.udp = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (p.udp < 0 || ::bind(p.udp, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(p.udp, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            std::abort();
        byThread[i % threads].push_back(std::move(p));
    }

    std::vector<PathFigures> tcpOf(threads), udpOf(threads);
    double serverCpu0 = 0, serverCpu1 = 0, waited0 = 0, waited1 = 0;
    Clock::time_point wall0, wall1;
    for (auto _ : state) {
        const auto start = Clock::now() + std::chrono::milliseconds(100);
        const auto end =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kRoomLoadSeconds));
        std::vector<std::thread> clients;
        for (size_t t = 0; t < threads; ++t)
            clients.emplace_back([&, t] {
                pinThisThread({clientCpus[t]});
                runClients(byThread[t], paths, spin, start, end, &tcpOf[t], &udpOf[t]);
            });
        std::this_thread::sleep_until(start);
        wall0 = Clock::now();
        serverCpu0 = cpuSeconds(serverClock);
        waited0 = runQueueSeconds(serverTid);
        std::this_thread::sleep_until(end);
        wall1 = Clock::now();
        serverCpu1 = cpuSeconds(serverClock);
        waited1 = runQueueSeconds(serverTid);
        for (std::thread& c : clients) c.join();
    }
    stop = true;
    server.requestStop();
    loop.join();
    for (Fighter& f : fighters) ::close(f.fd);
    for (auto& list : byThread)
        for (Player& p : list) ::close(p.udp);
    PathFigures tcp, udp;
    for (size_t t = 0; t < threads; ++t) {
        tcp.add(tcpOf[t]);
        udp.add(udpOf[t]);
    }
    std::sort(tcp.latenciesMs.begin(), tcp.latenciesMs.end());
    std::sort(udp.latenciesMs.begin(), udp.latenciesMs.end());
    const double tcpShare = tcp.sent ? double(tcp.ownBack) / double(tcp.sent) : 0;
    const double udpShare = udp.sent ? double(udp.ownBack) / double(udp.sent) : 0;
    const double wall = std::chrono::duration<double>(wall1 - wall0).count();
    const double cpuShare = (serverCpu1 - serverCpu0) / wall;
    double clientCpu = 0;
    for (const PathFigures& f : tcpOf) clientCpu = std::max(clientCpu, f.cpuShare);
    state.counters["rooms"] = rooms;
    state.counters["paths"] = paths;
    state.counters["spin"] = spin;
    state.counters["client_threads"] = double(threads);
    state.counters["server_cpu"] = double(serverCpu[0]);
    state.counters["events_sent"] = double(std::max(tcp.sent, udp.sent));
    state.counters["tcp_relayed_per_s"] = double(tcp.received) / kRoomLoadSeconds;
    state.counters["udp_relayed_per_s"] = double(udp.received) / kRoomLoadSeconds;
    state.counters["tcp_relayed_pct"] = 100 * tcpShare;
    state.counters["udp_relayed_pct"] = 100 * udpShare;
    state.counters["tcp_p50_ms"] = percentile(tcp.latenciesMs, 0.5);
    state.counters["tcp_p99_ms"] = percentile(tcp.latenciesMs, 0.99);
    state.counters["udp_p50_ms"] = percentile(udp.latenciesMs, 0.5);
    state.counters["udp_p99_ms"] = percentile(udp.latenciesMs, 0.99);
    state.counters["server_core_pct"] = 100 * cpuShare;
    // Time the server's thread was ready but another ran on its core: the core was not its own.
    state.counters["server_waited_pct"] = 100 * (waited1 - waited0) / wall;
    // The busiest client thread: near 100 means the clients, not the server, set the latency.
    state.counters["client_core_pct_max"] = 100 * clientCpu;
    const double p99 = std::max(percentile(tcp.latenciesMs, 0.99), percentile(udp.latenciesMs, 0.99));
    const bool allBack = (!(paths & kTcp) || tcpShare > 0.999) && (!(paths & kUdp) || udpShare > 0.999);
    state.counters["held"] = (p99 < kRoomHeldP99Ms && allBack && cpuShare < 0.95) ? 1 : 0;
    pinThisThread(cpus);
    cocos2d::setLogSink(nullptr);
}
} // namespace roombench

// Rooms, and the paths the events take (as the game: both). The one-path runs show what each
// path costs the server's core.
BENCHMARK(roombench::BM_PlayServerRooms)
    ->ArgNames({"rooms", "paths", "spin"})
    ->Args({10, roombench::kTcp | roombench::kUdp, 0})
    ->Args({100, roombench::kTcp | roombench::kUdp, 0})
    ->Args({10, roombench::kTcp | roombench::kUdp, 1})
    ->Args({100, roombench::kTcp | roombench::kUdp, 1})
    ->Args({100, roombench::kTcp, 1})
    ->Args({100, roombench::kUdp, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The play server under load: N simulated clients register, log in and create a role, then for
// a few seconds each sends a battle control event 60 times a second and a heartbeat once a
// second over loopback; the server relays every event back as the room-of-one echo. Reported:
// the echo round trip (median, 99th percentile, worst), the share of events echoed, the server
// thread's CPU use, and whether the load was held (99th percentile under 5 ms, everything
// echoed). The server runs on one thread; the simulated clients on another.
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
#include "net/NetFrameHeader.h"

namespace {
namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using Clock = std::chrono::steady_clock;
using namespace benchwire;

constexpr double kEventsPerSecond = 60;
// At 60 events a second this makes about 180 events per client, or 180,000 for 1000 clients.
constexpr double kLoadSeconds = 3;
constexpr double kHeldP99Ms = 5;

// One simulated player, touched only by the benchmark thread, so it needs no lock.
struct SimClient {
    int fd = -1;
    // Bytes received but not yet handled; a frame may arrive in pieces.
    std::string pending;
    // Oldest first: TCP keeps the order, so each echo is matched with the front entry.
    std::deque<Clock::time_point> inFlight; // send times of events not yet echoed
    Clock::time_point nextEvent;
    Clock::time_point nextBeat;
};

// Counts the calling thread alone, so the server thread has to call it itself for its own figure.
double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_PlayServerLoad(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    cocos2d::setLogSink([](const std::string&) {});
    // Both ends of every connection live in this process, so 2000 clients need about 4000
    // descriptors.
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
    // The server thread reads its own CPU time when the load starts (phase 1) and ends (2).
    std::atomic<int> phase{0};
    std::atomic<double> cpuAtStart{0}, cpuAtEnd{0};
    // The server has to be running before the clients join, since joinGame blocks until its
    // answers come.
    std::thread loop([&] {
        int seen = 0;
        while (!stop) {
            server.runOnce(5);
            const int p = phase.load();
            // Acts only on a change of phase, so the CPU clock is read once at the start of the
            // load and once at its end, not on every turn.
            if (p == seen) continue;
            (p == 1 ? cpuAtStart : cpuAtEnd) = threadCpuSeconds();
            seen = p;
        }
    });

    std::vector<SimClient> clients(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        clients[static_cast<size_t>(i)].fd =
            joinGame(server.boundPort(ServiceKind::Account), server.boundPort(ServiceKind::Game), "bench" + std::to_string(i));

    game::ProtocolUserCtrlEvent_1039 event;
    event.set_field1(static_cast<int32_t>(0x30000000u | (3u << 12) | 4u));
    event.set_field2(7);
    event.set_field3(1 << 16);
    // Both frames are encoded once and sent by all clients, which keeps encoding out of the
    // measured load.
    const std::string eventFrame = frameOf(ID_ProtocolUserCtrlEvent_1039, event);
    game::ProtocolPlayerHeartBeat_100 beat;
    beat.set_field1(1);
    beat.set_field2(2);
    beat.set_field3(3);
    beat.set_field4(4);
    beat.set_field5(0);
    beat.set_field6(0);
    const std::string beatFrame = frameOf(ID_ProtocolPlayerHeartBeat_100, beat);

    int ep = ::epoll_create1(0);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / kEventsPerSecond));
    // The start lies 50 ms ahead so that the epoll registration below can finish before the first
    // event is due.
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    for (size_t i = 0; i < clients.size(); ++i) {
        SimClient& c = clients[i];
        epoll_event ev{};
        ev.events = EPOLLIN;
        // The index leads straight from a ready socket back to its client.
        ev.data.u64 = i;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev);
        // Spread over one period so the load is even, as real players' frames are.
        c.nextEvent = start + period * static_cast<long>(i) / static_cast<long>(n);
        // Heartbeats are spread over a whole second. Of 1000 clients, number 500 sends its first
        // event half a period (about 8.3 ms) after the start and its first heartbeat 500 ms after
        // that.
        c.nextBeat = c.nextEvent + std::chrono::milliseconds(static_cast<long>(i * 1000 / n));
    }

    std::vector<double> latenciesMs;
    // Room for 10% more than the expected events, so the vector does not have to grow and copy
    // while latencies are taken.
    latenciesMs.reserve(static_cast<size_t>(n * kEventsPerSecond * kLoadSeconds * 1.1));
    long sent = 0, echoed = 0, beatsAnswered = 0;
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kLoadSeconds));
    for (auto _ : state) {
        phase = 1;
        // Sending stops at the end of the load; the extra 300 ms let late echoes arrive and give
        // the server thread time to notice phase 2.
        auto drainUntil = end + std::chrono::milliseconds(300);
        char buf[65536];
        epoll_event events[512];
        while (Clock::now() < drainUntil) {
            const auto now = Clock::now();
            if (now >= end && phase == 1) phase = 2;
            if (now < end) {
                for (SimClient& c : clients) {
                    if (c.nextEvent <= now) {
                        sendAll(c.fd, eventFrame);
                        c.inFlight.push_back(now);
                        // Advances from the due time, not from now, so a late pass does not lower
                        // the rate: missed events are made up, one per client in each pass.
                        c.nextEvent += period;
                        ++sent;
                    }
                    if (c.nextBeat <= now) {
                        sendAll(c.fd, beatFrame);
                        c.nextBeat += std::chrono::seconds(1);
                    }
                }
            }
            // A zero timeout keeps the loop from sleeping past the next due event; it only yields
            // when nothing is ready.
            int k = ::epoll_wait(ep, events, 512, 0);
            if (k == 0) std::this_thread::yield();
            for (int e = 0; e < k; ++e) {
                SimClient& c = clients[events[e].data.u64];
                // The sockets are blocking, so the flag keeps one client from stalling the rest.
                // What does not fit the buffer stays readable and is reported again by the next
                // epoll_wait.
                ssize_t got = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
                if (got <= 0) continue;
                // Taken once per read, so the parsing of earlier frames in the same batch does not
                // count as latency.
                const auto arrived = Clock::now();
                c.pending.append(buf, static_cast<size_t>(got));
                size_t at = 0;
                // Handles every complete frame and leaves the rest: with two and a half frames
                // buffered, two are consumed and the half waits for more bytes.
                while (c.pending.size() - at >= NetFrameHeader::kSize) {
                    NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(c.pending.data() + at));
                    const size_t total = NetFrameHeader::kSize + static_cast<size_t>(h.bodyLength);
                    if (c.pending.size() - at < total) break;
                    // The check for an empty queue guards front(); an echo with no event waiting
                    // is not counted.
                    if (h.msgId == ID_ProtocolUserCtrlEventAck_1040 && !c.inFlight.empty()) {
                        latenciesMs.push_back(std::chrono::duration<double, std::milli>(arrived - c.inFlight.front()).count());
                        c.inFlight.pop_front();
                        ++echoed;
                    } else if (h.msgId == ID_ProtocolPlayerHeartBeatAck_101) {
                        ++beatsAnswered;
                    }
                    at += total;
                }
                // Erasing once after the loop moves the remaining bytes once, not once per frame.
                c.pending.erase(0, at);
            }
        }
    }
    // Set before requestStop, so the loop ends as soon as runOnce returns. After the join both CPU
    // readings are final.
    stop = true;
    server.requestStop();
    loop.join();
    for (SimClient& c : clients) ::close(c.fd);
    ::close(ep);

    std::sort(latenciesMs.begin(), latenciesMs.end());
    auto pct = [&](double p) {
        // Needs the sorted vector. With 1000 samples, 0.99 picks index 990; the min keeps the
        // index in range, and no samples give 0.
        return latenciesMs.empty() ? 0.0 : latenciesMs[std::min(latenciesMs.size() - 1, static_cast<size_t>(p * latenciesMs.size()))];
    };
    const double p99 = pct(0.99);
    const double echoedShare = sent ? static_cast<double>(echoed) / static_cast<double>(sent) : 0;
    state.counters["clients"] = n;
    state.counters["events"] = static_cast<double>(sent);
    state.counters["echoed_pct"] = 100 * echoedShare;
    state.counters["p50_ms"] = pct(0.5);
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = latenciesMs.empty() ? 0 : latenciesMs.back();
    state.counters["beats"] = static_cast<double>(beatsAnswered);
    // With nothing echoed the percentile is 0, but the share is 0 too, so the load does not count
    // as held. Of 180,000 events at most 179 may be missing.
    state.counters["held"] = (p99 < kHeldP99Ms && echoedShare > 0.999) ? 1 : 0;
    // Percent of one core: 1.5 s of CPU time over the 3 s load gives 50.
    state.counters["server_cpu_pct"] = 100 * (cpuAtEnd.load() - cpuAtStart.load()) / kLoadSeconds;
    cocos2d::setLogSink(nullptr);
}
} // namespace

// One iteration only, because the start and end times are fixed before the loop and a second round
// would find them already past.
BENCHMARK(BM_PlayServerLoad)->Arg(250)->Arg(500)->Arg(1000)->Arg(1500)->Arg(2000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Process-wide network state shared by the main thread and the network threads.
// Words read and written from more than one thread are atomics; none of them guards another.
// Socket descriptors hold -1 when there is none; 0 is a valid descriptor.
#pragma once
#include <atomic>
#include <cstdint>

// Published descriptors. Each socket is owned (and closed exactly once) by one party: a TCP
// socket by the thread that opened it, the UDP socket by the SocketManager. These globals only
// tell others which descriptor is current; nobody closes a socket through them.
extern std::atomic<int> accountSocket;
extern std::atomic<int> gameSocket;
extern std::atomic<int> udpSocket;

extern std::atomic<int> netRunning;               // the network threads pump while non-zero (1 at start)
extern std::atomic<uint8_t> gameThreadRunning;    // set while the game-server thread runs
extern std::atomic<uint8_t> accountThreadRunning; // set while the account-server thread runs
extern std::atomic<int> gameConnected;            // 1 once the game-server thread has connected

// Server choice. The texts are written by the login screens before they start a thread and
// read by that thread when it starts.
extern char gameServerHost[32];
extern char gameServerName[32]; // the chosen game server's name, shown on the login screen
extern std::atomic<int> gameServerPort; // 5000 at start
extern std::atomic<int> serverId;
extern char accountServerHost[32];
extern std::atomic<int> accountServerPort;
extern std::atomic<int> accountLoginMode; // 0 log in, 1 registration, 2 one-key registration
// 1 once the account server or the store check accepted a login; the enter-game step needs it.
extern std::atomic<int> accountLoggedIn;
extern char openId[128];

extern std::atomic<int> udpEnabled;    // UDP sending on or off, from the game-login reply
// The value the game server gave this client's seat for the room battle (field 2 of the start
// answer, 5001), sent in field 5 of every control-event datagram so the server knows the
// datagrams come from this client and no other program on its address; 0: none.
extern std::atomic<int> battleDatagramTicket;
extern std::atomic<int> udpLocalPort;  // setting: local UDP port, 5333 (0 = any free port)
// The setting QZ_UDP_PORT (a profile's own port, so two players on one machine do not share
// one): a number 0..65535 replaces udpLocalPort; anything else is logged and changes nothing.
bool applyUdpPortSetting(const char* setting);
extern std::atomic<int> udpServerPort; // setting: the game server's UDP port, 7210
// The setting QZ_UDP_SERVER_PORT (the play server's --udp-port), checked as QZ_UDP_PORT is.
bool applyUdpServerPortSetting(const char* setting);

extern std::atomic<int> heartbeatSeq;      // last heartbeat sequence sent, 1..999999 (the interval,
                                           // heartbeatSeconds, is a define.csv switch)
extern std::atomic<int> lastHeartbeatTime; // seconds
extern std::atomic<int> currentSceneId;    // the ScreenId the player is in

// httpPost settings: connect and whole-exchange time limits in milliseconds, and libcurl's
// verbose output (a debug switch; off by default so request bodies never reach the console).
extern std::atomic<int> httpConnectTimeoutMs; // 10000
extern std::atomic<int> httpTimeoutMs;        // 30000
extern std::atomic<int> httpVerbose;          // 0

// The session's part of the above back to its start: the open id, serverId, accountLoginMode,
// accountLoggedIn, udpEnabled, battleDatagramTicket, the heartbeat counters and currentSceneId (part of resetGameState). Sockets,
// threads, the server addresses and the settings belong to their owners and stay.
void resetNetSession();

// Copies a host text into one of the host globals, always terminated (longer text is refused
// and leaves the global empty). Returns false on refusal.
bool setNetHostText(char (&dest)[32], const char* text);

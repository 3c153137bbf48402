// The network threads and the sockets they open. The client talks TCP to two servers, one at a
// time, each on a detached thread of its own: the account server (one request, one reply) and
// the game server (everything else). Each thread connects (blocking), registers its socket with
// the SocketManager, announces itself with a LocalNetEvent and pumps until netRunning is
// cleared or the manager is reset. The thread owns its socket and closes it when it ends.
//
// To stop the network (log-off, the account-login acceptance): clear netRunning, then
// SocketManager::Reset(). Never close the published sockets directly. To wait until the
// threads have ended as well: stopNetworkThreads (before the program exits) or resetNetwork
// (the login screen's clean slate).
#pragma once
#include <chrono>
#include <cstdint>

class SocketConnection;

// Connect the connection's socket to gameServerHost:gameServerPort (resp. the account server).
// 0 when connected; -1 after logging "create socket failed" or "connect server failed" (the
// socket, if one was made, stays in the record for SocketManager::CloseConnection).
int openGameServerSocket(SocketConnection* connection);
int openAccountServerSocket(SocketConnection* connection);

// Opens the UDP socket on udpLocalPort (5333 by default), non-blocking, registered with the
// manager. Main thread. 0 (also when it is already open) or -1 after "create socket failed" /
// "bind socket failed".
int openUdpSocket();

// Start a thread unless one of its kind runs. 0 when started or already running, -1 when the
// thread could not be created.
int startGameServerThread();
int startAccountServerThread();

// The thread bodies. generation: the manager's generation when the thread was started; a
// reset after that makes the thread end quietly.
void gameServerThreadMain(uint32_t generation);
void accountServerThreadMain(uint32_t generation);

// Stops both network threads and waits for them: clears netRunning, resets the manager (a
// pumping thread wakes, a thread still connecting gives up), then waits until both running
// flags are clear, at most `limit`. true when neither runs any more (logged otherwise; a thread
// that outlives the limit is of an old generation and ends quietly later). Main thread.
bool stopNetworkThreads(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
// A clean network for a new login: stopNetworkThreads, then the three rings emptied (their
// records destroyed) and the manager reset once more. netRunning stays 0 and every published
// socket -1. Returns what stopNetworkThreads returned. Main thread.
bool resetNetwork(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));

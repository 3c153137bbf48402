// The network threads and the sockets they open. The client talks TCP to two servers, one at a
// time, each on a detached thread of its own: the account server (one request, one reply) and
// the game server (everything else). Each thread connects (blocking), registers its socket with
// the SocketManager, announces itself with a LocalNetEvent and pumps until netRunning is
// cleared or the manager is reset. The thread owns its socket and closes it when it ends.
//
// To stop the network (log-off, the login screen, the account-login acceptance): clear
// netRunning, then SocketManager::Reset(). Never close the published sockets directly.
#pragma once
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

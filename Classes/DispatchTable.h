// The game's table of contents of received messages: one line per message id, naming the
// message class (or local event) and the one handler that takes it. AppDelegate installs it
// into the event layers at start-up.
#pragma once

class MessageDispatcher;

const MessageDispatcher& gameDispatchTable();

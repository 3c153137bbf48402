// Copies the global game state (what resetGameState resets) when made and puts it back when
// it goes, so a test that plays with the player record, the room or the session words leaves
// the next test the process's state.
#pragma once
#include <functional>
#include <vector>

class GameStateSnapshot {
public:
    GameStateSnapshot();
    ~GameStateSnapshot();
    GameStateSnapshot(const GameStateSnapshot&) = delete;
    GameStateSnapshot& operator=(const GameStateSnapshot&) = delete;

private:
    std::vector<std::function<void()>> _restore;
};

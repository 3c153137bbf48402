// A fixture that starts each test from the state of a fresh process (resetGameState) and puts
// back afterwards whatever state the process had before, so tests that change the player, the
// room or the session words cannot leak into each other.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "GameStateSnapshot.h"
#include "net/GameState.h"

class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _kept = std::make_unique<GameStateSnapshot>();
        resetGameState();
    }
    void TearDown() override { _kept.reset(); }

private:
    std::unique_ptr<GameStateSnapshot> _kept;
};

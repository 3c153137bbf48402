// The reward windows' registration: the task, sign-in, login-prize, online-gift, special-offer,
// castle, leaderboard and share windows as feature windows of the town, and the castle's scene.
#pragma once

void registerRewardScenes();

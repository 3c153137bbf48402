// The social windows' registration: the chat window (55) and the friend window (33, also a
// screen of its own) for every host that opens them.
#pragma once

void registerSocialScenes();

#include "net/GameGlobals.h"

int GameType = 0;
int arenaModeValue = 1;

float musicVolume = 0.4f;
float effectsVolume = 0.6f;
int joystickSizePercent = 95;
int joystickStyle = 1;
int floatingJoystick = 0;

std::string billboardFirstText;
std::string billboardSecondText;
int billboardDay = 0;
int hoursWestOfUtc = 0;

int averageDelay = 0;

int ctrlEventSeq = 1;

int takeCtrlEventSeq()
{
    int seq = ctrlEventSeq;
    ctrlEventSeq = seq >= kCtrlEventSeqLast ? 0 : seq + 1;
    return seq;
}

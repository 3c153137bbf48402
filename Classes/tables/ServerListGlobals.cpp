/*
 * Defines the zero-initialised package values and server choices the process shares.
 */
#include "tables/ServerListGlobals.h"

char packageValue1[kPackageValueLength + 1] = {};
char packageValue2[kPackageValueLength + 1] = {};
int chosenUpdateServerId = 0;
int selectedServerId = 0;

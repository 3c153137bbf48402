// Opening files for reading that anyone with access to the folder may have replaced: a named
// pipe there would block the main thread in open() until some writer came, and a device would
// feed it endless bytes. Only a regular file is opened; anything else reads as missing.
#pragma once
#include <cstdio>
#include <string>

// The file opened for reading, or null when it is missing, unreadable or not a regular file.
// The open never waits for a writer: the type is checked on the opened descriptor.
FILE* openRegularFile(const std::string& path);

// Finding resource files: the downloaded copy in the writable tree first, the bundle second.
#pragma once
#include <string>

// The application's writable folder, recorded once at start-up; ends with "/". Every
// downloaded file lives below it. Held as a string so a long home folder is never cut.
extern std::string writableRoot;
// Set where the bundle cannot be opened as plain files: resolveCsvPath and resolveMapPath
// then copy a bundle file into the writable tree on first use.
extern unsigned char copyBundleFiles;

// Joins a folder and a file name that came from a table or another outside source.
// Refuses (false, one log line) an empty or absolute name, a backslash, a NUL byte and any
// ".." component, so a table can never point outside the game's folders. Names with "/"
// inside are allowed (hero parts live in sub-folders).
bool joinResourceName(const std::string& folder, const std::string& name, std::string& out);

// Each returns the writable tree's file when it opens, else the bundle's path. A refused
// name yields "", a path that opens nothing, so the caller treats it as missing.
std::string resolveCsvPath(const std::string& name);
std::string resolveMapPath(const std::string& name);
std::string resolveIconPath(const std::string& name);
std::string resolveMapScreenPath(const std::string& name);
std::string resolveScenePath(const std::string& name);
// The map editor's palette icons and its size-choice tiles.
std::string resolveMapIconPath(const std::string& name);
std::string resolveEffectPath(const std::string& name);
std::string resolveGameEffectPath(const std::string& name);
std::string resolveBackgroundPath(const std::string& name);
std::string resolveHeroPath(const std::string& name);
// The battle buttons' icons (data/res/button); the name comes with its ".png".
std::string resolveButtonImagePath(const std::string& name);

// The downloaded copy of a picture that only counts when downloaded (a shot's overlay): its
// full path, or "" when the writable tree has none. Such a picture is looked for per use, and
// most are never there, so each name is looked up once and its answer kept (an absent one
// without a log line) until forgetDownloadedCopies.
std::string downloadedCopyPath(const std::string& folder, const std::string& name);
// The resource update calls this after it has written files.
void forgetDownloadedCopies();

// Copies one bundle file into the writable tree, whole or not at all (a failure is logged);
// an empty or missing source writes nothing.
void copyBundleFile(const std::string& destination, const std::string& source);

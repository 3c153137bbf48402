// Whole-file replacement that a crash cannot leave half-written: the bytes go to a temporary
// file beside the target, reach the disk, and only then replace the target by a rename.
#pragma once
#include <string>
#include <sys/types.h>

class AtomicFileWriter {
public:
    // mode: permission bits of the new file. False when any step fails, with the reason in
    // `error` (no file contents in it); the target is then left as it was.
    static bool write(const std::string& path, const std::string& data, mode_t mode,
                      std::string* error = nullptr);
};

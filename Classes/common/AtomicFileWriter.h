// Whole-file replacement that a crash cannot leave half-written: the bytes go to a temporary
// file beside the target, reach the disk, and only then replace the target by a rename.
#pragma once
#include <string>
#include <sys/types.h>

class AtomicFileWriter {
public:
    // Appended to the target's name for the temporary file (mkstemp's pattern), so a name
    // within this of the file system's limit cannot be written.
    static constexpr char kTempSuffix[] = ".XXXXXX";
    static constexpr size_t kTempSuffixLength = sizeof(kTempSuffix) - 1;

    // mode: permission bits of the new file. False when any step fails, with the reason in
    // `error` (no file contents in it); the target is then left as it was.
    static bool write(const std::string& path, const std::string& data, mode_t mode,
                      std::string* error = nullptr);
};

// The one place where the play server cuts client bytes into frames. A header is judged as
// soon as its 12 bytes are in, before anything waits for its body: an id outside 1..65535, a
// reserved word that is not 0 or a body length outside 0..the limit refuses the stream (the
// client is dropped; a stream that once lied about a length cannot be resynchronised).
#pragma once
#include <cstddef>
#include <string>

#include "net/NetFrameHeader.h"

class ClientFrameReader {
public:
    enum Result { kNeedMore, kFrame, kRefused };

    // Looks at in from *offset. kFrame: *header and *body describe the frame (body points into
    // in) and *offset moves past it. kRefused: *why says what was wrong.
    static Result next(const std::string& in, size_t* offset, int maxBodyBytes, NetFrameHeader* header,
                       const char** body, const char** why);
};

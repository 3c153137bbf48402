// The one place that turns received bytes into frames. The caller asks where the next bytes
// go and how many are wanted, receives at most that many there, and commits the count.
// The header is judged as soon as it is complete, before anything is allocated: a frame that
// cannot be delivered (id outside 1..65535, a local event id, reserved not 0, body over 4 MiB)
// has its body read into a small scratch area and thrown away, so the stream stays in step.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/ByteBuffer.h"
#include "net/NetFrameHeader.h"

class NetFrameReader {
public:
    enum Result {
        kNeedMore,      // more bytes are needed
        kFrameComplete, // a frame ended: deliverable() says whether its body was kept
        kBroken,        // the stream cannot go on (negative body length, or out of memory)
    };

    NetFrameReader() = default;
    NetFrameReader(const NetFrameReader&) = delete;
    NetFrameReader& operator=(const NetFrameReader&) = delete;

    uint8_t* writePointer();
    // Always at least 1.
    size_t wanted() const;
    // n bytes (at most wanted()) were written at writePointer().
    Result commit(size_t n);

    // After kFrameComplete, until reset().
    const NetFrameHeader& header() const { return _header; }
    bool deliverable() const { return _keep; }
    ByteBuffer& body() { return _body; }

    // Back to reading a header; the body buffer is released.
    void reset();

private:
    void startBody();

    uint8_t _head[NetFrameHeader::kSize] = {};
    size_t _headerReceived = 0;
    NetFrameHeader _header;
    bool _inBody = false;
    bool _keep = false;
    bool _complete = false;
    size_t _bodyExpected = 0;
    size_t _bodyReceived = 0;
    ByteBuffer _body;
    uint8_t _discard[8192];
};

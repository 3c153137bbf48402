// The client's one blocking HTTP request: posts a text body to an address and collects the
// reply into the caller's 8192-byte buffer. Runs on the calling thread.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kHttpReplyBufferSize = 8192;

// Where httpWriteCallback stores the reply.
struct _HttpReplySink {
    int32_t written = 0;
    int32_t capacity = kHttpReplyBufferSize;
    char* buffer = nullptr;
    bool overflow = false; // the reply did not fit
};

// libcurl's write function. Returns the bytes taken: 0 for a null pointer (libcurl then ends
// the transfer); n = size x count when the chunk fits with the terminating 0 still free
// (written + n < capacity); 0 when it does not fit, which ends the transfer: a reply cut short
// or with a hole in it would pass for a whole one.
size_t httpWriteCallback(char* bytes, size_t size, size_t count, void* sink);

// Posts body to address. 0 when the exchange succeeded (a reply of at most 8191 bytes is in
// reply, followed by a 0, when reply is given); -1 when no transfer could be made, the
// transfer failed or timed out (httpConnectTimeoutMs, httpTimeoutMs), the status was not a
// 2xx one (redirects are not followed), or the reply was longer than the buffer: the failure
// is logged and the reply buffer is left empty. The caller passes a zeroed buffer of 8192
// bytes, or null to ignore the reply. Certificates are checked; libcurl's verbose output follows httpVerbose.
int httpPost(const char* body, const char* address, char* reply);

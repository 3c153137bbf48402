/*
 * Sends one POST through libcurl and reduces the result to 0 or -1. While the transfer runs,
 * httpWriteCallback appends each chunk to the caller's buffer through a sink on httpPost's stack
 * and raises overflow when a chunk does not fit. Afterwards httpPost judges the overflow flag,
 * libcurl's result and the HTTP status, in that order. Verbosity and timeouts are read from shared
 * settings at each call.
 */
#include "net/HttpPost.h"

#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <string>

#include "base/Log.h"
#include "net/NetGlobals.h"

namespace {
// Returning the full byte count tells libcurl the chunk was taken; a smaller count would end the
// transfer with a write error.
size_t discardReply(char*, size_t size, size_t count, void*) { return size * count; }

// The address without its query: a query may carry a token, which never goes to the log.
std::string loggable(const char* address)
{
    std::string text = address ? address : "";
    size_t cut = text.find_first_of("?#");
    return cut == std::string::npos ? text : text.substr(0, cut);
}
} // namespace

size_t httpWriteCallback(char* bytes, size_t size, size_t count, void* sinkPointer)
{
    auto* sink = static_cast<_HttpReplySink*>(sinkPointer);
    if (!bytes || !sink || !sink->buffer) return 0;
    size_t n = size * count;
    // The strict bound keeps one byte for the final 0: with 8000 bytes written, 191 more fit and
    // 192 are refused.
    if (sink->written < 0 || n >= static_cast<size_t>(sink->capacity - sink->written)) {
        sink->overflow = true;
        return 0;
    }
    std::memcpy(sink->buffer + sink->written, bytes, n);
    sink->written += static_cast<int32_t>(n);
    return n;
}

int httpPost(const char* body, const char* address, char* reply)
{
    static std::once_flag curlReady;
    // libcurl's global set-up must be finished before the first handle is made; call_once makes
    // threads that arrive together wait for it.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!address) return -1;
    CURL* curl = curl_easy_init();
    if (!curl) {
        cocos2d::log("httpPost: no libcurl handle");
        return -1;
    }
    const char* text = body ? body : "";
    _HttpReplySink sink;
    sink.buffer = reply;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the text, so body must stay unchanged until
    // curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, text);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(std::strlen(text)));
    if (reply) {
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, httpWriteCallback);
    } else {
        // Not collected, and not printed either (libcurl's default writes to the console).
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardReply);
    }
    curl_easy_setopt(curl, CURLOPT_VERBOSE, httpVerbose.load() ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(httpConnectTimeoutMs.load()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(httpTimeoutMs.load()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // timeouts without signals: other threads run
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);

    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // The status belongs to the handle, so it is read before the cleanup frees it.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    int outcome = 0;
    // Tested before result: a refused chunk also makes curl_easy_perform fail, and the log would
    // then show only a general write error.
    if (sink.overflow) {
        cocos2d::log("httpPost %s: reply longer than %d bytes, refused", loggable(address).c_str(),
            kHttpReplyBufferSize - 1);
        outcome = -1;
    } else if (result != CURLE_OK) {
        cocos2d::log("httpPost %s failed: %s", loggable(address).c_str(), error[0] ? error : curl_easy_strerror(result));
        outcome = -1;
    } else if (status < 200 || status > 299) {
        // A redirect (libcurl does not follow it) or an error page is not the reply asked for.
        cocos2d::log("httpPost %s failed: HTTP status %ld", loggable(address).c_str(), status);
        outcome = -1;
    }
    if (reply) {
        // Only the first written bytes were filled, so clearing those removes the whole partial
        // reply.
        if (outcome != 0) std::memset(reply, 0, static_cast<size_t>(sink.written));
        reply[outcome != 0 ? 0 : sink.written] = 0; // readable as text even if not zeroed first
    }
    return outcome;
}

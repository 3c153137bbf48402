// The resource update's own HTTP/1.1 GET: one plain TCP connection per file, polled once per
// frame so the frame loop never waits on the network (only the bounded connect blocks).
//
// A download counts only when the status is 200, the head announces a Content-Length within the
// cap, the body is neither transfer- nor content-coded, and exactly that many body bytes arrive.
// Anything else is a failure with a reason, so an error page or a cut file is never installed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "account/UpdateSettings.h"
#include "common/Clock.h"
#include "net/ByteBuffer.h"

class UpdateHttpClient {
public:
    enum class PollResult {
        Idle,   // no download in flight
        Busy,   // in flight, nothing finished this frame
        Done,   // the body is complete: body() and savePath() hold it until resetTransfer
        Failed, // the download ended without a valid body: failure() says why
    };

    explicit UpdateHttpClient(const UpdateSettings& settings = UpdateSettings());
    ~UpdateHttpClient();
    UpdateHttpClient(const UpdateHttpClient&) = delete;
    UpdateHttpClient& operator=(const UpdateHttpClient&) = delete;

    // The time limits run on the clock's steady reading.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Opens the connection and queues the request; the save path is kept for the caller.
    // 0 when a download is now in flight, -1 otherwise (failure() says why).
    int httpGet(const char* url, const char* savePath);
    // One step of the transfer; call once per frame.
    PollResult pollSocket();

    // Drops the transfer state (buffers, counters) and closes the connection.
    void resetTransfer();
    // The receive area is large; the caller gives it back once no more downloads follow.
    void freeReceiveBuffer();

    const ByteBuffer& body() const { return m_body; }
    std::string savePath() const;
    const std::string& failure() const { return m_failure; }
    bool connected() const { return m_socket >= 0; }
    const std::string& serverIp() const { return m_serverIp; }

    // The parts of an update address: "http://" + host + optional "/path". False when the
    // address cannot be used (wrong scheme, bad host, characters a request line cannot carry).
    static bool splitUrl(const std::string& url, std::string* host, std::string* path);

    // The steps of pollSocket, public so the response parser can be driven directly by tests and
    // the fuzz target. Each returns 1 when its phase is complete, 0 when more is needed, -1 when
    // the download failed.
    int CreateSocket(const char* host, int port);
    int sendRequest();
    int receiveHeader();
    int parseHeader();
    int receiveBody();
    // Feeds received head bytes as receiveHeader would (used by the parser's tests and fuzzing).
    int acceptHeaderBytes(const char* bytes, size_t count);
    int64_t contentLength() const { return m_contentLength; }
    int64_t bodyReceived() const { return m_bodyReceived; }

private:
    int fail(const std::string& reason);
    void closeSocket();

    UpdateSettings m_settings;
    Clock m_clock;

    int m_socket = -1;
    bool m_wantWrite = false; // the request is not fully sent yet
    int64_t m_requestLength = 0;
    int64_t m_requestSent = 0;
    bool m_headerDone = false;
    int64_t m_contentLength = 0;
    int64_t m_bodyReceived = 0;
    int64_t m_lastActivity = 0;

    ByteBuffer m_savePath;
    ByteBuffer m_header;
    ByteBuffer m_request;
    ByteBuffer m_body;
    std::string m_serverIp; // resolved on the first connection, reused for the later ones
    std::string m_failure;
    std::unique_ptr<char[]> m_receiveBuffer;
};

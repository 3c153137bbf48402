// The store login's web check, kept off the main thread: start() posts the token to the check
// address on a worker thread (httpPost, within its connect and total time limits), and the
// main thread's poll() takes the finished reply and applies it (applyStoreLoginReply, which
// fills openId and storeLoginReady). One check at a time; the token is never logged.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class StoreLoginCheck {
public:
    // The poster: body, address, an 8192-byte zeroed reply buffer; httpPost's contract.
    using Post = std::function<int(const char* body, const char* address, char* reply)>;

    static StoreLoginCheck& getInstance();
    ~StoreLoginCheck();

    // false (nothing started) while the store login is off, a check runs or waits to be polled,
    // or the token is empty. The body is "key=" and the token, percent-encoded so that no
    // character of it can add or change a field of the form.
    bool start(const std::string& token);
    // Main thread, once a frame: applies a finished check. true when one was applied.
    bool poll();
    bool busy() const;

    // Tests: another poster (an empty one restores httpPost), and a wait for the worker.
    void setPost(Post post);
    void wait();

    // The form body of a token.
    static std::string formBody(const std::string& token);

private:
    StoreLoginCheck() = default;

    struct Result {
        std::mutex lock;
        bool done = false;
        std::string reply;
    };
    std::thread _worker;
    std::shared_ptr<Result> _result; // shared with the worker, so it outlives either side
    Post _post;
};

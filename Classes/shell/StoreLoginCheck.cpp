/*
 * Posts a store-login token from a worker thread and hands the reply back through a heap result
 * that both sides hold. start() launches the worker, which fills the result under its lock, and
 * poll() later takes the reply out and applies it on the main thread. The result pointer doubles
 * as the busy flag: it is set from start() until poll() has collected the reply.
 */
#include "shell/StoreLoginCheck.h"

#include <cstdio>
#include <vector>

#include "base/Log.h"
#include "net/HttpPost.h"
#include "shell/StoreAccount.h"

StoreLoginCheck& StoreLoginCheck::getInstance()
{
    static StoreLoginCheck check;
    return check;
}

StoreLoginCheck::~StoreLoginCheck()
{
    wait();
}

std::string StoreLoginCheck::formBody(const std::string& token)
{
    std::string body = "key=";
    for (unsigned char c : token) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            body += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            body += hex;
        }
    }
    return body;
}

bool StoreLoginCheck::start(const std::string& token)
{
    if (!storeAccountSettings.enabled() || token.empty() || _result) return false;
    // A polled check can leave its finished thread joinable, and assigning over a joinable
    // std::thread ends the program.
    if (_worker.joinable()) _worker.join();
    auto result = std::make_shared<Result>();
    _result = result;
    Post post = _post ? _post : Post(httpPost);
    _worker = std::thread([result, post, body = formBody(token), address = storeAccountSettings.checkAddress] {
        std::vector<char> reply(kHttpReplyBufferSize, 0);
        // A failed post becomes an empty reply, which applyStoreLoginReply() counts as a failed
        // check.
        if (post(body.c_str(), address.c_str(), reply.data()) != 0) reply[0] = 0;
        reply.back() = 0;
        std::lock_guard<std::mutex> guard(result->lock);
        result->reply = reply.data();
        result->done = true;
    });
    return true;
}

bool StoreLoginCheck::poll()
{
    if (!_result) return false;
    std::string reply;
    {
        std::lock_guard<std::mutex> guard(_result->lock);
        if (!_result->done) return false;
        reply = std::move(_result->reply);
    }
    _result.reset();
    applyStoreLoginReply(reply.c_str());
    return true;
}

bool StoreLoginCheck::busy() const
{
    return _result != nullptr;
}

void StoreLoginCheck::setPost(Post post)
{
    _post = std::move(post);
}

void StoreLoginCheck::wait()
{
    if (_worker.joinable()) _worker.join();
}

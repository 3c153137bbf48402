// One HTTP connection as the HTTP library reads and writes it: the bytes already taken from the
// socket (a whole request head, perhaps more) come first, then the socket itself. Every wait is
// bounded by the time-out and ends early when the server stops.
#pragma once
#include <atomic>
#include <string>

#include <httplib.h>

class HttpSocketStream : public httplib::Stream {
public:
    HttpSocketStream(int fd, std::string received, int timeoutMs, const std::atomic<bool>* stopping);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return _fd; }

    // Bytes the library has read so far.
    size_t taken() const { return _taken; }
    // Received and not read yet (the start of a next request).
    std::string unread() const { return _buffer.substr(_at); }

private:
    bool waitFor(short events) const;

    int _fd;
    std::string _buffer;
    size_t _at = 0;
    size_t _taken = 0;
    int _timeoutMs;
    const std::atomic<bool>* _stopping;
};

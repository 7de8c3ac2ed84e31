// A bare TCP connection to a service on 127.0.0.1, for what an HTTP client library will not send:
// a head that never ends, a connection that never speaks, a malformed or pipelined request.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace svc::testkit {

class RawConnection {
public:
    // Connects at once (blocking, at most `timeout`); connected() tells whether it worked.
    explicit RawConnection(int port, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection& operator=(RawConnection&& other) noexcept;
    RawConnection(const RawConnection&) = delete;

    bool connected() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Sends all of `bytes`; false when the connection failed (closed by the peer, reset).
    bool send(std::string_view bytes);
    // What arrives until `text` has arrived, the peer closes or `timeout` passes.
    std::string readUntil(std::string_view text, std::chrono::milliseconds timeout);
    // What arrives until the peer closes or `timeout` passes; `closed` tells which.
    std::string readUntilClosed(std::chrono::milliseconds timeout, bool& closed);
    void close();

private:
    // One wait for bytes of at most `timeout`: how many arrived (0 at the peer's end, -1 on none
    // in time or an error).
    long readSome(std::string& into, std::chrono::milliseconds timeout);

    int m_fd = -1;
};

}  // namespace svc::testkit

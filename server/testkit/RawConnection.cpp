// Blocking sockets with poll() for every wait, so that no test can hang on a silent service.
#include "testkit/RawConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace svc::testkit {

// Opens a TCP socket to the loopback address and keeps its descriptor in m_fd, where -1 stands for
// no connection. The connect is made non-blocking so that poll() can bound it, and the socket
// becomes blocking again before it is kept. The methods test m_fd first, so a failed, closed or
// moved-from object reports failure or gives an empty string. Both public reads loop over
// readSome() against one deadline, so a peer that trickles bytes cannot stretch the timeout.
RawConnection::RawConnection(int port, std::chrono::milliseconds timeout) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        // poll() also wakes for a refused connection, so SO_ERROR has to confirm that the connect
        // succeeded.
        rc = ::poll(&p, 1, static_cast<int>(timeout.count())) == 1 &&
                     ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0
                 ? 0
                 : -1;
    }
    if (rc != 0) {
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
}

RawConnection::~RawConnection() { close(); }

RawConnection::RawConnection(RawConnection&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten; the self-assignment test
        // keeps this from closing the one being moved.
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void RawConnection::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool RawConnection::send(std::string_view bytes) {
    while (m_fd >= 0 && !bytes.empty()) {
        // MSG_NOSIGNAL makes a vanished peer an error here instead of a SIGPIPE that ends the test
        // program.
        ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return m_fd >= 0;
}

long RawConnection::readSome(std::string& into, std::chrono::milliseconds timeout) {
    pollfd p{m_fd, POLLIN, 0};
    // A negative timeout means "wait for ever" to poll(), hence the clamp to 0.
    if (m_fd < 0 || ::poll(&p, 1, static_cast<int>(std::max<long>(0, timeout.count()))) != 1) return -1;
    char bytes[16384];
    ssize_t n = ::recv(m_fd, bytes, sizeof bytes, 0);
    // A reset counts as the peer's end, so readUntilClosed() reports it as closed.
    if (n < 0) return errno == ECONNRESET ? 0 : -1;
    into.append(bytes, static_cast<size_t>(n));
    return n;
}

std::string RawConnection::readUntil(std::string_view text, std::chrono::milliseconds timeout) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + timeout;
    // The whole of `got` is searched, so a text split over two reads is found; bytes after it are
    // returned too.
    while (got.find(text) == std::string::npos) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0 || readSome(got, left) <= 0) break;
    }
    return got;
}

std::string RawConnection::readUntilClosed(std::chrono::milliseconds timeout, bool& closed) {
    std::string got;
    closed = false;
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return got;
        long n = readSome(got, left);
        if (n == 0) {
            closed = true;
            return got;
        }
        if (n < 0) return got;
    }
}

}  // namespace svc::testkit

// The slow senders take their turns in a fixed order, a slice of them every 10 ms, so that each
// sends about once a second without a timer per connection.
#include "ConnectionHolders.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <string>

ConnectionHolders::ConnectionHolders(int port, int idle, int slow) : m_port(port) {
    m_idle.reserve(static_cast<size_t>(idle));
    for (int i = 0; i < idle; ++i) m_idle.emplace_back(port);
    m_slow.reserve(static_cast<size_t>(slow));
    for (int i = 0; i < slow; ++i) {
        m_slow.push_back(Slow{svc::testkit::RawConnection(port), 0});
        if (startSlow(m_slow.back())) ++m_slowOpen;
    }
    m_thread = std::thread([this] { run(); });
}

ConnectionHolders::~ConnectionHolders() {
    m_stop = true;
    m_thread.join();
}

int ConnectionHolders::idleOpen() const {
    int open = 0;
    for (const auto& c : m_idle) {
        if (!c.connected()) continue;
        // An idle connection the service closed reads as its end.
        pollfd p{c.fd(), POLLIN, 0};
        char byte;
        if (::poll(&p, 1, 0) == 1 && ::recv(c.fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) continue;
        ++open;
    }
    return open;
}

bool ConnectionHolders::startSlow(Slow& slow) {
    slow.lines = 0;
    return slow.connection.connected() &&
           slow.connection.send("GET /commonserver/service/p.php?game=com.game.glim HTTP/1.1\r\n");
}

void ConnectionHolders::run() {
    const size_t perTick = std::max<size_t>(1, m_slow.size() / 100);
    size_t next = 0;
    while (!m_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (size_t n = 0; n < perTick && !m_slow.empty(); ++n, next = (next + 1) % m_slow.size()) {
            Slow& slow = m_slow[next];
            const std::string line = "X-Slow-" + std::to_string(slow.lines++) + ": still coming\r\n";
            if (slow.connection.send(line)) continue;
            // Cut by the service: another takes its place.
            ++m_slowCut;
            slow.connection = svc::testkit::RawConnection(m_port);
            if (!startSlow(slow)) --m_slowOpen;
        }
    }
}

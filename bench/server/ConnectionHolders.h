// The hostile side of the benchmark's hold mode: many connections that never send a request and
// many slow senders that add one header line a second and never end their head, kept open on a
// thread of their own while a normal client measures the service. A slow sender that the service
// cuts at its head deadline is replaced, so that as many stay open as asked for.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "testkit/RawConnection.h"

class ConnectionHolders {
public:
    ConnectionHolders(int port, int idle, int slow);
    ~ConnectionHolders();

    // How many of each are open now (connected, not yet cut), and how many slow senders the
    // service cut (each replaced).
    int idleOpen() const;
    int slowOpen() const { return m_slowOpen; }
    long slowCut() const { return m_slowCut; }

private:
    struct Slow {
        svc::testkit::RawConnection connection;
        int lines = 0;
    };
    void run();
    bool startSlow(Slow& slow);

    const int m_port;
    std::vector<svc::testkit::RawConnection> m_idle;
    std::vector<Slow> m_slow;
    std::atomic<int> m_slowOpen{0};
    std::atomic<long> m_slowCut{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

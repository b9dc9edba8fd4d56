#pragma once

// A loopback relay between a client and a database server that counts round trips: every
// time the client speaks again after the server has answered, a new round trip begins. The
// benchmark connects through it to see how often a piece of work waits for the network.

#include <atomic>
#include <thread>
#include <vector>

class RoundTripRelay
{
public:
    RoundTripRelay(const char *host, int port);
    ~RoundTripRelay();
    RoundTripRelay(const RoundTripRelay &) = delete;
    RoundTripRelay &operator=(const RoundTripRelay &) = delete;

    int port() const { return m_port; }
    long count() const { return m_count.load(); }
    void reset() { m_count = 0; }

private:
    void acceptLoop();
    void relay(int client);

    int m_listen = -1;
    int m_port = 0;
    int m_targetPort;
    unsigned m_targetAddress = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_count{0};
    std::thread m_acceptor;
    std::vector<std::thread> m_relays;
};

/*
 * Forwards bytes between clients on a loopback port and one IPv4 target, counting changes of
 * direction from server to client. The constructor opens the listening socket and starts the
 * accept thread, which starts a relay thread per connection. The direction flag is local to a
 * connection, while m_count is atomic because all relay threads add to it. The loops poll with a
 * 200 ms timeout so that they notice m_stop even when no data flows.
 */
#include "roundtrips.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

RoundTripRelay::RoundTripRelay(const char *host, int port) : m_targetPort(port)
{
    in_addr a{};
    if (inet_pton(AF_INET, host, &a) != 1)
        throw std::runtime_error("the relay needs an IPv4 address");
    m_targetAddress = a.s_addr;
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname() then reads it back for port().
    addr.sin_port = 0;
    if (bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(m_listen, 16) != 0)
        throw std::runtime_error("the relay cannot listen");
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

RoundTripRelay::~RoundTripRelay()
{
    m_stop = true;
    shutdown(m_listen, SHUT_RDWR);
    close(m_listen);
    // The acceptor is joined first because it appends to m_relays, which must not grow during the
    // loop below.
    m_acceptor.join();
    for (std::thread &t : m_relays)
        t.join();
}

void RoundTripRelay::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        const int client = accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        m_relays.emplace_back([this, client] { relay(client); });
    }
}

void RoundTripRelay::relay(int client)
{
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = m_targetAddress;
    addr.sin_port = htons(uint16_t(m_targetPort));
    if (connect(server, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(client);
        close(server);
        return;
    }
    const int one = 1;
    // Without TCP_NODELAY small packets could be held back, adding delay to the work being
    // measured.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Starts as true so that the client's first message counts. The sequence client, client,
    // server, client gives 2, since the second message follows another from the client.
    bool serverSpokeLast = true;
    char buffer[65536];
    while (!m_stop) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (poll(p, 2, 200) <= 0)
            continue;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                closed = true;
                break;
            }
            if (i == 0 && serverSpokeLast)
                ++m_count;   // the client speaks again: a new round trip
            serverSpokeLast = i == 1;
            const int to = i == 0 ? server : client;
            // write() may take fewer bytes than offered, so the rest is sent in further passes.
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t w = write(to, buffer + sent, size_t(n - sent));
                if (w <= 0) {
                    closed = true;
                    break;
                }
                sent += w;
            }
        }
        if (closed)
            break;
    }
    close(client);
    close(server);
}

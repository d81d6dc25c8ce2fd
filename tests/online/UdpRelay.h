/*
 * Binds one UDP socket that both sides send to, and runs one worker thread that reads, holds and
 * forwards. A datagram from the target's port is bound for the client; one from any other port is
 * bound for the target, and its sender becomes the client. Each datagram meets the forge draw,
 * then the loss draw, then waits in a map ordered by due time until a later part of the loop sends
 * it. Once the constructor has started the worker, only the worker touches the queue, the random
 * engine and the client address; other threads read the port and the atomic counters.
 */
#pragma once

// A relay on the loopback address between a joiner and a host, in a thread of its own: every
// datagram waits 50 +/- 10 ms (so they overtake one another) and 5 % are lost. It can also
// forge: damaged copies of real datagrams and noise, sent from the relay's own port, which is
// the peer's address and port as each side sees it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace online_test {

class UdpRelay {
public:
    struct Settings {
        int delayMs = 50;
        // Must not be negative, as it bounds a range from -jitterMs to +jitterMs. A jitter above
        // the delay can give a negative wait, which only makes the datagram due at once.
        int jitterMs = 10;
        double loss = 0.05;
        double forgeShare = 0.0;  // of forwarded datagrams, followed by a damaged copy and noise
        uint32_t seed = 1;
    };

    UdpRelay(uint16_t targetPort, const Settings& settings) : m_settings(settings), m_random(settings.seed) {
        m_nSocket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in self{};
        self.sin_family = AF_INET;
        self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one, for
        // port() to hand to the joiner.
        self.sin_port = 0;
        bind(m_nSocket, reinterpret_cast<sockaddr*>(&self), sizeof self);
        socklen_t length = sizeof self;
        getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&self), &length);
        m_nPort = ntohs(self.sin_port);
        m_target.sin_family = AF_INET;
        m_target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_target.sin_port = htons(targetPort);
        // Started last, because run() uses the socket and the target address straight away.
        m_thread = std::thread([this] { run(); });
    }

    ~UdpRelay() {
        // The order matters: the worker sees the flag after at most about one poll timeout, and
        // the socket may be closed only once it has stopped using it. Datagrams still queued are
        // dropped.
        m_bStop = true;
        m_thread.join();
        close(m_nSocket);
    }

    uint16_t port() const { return m_nPort; }
    uint64_t forwarded() const { return m_nForwarded; }
    uint64_t lost() const { return m_nLost; }
    uint64_t forged() const { return m_nForged; }

private:
    using Clock = std::chrono::steady_clock;
    struct Datagram {
        bool toTarget;
        std::vector<uint8_t> bytes;
    };

    void sendTo(bool toTarget, const uint8_t* data, size_t size) {
        const sockaddr_in& to = toTarget ? m_target : m_client;
        sendto(m_nSocket, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    void forge(bool toTarget, const std::vector<uint8_t>& real) {
        std::vector<uint8_t> copy = real;
        // One to three bytes are changed. The mask is 1 to 255, never 0, so a single flip is sure
        // to alter its byte.
        const int flips = 1 + static_cast<int>(m_random() % 3);
        for (int i = 0; i < flips && !copy.empty(); ++i)
            copy[m_random() % copy.size()] ^= 1 + m_random() % 255;
        sendTo(toTarget, copy.data(), copy.size());
        std::vector<uint8_t> noise(1 + m_random() % 120);
        for (uint8_t& b : noise) b = static_cast<uint8_t>(m_random());
        sendTo(toTarget, noise.data(), noise.size());
        m_nForged += 2;
    }

    void run() {
        uint8_t buffer[2048];
        while (!m_bStop) {
            pollfd fd{m_nSocket, POLLIN, 0};
            // The 1 ms limit keeps the loop turning when nothing arrives, so that due datagrams
            // leave on time and m_bStop is noticed.
            poll(&fd, 1, 1);
            for (;;) {
                sockaddr_in from{};
                socklen_t length = sizeof from;
                const ssize_t got = recvfrom(m_nSocket, buffer, sizeof buffer, MSG_DONTWAIT,
                                             reinterpret_cast<sockaddr*>(&from), &length);
                if (got < 0) break;
                // Both ports are in network byte order, so they compare without conversion.
                const bool fromTarget = from.sin_port == m_target.sin_port;
                if (!fromTarget) {
                    m_client = from;
                    m_bHaveClient = true;
                } else if (!m_bHaveClient) {
                    // Nobody has written from the client side yet, so there is no address to send
                    // to.
                    continue;
                }
                std::vector<uint8_t> bytes(buffer, buffer + got);
                // Forgeries leave at once, ahead of the real datagram, and go out even if the loss
                // draw below then drops it.
                if (std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < m_settings.forgeShare) {
                    forge(!fromTarget, bytes);
                }
                if (std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < m_settings.loss) {
                    ++m_nLost;
                    continue;
                }
                const int wait =
                    m_settings.delayMs +
                    std::uniform_int_distribution<int>(-m_settings.jitterMs, m_settings.jitterMs)(m_random);
                // Due times decide the order: one read at 0 ms with a wait of 60 leaves after one
                // read at 5 ms with a wait of 40, due at 45.
                m_queue.emplace(Clock::now() + std::chrono::milliseconds(wait),
                                Datagram{!fromTarget, std::move(bytes)});
            }
            const auto now = Clock::now();
            while (!m_queue.empty() && m_queue.begin()->first <= now) {
                const Datagram& d = m_queue.begin()->second;
                sendTo(d.toTarget, d.bytes.data(), d.bytes.size());
                ++m_nForwarded;
                // Erased only after sending, since d refers into this entry.
                m_queue.erase(m_queue.begin());
            }
        }
    }

    Settings m_settings;
    std::mt19937 m_random;
    int m_nSocket = -1;
    uint16_t m_nPort = 0;
    sockaddr_in m_target{};
    sockaddr_in m_client{};
    bool m_bHaveClient = false;
    std::multimap<Clock::time_point, Datagram> m_queue;
    std::atomic<bool> m_bStop{false};
    std::atomic<uint64_t> m_nForwarded{0};
    std::atomic<uint64_t> m_nLost{0};
    std::atomic<uint64_t> m_nForged{0};
    std::thread m_thread;
};

}  // namespace online_test

#pragma once

#include <cstdint>
#include <string>

// The menus' door to an online match. The program registers one at start-up (the desktop
// program's plays the match as --host and --join do); the host and join screens open the
// connection through it and ask it once a frame how it goes, and it starts the match itself
// once the other side is there. Without one the screens say online play is not available.
class FyOnlineStarter {
public:
    enum class Progress { Idle, Waiting, Started, Failed };

    virtual ~FyOnlineStarter() = default;

    // Listens on `port` for one joiner; `inputDelay` 0 takes it from the round trip, else 1-10
    // frames. False with `*message` when the port can't be opened.
    virtual bool host(uint16_t port, int inputDelay, std::string* message) = 0;
    // Connects to `address` ("HOST" or "HOST:PORT", already checked). False with `*message`.
    virtual bool join(const std::string& address, std::string* message) = 0;
    // The connection's work for this frame. Started: the match has begun and replaces the
    // running scene; Failed with `*message` (a refusal, no answer); Idle when nothing is open.
    virtual Progress poll(std::string* message) = 0;
    // Drops a connection still waiting for its match (a screen closed meanwhile).
    virtual void cancel() = 0;
    // The port the host screen listens on and shows (the game's default unless told).
    virtual uint16_t hostPort() const;

    static FyOnlineStarter* get();
    // Not owned; null takes it away.
    static void install(FyOnlineStarter* starter);
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Addresses as players type and read them.
class FyNetAddress {
public:
    // The port a host listens on unless told otherwise (UDP).
    static constexpr uint16_t kDefaultPort = 47510;

    // "HOST" or "HOST:PORT" (a name or a dotted IPv4 address; the port 1-65535 in decimal
    // digits). False, with `host` and `port` untouched, for anything else.
    static bool parse(const std::string& text, std::string* host, uint16_t* port);
    // This machine's IPv4 addresses for a host screen, the loopback one last.
    static std::vector<std::string> localAddresses();
};

/*
 * Turns an address typed by a player into a host name and a port, and lists this machine's own
 * IPv4 addresses for display. Parsing checks only the form of the text and looks up nothing.
 */
#include "FyNetAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

// Splits at the last colon. An earlier colon stays in the name and fails the character check, so
// IPv6 addresses are refused.
bool FyNetAddress::parse(const std::string& text, std::string* host, uint16_t* port) {
    const size_t colon = text.rfind(':');
    std::string name = text.substr(0, colon);
    uint16_t number = kDefaultPort;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // Five digits at most keep the value under 100000, so the sum cannot overflow before the
        // range check.
        if (digits.empty() || digits.size() > 5) return false;
        uint32_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        if (value == 0 || value > 65535) return false;
        number = static_cast<uint16_t>(value);
    }
    // 253 characters is the longest a DNS name can be in text.
    if (name.empty() || name.size() > 253) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    *host = name;
    *port = number;
    return true;
}

std::vector<std::string> FyNetAddress::localAddresses() {
    std::vector<std::string> found;
    std::vector<std::string> loopback;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {"127.0.0.1"};
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs may give an entry without an address, so the pointer is tested before its
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !(entry->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) continue;
        auto& into = (entry->ifa_flags & IFF_LOOPBACK) ? loopback : found;
        // An address found on several interfaces is listed once.
        if (std::find(into.begin(), into.end(), text) == into.end()) into.emplace_back(text);
    }
    freeifaddrs(list);
    found.insert(found.end(), loopback.begin(), loopback.end());
    return found;
}

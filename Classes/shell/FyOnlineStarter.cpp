/*
 * Holds the program's one starter in a plain pointer, null until install and never deleted here.
 */
#include "shell/FyOnlineStarter.h"

#include "FyNetAddress.h"

namespace {
FyOnlineStarter* g_starter = nullptr;
}

FyOnlineStarter* FyOnlineStarter::get() {
    return g_starter;
}

void FyOnlineStarter::install(FyOnlineStarter* starter) {
    g_starter = starter;
}

uint16_t FyOnlineStarter::hostPort() const {
    return FyNetAddress::kDefaultPort;
}

#include "shell/FyOnlineStarter.h"

namespace {
FyOnlineStarter* g_starter = nullptr;
}

FyOnlineStarter* FyOnlineStarter::get() {
    return g_starter;
}

void FyOnlineStarter::install(FyOnlineStarter* starter) {
    g_starter = starter;
}

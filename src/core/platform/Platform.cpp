#include "platform/Platform.h"

#include "platform/HeadlessPlatform.h"

namespace {
PlatformServices* g_current = nullptr;

PlatformServices& DefaultPlatform() {
    static HeadlessPlatform platform;
    return platform;
}
} // namespace

PlatformServices& Platform() { return g_current ? *g_current : DefaultPlatform(); }

PlatformServices* SetPlatform(PlatformServices* services) {
    PlatformServices* previous = g_current;
    g_current = services;
    return previous;
}

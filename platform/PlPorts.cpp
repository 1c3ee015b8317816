/*
 * Simulates port I/O and sysctl by passing each call to a registered handler. One lock covers the
 * port ranges and the sysctl handler, but only during lookup, so a handler runs without it and may
 * call back in here. With no handler, reads return all ones, writes are dropped and sysctl fails.
 */
#include "platform/PlSystem.h"

#include <cerrno>
#include <map>
#include <mutex>

namespace {

struct PortRange {
    uint16_t last;
    std::shared_ptr<PlPortHandler> handler;
};

std::mutex g_lock;
std::map<uint16_t, PortRange> g_ranges; // keyed by first port
PlSysctlHandler g_sysctl;

// The range before upper_bound's result is the only candidate. With 0x100 to 0x10F registered,
// port 0x108 matches, while 0x150 finds the same range and fails the check against last. The
// shared pointer keeps the handler alive if its range is removed during the call.
std::shared_ptr<PlPortHandler> HandlerFor(uint16_t port)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_ranges.upper_bound(port);
    if (it == g_ranges.begin())
        return nullptr;
    --it;
    return port <= it->second.last ? it->second.handler : nullptr;
}

uint32_t In(uint16_t port, int width)
{
    if (auto h = HandlerFor(port))
        return h->In(port, width);
    return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

void Out(uint16_t port, uint32_t value, int width)
{
    if (auto h = HandlerFor(port))
        h->Out(port, value, width);
}

} // namespace

int PlIopl(int level)
{
    // Real port I/O is never attempted: no board is attached to a PC, and the
    // simulated ports need no privilege.
    if (level < 0 || level > 3) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

// A range with the same first port is replaced. A null handler removes it, and last is then
// ignored.
void PlRegisterPorts(uint16_t first, uint16_t last, std::shared_ptr<PlPortHandler> handler)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (handler)
        g_ranges[first] = PortRange{last, std::move(handler)};
    else
        g_ranges.erase(first);
}

uint8_t PlInb(uint16_t port) { return static_cast<uint8_t>(In(port, 1)); }
uint16_t PlInw(uint16_t port) { return static_cast<uint16_t>(In(port, 2)); }
uint32_t PlInl(uint16_t port) { return In(port, 4); }
void PlOutb(uint8_t value, uint16_t port) { Out(port, value, 1); }
void PlOutl(uint32_t value, uint16_t port) { Out(port, value, 4); }

void PlSetSysctlHandler(PlSysctlHandler handler)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_sysctl = std::move(handler);
}

int PlSysctl(const int* name, int nlen, void* oldval, size_t* oldlen, const void* newval, size_t newlen)
{
    PlSysctlHandler h;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        h = g_sysctl;
    }
    if (!h) {
        errno = ENOTDIR;
        return -1;
    }
    return h(name, nlen, oldval, oldlen, newval, newlen);
}

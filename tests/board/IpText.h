#pragma once
// An IPv4 address held in network byte order, as dotted text.
#include <arpa/inet.h>

#include <cstdint>
#include <string>

inline std::string IpText(uint32_t networkOrder)
{
    in_addr a;
    a.s_addr = networkOrder;
    return inet_ntoa(a);
}

#pragma once
// Loopback endpoints and bound ports for the socket tests.

#include "Corvane.Sys.Types.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <netinet/in.h>
#include <sys/socket.h>

// 127.0.0.1 at the port.
inline TEndpoint loopback(uint16_t port) {
    return TEndpoint{0, "127.0.0.1", port, 0};
}

// The port a bound IPv4 or IPv6 socket got.
inline uint16_t localPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    return ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
}

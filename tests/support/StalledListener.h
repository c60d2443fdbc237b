#pragma once
// A loopback port whose connections stop completing on demand: it listens
// with room for one connection that nobody accepts; once stall() has put a
// connection of its own there, the system drops every further connection
// request, so a connect stays pending as toward a host that drops packets.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <initializer_list>

namespace testsupport {

class StalledListener {
public:
    // port 0: any free one.
    explicit StalledListener(int port = 0)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        // As a server binds, and as FreeLowPort's probe did: a port an
        // earlier case's connections left in TIME_WAIT is free to listen on.
        const int on = 1;
        if (listener_ >= 0)
            ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
            || ::listen(listener_, 0) != 0)
            return;
        socklen_t n = sizeof a;
        if (::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~StalledListener()
    {
        for (int fd : {listener_, accepted_, filler_})
            if (fd >= 0)
                ::close(fd);
    }
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    int port() const { return port_; }

    // Takes the connection waiting in the queue (false after timeoutMs).
    bool accept(int timeoutMs = 3000)
    {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            return false;
        accepted_ = ::accept(listener_, nullptr, nullptr);
        return accepted_ >= 0;
    }
    // Bytes of the accepted connection that have arrived (none waited for).
    std::string received()
    {
        std::string out;
        char buf[512];
        for (;;) {
            const ssize_t n = accepted_ < 0 ? -1 : ::recv(accepted_, buf, sizeof buf, MSG_DONTWAIT);
            if (n <= 0)
                return out;
            out.append(buf, static_cast<size_t>(n));
        }
    }
    bool send(const std::string& bytes)
    {
        return accepted_ >= 0
               && ::send(accepted_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Closes the accepted connection: the peer sees the link drop.
    void dropAccepted()
    {
        if (accepted_ >= 0)
            ::close(accepted_);
        accepted_ = -1;
    }
    // Fills the queue with a connection of its own, never accepted.
    bool stall()
    {
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port_));
        return filler_ >= 0 && ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }

private:
    int listener_ = -1, accepted_ = -1, filler_ = -1;
    int port_ = 0;
};

} // namespace testsupport

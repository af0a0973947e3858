// Linked into the test programs whose tests listen on the game's fixed ports (54000, 54001). Where
// the build found that a test may have a network of its own (as root, as CI runs), each test
// process moves into one of its own before anything runs: the tests then run side by side without
// meeting on those ports. Elsewhere they take the ports' lock instead and
// this does nothing.
#ifdef CORVANE_OWN_NETWORK
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool BringLoopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

// Before main: no thread runs yet, which a move into another network requires of nothing, but the
// test's own sockets must all be made inside it.
const bool ownNetwork = [] {
    if (::unshare(CLONE_NEWNET) != 0 || !BringLoopbackUp()) {
        // The ports' lock was left out because the build found this possible: running on without
        // it would let tests meet on the ports, so stop loudly instead.
        std::fprintf(stderr, "cannot make a network of this test's own (%s); configure the build again\n",
                     std::strerror(errno));
        std::_Exit(2);
    }
    // An address besides loopback, as a machine on a network has (the program names it to a
    // partner, and some tests look at what it does for an address that is not loopback). A pair of
    // linked ends, so the address counts as up and running. Without one those tests say they skip.
    std::system("{ ip link add corvane0 type veth peer name corvane1 && ip addr add 10.213.0.1/24 dev corvane0"
                " && ip link set corvane1 up && ip link set corvane0 up; } >/dev/null 2>&1");
    return true;
}();

} // namespace
#endif

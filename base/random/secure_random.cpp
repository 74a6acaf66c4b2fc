#include "base/random/secure_random.hpp"

#include <cerrno>
#include <system_error>

#include <sys/random.h>

namespace tandro {

void fillSecureRandom(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // Large requests may come back short, and a signal may interrupt a wait for entropy at boot.
        const ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        done += static_cast<std::size_t>(n);
    }
}

Bytes secureRandomBytes(std::size_t count) {
    Bytes out(count);
    fillSecureRandom(out);
    return out;
}

} // namespace tandro

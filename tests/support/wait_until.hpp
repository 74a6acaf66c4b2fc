#pragma once

#include <chrono>
#include <thread>

namespace tandro::test {

// Waits (for real) until done() holds or the limit passes; the last answer of done().
template <class F> bool waitUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < limit;) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

} // namespace tandro::test

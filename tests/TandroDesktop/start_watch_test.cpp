#include "TandroDesktop/hang/start_watch.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace tandro {
namespace {

using namespace std::chrono_literals;

// What a watch said, as it said it.
struct Said {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;

    std::function<void(const std::string&)> sink() {
        return [this](const std::string& line) {
            {
                const std::lock_guard lock(mutex);
                lines.push_back(line);
            }
            changed.notify_all();
        };
    }
    std::vector<std::string> now() {
        const std::lock_guard lock(mutex);
        return lines;
    }
};

// A start that shows nothing within its bound says the step it is at and what its main thread waits in:
// here a poll on a pipe, which the watch's word ends.
TEST(StartWatch, AStartThatShowsNoWindowSaysWhereItWaits) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    Said said;
    std::string found;
    {
        StartWatch watch(
            [&, sink = said.sink()](const std::string& line) {
                sink(line);
                // Once it has seen the main thread in its poll, the poll ends.
                if (found.empty() && line.find("poll") != std::string::npos) {
                    found = line;
                    (void)!::write(pipeFds[1], "x", 1);
                }
            },
            1ms);
        watch.step("reading the test's pipe");
        pollfd p{pipeFds[0], POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 20'000), 1) << "the watch saw the poll within 20 s";
        watch.shown();
    }
    EXPECT_NE(found.find("no window after"), std::string::npos) << found;
    EXPECT_NE(found.find("it is at reading the test's pipe"), std::string::npos) << found;
    EXPECT_NE(found.find("pipe:["), std::string::npos) << found;
    const auto lines = said.now();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("showed its first window after"), std::string::npos) << lines.back();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

// A start that shows its window within the bound, or ends before it, says nothing, and the watch ends with
// it at once.
TEST(StartWatch, AStartWithinItsBoundSaysNothing) {
    Said said;
    {
        StartWatch watch(said.sink(), 1h);
        watch.step("building the session and its windows");
        watch.shown();
    }
    { StartWatch ended(said.sink(), 1h); }
    EXPECT_TRUE(said.now().empty());
}

} // namespace
} // namespace tandro

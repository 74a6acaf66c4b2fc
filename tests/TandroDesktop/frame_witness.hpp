#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tandro::test {

// What a window tells the window manager of its frames, seen from a client of the test's own on the same X
// server: the counters the window advertises for the frame-sync protocol, each value its extended counter
// takes (an alarm of the SYNC extension on it), the window manager's `_NET_WM_FRAME_DRAWN` messages to it,
// and where each drawing sent to the window falls, within a frame (the extended counter odd) or outside one
// (the X server's RECORD extension sees what each client sends and is sent, in the order it takes them).
class FrameWitness {
public:
    FrameWitness(const std::string& display, std::uint32_t window);
    ~FrameWitness();
    FrameWitness(const FrameWitness&) = delete;
    FrameWitness& operator=(const FrameWitness&) = delete;

    // Why it cannot watch (no SYNC or RECORD extension, no second counter), or empty.
    [[nodiscard]] const std::string& missing() const { return missing_; }
    [[nodiscard]] const std::vector<std::uint32_t>& counters() const { return counters_; }
    // Reads what came since; never blocks.
    void poll();
    [[nodiscard]] const std::vector<std::uint64_t>& values() const { return values_; }
    [[nodiscard]] int framesDrawn() const { return drawn_; }
    // The images put into the window while its extended counter was odd, and while it was even.
    [[nodiscard]] int drawnInFrames() const { return inFrames_; }
    [[nodiscard]] int drawnOutsideFrames() const { return outsideFrames_; }
    // Each map the program made of a window with two counters since it began to watch (a window made before
    // and shown again too): the extended counter's value as it was mapped.
    [[nodiscard]] const std::vector<std::uint64_t>& mappedAt() const { return maps_; }

private:
    struct X;
    std::unique_ptr<X> x_;
    std::string missing_;
    std::vector<std::uint32_t> counters_;
    std::vector<std::uint64_t> values_;
    int drawn_ = 0;
    int inFrames_ = 0;
    int outsideFrames_ = 0;
    std::vector<std::uint64_t> maps_;
};

} // namespace tandro::test

#pragma once

#include <memory>
#include <span>
#include <vector>

namespace tandro::platform {

/// A mono sample-rate converter that keeps its filter state from call to call; it is never flushed, so a
/// stream cut into buffers sounds as one.
class StreamResampler {
public:
    virtual ~StreamResampler() = default;
    /// Appends to `out` what the input makes available now (the filter's tail waits for the next call).
    /// Throws std::runtime_error when the conversion fails.
    virtual void process(std::span<const float> in, std::vector<float>& out) = 0;
};

/// libsoxr at its high quality; null when it cannot be made for these rates.
std::unique_ptr<StreamResampler> makeSoxrResampler(double inRate, double outRate);

} // namespace tandro::platform

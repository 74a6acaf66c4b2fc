#pragma once

#include "platform/print/label_printing.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tandro::platform {

/// Records every print it is asked for; `hold`, when set, is awaited before the print returns (a panel that
/// stays open until the test lets it close).
class FakeLabelPrinting final : public LabelPrinting {
public:
    struct Job {
        std::vector<std::string> files;
        std::string name;
        bool operator==(const Job&) const = default;
    };

    std::vector<Job> jobs;
    std::function<rt::Task<void>()> hold{};

    rt::Task<void> print(std::vector<std::string> files, std::string jobName) override {
        jobs.push_back(Job{std::move(files), std::move(jobName)});
        if (hold)
            co_await hold();
    }
};

} // namespace tandro::platform

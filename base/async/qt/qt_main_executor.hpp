#pragma once

#include "base/async/executor.hpp"

#include <memory>

namespace tandro::rt::qt {

/// The main executor on the Qt event loop: jobs are events posted to one object on the main thread, and
/// one precise single-shot QTimer is kept armed to the earliest deadline. Make it on the main thread after
/// the QCoreApplication, install() it, and keep it until the event loop has ended. As it goes, the jobs
/// posted to it still run and its timers are dropped.
class QtMainExecutor final : public Executor {
public:
    QtMainExecutor();
    ~QtMainExecutor() override;
    QtMainExecutor(const QtMainExecutor&) = delete;
    QtMainExecutor& operator=(const QtMainExecutor&) = delete;

    /// Makes this rt::mainQueue() (undone when it goes).
    void install();

    void post(Job job) override;
    TimerId at(Instant when, Job job) override;
    bool cancel(TimerId id) override;
    bool isCurrent() const override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tandro::rt::qt

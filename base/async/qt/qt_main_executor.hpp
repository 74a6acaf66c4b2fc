#pragma once

#include "base/async/executor.hpp"

#include <cstddef>
#include <memory>

namespace tandro::rt::qt {

/// The main executor on the Qt event loop: jobs are events posted to one object on the main thread, and
/// one precise single-shot QTimer is kept armed to the earliest deadline. Make it on the main thread after
/// the QCoreApplication, install() it, and keep it until the event loop has ended. As it closes (or goes),
/// the jobs posted to it still run and its timers are dropped.
class QtMainExecutor final : public Executor {
public:
    QtMainExecutor();
    ~QtMainExecutor() override;
    QtMainExecutor(const QtMainExecutor&) = delete;
    QtMainExecutor& operator=(const QtMainExecutor&) = delete;

    /// Makes this rt::mainQueue() (undone when it closes).
    void install();
    /// Runs the jobs posted so far, drops the timers and uninstalls; a job posted afterwards (by a thread
    /// still running) is dropped. Going closes it; a program whose threads may outlive it closes it instead
    /// of destroying it, so that such a late post finds it.
    void close();

    void post(Job job) override;
    TimerId at(Instant when, Job job) override;
    bool cancel(TimerId id) override;
    bool isCurrent() const override;
    /// The jobs posted and not yet run (a test waiting for the main queue to be idle reads it).
    [[nodiscard]] std::size_t pending() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tandro::rt::qt

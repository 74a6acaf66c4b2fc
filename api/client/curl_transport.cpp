#include "api/client/curl_transport.hpp"

#include "api/client/curl_engine.hpp"
#include "api/client/url_error.hpp"
#include "base/async/clock.hpp"

#include <atomic>
#include <mutex>
#include <stop_token>
#include <vector>

namespace tandro {

namespace {

/// Wakes one suspended task once, after whichever comes first of a change of the transfer and (when asked)
/// a cancellation. The wake is held back until the suspending side has finished arming.
class Signal {
public:
    explicit Signal(rt::Resumer resumer) : resumer_(std::move(resumer)) {}
    void fire() {
        if (!fired_.exchange(true)) {
            release();
        }
    }
    void release() {
        if (gate_.fetch_sub(1) == 1) {
            resumer_.resume();
        }
    }

private:
    rt::Resumer resumer_;
    std::atomic<bool> fired_{false};
    std::atomic<int> gate_{2};
};

struct FireSignal {
    std::shared_ptr<Signal> signal;
    void operator()() const noexcept { signal->fire(); }
};

/// One transfer as the awaiting side sees it. Filled on the I/O thread, read on the task's executor.
struct Transfer {
    std::mutex mutex;
    std::optional<HttpResponseHead> head;
    std::string body;
    std::optional<int> done;
    std::shared_ptr<Signal> waiter;
    // Set by the I/O thread when there is something to look at (every event of a stream, the end of a
    // buffered load); cleared by the awaiting side.
    bool news = false;
    bool streaming = false;
    // Once the body is read as an event stream, it is parsed here on the I/O thread as it arrives, and
    // the awaiting side is woken only when a frame is complete.
    std::optional<SSELineReader> events;
    std::vector<SSEFrame> frames;
    bool eventsEnded = false;

    std::uint64_t id = 0;
    std::weak_ptr<CurlEngine> engine;
    bool aborted = false;

    // For the silence watchdog.
    rt::Duration timeout{};
    std::atomic<std::int64_t> lastActivity{0};

    void touch() { lastActivity = rt::clock().now().time_since_epoch().count(); }

    // With the lock held: cuts a piece of the body into frames; whether one was completed.
    bool parse(std::string_view piece) {
        const std::size_t before = frames.size();
        events->feed(piece, [this](SSEFrame&& frame) { frames.push_back(std::move(frame)); });
        return frames.size() != before;
    }

    void wake(std::unique_lock<std::mutex>& lock) {
        news = true;
        auto w = std::move(waiter);
        lock.unlock();
        if (w) {
            w->fire();
        }
    }

    void abort(int code) {
        {
            std::lock_guard lock(mutex);
            aborted = true;
        }
        if (auto e = engine.lock()) {
            e->abort(id, code);
        }
    }
};

} // namespace

/// Watches every running transfer for silence with one timer on the runtime's clock, armed for the earliest
/// moment a transfer could have been silent too long (so that starting a load rarely touches a timer).
struct CurlTransport::Watchdog : std::enable_shared_from_this<Watchdog> {
    std::mutex mutex;
    std::vector<std::weak_ptr<Transfer>> transfers;
    rt::Executor* executor = nullptr;
    rt::TimerId timer = 0;
    rt::Instant armedAt = rt::kNever;

    void watch(const std::shared_ptr<Transfer>& t) {
        std::lock_guard lock(mutex);
        if (transfers.size() >= 64) {
            std::erase_if(transfers, [](const auto& w) { return w.expired(); });
        }
        transfers.push_back(t);
        armLocked(rt::after(rt::clock().now(), t->timeout));
    }

    // With the lock held: makes sure the timer fires no later than `due`.
    void armLocked(rt::Instant due) {
        rt::Executor& ex = rt::pool();
        if (executor == &ex && armedAt <= due) {
            return;
        }
        if (executor == &ex) {
            ex.cancel(timer);
        }
        executor = &ex;
        armedAt = due;
        std::weak_ptr<Watchdog> weak = weak_from_this();
        timer = ex.at(due, [weak] {
            if (auto self = weak.lock()) {
                self->sweep();
            }
        });
    }

    void sweep() {
        const rt::Instant now = rt::clock().now();
        std::vector<std::shared_ptr<Transfer>> silent;
        std::lock_guard lock(mutex);
        armedAt = rt::kNever;
        executor = nullptr;
        rt::Instant next = rt::kNever;
        std::erase_if(transfers, [&](const std::weak_ptr<Transfer>& weak) {
            auto t = weak.lock();
            if (!t) {
                return true;
            }
            {
                std::lock_guard transferLock(t->mutex);
                if (t->done) {
                    return true;
                }
            }
            rt::Instant due = rt::after(rt::Instant(rt::Duration(t->lastActivity.load())), t->timeout);
            if (now >= due) {
                silent.push_back(t);
                return true;
            }
            next = std::min(next, due);
            return false;
        });
        for (auto& t : silent) {
            t->abort(URLError::timedOut);
        }
        if (next != rt::kNever) {
            armLocked(next);
        }
    }
};

namespace {

/// Suspends until the transfer has news, and (when `onCancel`) until the task is cancelled.
class WaitForNews {
public:
    WaitForNews(std::shared_ptr<Transfer> t, bool onCancel) : t_(std::move(t)), onCancel_(onCancel) {}
    // Moved only before it is armed.
    WaitForNews(WaitForNews&& other) noexcept : t_(std::move(other.t_)), onCancel_(other.onCancel_) {}
    WaitForNews(const WaitForNews&) = delete;
    WaitForNews& operator=(const WaitForNews&) = delete;

    bool ready() const {
        std::lock_guard lock(t_->mutex);
        return t_->news;
    }
    bool suspend(const rt::Resumer& r) {
        if (onCancel_ && r.token.stop_requested()) {
            return false;
        }
        signal_ = std::make_shared<Signal>(r);
        {
            std::lock_guard lock(t_->mutex);
            if (t_->news) {
                signal_.reset();
                return false;
            }
            t_->waiter = signal_;
        }
        if (onCancel_) {
            stop_.emplace(r.token, FireSignal{signal_});
        }
        signal_->release();
        return true;
    }
    void result() {
        stop_.reset();
        std::lock_guard lock(t_->mutex);
        if (t_->waiter == signal_) {
            t_->waiter.reset();
        }
        t_->news = false;
    }

private:
    std::shared_ptr<Transfer> t_;
    bool onCancel_;
    std::shared_ptr<Signal> signal_;
    std::optional<std::stop_callback<FireSignal>> stop_;
};

std::shared_ptr<Transfer> startTransfer(const std::shared_ptr<CurlEngine>& engine,
                                        const std::shared_ptr<CurlTransport::Watchdog>& watchdog,
                                        HttpRequest request, bool streaming) {
    auto t = std::make_shared<Transfer>();
    t->streaming = streaming;
    t->engine = engine;
    t->timeout = rt::secs(request.timeout);
    t->touch();
    // The engine drops all four handlers together after `done`, so only that one has to keep the transfer
    // alive; the others hold a plain pointer (small enough to need no allocation of their own).
    Transfer* raw = t.get();
    CurlEngine::Handlers handlers{[raw](HttpResponseHead head) {
                                      raw->touch();
                                      std::unique_lock lock(raw->mutex);
                                      raw->head = std::move(head);
                                      if (raw->streaming) {
                                          raw->wake(lock);
                                      }
                                  },
                                  [raw](std::string_view piece) {
                                      raw->touch();
                                      std::unique_lock lock(raw->mutex);
                                      if (raw->events) {
                                          if (raw->parse(piece)) {
                                              raw->wake(lock);
                                          }
                                          return;
                                      }
                                      raw->body.append(piece);
                                      if (raw->streaming) {
                                          raw->wake(lock);
                                      }
                                  },
                                  [t](int code) {
                                      std::unique_lock lock(t->mutex);
                                      t->done = code;
                                      t->wake(lock);
                                  },
                                  [raw] { raw->touch(); }};
    t->id = engine->start(std::move(request), std::move(handlers));
    watchdog->watch(t);
    return t;
}

// Waits for news; a cancelled task aborts the load and then waits for its end without waking on
// cancellation again.
rt::Task<void> awaitNews(std::shared_ptr<Transfer> t) {
    bool aborted = false;
    {
        std::lock_guard lock(t->mutex);
        aborted = t->aborted;
    }
    if (!aborted && rt::cancelled()) {
        t->abort(URLError::cancelled);
        aborted = true;
    }
    co_await WaitForNews(t, !aborted);
    if (!aborted && rt::cancelled()) {
        t->abort(URLError::cancelled);
    }
}

class CurlBodyStream final : public HttpBodyStream {
public:
    CurlBodyStream(std::shared_ptr<Transfer> t, HttpResponseHead head)
        : t_(std::move(t)), head_(std::move(head)) {}
    ~CurlBodyStream() override {
        bool running = false;
        {
            std::lock_guard lock(t_->mutex);
            running = !t_->done;
        }
        if (running) {
            t_->abort(URLError::cancelled);
        }
    }

    const HttpResponseHead& head() const override { return head_; }

    rt::Task<std::optional<std::string>> next() override { return read(t_); }

    rt::Task<std::optional<std::vector<SSEFrame>>> nextEvents() override { return readEvents(t_); }

private:
    static rt::Task<std::optional<std::vector<SSEFrame>>> readEvents(std::shared_ptr<Transfer> t) {
        while (true) {
            {
                std::lock_guard lock(t->mutex);
                if (!t->events) {
                    // From now on the I/O thread parses; what came before is parsed here once.
                    t->events.emplace();
                    t->parse(t->body);
                    t->body.clear();
                }
                if (!t->frames.empty()) {
                    std::optional<std::vector<SSEFrame>> frames(std::move(t->frames));
                    t->frames.clear();
                    co_return frames;
                }
                if (t->done) {
                    if (*t->done != 0) {
                        throw URLError(*t->done);
                    }
                    if (!t->eventsEnded) {
                        t->eventsEnded = true;
                        t->events->finish([&t](SSEFrame&& frame) { t->frames.push_back(std::move(frame)); });
                        continue;
                    }
                    co_return std::nullopt;
                }
            }
            co_await awaitNews(t);
        }
    }

    static rt::Task<std::optional<std::string>> read(std::shared_ptr<Transfer> t) {
        while (true) {
            {
                std::lock_guard lock(t->mutex);
                if (!t->body.empty()) {
                    std::optional<std::string> piece(std::move(t->body));
                    t->body.clear();
                    co_return piece;
                }
                if (t->done) {
                    if (*t->done != 0) {
                        throw URLError(*t->done);
                    }
                    co_return std::nullopt;
                }
            }
            co_await awaitNews(t);
        }
    }

    std::shared_ptr<Transfer> t_;
    HttpResponseHead head_;
};

rt::Task<HttpResponse> loadWith(std::shared_ptr<CurlEngine> engine,
                                std::shared_ptr<CurlTransport::Watchdog> watchdog, HttpRequest request) {
    auto t = startTransfer(engine, watchdog, std::move(request), false);
    while (true) {
        {
            std::lock_guard lock(t->mutex);
            if (t->done) {
                break;
            }
        }
        co_await awaitNews(t);
    }
    std::lock_guard lock(t->mutex);
    if (*t->done != 0) {
        throw URLError(*t->done);
    }
    HttpResponse response;
    response.status = t->head ? t->head->status : 0;
    if (t->head) {
        response.headers = std::move(t->head->headers);
    }
    response.body = std::move(t->body);
    co_return response;
}

rt::Task<std::unique_ptr<HttpBodyStream>> streamWith(std::shared_ptr<CurlEngine> engine,
                                                     std::shared_ptr<CurlTransport::Watchdog> watchdog,
                                                     HttpRequest request) {
    auto t = startTransfer(engine, watchdog, std::move(request), true);
    while (true) {
        {
            std::lock_guard lock(t->mutex);
            if (t->head) {
                std::unique_ptr<HttpBodyStream> stream = std::make_unique<CurlBodyStream>(t, *t->head);
                co_return stream;
            }
            if (t->done) {
                break;
            }
        }
        co_await awaitNews(t);
    }
    int code = 0;
    {
        std::lock_guard lock(t->mutex);
        code = *t->done;
    }
    throw URLError(code != 0 ? code : URLError::badServerResponse);
}

} // namespace

CurlTransport::CurlTransport()
    : engine_(std::make_shared<CurlEngine>()), watchdog_(std::make_shared<Watchdog>()) {}

CurlTransport::~CurlTransport() = default;

rt::Task<HttpResponse> CurlTransport::load(HttpRequest request) {
    return loadWith(engine_, watchdog_, std::move(request));
}

rt::Task<std::unique_ptr<HttpBodyStream>> CurlTransport::stream(HttpRequest request) {
    return streamWith(engine_, watchdog_, std::move(request));
}

std::unique_ptr<HttpTransport> makeCurlTransport() {
    return std::make_unique<CurlTransport>();
}

} // namespace tandro

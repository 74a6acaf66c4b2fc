/*
 * Plays back scripted HTTP answers without a network. Each load or stream runs as a coroutine that
 * records its request and takes one Step from the shared State: the front of the queue, else the
 * handler's answer, else a 404. The Step is then acted out in a fixed order: delay, hang, early
 * failure, and after those the body with its own hang or cut. State sits behind a shared_ptr, so
 * running loads and open body streams keep it alive even after the transport is destroyed.
 */
#include "api/client/fake_http_transport.hpp"

#include "api/client/url_error.hpp"
#include "base/async/sleep.hpp"

namespace tandro {

// The script and the log of one transport. The mutex guards every member, because coroutines may
// run on other threads than the test that fills the queue.
struct FakeHttpTransport::State {
    mutable std::mutex mutex;
    std::deque<Step> queue;
    std::function<Step(const HttpRequest&)> handler;
    std::vector<HttpRequest> recorded;
    int active = 0;

    Step next(const HttpRequest& request) {
        std::function<Step(const HttpRequest&)> h;
        {
            std::lock_guard lock(mutex);
            recorded.push_back(request);
            if (!queue.empty()) {
                Step step = std::move(queue.front());
                queue.pop_front();
                return step;
            }
            // The handler is copied under the lock but called after it is released: it may itself
            // call enqueue or requests, which would deadlock on this non-recursive mutex.
            h = handler;
        }
        return h ? h(request) : Step::respond(404, "no scripted answer");
    }

    void begin() {
        std::lock_guard lock(mutex);
        ++active;
    }
    void end() {
        std::lock_guard lock(mutex);
        --active;
    }
};

namespace {

// Counts one running load or stream for as long as it lives, so an exception or a dropped
// coroutine also lowers the count. Not copyable, since a copy would call end twice for one begin.
struct ActiveGuard {
    std::shared_ptr<FakeHttpTransport::State> state;
    explicit ActiveGuard(std::shared_ptr<FakeHttpTransport::State> s) : state(std::move(s)) {
        state->begin();
    }
    ~ActiveGuard() { state->end(); }
    ActiveGuard(const ActiveGuard&) = delete;
    ActiveGuard& operator=(const ActiveGuard&) = delete;
};

// Sleeps on the runtime clock; a cancelled sleep is a cancelled load.
rt::Task<void> pause(double seconds) {
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    if (!slept) {
        throw URLError(URLError::cancelled);
    }
}

rt::Task<void> hangUntilCancelled() {
    const bool slept = co_await rt::sleepUntil(rt::kNever);
    (void)slept;
    throw URLError(URLError::cancelled);
}

// What comes before the head: the delay, a hang or an early failure.
rt::Task<void> beforeHead(FakeHttpTransport::Step step) {
    if (step.delay > 0) {
        co_await pause(step.delay);
    }
    // The delay has already passed here, so a step with both delay and failure fails late. A hang
    // wins over a failure, which is then never reached.
    if (step.hang) {
        co_await hangUntilCancelled();
    }
    if (step.failure) {
        throw URLError(*step.failure);
    }
}

class FakeBodyStream final : public HttpBodyStream {
public:
    // head_ reads from step_, which works because step_ is declared before it; members are
    // initialised in order of declaration.
    FakeBodyStream(std::shared_ptr<FakeHttpTransport::State> state, FakeHttpTransport::Step step)
        : guard_(std::make_shared<ActiveGuard>(std::move(state))),
          step_(std::make_shared<FakeHttpTransport::Step>(std::move(step))), head_{step_->status,
                                                                                   step_->headers} {}

    const HttpResponseHead& head() const override { return head_; }

    // The index moves on when next is called, not when the task runs. read is static and gets the
    // step by shared_ptr, so a pending read does not touch this object.
    rt::Task<std::optional<std::string>> next() override { return read(step_, index_++); }

private:
    static rt::Task<std::optional<std::string>> read(std::shared_ptr<FakeHttpTransport::Step> step,
                                                     std::size_t i) {
        // Pieces are handed out without any waiting, so this check is what lets a cancelled reader
        // stop between two of them.
        if (rt::cancelled()) {
            throw URLError(URLError::cancelled);
        }
        if (i < step->pieces.size()) {
            co_return step->pieces[i];
        }
        if (step->hangAfterBody) {
            co_await hangUntilCancelled();
        }
        if (step->cutWith) {
            throw URLError(*step->cutWith);
        }
        co_return std::nullopt;
    }

    // Held by the stream itself: it counts as active until it is destroyed, even after next has
    // returned none.
    std::shared_ptr<ActiveGuard> guard_;
    std::shared_ptr<FakeHttpTransport::Step> step_;
    HttpResponseHead head_;
    std::size_t index_ = 0;
};

rt::Task<HttpResponse> loadWith(std::shared_ptr<FakeHttpTransport::State> state, HttpRequest request) {
    ActiveGuard guard(state);
    FakeHttpTransport::Step step = state->next(request);
    co_await beforeHead(step);
    // A whole load has no way to hand over part of a body, so a hang or a cut discards the pieces.
    if (step.hangAfterBody) {
        co_await hangUntilCancelled();
    }
    if (step.cutWith) {
        throw URLError(*step.cutWith);
    }
    HttpResponse response{step.status, step.headers, {}};
    for (const auto& piece : step.pieces) {
        response.body += piece;
    }
    co_return response;
}

rt::Task<std::unique_ptr<HttpBodyStream>> streamWith(std::shared_ptr<FakeHttpTransport::State> state,
                                                     HttpRequest request) {
    FakeHttpTransport::Step step = state->next(request);
    {
        // This guard covers the wait for the head alone. It is released before FakeBodyStream
        // makes its own, so one stream is not counted twice.
        ActiveGuard guard(state);
        co_await beforeHead(step);
    }
    std::unique_ptr<HttpBodyStream> body = std::make_unique<FakeBodyStream>(state, std::move(step));
    co_return body;
}

} // namespace

FakeHttpTransport::Step FakeHttpTransport::Step::respond(std::int64_t status, std::string body,
                                                         HttpHeaders headers) {
    Step step;
    step.status = status;
    step.headers = std::move(headers);
    // An empty body adds no piece: a stream then ends at its first read instead of yielding an
    // empty string.
    if (!body.empty()) {
        step.pieces.push_back(std::move(body));
    }
    return step;
}

FakeHttpTransport::Step FakeHttpTransport::Step::json(std::int64_t status, std::string body,
                                                      HttpHeaders headers) {
    headers.emplace_back("Content-Type", "application/json");
    return respond(status, std::move(body), std::move(headers));
}

FakeHttpTransport::Step FakeHttpTransport::Step::fail(int code) {
    Step step;
    step.failure = code;
    return step;
}

FakeHttpTransport::Step FakeHttpTransport::Step::never() {
    Step step;
    step.hang = true;
    return step;
}

FakeHttpTransport::Step FakeHttpTransport::Step::events(std::vector<std::string> pieces) {
    Step step;
    step.headers = {{"Content-Type", "text/event-stream"}};
    step.pieces = std::move(pieces);
    return step;
}

FakeHttpTransport::FakeHttpTransport() : state_(std::make_shared<State>()) {}

FakeHttpTransport::~FakeHttpTransport() = default;

void FakeHttpTransport::enqueue(Step step) {
    std::lock_guard lock(state_->mutex);
    state_->queue.push_back(std::move(step));
}

void FakeHttpTransport::setHandler(std::function<Step(const HttpRequest&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

std::vector<HttpRequest> FakeHttpTransport::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->recorded;
}

std::size_t FakeHttpTransport::requestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->recorded.size();
}

int FakeHttpTransport::active() const {
    std::lock_guard lock(state_->mutex);
    return state_->active;
}

// Passes the state rather than this, so the returned task does not depend on the transport's
// lifetime.
rt::Task<HttpResponse> FakeHttpTransport::load(HttpRequest request) {
    return loadWith(state_, std::move(request));
}

rt::Task<std::unique_ptr<HttpBodyStream>> FakeHttpTransport::stream(HttpRequest request) {
    return streamWith(state_, std::move(request));
}

} // namespace tandro

#pragma once

#include "api/client/http_transport.hpp"

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace tandro {

/// A scripted transport for logic tests: answers come from a queue, every request is recorded, and all
/// waiting happens on the runtime's clock (so the test world's virtual time drives it).
class FakeHttpTransport final : public HttpTransport {
public:
    struct Step {
        /// Seconds on the runtime clock before the answer (or the failure) arrives.
        double delay = 0;
        /// Never answer; the load ends only when its task is cancelled (URLError::cancelled).
        bool hang = false;
        /// Fail before any answer with this URLError code.
        std::optional<int> failure;

        std::int64_t status = 200;
        HttpHeaders headers;
        /// The body, in the pieces a stream reads them (a whole load gets them joined).
        std::vector<std::string> pieces;
        /// After the pieces: fail with this code instead of ending (a connection that drops mid-body).
        std::optional<int> cutWith;
        /// After the pieces: neither end nor fail until cancelled.
        bool hangAfterBody = false;

        static Step respond(std::int64_t status, std::string body = {}, HttpHeaders headers = {});
        static Step json(std::int64_t status, std::string body, HttpHeaders headers = {});
        static Step fail(int code);
        static Step never();
        /// A 200 text/event-stream answer read in these pieces.
        static Step events(std::vector<std::string> pieces);

        Step&& after(double seconds) && {
            delay = seconds;
            return std::move(*this);
        }
        Step&& cut(int code) && {
            cutWith = code;
            return std::move(*this);
        }
        Step&& thenHang() && {
            hangAfterBody = true;
            return std::move(*this);
        }
    };

    FakeHttpTransport();
    ~FakeHttpTransport() override;

    void enqueue(Step step);
    /// Answers requests when the queue is empty (by default a 404).
    void setHandler(std::function<Step(const HttpRequest&)> handler);

    [[nodiscard]] std::vector<HttpRequest> requests() const;
    [[nodiscard]] std::size_t requestCount() const;
    /// How many loads and streams are running now (begun and not yet ended or dropped).
    [[nodiscard]] int active() const;

    rt::Task<HttpResponse> load(HttpRequest request) override;
    rt::Task<std::unique_ptr<HttpBodyStream>> stream(HttpRequest request) override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace tandro

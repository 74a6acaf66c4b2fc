#pragma once

#include "base/async/one_shot.hpp"
#include "platform/card_terminal/terminal_sdk.hpp"

#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro::platform {

/// A card-terminal kit for tests, on the main queue. Each call is written to `calls` ("discover(30)",
/// "connectReader(S1,tml_1)", "disconnect", ...). Asynchronous calls answer from their script in order: a
/// value, a thrown error, or a hold that the test releases later; with the script empty they answer their
/// default at once.
class FakeTerminalSDK final : public TerminalSDK {
public:
    /// The answers of one asynchronous call.
    template <class T> class Script {
    public:
        explicit Script(T fallback) : fallback_(std::move(fallback)) {}

        void push(T value) { steps_.emplace_back(std::move(value)); }
        void pushError(std::exception_ptr error) { steps_.emplace_back(std::move(error)); }
        template <class E> void pushThrow(E error) { pushError(std::make_exception_ptr(std::move(error))); }
        /// The next call waits until the test resolves (or fails) the one-shot.
        rt::OneShot<T> hold() {
            rt::OneShot<T> shot;
            steps_.emplace_back(shot);
            return shot;
        }
        void setFallback(T value) { fallback_ = std::move(value); }

        rt::Task<T> next() {
            if (steps_.empty()) {
                co_return fallback_;
            }
            Step step = std::move(steps_.front());
            steps_.pop_front();
            if (auto* value = std::get_if<T>(&step)) {
                co_return std::move(*value);
            }
            if (auto* error = std::get_if<std::exception_ptr>(&step)) {
                std::rethrow_exception(*error);
            }
            const rt::OneShot<T> shot = std::get<rt::OneShot<T>>(step);
            co_return co_await shot.wait();
        }

    private:
        using Step = std::variant<T, std::exception_ptr, rt::OneShot<T>>;
        T fallback_;
        std::deque<Step> steps_;
    };

    /// One discovery: the lists it gives, then its end (finished, or failed with `error`); an `open` one
    /// stays running until the test ends it through `openDiscovery`.
    struct Discovery {
        std::vector<std::vector<FoundReader>> lists{};
        std::exception_ptr error{};
        bool open = false;
    };

    std::vector<std::string> calls;

    std::deque<Discovery> discoveries;
    /// The producer side of the last open discovery.
    std::optional<rt::AsyncStream<std::vector<FoundReader>>::Continuation> openDiscovery;

    Script<ReaderInfo> connects{ReaderInfo{"", std::nullopt, false, false}};
    std::optional<ReaderFailure> access;
    std::optional<ReaderFailure> support;
    struct Done {};
    Script<Done> tapToPayConnects{Done{}};
    Script<Done> disconnects{Done{}};
    Script<CardResult> collects{CardResult::approved{"pi_1", std::nullopt, std::nullopt}};
    Script<RefundResult> refunds{RefundResult::refunded{"re_1", std::nullopt}};

    /// The events handed over by the last connect.
    std::shared_ptr<ReaderEvents> events() const { return events_.lock(); }

    rt::AsyncStream<std::vector<FoundReader>> discover(int seconds) override {
        calls.push_back("discover(" + std::to_string(seconds) + ")");
        auto [stream, out] = rt::AsyncStream<std::vector<FoundReader>>::make();
        Discovery d;
        if (!discoveries.empty()) {
            d = std::move(discoveries.front());
            discoveries.pop_front();
        }
        for (auto& list : d.lists) {
            out.yield(std::move(list));
        }
        if (d.open) {
            openDiscovery = out;
        } else {
            out.finish(d.error);
        }
        return std::move(stream);
    }

    rt::Task<ReaderInfo> connectReader(std::string serial, std::string locationId,
                                       std::weak_ptr<ReaderEvents> events) override {
        calls.push_back("connectReader(" + serial + "," + locationId + ")");
        events_ = events;
        ReaderInfo info = co_await connects.next();
        if (info.serial.empty()) {
            info.serial = serial;
        }
        co_return info;
    }

    rt::Task<std::optional<ReaderFailure>> bluetoothAccess() override {
        calls.push_back("bluetoothAccess");
        co_return access;
    }

    std::optional<ReaderFailure> tapToPaySupport() override {
        calls.push_back("tapToPaySupport");
        return support;
    }

    rt::Task<void> connectTapToPay(std::string locationId, std::string merchantName, bool mayAcceptTerms,
                                   std::weak_ptr<ReaderEvents> events) override {
        calls.push_back("connectTapToPay(" + locationId + "," + merchantName + "," +
                        (mayAcceptTerms ? "true" : "false") + ")");
        events_ = events;
        (void)co_await tapToPayConnects.next();
    }

    void installUpdate() override { calls.push_back("installUpdate"); }

    rt::Task<void> disconnect() override {
        calls.push_back("disconnect");
        (void)co_await disconnects.next();
    }

    rt::Task<CardResult> collect(std::string clientSecret) override {
        calls.push_back("collect(" + clientSecret + ")");
        co_return co_await collects.next();
    }

    rt::Task<RefundResult> refund(InPersonRefund refund) override {
        calls.push_back("refund(" + refund.chargeId + ")");
        co_return co_await refunds.next();
    }

    void cancel() override { calls.push_back("cancel"); }
    void reset() override { calls.push_back("reset"); }

private:
    std::weak_ptr<ReaderEvents> events_;
};

} // namespace tandro::platform

/*
 * Runs one phone sign-in attempt from start to end and publishes its progress through state. run()
 * asks the service for a link, stores the poll token and interval, shows the link, then hands over
 * to poll(). That loop waits, asks and waits again until the service gives a final answer, the
 * link runs out, a call fails for a reason other than being offline, or the task is cancelled. On
 * approval the received session goes to SignInSession.
 */
#include "TandroApp/signin/phone_sign_in_model.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/signin/sign_in_session.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/text/platform_words.hpp"
#include "base/time/iso8601.hpp"
#include "platform/host_name/host_name.hpp"

#include <boost/url/parse.hpp>

#include <chrono>

namespace tandro {

namespace {

rt::Task<void> sleepSeconds(double seconds) {
    auto pending1 = rt::sleepFor(rt::secs(seconds));
    (void)co_await std::move(pending1);
}

bool isURL(const std::string& text) {
    return !text.empty() && boost::urls::parse_absolute_uri(text).has_value();
}

} // namespace

PhoneSignInModel::PhoneSignInModel(std::shared_ptr<SignInSession> session_, Now now_, Wait wait_)
    : session(std::move(session_)), now(now_ ? std::move(now_) : Now([] { return rt::clock().wall(); })),
      wait(wait_ ? std::move(wait_) : Wait(sleepSeconds)) {}

std::string PhoneSignInModel::computerName(platform::HostNaming& system) {
    auto name = system.computerName();
    return name && !name->empty() ? *name : text::platformWords("This Mac");
}

rt::Task<void> PhoneSignInModel::run() {
    return runTask(shared_from_this());
}

// Taking self by value keeps the model alive in the coroutine frame across every suspension.
rt::Task<void> PhoneSignInModel::runTask(std::shared_ptr<PhoneSignInModel> self) {
    auto& m = *self;
    m.state = State{State::starting{}};
    auto pending2 = m.session->serviceClient()->send<API::DeviceLinkStart>(DeviceLinkStartBody{});
    auto starting = m.calls_.attempt(app::Call::write, std::move(pending2), {.raises = false});
    const auto started = co_await std::move(starting);
    const auto& answer = started.value;
    if (!answer) {
        m.state = State{State::failed{app::problemOf(app::errorOf(started.failure))}};
        co_return;
    }
    if (!isURL(answer->url)) {
        m.state = State{State::failed{
            Problem{"That didn\u2019t work.", "Try again, or sign in with your email.", Problem::Tone::bad}}};
        co_return;
    }
    // Token and interval are stored before state becomes showing, because poll() stops at once
    // without a token. An interval of 5 stays 5; 1, 0 or a negative value becomes 1, so the loop
    // can't spin.
    m.pollToken_ = answer->pollToken;
    m.pollSeconds_ = answer->pollSeconds >= 2 ? static_cast<double>(answer->pollSeconds) : 1.0;
    // An expiry that can't be parsed is replaced by 300 seconds from now, so polling still has an
    // end.
    const auto expires = iso8601::parse(answer->expiresAt);
    const rt::WallTime expiresAt =
        expires ? *expires : m.now() + std::chrono::duration_cast<rt::Duration>(std::chrono::seconds(300));
    m.state = State{State::showing{answer->url, expiresAt}};
    auto pending3 = poll(self);
    co_await std::move(pending3);
}

rt::Task<void> PhoneSignInModel::poll(std::shared_ptr<PhoneSignInModel> self) {
    auto& m = *self;
    while (true) {
        if (rt::cancelled())
            co_return;
        // A copy, so the expiry read from it doesn't depend on what happens to state during the
        // wait.
        const State current = m.state.peek();
        if (!current.is<State::showing>() || !m.pollToken_.peek())
            co_return;
        const rt::WallTime expiresAt = current.as<State::showing>().expiresAt;
        auto pending4 = m.wait(m.pollSeconds_.peek());
        co_await std::move(pending4);
        if (rt::cancelled())
            co_return;
        // Polling goes on for five seconds past the expiry, so an approval given at the last
        // moment can still be collected.
        if (m.now() > expiresAt + std::chrono::seconds(5)) {
            m.state = State{State::expired{}};
            co_return;
        }
        auto pending5 =
            m.session->serviceClient()->send<API::DeviceLinkPoll>(DeviceLinkPollBody{*m.pollToken_.peek()});
        auto polling = m.calls_.attempt(app::Call::read, std::move(pending5), {.raises = false});
        const auto polled = co_await std::move(polling);
        const auto& answer = polled.value;
        if (!answer) {
            const APIError error = app::errorOf(polled.failure);
            // Being offline doesn't end the attempt: the code stays up and the next round waits
            // and asks again, until the expiry check above stops it.
            if (error.is<APIError::offline>())
                continue;
            // A call that failed because the task was cancelled must not appear as a failure.
            if (rt::cancelled())
                co_return;
            m.state = State{State::failed{app::problemOf(error)}};
            co_return;
        }
        const auto& status = answer->status;
        if (status == DeviceLinkPollResponse::Status::approved) {
            // An approval without a session can't sign anyone in, so it ends like an expired link.
            if (!answer->signIn) {
                m.state = State{State::expired{}};
                co_return;
            }
            // Set before the hand-over, so the view can show that sign-in is under way while it
            // runs.
            m.state = State{State::signedIn{}};
            auto pending6 = m.session->signedIn(StoredSession::from(*answer->signIn));
            co_await std::move(pending6);
            co_return;
        }
        if (status == DeviceLinkPollResponse::Status::denied) {
            m.state = State{State::denied{}};
            co_return;
        }
        if (status == DeviceLinkPollResponse::Status::expired) {
            m.state = State{State::expired{}};
            co_return;
        }
    }
}

} // namespace tandro

/*
 * Checks how a model's calls turn a task's outcome into a value, a stored problem, a raised flag
 * or a passed-on cancellation. Each test hands small coroutines that answer or throw to `read`,
 * `write`, `attempt`, `ended` or `attempted`, and runs them to their end on a test world. What the
 * runner does midway is seen from inside the running coroutine, which copies flags and marks into
 * the test's locals; the end state is read afterwards. `read` and `write` store a problem on the
 * model, while `attempt` leaves that field alone and hands the outcome back to its caller.
 */
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/put_back.hpp"

#include "api/client/api_error.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tandro::app {
namespace {

// Being a coroutine, this does not throw at the call itself: the exception is kept in the task and
// comes out where the task is awaited, which is where the runner has to catch it.
rt::Task<int> failing(std::exception_ptr error) {
    std::rethrow_exception(error);
    // Never reached, but the `co_return` is what makes this function a coroutine. Without it the
    // rethrow would leave `failing(...)` before there was a task to hand to the runner.
    co_return 0;
}

rt::Task<int> answering(int value) {
    co_return value;
}

// The default message is text that only the service would say, so a case can tell whether the
// service's own words or the fixed ones were shown. The first empty optional is the wait in
// seconds, and leaving it out gives the 60 seconds expected by the rate limited row.
APIError server(std::int64_t status, std::string code, std::string message = "Taken already.") {
    return APIError(
        APIError::server{status, APIError::Code(code), std::move(message), std::nullopt, std::nullopt});
}

struct Calls final : ModelCalls {
    /// A model's own reading: a 404 read counts as "not here" instead of a problem.
    bool notHere = false;
    // Returning true takes the failure over, so no problem is stored for it; returning false
    // leaves it to the common rule. The kind of call is part of the test, so a 404 from a write
    // still becomes a problem. `is` comes before `as` because the error may hold another
    // alternative, such as offline.
    bool refused(const APIError& error, Call call) override {
        if (call == Call::read && error.is<APIError::server>() &&
            error.as<APIError::server>().status == 404) {
            notHere = true;
            return true;
        }
        return false;
    }
};

// The same error can read differently by kind of call: a 409 with a message shows that message
// after a write, but the general words after a read. An empty optional means nothing is to be
// shown, as for a signed-out failure.
TEST(ModelCalls, TheFailureTable) {
    rt::test::World world;
    const Problem offline{"You\u2019re offline.", "Connect to the internet, then try again.",
                          Problem::Tone::attention, std::nullopt, true};
    const Problem tooMany{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad, 60};
    const Problem role{"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention};
    struct Case {
        const char* name;
        Call call;
        std::exception_ptr error;
        std::optional<Problem> problem;
        bool notHere = false;
    };
    // Wraps errors of different types in one `exception_ptr`, so the table can hold an APIError
    // beside a plain `runtime_error`.
    const auto e = [](auto error) { return std::make_exception_ptr(error); };
    const std::vector<Case> cases{
        {"read offline", Call::read, e(APIError(APIError::offline{})), offline},
        {"write offline", Call::write, e(APIError(APIError::offline{})), offline},
        {"read rate limited", Call::read, e(server(429, "rate_limited")), tooMany},
        {"read timed out", Call::read, e(APIError(APIError::timedOut{})), Problem::didntGoThrough()},
        {"read signed out", Call::read, e(APIError(APIError::signedOut{})), std::nullopt},
        {"write signed out", Call::write, e(APIError(APIError::signedOut{})), std::nullopt},
        {"read conflict: the service's text is never shown", Call::read, e(server(409, "conflict")),
         Problem::didntGoThrough()},
        {"write conflict", Call::write, e(server(409, "conflict")),
         Problem{"Taken already.", "", Problem::Tone::attention}},
        {"write invalid", Call::write, e(server(422, "invalid")),
         Problem{"Taken already.", "", Problem::Tone::bad}},
        {"write bad request", Call::write, e(server(400, "bad_request")),
         Problem{"Taken already.", "", Problem::Tone::bad}},
        {"write invalid without a message", Call::write, e(server(422, "invalid", "")),
         Problem::didntGoThrough()},
        {"write forbidden", Call::write, e(server(403, "forbidden")), role},
        {"read forbidden", Call::read, e(server(403, "forbidden")), Problem::didntGoThrough()},
        {"read the model's own refusal", Call::read, e(server(404, "not_found")), std::nullopt, true},
        {"write 404 is not the model's refusal", Call::write, e(server(404, "not_found")),
         Problem::didntGoThrough()},
        {"not an APIError", Call::read, e(std::runtime_error("disk")), Problem::didntGoThrough()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each row, so a `notHere` set by one row cannot carry over into the
        // next.
        Calls calls;
        // An old problem is put there first. Rows that expect none thereby also prove that the
        // call cleared it, not merely that nothing was written.
        calls.problem = Problem{"old", "", Problem::Tone::info};
        auto ran = c.call == Call::read ? calls.read(failing(c.error)) : calls.write(failing(c.error));
        EXPECT_EQ(world.run(std::move(ran)), std::nullopt);
        EXPECT_EQ(calls.problem.peek(), c.problem);
        EXPECT_EQ(calls.notHere, c.notHere);
        EXPECT_FALSE(calls.loading.peek());
        EXPECT_FALSE(calls.busy.peek());
        // `problemOf` is given just the error and the kind of call, so it cannot ask the model's
        // `refused`. The row that the model takes over is therefore left out of this comparison.
        if (!c.notHere) {
            EXPECT_EQ(problemOf(c.error, c.call), c.problem); // the same rule outside the runner
        }
    }
}

TEST(ModelCalls, ACallHandsBackItsValueAndClearsTheOldProblem) {
    rt::test::World world;
    Calls calls;
    calls.problem = Problem::didntGoThrough();
    EXPECT_EQ(world.run(calls.read(answering(3))), 3);
    EXPECT_EQ(calls.problem.peek(), std::nullopt);
    // A void task has no value to hand back, so the result of the call is tested as a bool that
    // tells whether it succeeded.
    EXPECT_TRUE(world.run(calls.write([]() -> rt::Task<void> { co_return; }())));
}

TEST(ModelCalls, TheFlagOfTheCallsKindIsOnWhileItRuns) {
    rt::test::World world;
    Calls calls;
    // The pointers are parameters and not captures: parameters are copied into the coroutine's
    // frame, while captures would stay in the lambda object and be reached through it.
    auto watch = [](Calls* c, bool* reading, bool* writing) -> rt::Task<int> {
        *reading = c->loading.peek();
        *writing = c->busy.peek();
        co_return 1;
    };
    bool reading = false, writing = false;
    (void)world.run(calls.write(watch(&calls, &reading, &writing)));
    EXPECT_FALSE(reading);
    EXPECT_TRUE(writing);
    (void)world.run(calls.read(watch(&calls, &reading, &writing)));
    EXPECT_TRUE(reading);
    EXPECT_FALSE(writing);
}

// A quiet call: a flag of the model's own or none, the old problem kept, and the failure's words where the
// model wants them.
TEST(ModelCalls, HowACallShowsCanBeSaid) {
    rt::test::World world;
    Calls calls;
    rt::Prop<bool> drafting{false};
    bool seen = false;
    // True only when the given flag is up and `busy` is down, which shows that a flag of the
    // model's own replaces the usual one instead of joining it.
    auto watch = [](rt::Prop<bool>* flag, Calls* c, bool* seen) -> rt::Task<int> {
        *seen = flag->peek() && !c->busy.peek();
        co_return 1;
    };
    (void)world.run(calls.write(watch(&drafting, &calls, &seen), {.flag = &drafting}));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(drafting.peek());

    const Problem old{"old", "", Problem::Tone::info};
    calls.problem = old;
    std::optional<Problem> kept;
    // The handler receives the words the failure would have shown, and its result decides whether
    // they are stored. Here false keeps the old problem in place; the read below returns true, and
    // its problem replaces the old one although `clearsProblem` is off.
    auto quiet = calls.write(failing(std::make_exception_ptr(server(409, "conflict"))),
                             {.raises = false, .clearsProblem = false, .onFailure = [&](const Problem& p) {
                                  kept = p;
                                  return false;
                              }});
    EXPECT_EQ(world.run(std::move(quiet)), std::nullopt);
    EXPECT_EQ(calls.problem.peek(), old);
    EXPECT_EQ(kept, (Problem{"Taken already.", "", Problem::Tone::attention}));
    EXPECT_FALSE(calls.busy.peek());
    auto shown = calls.read(failing(std::make_exception_ptr(server(500, "oops"))),
                            {.clearsProblem = false, .onFailure = [](const Problem&) { return true; }});
    EXPECT_EQ(world.run(std::move(shown)), std::nullopt);
    EXPECT_EQ(calls.problem.peek(), Problem::didntGoThrough());
}

// The item a call works on: marked while it runs, the last started shows, the first to end clears the mark,
// and a failure is recorded before it goes.
TEST(ModelCalls, ACallCanMarkItsItem) {
    rt::test::World world;
    Calls calls;
    rt::Prop<std::optional<std::string>> working{};
    std::optional<std::string> seen;
    auto watch = [](rt::Prop<std::optional<std::string>>* mark,
                    std::optional<std::string>* seen) -> rt::Task<int> {
        *seen = mark->peek();
        co_return 1;
    };
    (void)world.run(calls.write(watch(&working, &seen), {.mark = &working, .id = "p1"}));
    EXPECT_EQ(seen, "p1");
    EXPECT_EQ(working.peek(), std::nullopt);

    // With one mark shared by two calls, the outer sets "p1", the inner replaces it with "p2", and
    // the inner's end empties it. The outer body then reads an empty mark while it is still
    // running, so an empty mark does not prove that no call is at work.
    auto later = [](rt::Prop<std::optional<std::string>>* mark, Calls* c,
                    std::optional<std::string>* seen) -> rt::Task<int> {
        auto inner = c->write(answering(2), {.mark = mark, .id = "p2"});
        (void)co_await std::move(inner);
        *seen = mark->peek();
        co_return 1;
    };
    (void)world.run(calls.write(later(&working, &calls, &seen), {.mark = &working, .id = "p1"}));
    EXPECT_EQ(seen, std::nullopt); // the inner call ended first and cleared it
    EXPECT_EQ(working.peek(), std::nullopt);

    std::optional<std::string> whenRecorded;
    auto failed = calls.write(failing(std::make_exception_ptr(server(500, "oops"))),
                              {.onFailure =
                                   [&](const Problem&) {
                                       // Read inside the handler, because the mark is already
                                       // empty once the call has returned.
                                       whenRecorded = working.peek();
                                       return true;
                                   },
                               .mark = &working,
                               .id = "p3"});
    EXPECT_EQ(world.run(std::move(failed)), std::nullopt);
    EXPECT_EQ(whenRecorded, "p3");
    EXPECT_EQ(working.peek(), std::nullopt);
}

TEST(ModelCalls, AnAttemptHandsBackTheServiceErrorAndRaisesOnlyTheFlagItIsTold) {
    rt::test::World world;
    Calls calls;
    const Problem old{"old", "", Problem::Tone::info};
    calls.problem = old;
    auto refused =
        world.run(calls.attempt(Call::read, failing(std::make_exception_ptr(server(403, "forbidden")))));
    EXPECT_EQ(refused.value, std::nullopt);
    ASSERT_NE(refused.error(), nullptr);
    EXPECT_EQ(refused.error()->as<APIError::server>().status, 403);
    // The kind given to `words` picks the wording, not the kind the attempt ran as. This attempt
    // was a read, yet asking as a write gives the role's words; the table shows a forbidden read
    // giving the general ones.
    EXPECT_EQ(refused.words(Call::write),
              (Problem{"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention}));
    EXPECT_EQ(calls.problem.peek(), old);

    auto broken =
        world.run(calls.attempt(Call::read, failing(std::make_exception_ptr(std::runtime_error("x")))));
    // A null `error()` does not mean success: it is null here for a failure that is no APIError,
    // and null again below for an attempt that answered 2. The value tells the two apart.
    EXPECT_EQ(broken.error(), nullptr);
    EXPECT_EQ(broken.words(Call::read), Problem::didntGoThrough());

    // Both start as true, so finding them false afterwards proves that the body ran and saw the
    // flags down.
    bool reading = true, writing = true;
    auto watch = [](Calls* c, bool* reading, bool* writing) -> rt::Task<int> {
        *reading = c->loading.peek();
        *writing = c->busy.peek();
        co_return 2;
    };
    auto quiet = world.run(calls.attempt(Call::write, watch(&calls, &reading, &writing), {.raises = false}));
    EXPECT_EQ(quiet.value, 2);
    EXPECT_EQ(quiet.error(), nullptr);
    EXPECT_FALSE(reading);
    EXPECT_FALSE(writing);
    (void)world.run(calls.attempt(Call::write, watch(&calls, &reading, &writing)));
    EXPECT_TRUE(writing);
    EXPECT_FALSE(calls.busy.peek());
}

TEST(ModelCalls, ACancelledCallEndsWithCancelledAndRecordsNothing) {
    rt::test::World world;
    Calls calls;
    // A cancellation is thrown on to the caller instead of becoming an empty result like other
    // failures, and the loading flag still comes down on the way out.
    EXPECT_THROW((void)world.run(calls.read(failing(std::make_exception_ptr(rt::Cancelled{})))),
                 rt::Cancelled);
    EXPECT_EQ(calls.problem.peek(), std::nullopt);
    EXPECT_FALSE(calls.loading.peek());
}

TEST(ModelCalls, EndedHandsBackHowWorkEndedACancellationIncluded) {
    rt::test::World world;
    const auto answered = world.run(ended(answering(3)));
    EXPECT_EQ(answered.value, 3);
    EXPECT_FALSE(answered.failure);
    // Unlike `read` or `attempt`, `ended` does not throw a cancellation: it keeps it in `failure`,
    // where `isCancelled` tells it from an ordinary error. A null failure, as success leaves it,
    // counts as not cancelled.
    const auto cancelled = world.run(ended(failing(std::make_exception_ptr(rt::Cancelled{}))));
    EXPECT_EQ(cancelled.value, std::nullopt);
    EXPECT_TRUE(isCancelled(cancelled.failure));
    const auto broken = world.run(ended(failing(std::make_exception_ptr(std::runtime_error("boom")))));
    EXPECT_FALSE(isCancelled(broken.failure));
    EXPECT_FALSE(isCancelled(nullptr));
}

TEST(ModelCalls, AFailureAsTheServicesErrorAndAsThePartOfAScreenShowsIt) {
    rt::test::World world;
    EXPECT_EQ(serverCode(errorOf(std::make_exception_ptr(server(409, "conflict")))), "conflict");
    const APIError other = errorOf(std::make_exception_ptr(std::runtime_error("boom")));
    ASSERT_TRUE(other.is<APIError::transport>());
    EXPECT_EQ(other.as<APIError::transport>().text, "boom");
    // A thrown int has no `what()` to take text from, and it still becomes a transport error.
    EXPECT_TRUE(errorOf(std::make_exception_ptr(42)).is<APIError::transport>());

    Calls calls;
    const auto ended = world.run(
        calls.attempt(Call::read, failing(std::make_exception_ptr(APIError(APIError::signedOut{})))));
    EXPECT_EQ(ended.words(Call::read), std::nullopt);
    // `words` may be empty, as for this signed-out failure, but `partWords` gives a plain Problem,
    // so a part of a screen still has something to show.
    EXPECT_EQ(ended.partWords(), Problem::didntGoThrough());
    const auto limited = world.run(calls.attempt(
        Call::read, failing(std::make_exception_ptr(APIError(APIError::server{
                        429, APIError::Code("rate_limited"), "", std::int64_t{30}, std::nullopt})))));
    EXPECT_EQ(limited.partWords(), limited.words(Call::read));
    // The 30 seconds come from the service's error and take the place of the 60 used when it names
    // no wait.
    EXPECT_EQ(limited.partWords().waitSeconds, 30);
}

TEST(ModelCalls, AStepsFlagStaysUpAcrossItsCallsAndComesDownWhenItIsCancelled) {
    rt::test::World world;
    Calls calls;
    rt::Prop<bool> checking{false};
    std::vector<bool> seen;
    auto step = [](Calls* c, rt::Prop<bool>* flag, std::vector<bool>* seen,
                   std::exception_ptr second) -> rt::Task<void> {
        // Lowers the flag in its destructor, so it comes down both when the step finishes and when
        // an exception unwinds it. The calls inside pass `raises = false`, leaving this as the one
        // flag the step shows.
        Raised up{*flag};
        auto first = c->attempt(Call::write, answering(1), {.raises = false});
        (void)co_await std::move(first);
        seen->push_back(flag->peek());
        // An ordinary failure comes back as a result, so the step goes on and records a second
        // true. A cancellation is thrown from the await instead, which skips that last entry and
        // leaves `seen` with one.
        auto next = c->attempt(Call::write, failing(second), {.raises = false});
        (void)co_await std::move(next);
        seen->push_back(flag->peek());
    };
    world.run(step(&calls, &checking, &seen, std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(checking.peek());
    seen.clear();
    EXPECT_THROW(world.run(step(&calls, &checking, &seen, std::make_exception_ptr(rt::Cancelled{}))),
                 rt::Cancelled);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_FALSE(checking.peek());
}

// A model whose problem is of another kind: `attempted` raises its flag and ends the caller with
// rt::Cancelled as the runner does.
TEST(ModelCalls, AttemptedRaisesItsFlagAndPassesACancellationOn) {
    rt::test::World world;
    rt::Prop<bool> flag{false};
    bool raised = false;
    auto watch = [](rt::Prop<bool>* flag, bool* raised) -> rt::Task<int> {
        *raised = flag->peek();
        co_return 4;
    };
    EXPECT_EQ(world.run(attempted(watch(&flag, &raised), &flag)).value, 4);
    EXPECT_TRUE(raised);
    EXPECT_FALSE(flag.peek());
    // The flag must come down on this path too, or a cancelled call would leave its model looking
    // busy.
    EXPECT_THROW((void)world.run(attempted(failing(std::make_exception_ptr(rt::Cancelled{})), &flag)),
                 rt::Cancelled);
    EXPECT_FALSE(flag.peek());
}

} // namespace
} // namespace tandro::app

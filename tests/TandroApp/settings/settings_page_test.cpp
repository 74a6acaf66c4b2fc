/*
 * Drives a settings page's read and write with small tasks that throw a chosen error or return a
 * number, then checks the state the page is left in. A call goes through the fixture, which awaits
 * the page's result into `result` while the event loop is pumped. The page turns a failure into an
 * empty result plus a `problem`, a `notAllowed` lock, or neither when the person is signed out.
 * Whether the body ran as a read or a write decides how a 403 is taken.
 */
#include "TandroApp/settings/settings_page.hpp"

#include "api/client/api_error.hpp"
#include "api/wire/org/team.hpp"
#include "tests/TandroApp/settings/settings_feature.hpp"

#include <stdexcept>

using namespace tandro;
using settings_test::SettingsLoopback;

namespace {

// The co_return is not reached, but it makes the function a coroutine. The exception is therefore
// thrown when the task runs inside the page's read or write; without that line it would escape at
// the call, before the page could catch it.
rt::Task<int> failing(std::exception_ptr error) {
    std::rethrow_exception(error);
    co_return 0;
}

rt::Task<int> answering(int value) {
    co_return value;
}

APIError refusal(std::int64_t status, std::string code = "forbidden") {
    return APIError(APIError::server{status, APIError::Code(code), "No", std::nullopt, std::nullopt});
}

struct Page final : SettingsPage {
    using SettingsPage::SettingsPage;
};

struct SettingsPageTest : SettingsLoopback {
    std::shared_ptr<Page> page;
    std::optional<int> result;

    void SetUp() override {
        SettingsLoopback::SetUp();
        page = std::make_shared<Page>(client, std::optional<std::string>("b-1"));
    }
    // The page and the task are parameters, so they are moved into the coroutine's frame and don't
    // depend on the lambda object. `out` points at the fixture's `result`.
    void call(bool write, rt::Task<int> body) {
        run([](std::shared_ptr<Page> p, bool w, rt::Task<int> b, std::optional<int>* out) -> rt::Task<void> {
            auto ran = w ? p->write(std::move(b)) : p->read(std::move(b));
            *out = co_await std::move(ran);
        }(page, write, std::move(body), &result));
    }
};

TEST_F(SettingsPageTest, TheFailureTable) {
    const Problem refusedWrite{"Only the owner and admins can change this.", "", Problem::Tone::attention};
    const Problem signInAgain{"Sign in again first.",
                              "For your safety, changing the team needs a sign-in from the last few minutes.",
                              Problem::Tone::attention};
    const Problem offline{"You\u2019re offline.", "Connect to the internet, then try again.",
                          Problem::Tone::attention, std::nullopt, true};
    struct Case {
        const char* name;
        bool write;
        std::exception_ptr error;
        std::optional<Problem> problem;
        bool notAllowed;
    };
    // A 403 on a read locks the page whatever its code says, while on a write the code picks
    // between the sign-in problem and the owner-and-admins one. The 409 row shows that a sign-in
    // code counts only together with a 403.
    const std::vector<Case> cases{
        {"read 403", false, std::make_exception_ptr(refusal(403, "reauth_required")), std::nullopt, true},
        {"write 403 fresh", true, std::make_exception_ptr(refusal(403, "fresh_sign_in_required")),
         signInAgain, false},
        {"write 403 reauth", true, std::make_exception_ptr(refusal(403, "reauth_required")), signInAgain,
         false},
        {"write 403 other", true, std::make_exception_ptr(refusal(403)), refusedWrite, false},
        {"write 409 with a sign-in code", true, std::make_exception_ptr(refusal(409, "reauth_required")),
         Problem::didntGoThrough(), false},
        {"read signed out", false, std::make_exception_ptr(APIError(APIError::signedOut{})), std::nullopt,
         false},
        {"write signed out", true, std::make_exception_ptr(APIError(APIError::signedOut{})), std::nullopt,
         false},
        {"read offline", false, std::make_exception_ptr(APIError(APIError::offline{})), offline, false},
        {"write not available", true, std::make_exception_ptr(APIError(APIError::notAvailable{})),
         Problem::didntGoThrough(), false},
        {"not an APIError", false, std::make_exception_ptr(std::runtime_error("disk")),
         Problem::didntGoThrough(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh page: the first row sets `notAllowed`, which later calls don't
        // clear.
        page = std::make_shared<Page>(client, std::optional<std::string>("b-1"));
        // Starts from a value, so the empty result below must have come from the failed call.
        result = 7;
        call(c.write, failing(c.error));
        EXPECT_EQ(result, std::nullopt);
        EXPECT_EQ(page->problem.peek(), c.problem);
        EXPECT_EQ(page->notAllowed.peek(), c.notAllowed);
        EXPECT_FALSE(page->loading.peek());
        EXPECT_FALSE(page->busy.peek());
    }
}

TEST_F(SettingsPageTest, ARefusedReadLocksThePageForGoodAndASuccessClearsTheOldProblem) {
    call(false, failing(std::make_exception_ptr(refusal(403))));
    ASSERT_TRUE(page->notAllowed.peek());
    // The lock doesn't stop later calls from running: this write's timeout is still reported, and
    // the read after it still returns 3.
    call(true, failing(std::make_exception_ptr(APIError(APIError::timedOut{}))));
    EXPECT_EQ(page->problem.peek(), Problem::didntGoThrough());
    call(false, answering(3));
    EXPECT_EQ(result, 3);
    EXPECT_EQ(page->problem.peek(), std::nullopt);
    EXPECT_TRUE(page->notAllowed.peek());
}

TEST_F(SettingsPageTest, TheFlagOfTheCallsKindIsSetWhileItRuns) {
    bool readSeen = false;
    bool writeSeen = false;
    // Runs as the body of the call, so it samples both flags while the call is under way.
    auto watch = [](std::shared_ptr<Page> p, bool* read, bool* write) -> rt::Task<int> {
        *read = p->loading.peek();
        *write = p->busy.peek();
        co_return 1;
    };
    call(true, watch(page, &readSeen, &writeSeen));
    EXPECT_FALSE(readSeen);
    EXPECT_TRUE(writeSeen);
    call(false, watch(page, &readSeen, &writeSeen));
    EXPECT_TRUE(readSeen);
    EXPECT_FALSE(writeSeen);
}

TEST_F(SettingsPageTest, DecodeThrowsForBytesOfAnotherShape) {
    // Valid JSON of the wrong shape throws just like text that isn't JSON. Decoding is static, so
    // the page's problem stays empty.
    EXPECT_THROW((void)SettingsPage::decode<TeamResponse>(R"({"members":[]})"), std::exception);
    EXPECT_THROW((void)SettingsPage::decode<TeamResponse>("not JSON"), std::exception);
    EXPECT_EQ(page->problem.peek(), std::nullopt);
}

} // namespace

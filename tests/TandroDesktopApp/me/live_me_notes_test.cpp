/*
 * Checks the Me notes client against a loopback server: which requests it sends and how it turns
 * each answer into a value or an error. A test scripts a reply for a method and path, awaits a
 * call on the notes object, then looks at the result and at the requests the server recorded. The
 * calls are coroutines, so they run through a helper that drives them to their end.
 */
#include "TandroDesktopApp/me/live_me_notes.hpp"

#include "api/client/api_error.hpp"
#include "base/text/unicode.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace tandro {
namespace {

// The answer to both adding and replacing. Its id, n-7, is what add must return.
const std::string kNote =
    R"({"note":{"id":"n-7","title":"Buy flour","body":"Buy flour","pinned":false,)"
    R"("createdAt":"2026-12-27T09:00:00.000Z","updatedAt":"2026-12-27T09:00:00.000Z"}})";

// The sink over the real client edge: libcurl against a server on 127.0.0.1.
struct LiveMeNotesTest : feature_test::FeatureFixture {
    std::shared_ptr<LiveMeNotes> notes;
    void SetUp() override {
        FeatureFixture::SetUp();
        // Must come before the notes object is made from the client, so that the object talks to
        // the local server.
        overLoopback();
        notes = std::make_shared<LiveMeNotes>(client);
    }
    // Runs a task to its end and hands back its value. The lambda captures nothing and takes
    // pointers as parameters, because a coroutine's captures die with the lambda object while its
    // parameters live in the coroutine frame.
    template <class T> T await(rt::Task<T> task) {
        std::optional<T> out;
        std::exception_ptr error;
        drive([](rt::Task<T> t, std::optional<T>* o, std::exception_ptr* e) -> rt::Task<void> {
            try {
                *o = co_await std::move(t);
            } catch (...) {
                *e = std::current_exception();
            }
        }(std::move(task), &out, &error));
        // An error is carried out of the coroutine and thrown again here, so a test can use
        // EXPECT_THROW around await. It has to come first, as the optional is empty after a
        // failure.
        if (error)
            std::rethrow_exception(error);
        return *out;
    }
};

// Three answers are told apart: true, false and unknown. An error reply or a body without "open"
// gives unknown, not closed, and does not throw.
TEST_F(LiveMeNotesTest, MeIsOpenClosedOrUnknown) {
    reply("GET /me/space", 200,
          R"({"open":false,"reason":"locked","offer":[],"hasPasskey":true,"personalEmail":null})");
    EXPECT_EQ(await(notes->meOpen()), false);
    reply("GET /me/space", 200, R"({"open":true,"personalEmail":"ada@example.com","extra":1})");
    EXPECT_EQ(await(notes->meOpen()), true);
    reply("GET /me/space", 200, R"({"closed":true})");
    EXPECT_EQ(await(notes->meOpen()), std::nullopt) << "no \"open\" in the answer";
    reply("GET /me/space", 400, R"({"error":{"code":"bad_request","message":"x"}})");
    EXPECT_EQ(await(notes->meOpen()), std::nullopt);
    EXPECT_EQ(server->requests().back().method, "GET");
}

// The limit counts characters as a reader sees them, not bytes: 25,000 times é is 50,000 bytes and
// is cut to 20,000 characters.
TEST_F(LiveMeNotesTest, AddCutsAt20000CharactersAndSendsTheKeyEachTime) {
    reply("POST /me/notes", 201, kNote);
    std::string text;
    for (int i = 0; i < 25'000; ++i)
        text += "é";
    EXPECT_EQ(await(notes->add(text, "mac-msg-11")), "n-7");
    // The same key with another text still makes a second request; the client passes the key on
    // and does not filter repeats.
    EXPECT_EQ(await(notes->add("short", "mac-msg-11")), "n-7");
    const auto sent = server->requests();
    ASSERT_EQ(sent.size(), 2u);
    const auto body = boost::json::parse(sent[0].body).as_object();
    EXPECT_EQ(body.size(), 1u) << "only the body";
    EXPECT_EQ(text::graphemeCount(std::string(body.at("body").as_string())), 20'000u);
    EXPECT_EQ(sent[0].header("Idempotency-Key"), "mac-msg-11");
    EXPECT_EQ(sent[1].header("Idempotency-Key"), "mac-msg-11");
    EXPECT_EQ(sent[1].body, R"({"body":"short"})");
}

TEST_F(LiveMeNotesTest, ReplaceSaysFalseOnlyForAMeNoteThatIsGone) {
    reply("PUT /me/notes/n-7", 200, kNote);
    EXPECT_TRUE(await(notes->replace("n-7", "Buy flour\n\nand sugar")));
    EXPECT_EQ(server->requests().back().body, R"({"body":"Buy flour\n\nand sugar"})");
    EXPECT_FALSE(server->requests().back().hasHeader("Idempotency-Key"));
    // No reply is scripted for n-8, so the server answers 404. That becomes false, while the 500
    // below throws, which keeps a deleted note apart from a passing failure.
    EXPECT_FALSE(await(notes->replace("n-8", "x"))) << "404 not_found";
    reply("PUT /me/notes/n-9", 500, R"({"error":{"code":"internal","message":"x"}})");
    EXPECT_THROW((void)await(notes->replace("n-9", "x")), APIError);
}

} // namespace
} // namespace tandro

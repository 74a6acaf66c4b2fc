/*
 * Pins the JSON for publishing, putting a version back, listing versions, and restoring, undoing
 * or cancelling work. The publish and put-back responses share one layout, so `result` builds the
 * text for both from a head, a fixed history and a "done" record. Faulty inputs are made by
 * cutting or replacing a few characters in a valid text, which ties the lengths to the spelling of
 * the constants. Each test ends by decoding values to check what the text cannot show: a known
 * action, and the relation between a numbered and a plain version.
 */
#include "api/wire/studio/studio_publishing.hpp"
#include "api/wire/studio/studio_versions.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

constexpr std::string_view kHistory =
    R"({"id":"h1","action":"put_back","versionId":"v1","by":null,"at":"a","canPutBack":false})";

// `head` must be an open object: either a lone `{` or members that end in a comma, because
// "mainHost" follows directly. The default `done` lets a case concentrate on the head.
std::string
result(std::string_view head,
       std::string_view done = R"({"action":"publish","versionId":"v2","previousVersionId":"v1"})") {
    return std::string(head) + R"("mainHost":"bea.example","freeHost":"bea.free","staged":null,"history":[)" +
           std::string(kHistory) + R"(],"done":)" + std::string(done) + "}";
}

constexpr std::string_view kBoth =
    R"({"live":{"versionId":"v2","publishedAt":"p"},"previous":{"versionId":"v1","liveAt":"l"},)";
// Spells out the nulls that are written when a head lacks both fields, so `result("{")` is
// expected to come back as `result(kNeither)`.
constexpr std::string_view kNeither = R"({"live":null,"previous":null,)";

TEST(StudioPublishingWire, Fixtures) {
    // Absent fields are treated in two ways: "expectedLiveVersionId" is always written, as null if
    // need be, while a put-back without "versionId" simply omits it. The cut that removes
    // `,"at":"a"` takes 9 characters, and its offset comes from a second, identical
    // `result(kBoth)`. Searching with the comma and quotes keeps "liveAt" from matching. A
    // publishing response may lack "live", "previous", "staged" and "queued", but not "domains"; a
    // domain's role may not be null.
    check({
        same<StudioPublishBody>(R"({"versionId":"v2","expectedLiveVersionId":null})"),
        same<StudioPublishBody>(R"({"versionId":"v2","expectedLiveVersionId":"v1"})"),
        reads<StudioPublishBody>(R"({"versionId":"v2"})",
                                 R"({"versionId":"v2","expectedLiveVersionId":null})"),
        same<StudioPutBackBody>(R"({"expectedLiveVersionId":null})"),
        reads<StudioPutBackBody>("{}", R"({"expectedLiveVersionId":null})"),
        same<StudioPutBackBody>(R"({"versionId":"v1","expectedLiveVersionId":null})"),

        same<StudioPublishResponse>(result(kBoth)),
        same<StudioPutBackResponse>(result(kNeither)),
        reads<StudioPublishResponse>(result("{"), result(kNeither)),
        same<StudioPublishResponse>(
            result(kBoth, R"({"action":"teleport","versionId":null,"previousVersionId":null})")),
        reads<StudioPublishResponse>(R"({"mainHost":"m","freeHost":"f","history":[]})",
                                     "error: done: missing"),
        reads<StudioPutBackResponse>(R"({"mainHost":"m","freeHost":"f","done":{"action":"publish"}})",
                                     "error: history: missing"),
        reads<StudioPublishResponse>(result(kBoth).replace(result(kBoth).find(R"(,"at":"a")"), 9, ""),
                                     "error: history[0].at: missing"),

        same<StudioPublishingResponse>(
            R"({"live":null,"previous":null,"mainHost":"m","freeHost":"f","staged":"s","history":[],)"
            R"("canGoLive":true,"queued":null,"domains":[],"connected":false})"),
        same<StudioPublishingResponse>(
            R"({"live":{"versionId":"v2","publishedAt":"p"},"previous":null,"mainHost":"m","freeHost":"f",)"
            R"("staged":null,"history":[)" +
            std::string(kHistory) +
            R"(],"canGoLive":false,)"
            R"("queued":{"versionId":"v3","at":"q"},"domains":[{"hostname":"bea.example","role":"main",)"
            R"("status":"removing","verified":true,"secure":true}],"connected":true})"),
        reads<StudioPublishingResponse>(R"({"mainHost":"m","freeHost":"f","history":[],"canGoLive":true,)"
                                        R"("connected":false})",
                                        "error: domains: missing"),
        reads<StudioPublishingResponse>(R"({"mainHost":"m","freeHost":"f","history":[],"canGoLive":true,)"
                                        R"("domains":[{"hostname":"h","role":null,"status":"active",)"
                                        R"("verified":true,"secure":true}],"connected":false})",
                                        "error: domains[0].role: expected string"),
        reads<StudioPublishingResponse>(R"({"mainHost":"m","freeHost":"f","history":[],"canGoLive":true,)"
                                        R"("domains":[{"hostname":"h","role":"main","status":3,)"
                                        R"("verified":true,"secure":true}],"connected":false})",
                                        "error: domains[0].status: expected string"),
    });
    // The fixtures would pass even if "put_back" were carried as an unknown string; this shows
    // that it maps to the shared constant.
    EXPECT_EQ(read<StudioPublishResponse>(result(kBoth)).history[0].action, studio::PublishAction::putBack);
}

// "number" has to stay last and keep the value 3, because the patches look for `,"number":3` and
// for `3}`. The "v3" in the id does not match the latter, as a quote follows it.
constexpr std::string_view kVersion =
    R"({"id":"v3","status":"ready","check":"passed","source":"restore","message":null,"authorName":null,)"
    R"("createdAt":"c","previewUrl":"https://p","live":true,"wasLive":true,"parentId":null,"number":3})";

TEST(StudioVersionsWire, Fixtures) {
    // Cutting `,"number":3` removes 11 characters and leaves the closing brace. The other two
    // patches replace just the digit, giving `3.5}` and `"3"}`, and both are refused as not being
    // integers. The restore and undo bodies have no fields: any content, even a plain string,
    // reads as an empty body.
    check({
        same<StudioVersionsQuery>("{}"),
        same<StudioVersionsQuery>(R"({"cursor":"c","limit":20})"),
        same<StudioVersionsResponse>(listOf("versions", kVersion, R"(,"next":"n2")")),
        reads<StudioVersionsResponse>(listOf("versions", ""), R"({"versions":[],"next":null})"),
        reads<StudioVersionsResponse>(
            listOf("versions", std::string(kVersion).replace(kVersion.find(R"(,"number":3)"), 11, "")),
            "error: versions[0].number: missing"),
        reads<StudioVersionsResponse>(
            listOf("versions", std::string(kVersion).replace(kVersion.find("3}"), 1, "3.5")),
            "error: versions[0].number: expected integer"),
        reads<StudioVersionsResponse>(
            listOf("versions", std::string(kVersion).replace(kVersion.find("3}"), 1, R"("3")")),
            "error: versions[0].number: expected integer"),
        reads<StudioRestoreBody>(R"({"a":1})", "{}"),
        reads<StudioUndoBody>(R"("x")", "{}"),
        same<StudioRestoreResponse>(R"({"runId":"r9"})"),
        reads<StudioUndoResponse>(R"({"kind":"quick"})", R"({"kind":"quick","versionId":null,"runId":null})"),
        reads<StudioUndoResponse>(R"({"runId":"r"})", "error: kind: missing"),
        same<StudioCancelBody>("{}"),
        same<StudioCancelBody>(R"({"runId":"r1"})"),
        same<StudioCancelResponse>(R"({"stopped":false})"),
    });
    StudioVersionsQuery query;
    query.limit = 20;
    // The number is turned into text for the query, and the unset cursor produces no item.
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"limit", "20"}}));

    // The numbered version also reads as the plain version record, which drops the number.
    const auto numbered = read<StudioVersionsResponse>(listOf("versions", kVersion)).versions[0];
    EXPECT_EQ(numbered.number, 3);
    const auto plain = json::convert<studio::Version>(numbered);
    // The cast picks the `studio::Version` base of the numbered version, so the number takes no
    // part in the comparison and every field of the plain record must match.
    EXPECT_EQ(plain, static_cast<const studio::Version&>(numbered));
}

} // namespace
} // namespace tandro

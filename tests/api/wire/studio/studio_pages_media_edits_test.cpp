/*
 * Covers the wire shapes for studio pages, statistics, search, sections, media, uploads and edit
 * steps. Most cases are literal JSON; where only one detail should differ, a valid text is copied
 * and patched by searching for a fragment and replacing a fixed number of characters. Such patches
 * depend on the exact spelling of the fixtures, so changing a constant can mean changing the
 * lengths as well. Query types are also turned into items, and the last test shows how an edit
 * step is chosen by its "kind".
 */
#include "api/wire/studio/studio_edits.hpp"
#include "api/wire/studio/studio_media.hpp"
#include "api/wire/studio/studio_pages.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

TEST(StudioPagesWire, PagesStatsAndSearch) {
    // A block may be optional while its own fields are required: statistics without "week" are
    // fine, but a week with only a trend fails on "enquiries". Trend entries may be null, yet
    // `"2"` is rejected because strings are not turned into numbers. "titleRange" must be present
    // but accepts any mix of values. An empty description stays an empty string and does not
    // become null.
    check({
        same<StudioPagesResponse>(
            R"({"groups":[{"code":"main","label":"Main","pages":[{"path":"/","name":"Home",)"
            R"("about":null}]}]})"),
        reads<StudioPagesResponse>(R"({"groups":[{"pages":[]}]})",
                                   R"({"groups":[{"code":null,"label":null,"pages":[]}]})"),
        reads<StudioPagesResponse>(R"({"groups":[{"code":"c"}]})", "error: groups[0].pages: missing"),

        reads<StudioStatsResponse>(R"({"pages":[],"media":{"photos":1,"files":0}})",
                                   R"({"live":null,"picture":null,"waiting":null,"week":null,"pages":[],)"
                                   R"("media":{"photos":1,"files":0},"products":null,"bookingTypes":null})"),
        same<StudioStatsResponse>(
            R"({"live":{"publishedAt":"p"},"picture":{"versionId":"v1","name":"home.png"},)"
            R"("waiting":{"count":2,"title":"Menu","versionId":"v2","at":"a","previewUrl":"https://p"},)"
            R"("week":{"visitors":40,"visitorsBefore":null,"enquiries":3,"enquiriesBefore":1,"googleClicks":null,)"
            R"("ai":2,"trend":[3,null,7]},"pages":[{"path":"/","name":"Home","visits":null}],)"
            R"("media":{"photos":1,"files":0},"products":4,"bookingTypes":0})"),
        reads<StudioStatsResponse>(R"({"week":{"trend":[]},"pages":[],"media":{"photos":1,"files":0}})",
                                   "error: week.enquiries: missing"),
        reads<StudioStatsResponse>(
            R"({"week":{"enquiries":1,"trend":[1,"2"]},"pages":[],"media":{"photos":1,"files":0}})",
            "error: week.trend[1]: expected integer"),
        reads<StudioStatsResponse>(R"({"pages":[]})", "error: media: missing"),

        same<StudioSearchResponse>(
            R"({"versionId":null,"editable":true,"host":"bea.example",)"
            R"("titleRange":[1,"x",null,{"a":[true]}],"descriptionRange":[],)"
            R"("pages":[{"id":"p1","path":"/","name":"Home","title":"Bea's","description":"d",)"
            R"("noindex":false,"image":{"media":null,"url":"https://i"}}]})"),
        reads<StudioSearchResponse>(R"({"editable":true,"host":"h","descriptionRange":[],"pages":[]})",
                                    "error: titleRange: missing"),
        same<StudioSearchSaveBody>(R"({"versionId":"v","page":"/","title":"t","description":""})"),
        reads<StudioSearchSaveResponse>(R"({"unchanged":true})", R"({"unchanged":true,"versionId":null})"),
    });
}

// "placeholder" comes last, with its leading comma, so that a case can cut it out and leave valid
// JSON. The mixed "props" show that arbitrary nested values are carried unchanged.
constexpr std::string_view kAddable =
    R"({"type":"hero","name":"Hero","single":true,"section":{"id":"x","type":"hero",)"
    R"("props":{"a":1,"b":[null,"x"],"c":{"d":true}}},"placeholder":"Title"})";

TEST(StudioPagesWire, Sections) {
    // Kept const and copied before each patch, so one case cannot affect another. "props" must
    // occur only once, because the insertion point is the first match.
    const std::string list =
        R"({"doc":"home","name":"Main","sections":[{"id":"s1","type":"text","name":"Intro","summary":"Hi",)"
        R"("hidden":false}],"addable":[)" +
        std::string(kAddable) + "]}";
    // One patch inserts `"hidden":false,` before "props" with a replaced length of 0; the
    // unpatched list lacks it, so together they show that an absent "hidden" is left out, not
    // written as null. The other removes `,"placeholder":"Title"`, which is 22 characters: 1 for
    // the comma, 13 for the key, 1 for the colon and 7 for the value.
    check({
        same<StudioSectionsQuery>(R"({"versionId":"v"})"),
        same<StudioSectionsQuery>(R"({"versionId":"v","path":"/menu"})"),
        reads<StudioSectionsQuery>(R"({"path":"/"})", "error: versionId: missing"),
        reads<StudioSectionsResponse>(R"({"v2":true,"page":null,"lists":[]})",
                                      R"({"v2":true,"page":null,"lang":null,"lists":[]})"),
        same<StudioSectionsResponse>(R"({"v2":false,"page":"/","lang":"en","lists":[)" + list + "]}"),
        same<StudioSectionsResponse>(
            R"({"v2":false,"page":"/","lang":"en","lists":[)" +
            std::string(list).replace(list.find(R"("props")"), 0, R"("hidden":false,)") + "]}"),
        reads<StudioSectionsResponse>(R"({"v2":true,"lists":[{"doc":"d","name":"n","sections":[]}]})",
                                      "error: lists[0].addable: missing"),
        reads<StudioSectionsResponse>(
            R"({"v2":true,"lists":[)" +
                std::string(list).replace(list.find(R"(,"placeholder":"Title")"), 22, "") + "]}",
            "error: lists[0].addable[0].placeholder: missing"),
    });
    // The path is still unset at first, so only the version appears in the items.
    StudioSectionsQuery query;
    query.versionId = "v";
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"versionId", "v"}}));
    query.path = "/";
    // "path" comes first although it was set last, as the items are expected in name order. The
    // slash stays as it is, without percent-encoding.
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"path", "/"}, {"versionId", "v"}}));
}

TEST(StudioMediaWire, Fixtures) {
    // The value of "kind" must be the first place where "image" occurs: the patches replace the
    // first match only, and "image/jpeg" further on has to stay untouched.
    constexpr std::string_view item =
        R"({"id":"f1","kind":"image","name":"a.jpg","src":"https://m/a.jpg","thumbnail":null,"type":"image/jpeg",)"
        R"("size":1200,"width":null,"height":null,"filename":"IMG_1.jpg","alt":"","createdAt":"c",)"
        R"("use":{"pages":["/"],"current":true,"live":false}})";
    // Replacing the 5 letters of `image` keeps the quotes, giving an unknown kind that is carried.
    // Replacing 7 characters, quotes included, turns the kind into the number 1, which is an
    // error. An upload without width and height complains only about "added", so the sizes may be
    // absent and come back as null.
    check({
        same<StudioMediaQuery>("{}"),
        same<StudioMediaQuery>(R"({"kind":"video","cursor":"c","limit":10})"),
        same<StudioMediaResponse>(listOf("items", item, R"(,"next":null)")),
        reads<StudioMediaResponse>(listOf("items", ""), R"({"items":[],"next":null})"),
        same<StudioMediaResponse>(
            listOf("items", std::string(item).replace(item.find("image"), 5, "hologram"), R"(,"next":"n")")),
        reads<StudioMediaResponse>(
            listOf("items", std::string(item).replace(item.find(R"("image")"), 7, "1")),
            "error: items[0].kind: expected string"),
        same<StudioUploadQuery>("{}"),
        same<StudioUploadQuery>(R"({"filename":"IMG_1.jpg"})"),
        reads<StudioUploadResponse>(
            R"({"name":"p.jpg","size":10,"type":"image/jpeg","width":null,"added":true})",
            R"({"name":"p.jpg","size":10,"type":"image/jpeg","width":null,"height":null,"added":true})"),
        reads<StudioUploadResponse>(R"({"name":"p.jpg","size":10,"type":"image/jpeg"})",
                                    "error: added: missing"),
        same<StudioMediaDeleteResponse>(R"({"deleted":true})"),
    });
    EXPECT_EQ(json::queryItems(StudioUploadQuery{}), json::QueryItems{});
}

TEST(StudioEditsWire, Fixtures) {
    // Leaves out "path", "nth" and "lang"; since it must come back unchanged, unset optional
    // fields of a step are not written as null.
    constexpr std::string_view text = R"({"id":"e1","kind":"text","loc":"h1","before":"Hi","after":"Hello"})";
    constexpr std::string_view op = R"({"id":"e2","kind":"op","op":{"move":"s1","to":2},"label":"Move"})";
    // A step with a known kind must be complete, so a text step without "loc" fails. A step with
    // an unknown kind, with no kind, or that is no object at all is kept raw, even the bare string
    // "text" and the number 4.
    check({
        same<StudioEditsBody>(R"({"versionId":"v","steps":[]})"),
        same<StudioEditsBody>(R"({"versionId":"v","steps":[)" + std::string(text) + "," + std::string(op) +
                              R"(],"message":"Tidy"})"),
        same<StudioEditsBody>(R"({"versionId":"v","steps":[{"id":"e1","kind":"text","loc":"h1","before":"a",)"
                              R"("after":"b","path":"/","nth":2,"lang":"fr"}]})"),
        same<StudioEditsBody>(R"({"versionId":"v","steps":[{"a":1,"kind":"swap"},{"id":"x"},"text",4]})"),
        reads<StudioEditsBody>(
            R"({"versionId":"v","steps":[{"id":"e1","kind":"text","before":"a","after":"b"}]})",
            "error: steps[0].loc: missing"),
        reads<StudioEditsBody>(R"({"versionId":"v","steps":[{"id":"e2","kind":"op","label":"l"}]})",
                               "error: steps[0].op: missing"),
        reads<StudioEditsBody>(R"({"steps":[]})", "error: versionId: missing"),
        reads<StudioEditsResponse>("{}", R"({"versionId":null})"),
    });
    // A step written with another kind than its case reads back as that kind.
    StudioEditsBody body;
    body.versionId = "v";
    // Builds a text step whose stored kind says "op". The constructor accepts the mismatch;
    // nothing compares the kind with the case at this point.
    body.steps.emplace_back(StudioEditsBody::Step::Text{
        .id = "e", .kind = "op", .loc = "l", .before = "a", .after = "b", .path = {}, .nth = {}, .lang = {}});
    // Encoding writes the stored "op", so decoding picks the other case and finds no "op" field.
    // The kind, not the C++ type, decides what a reader sees.
    EXPECT_EQ(outcome<StudioEditsBody>(json::encode(body)), "error: steps[0].op: missing");
}

} // namespace
} // namespace tandro

/*
 * Tests a product photo's way from picked bytes to the saved product: `PreparedPhoto` shrinks and
 * names the JPEG, and the model uploads it, attaches it and merges the reply into its two drafts.
 * `draft` is what the person sees and `draftWas` what it is compared with, so a photo the server
 * has already stored must reach both, or it would look like an unsaved change. The fixture opens a
 * product before each test, and some tests open another in its place.
 */
#include "TandroApp/products/prepared_photo.hpp"
#include "TandroApp/products/products_model.hpp"
#include "api/wire/studio/studio_sites.hpp"
#include "tests/TandroApp/products/products_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::products_test;

namespace {

// The bytes are moved into a shared, read-only buffer, so passing them on doesn't copy the
// picture.
ProductsModel::Bytes bytesOf(std::vector<std::uint8_t> data) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
}

TEST(PreparedPhoto, TheLadderTriesSmallerJpegsUntilOneFits) {
    platform::FakeImageCodec codec;
    const auto picture = platform::FakeImageCodec::picture(6000, 4000);
    auto first = PreparedPhoto::prepare(codec, picture);
    ASSERT_TRUE(first);
    // The longest side is brought down to 2400 and the other follows in proportion: 4000 * 2400 /
    // 6000 = 1600. The result fits at once, so the codec is asked a single time.
    EXPECT_EQ(first->width, 2400);
    EXPECT_EQ(first->height, 1600);
    EXPECT_EQ(codec.asked(), (std::vector<platform::FakeImageCodec::Asked>{{2400, 0.85}}));
    // 64 lowercase hex digits and ".jpg" make 68 characters.
    EXPECT_EQ(first->name.size(), 68u);
    EXPECT_EQ(first->name.substr(64), ".jpg");
    EXPECT_EQ(first->name.find_first_not_of("0123456789abcdef"), 64u);
    // The same picture gets the same name.
    EXPECT_EQ(PreparedPhoto::prepare(codec, picture)->name, first->name);

    platform::FakeImageCodec big;
    big.jpegBytes = [](int longest, double) {
        // The limit is inclusive: exactly `mostBytes` is accepted and one byte more is not. The
        // sizes 2400 and 2000 fail here and 1600 passes.
        return longest > 1600 ? PreparedPhoto::mostBytes + 1 : PreparedPhoto::mostBytes;
    };
    auto third = PreparedPhoto::prepare(big, picture);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->width, 1600);
    EXPECT_EQ(third->data.size(), PreparedPhoto::mostBytes);
    EXPECT_EQ(big.asked(),
              (std::vector<platform::FakeImageCodec::Asked>{{2400, 0.85}, {2000, 0.80}, {1600, 0.75}}));

    platform::FakeImageCodec huge;
    // Nothing ever fits, so all four steps are tried and there is no result.
    huge.jpegBytes = [](int, double) { return PreparedPhoto::mostBytes + 1; };
    EXPECT_FALSE(PreparedPhoto::prepare(huge, picture));
    EXPECT_EQ(huge.asked().size(), 4u);
    const std::string text = "not a picture";
    EXPECT_FALSE(PreparedPhoto::prepare(
        codec, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
}

struct ProductPhotos : Fixture {
    std::shared_ptr<ProductsModel> model;

    void SetUp() override {
        Fixture::SetUp();
        model = opened();
    }

    std::optional<Problem> add(std::vector<std::uint8_t> data = platform::FakeImageCodec::picture(1200,
                                                                                                  900)) {
        return run(model->addPhoto(bytesOf(std::move(data)), "flowers.png"));
    }
    /// Answers the upload under any name and the attach with `after`.
    void acceptUploads(const ProductResponse& after) {
        // `after` is captured by value because the handler is still called when this function has
        // returned.
        transport->setHandler([after](const HttpRequest& r) {
            const std::string path = pathOf(r);
            // The upload is matched by its prefix alone. The reply then calls the file "up.jpg",
            // and the attach below has to use that name and not the one sent.
            if (path.rfind("studio/sites/site-1/media/files/", 0) == 0)
                return Step::json(200, R"({"name":"up.jpg","size":10,"type":"image/jpeg","added":true})");
            if (path == "products/p9/photos/up.jpg")
                return Step::json(200, productJSON(after));
            return refusal(404, "not_found");
        });
    }
};

TEST_F(ProductPhotos, AnAddedPhotoIsUploadedAttachedAndGoesLastAfterThePersonsOrder) {
    // The order is changed before the upload, so the two drafts already differ when the reply is
    // merged.
    model->movePhoto("a.jpg", std::nullopt);
    auto after = tee();
    after.images.push_back(image("up.jpg"));
    acceptUploads(after);
    const auto added = add();
    EXPECT_FALSE(added) << (added ? added->headline : "");
    const auto requests = transport->requests();
    ASSERT_GE(requests.size(), 2u);
    // Opening the product made requests as well, so the upload and the attach are counted from the
    // end.
    const auto& upload = requests[requests.size() - 2];
    EXPECT_EQ(upload.method, "PUT");
    EXPECT_EQ(upload.header("Content-Type"), "image/jpeg");
    EXPECT_EQ(query(upload), "filename=flowers.png");
    EXPECT_EQ(*requests.back().body, R"({"width":1200,"height":900})");
    EXPECT_NE(upload.header("Idempotency-Key"), requests.back().header("Idempotency-Key"));
    // The new photo is added last to both drafts. The person's order survives in `draft`, and that
    // order alone is why `edited` is still true.
    EXPECT_EQ(model->draft.peek()->photos,
              (std::vector<ProductDraft::Photo>{{"b.jpg"}, {"a.jpg"}, {"up.jpg"}}));
    EXPECT_EQ(model->draftWas.peek()->photos,
              (std::vector<ProductDraft::Photo>{{"a.jpg"}, {"b.jpg"}, {"up.jpg"}}));
    EXPECT_TRUE(model->edited());
    EXPECT_TRUE(model->localPhotos.peek().contains("up.jpg"));
    EXPECT_FALSE(model->photoBusy.peek());
}

TEST_F(ProductPhotos, TheProductsOwnPhotosDecideTheLimitOfTwenty) {
    auto p = tee();
    p.images.clear();
    for (int i = 0; i < 19; ++i)
        p.images.push_back(image("k" + std::to_string(i)));
    model = opened(p);
    // The draft is cut to three photos while the product has 19. The first add brings the product
    // to 20 and the second is refused, which shows that the draft's count plays no part.
    model->draft.mutate([](auto& d) { d->photos.resize(3); });
    auto after = p;
    after.images.push_back(image("up.jpg"));
    acceptUploads(after);
    EXPECT_FALSE(add());
    const auto before = transport->requestCount();
    EXPECT_EQ(add(), (Problem{"A product can have 20 photos.", "", Problem::Tone::attention}));
    EXPECT_EQ(transport->requestCount(), before);
}

TEST_F(ProductPhotos, WhatCannotBeAddedSaysWhy) {
    const std::string junk = "%PDF-1.4";
    EXPECT_EQ(add({junk.begin(), junk.end()}),
              (Problem{"That picture couldn\u2019t be read.", "Try a JPEG, PNG or HEIC photo.",
                       Problem::Tone::bad}));
    auto siteless = tee();
    siteless.photoSiteId = std::nullopt;
    model = opened(siteless);
    EXPECT_EQ(add(), (Problem{"Photos live on your website.",
                              "Make your website first, then add photos here.", Problem::Tone::attention}));
    model = opened();
    transport->setHandler([](const HttpRequest&) { return refusal(403, "forbidden"); });
    EXPECT_EQ(add()->headline, "Your role can\u2019t do that here.");
    // The busy flag must be cleared on failure too, or the editor would go on looking busy.
    EXPECT_FALSE(model->photoBusy.peek());
}

TEST_F(ProductPhotos, TakingOffAPhotoSendsTheKeyAsOnePathSegment) {
    model = opened([] {
        auto p = tee();
        // The key holds slashes and dots. Each slash must be sent as %2F; otherwise the key would
        // split into several segments and ".." could be taken as a step up.
        p.images.push_back(image("a/../b.jpg"));
        return p;
    }());
    auto after = tee();
    answer("products/p9/photos/a%2F..%2Fb.jpg", Step::json(200, productJSON(after)));
    EXPECT_FALSE(run(model->removePhoto("a/../b.jpg")));
    EXPECT_EQ(transport->requests().back().method, "DELETE");
    EXPECT_EQ(model->draft.peek()->photos.size(), 2u);
}

TEST_F(ProductPhotos, InDemoTakingOffDropsThePhotoFromBothDraftsAndSendsNothing) {
    auto demo = make();
    demo->showDemo();
    run(demo->select("p1"));
    const auto key = demo->draft.peek()->photos[1].mediaKey;
    EXPECT_FALSE(run(demo->removePhoto(key)));
    EXPECT_EQ(demo->draft.peek()->photos.size(), 2u);
    // The photo leaves `draftWas` as well, so the removal doesn't count as an unsaved change.
    EXPECT_EQ(demo->draftWas.peek()->photos.size(), 2u);
    EXPECT_TRUE(sent("products/p1/photos/" + key).empty());
}

TEST_F(ProductPhotos, MovesChangeOnlyTheDraft) {
    struct Case {
        const char* moving;
        std::optional<std::string> before;
        std::vector<std::string> order;
    } cases[] = {
        {"a", std::nullopt, {"b", "c", "a"}}, {"a", "zz", {"b", "c", "a"}}, {"zz", "a", {"a", "b", "c"}},
        {"a", "c", {"b", "a", "c"}},          {"c", "a", {"c", "a", "b"}},
    };
    for (const auto& c : cases) {
        model->draft.mutate([](auto& d) { d->photos = {{"a"}, {"b"}, {"c"}}; });
        model->movePhoto(c.moving, c.before);
        std::vector<std::string> order;
        for (const auto& p : model->draft.peek()->photos)
            order.push_back(p.mediaKey);
        EXPECT_EQ(order, c.order) << c.moving;
    }
}

TEST_F(ProductPhotos, APhotoChangeForAProductNoLongerOpenChangesNothing) {
    auto after = tee();
    after.images = {image("z.jpg")};
    // The open product is "p9". A reply for another id is ignored, and so is an unreadable one for
    // the right id; the third call passes both checks and replaces the photos.
    model->photosChanged(productJSON(after), "p8");
    EXPECT_EQ(model->product.peek()->images.size(), 2u);
    model->photosChanged("not json", "p9");
    EXPECT_EQ(model->product.peek()->images.size(), 2u);
    model->photosChanged(productJSON(after), "p9");
    EXPECT_EQ(model->draft.peek()->photos, (std::vector<ProductDraft::Photo>{{"z.jpg"}}));
}

TEST_F(ProductPhotos, PhotoAddressesNeedTheWebsitesHostAndEncodeTheKey) {
    // There is no address until the site's host has been loaded, so callers must cope with an
    // empty result.
    EXPECT_FALSE(model->photoURL("a.jpg"));
    StudioSiteResponse site{};
    site.freeHost = "fern.example.site";
    answer("studio/sites/site-1", Step::json(200, json::encode(site)));
    run(model->loadMediaBase("site-1"));
    // The key is encoded as one segment: the space becomes %20 and the slash %2F.
    EXPECT_EQ(model->photoURL("a b/c.jpg"), "https://fern.example.site/_assets/a%20b%2Fc.jpg");
    // Once known, it is not asked again.
    run(model->loadMediaBase("site-2"));
    EXPECT_TRUE(sent("studio/sites/site-2").empty());
}

} // namespace

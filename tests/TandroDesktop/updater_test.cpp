#include "TandroDesktop/update/updater.hpp"
#include "base/async/test_world.hpp"
#include "base/codec/base64.hpp"
#include "core/app_info.hpp"
#include "core/json_value.hpp"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <map>
#include <memory>

namespace {

using namespace tandro;

// A signing key made for the test.
struct Key {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                            &EVP_PKEY_free};
    std::string publicBase64() const {
        Bytes raw(32);
        size_t n = raw.size();
        EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &n);
        return base64Encode(raw);
    }
    std::string sign(const std::string& message) const {
        Bytes sig(64);
        size_t n = sig.size();
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(ctx.get(), sig.data(), &n, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size());
        return base64Encode(sig);
    }
};

AppInfo configured(const std::string& feed, const std::string& key) {
    return AppInfo{{"TandroUpdateFeed", feed}, {"TandroUpdateKey", key}};
}

TEST(Updater, TheControllerNeedsAnHttpsFeedAndAKey) {
    struct Case {
        std::string feed, key;
        bool controller;
    };
    const Case cases[] = {{"https://updates.example/feed.json", "a2V5", true},
                          {"http://updates.example/feed.json", "a2V5", false},
                          {"", "a2V5", false},
                          {"https://updates.example/feed.json", "", false},
                          {"https://updates.example/feed.json", "$(UPDATE_KEY)", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Updater(configured(c.feed, c.key)).controller().has_value(), c.controller)
            << c.feed << c.key;
    EXPECT_FALSE(Updater(AppInfo{}).controller());
}

struct Served {
    std::map<std::string, std::string> bodies;
    std::vector<std::string> asked;
    Updater::Fetch fetch() {
        return [this](std::string url) -> rt::Task<std::optional<std::string>> {
            asked.push_back(url);
            auto it = bodies.find(url);
            std::optional<std::string> body;
            if (it != bodies.end())
                body = it->second;
            return [](std::optional<std::string> b) -> rt::Task<std::optional<std::string>> {
                co_return b;
            }(body);
        };
    }
};

std::string feed(const std::string& version, const std::string& artifact, const std::string& signature,
                 const std::string& page = "https://tandro.example/download") {
    return JSONValue(
               JSONObject{
                   {"version", version}, {"artifact", artifact}, {"signature", signature}, {"page", page}})
        .dump();
}

TEST(Updater, TheArtifactsSignatureDecides) {
    rt::test::World world;
    const Key key, other;
    const std::string artifact = "the program, version 2";
    const std::string feedURL = "https://updates.example/feed.json";
    const std::string artifactURL = "https://updates.example/tandro-2.tar.gz";
    using Outcome = Updater::Result::Outcome;
    struct Case {
        std::string name, signature, version, artifactURL, page;
        Outcome outcome;
    };
    const Case cases[] = {
        {"good", key.sign(artifact), "2.0", artifactURL, "https://tandro.example/download",
         Outcome::available},
        {"bad", key.sign(artifact + "!"), "2.0", artifactURL, "https://tandro.example/download",
         Outcome::failed},
        {"wrong key", other.sign(artifact), "2.0", artifactURL, "https://tandro.example/download",
         Outcome::failed},
        {"not base64", "%%%", "2.0", artifactURL, "https://tandro.example/download", Outcome::failed},
        {"plain artifact", key.sign(artifact), "2.0", "http://updates.example/a", "https://tandro.example/d",
         Outcome::failed},
        {"plain page", key.sign(artifact), "2.0", artifactURL, "http://tandro.example/download",
         Outcome::failed},
        {"same version", key.sign(artifact), "1.10", artifactURL, "https://tandro.example/download",
         Outcome::upToDate},
    };
    for (const auto& c : cases) {
        Served served;
        served.bodies[feedURL] = feed(c.version, c.artifactURL, c.signature, c.page);
        served.bodies[c.artifactURL] = artifact;
        const Updater updater(configured(feedURL, key.publicBase64()));
        const auto result = world.run(updater.check(served.fetch(), "1.10"));
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        if (c.outcome == Outcome::available) {
            EXPECT_EQ(result.page, "https://tandro.example/download");
        }
    }
}

TEST(Updater, APlainFeedIsNeverFetched) {
    rt::test::World world;
    Served served;
    const Updater updater(configured("http://updates.example/feed.json", "a2V5"));
    EXPECT_EQ(world.run(updater.check(served.fetch(), "1.0")).outcome, Updater::Result::Outcome::failed);
    EXPECT_TRUE(served.asked.empty());
}

TEST(Updater, FeedsAndVersions) {
    EXPECT_FALSE(Updater::parseFeed("[]"));
    EXPECT_FALSE(Updater::parseFeed("{\"version\":\"2\"}"));
    EXPECT_FALSE(Updater::parseFeed("not json"));
    EXPECT_TRUE(Updater::isNewer("1.10", "1.9"));
    EXPECT_FALSE(Updater::isNewer("1.9", "1.10"));
    EXPECT_FALSE(Updater::isNewer("1.0", "1"));
    EXPECT_TRUE(Updater::isNewer("1.0.1", "1"));
}

} // namespace

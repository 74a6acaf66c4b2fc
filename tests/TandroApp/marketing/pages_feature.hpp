/*
 * Puts a MarketingPagesModel on the shared feature fixture, with a fixed locale so that formatted
 * texts don't vary.
 */
#pragma once

#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"
#include "tests/TandroApp/marketing/pages_answers.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The pages model on the feature fixture.
namespace tandro::pages_test {

using namespace feature_test;

struct Fixture : FeatureFixture {
    std::shared_ptr<MarketingPagesModel> make(std::optional<std::string> org = std::string("org-1")) {
        auto made = std::make_shared<MarketingPagesModel>(client, std::move(org));
        made->locale = text::Locale("en_US");
        return made;
    }
    // Initialised after the FeatureFixture base, so make() can already use its client. Call make()
    // again for another org or for none.
    std::shared_ptr<MarketingPagesModel> model = make();
};

} // namespace tandro::pages_test

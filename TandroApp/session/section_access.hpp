#pragma once

#include "TandroApp/app/app_section.hpp"
#include "base/async/task.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tandro {

class APIClient;

/// Which business sections the signed-in person may open in a business: each section's main list is asked
/// for one row on the business's behalf, and a section is listed exactly when its request succeeds.
struct SectionAccess {
    /// Home followed by the allowed sections, in their declaration order; never fails. Returns only after all
    /// eight probes have ended.
    static rt::Task<std::vector<AppSection>> load(std::shared_ptr<APIClient> client, std::string org);
};

} // namespace tandro

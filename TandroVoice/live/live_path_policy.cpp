#include "TandroVoice/live/live_path_policy.hpp"

#include <set>

namespace tandro::voice {

LivePathPolicy::Action LivePathPolicy::update(Path path) {
    Action action = Action::none;
    if (!last) {
        action = path.satisfied ? Action::none : Action::offline;
    } else if (!path.satisfied) {
        action = last->satisfied ? Action::offline : Action::none;
    } else if (!last->satisfied) {
        action = Action::resumeNow;
    } else if (!path.interfaces.empty()) {
        const std::set<std::string> before(last->interfaces.begin(), last->interfaces.end());
        const std::set<std::string> now(path.interfaces.begin(), path.interfaces.end());
        action = before == now ? Action::none : Action::resumeNow;
    }
    last = std::move(path);
    return action;
}

} // namespace tandro::voice

// The tools' readers over the engine's own: the accessibility reader, the capture, the structured
// operations and the background layer, with the window list for the pointer.
#include "device/computer/tools/engine_readers.hpp"

#include "device/computer/computer_engine.hpp"
#include "device/device_data_error.hpp"
#include "platform/windows/desktop_windows.hpp"

#include <limits>

namespace tandro::device {

namespace {

// Carries an accessibility element behind the opaque ReaderElement, so a caller can keep what
// find, element or elementAt returned and hand it back to info, frame, press or setValue.
struct Held final : ReaderElement {
    explicit Held(ComputerAX::Element e) : element(std::move(e)) {}
    ComputerAX::Element element;
};

// An empty reference and an element of some other ReaderElement type both come out as null,
// because dynamic_cast of a null pointer is null. One test on the result therefore covers both
// cases for every caller below.
ComputerAX::Element unwrap(const ReaderElementRef& ref) {
    const auto* held = dynamic_cast<const Held*>(ref.get());
    return held ? held->element : nullptr;
}

ReaderElementRef wrap(ComputerAX::Element element) {
    // Null stays null instead of becoming a Held around nothing, so "not found" can be tested on
    // the reference itself, as the structured tool does after find.
    if (!element)
        return nullptr;
    return std::make_shared<Held>(std::move(element));
}

} // namespace

// The engine must not be null, since the methods use it unchecked; the window list may be, and
// then pointer has no answer.
EngineReaders::EngineReaders(std::shared_ptr<ComputerEngine> engine,
                             std::shared_ptr<platform::DesktopWindows> windows)
    : engine_(std::move(engine)), windows_(std::move(windows)) {}

ComputerShot EngineReaders::capture(const ComputerGeometry& geometry,
                                    const std::vector<std::string>& offLimits,
                                    std::optional<ScreenRect> region,
                                    std::optional<std::pair<int, int>> size) {
    return engine_->capture->capture(geometry, offLimits, region, size);
}
std::optional<RunningApp> EngineReaders::frontApp() {
    return engine_->apps->front();
}
std::optional<std::string> EngineReaders::runningName(const std::string& bundleId) {
    // Both sides go through appKey before comparing, and apps without a bundle id are passed over.
    // The first match decides, even one without a name, so an empty result does not prove that the
    // app is not running.
    for (const auto& app : engine_->apps->all())
        if (app.bundleId && ComputerGate::appKey(*app.bundleId) == ComputerGate::appKey(bundleId))
            return app.name;
    return std::nullopt;
}
std::optional<ScreenPoint> EngineReaders::pointer() {
    auto at = windows_ ? windows_->pointer() : std::nullopt;
    if (!at)
        return std::nullopt;
    return ScreenPoint{at->first, at->second};
}
// Empty when there is no front app or when the app answered that nothing has the focus; throws
// when the app did not answer. Callers must keep these apart, because an unread focus could be a
// password field.
std::optional<ComputerTargetInfo> EngineReaders::focused() {
    auto front = engine_->apps->front();
    if (!front)
        return std::nullopt;
    // Two layers: the outer optional is empty when the app gave no answer, the inner element is
    // null when it answered that nothing is focused.
    const auto element = engine_->ax->focusedElement(front->pid);
    if (!element)
        throw DeviceDataError(ComputerAX::unanswered(front->name.value_or("The front app")));
    if (!*element)
        return std::nullopt;
    return engine_->ax->info(**element);
}
std::optional<ComputerTargetInfo> EngineReaders::targetAt(ScreenPoint point) {
    return engine_->ax->target(point);
}
std::optional<RunningApp> EngineReaders::windowOwnerAt(ScreenPoint point) {
    return engine_->ax->windowOwner(point);
}
std::string EngineReaders::tree(int maxNodes, const ComputerGeometry& geometry,
                                const std::vector<std::string>& offLimits) {
    return engine_->ax->tree(maxNodes, geometry, offLimits);
}
ReaderElementRef EngineReaders::find(const std::string& name, const std::optional<std::string>& role) {
    // Layered like the focused element: an empty outer value is no answer and throws, while a null
    // element inside means there is no such control and comes back as a null reference.
    const auto found = engine_->ax->find(name, role);
    if (!found) {
        // The front app is looked up only to name it in the message; without an app or a name the
        // general wording stands in.
        const auto front = engine_->apps->front();
        throw DeviceDataError(ComputerAX::unanswered(front && front->name ? *front->name : "The front app"));
    }
    return wrap(*found);
}
ComputerTargetInfo EngineReaders::info(const ReaderElementRef& element) {
    auto e = unwrap(element);
    // A missing element gives a blank description, not an error, so a caller that needs to know
    // whether the element exists must test the reference first.
    return e ? engine_->ax->info(*e) : ComputerTargetInfo{};
}
std::optional<ScreenRect> EngineReaders::frame(const ReaderElementRef& element) {
    auto e = unwrap(element);
    return e ? ComputerAX::frame(*e) : std::nullopt;
}
std::string EngineReaders::frontWindow(const std::vector<std::string>& offLimits) {
    return engine_->structured->frontWindow(offLimits);
}
std::optional<AppBundle> EngineReaders::appURL(const std::string& name) {
    auto file = ComputerStructured::appURL(name);
    if (!file)
        return std::nullopt;
    // The file name without its last extension serves as both bundle id and display name: a file
    // called org.example.Notes.desktop gives "org.example.Notes" for both.
    const std::string stem = file->stem().string();
    return AppBundle{file->string(), stem, stem};
}
void EngineReaders::openApp(const AppBundle& app, bool activate) {
    engine_->structured->openApp(app.path, activate);
}
std::string EngineReaders::runScript(const std::string& script, bool javascript) {
    return engine_->structured->runScript(script, javascript);
}
std::string EngineReaders::runShortcut(const std::string& name, const std::optional<std::string>& input) {
    return engine_->structured->runShortcut(name, input);
}
std::optional<ComputerTargetApp> EngineReaders::openBehind(const std::string& name,
                                                           const std::vector<std::string>& offLimits) {
    return engine_->background->openBehind(name, offLimits);
}
std::optional<std::string> EngineReaders::refusal(const ComputerTargetApp& app,
                                                  const std::vector<std::string>& offLimits) {
    return engine_->background->refusal(app, offLimits);
}
bool EngineReaders::running(std::int32_t pid) {
    return engine_->apps->of(pid).has_value();
}
std::optional<std::string> EngineReaders::excluded(std::int32_t pid, const std::optional<std::string>& app) {
    return engine_->health->excluded(pid, app);
}
WindowRead EngineReaders::read(const std::string& taskId, const ComputerTargetApp& target, int maxNodes,
                               bool marks) {
    // Only the text and the picture of the background layer's read are passed on. Elements are
    // fetched later by task and number through element.
    auto read = engine_->background->read(taskId, target, maxNodes, marks);
    return {read.text, read.shot};
}
ReaderElementRef EngineReaders::element(const std::string& taskId, std::int64_t index) {
    // The range is checked before narrowing, since a plain cast could wrap round to a real
    // element: 4294967297 would typically turn into 1. Numbers out of range on either side become
    // the largest int; a small negative such as -1 passes through unchanged.
    if (index < std::numeric_limits<int>::min() || index > std::numeric_limits<int>::max())
        index = std::numeric_limits<int>::max(); // no read numbers that far
    return wrap(engine_->background->element(taskId, static_cast<int>(index)));
}
std::optional<ScreenPoint> EngineReaders::point(const std::string& taskId, double x, double y) {
    return engine_->background->point(taskId, x, y);
}
ReaderElementRef EngineReaders::elementAt(std::int32_t pid, ScreenPoint point) {
    const auto window = engine_->ax->readFocusedWindow(pid);
    // Asked only when there is a focused window; otherwise hit stays empty, and the next test has
    // to tell why.
    const auto hit = window && *window ? (*window)->readElementAt({point.x, point.y}) : std::nullopt;
    // No answer about the window, or a window that did not answer about the point, is an error. An
    // app that answered that it has no focused window falls through to a null reference, as does a
    // point with no element under it.
    if (!window || (*window && !hit))
        throw DeviceDataError(engine_->ax->unanswered(pid));
    return hit ? wrap(*hit) : nullptr;
}
std::optional<ComputerTargetInfo> EngineReaders::focus(const ComputerTargetApp& target) {
    return engine_->background->focus(target);
}
std::vector<std::string> EngineReaders::fieldNames(const ReaderElementRef& element) {
    auto e = unwrap(element);
    return e ? ComputerBackground::fieldNames(*e) : std::vector<std::string>{};
}
bool EngineReaders::press(const ReaderElementRef& element, const std::string& action) {
    auto e = unwrap(element);
    // A missing element counts as not pressed. A caller that then falls back on the frame gets
    // none from there too, so no click follows.
    if (!e)
        return false;
    // Not answered is not refused: pressed by other means as well, it might be done twice.
    const auto done = e->act(action);
    if (!done)
        throw DeviceDataError(engine_->ax->unanswered(e->pid()));
    return *done;
}
void EngineReaders::setValue(const ReaderElementRef& element, const std::string& text) {
    auto e = unwrap(element);
    // With no return value to carry the failure, a missing element has to be thrown; otherwise the
    // caller would report text as set that went nowhere.
    if (!e)
        throw DeviceDataError("That element is gone; read the window again.");
    ComputerBackground::setValue(*e, text);
}
void EngineReaders::postKey(const ComputerKeys::Combo& combo, std::int32_t pid) {
    engine_->background->postKey(combo, pid);
}
void EngineReaders::postType(const std::string& text, std::int32_t pid,
                             const std::function<bool()>& shouldStop) {
    engine_->background->postType(text, pid, shouldStop);
}
// X has no click count: the presses in a row are what the app counts.
void EngineReaders::postClick(std::int32_t pid, ScreenPoint at, bool right, int, bool down) {
    engine_->background->postClick(pid, at, right, down);
}

} // namespace tandro::device

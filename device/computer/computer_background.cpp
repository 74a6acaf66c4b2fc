#include "device/computer/computer_background.hpp"

#include "base/async/clock.hpp"
#include "base/codec/base64.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/browser_catalog.hpp"
#include "device/computer/accessibility_health.hpp"
#include "device/computer/ax_text.hpp"
#include "device/computer/ax_tree_switch.hpp"
#include "device/computer/computer_ax.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/computer_input.hpp"
#include "device/computer/computer_structured.hpp"
#include "device/computer/running_apps.hpp"
#include "device/device_data_error.hpp"
#include "platform/input/process_input.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::device {

namespace {

using platform::AccessibleElement;

std::string rounded(double v) {
    return std::to_string(std::lround(v));
}

bool numbered(const std::string& role) {
    const auto& marks = ComputerBackground::markRoles();
    const auto& buttons = ComputerAX::buttonRoles();
    return std::find(marks.begin(), marks.end(), role) != marks.end() ||
           std::find(buttons.begin(), buttons.end(), role) != buttons.end();
}

void walkInto(ComputerBackground::Walk& w, const ComputerBackground::Element& el, const ScreenRect& frame,
              double sx, double sy, int maxNodes, int depth) {
    if (w.unread || w.numbered >= maxNodes || w.visited >= ComputerBackground::maxVisited ||
        depth >= ComputerBackground::maxDepth) {
        return;
    }
    ++w.visited;
    const std::string role = ComputerAX::string(*el, "AXRole").value_or("?");
    const auto subrole = ComputerAX::string(*el, "AXSubrole");
    std::optional<std::string> name;
    for (const char* attribute : {"AXTitle", "AXDescription", "AXHelp", "AXPlaceholderValue"}) {
        if ((name = ComputerAX::string(*el, attribute))) {
            break;
        }
    }
    std::optional<std::string> value;
    if (role == "AXSecureTextField" || subrole == "AXSecureTextField") {
        value = "(password field)";
    } else {
        value = ComputerAX::string(*el, "AXValue");
    }
    const bool isNumbered = numbered(role);
    const bool listed = isNumbered || name || (role == "AXStaticText" && value);
    if (listed) {
        if (auto f = ComputerAX::frame(*el); f && f->width > 1 && f->height > 1 && f->intersects(frame)) {
            const ScreenRect rect{(f->minX() - frame.minX()) * sx, (f->minY() - frame.minY()) * sy,
                                  f->width * sx, f->height * sy};
            std::optional<int> n;
            if (isNumbered) {
                n = ++w.numbered;
                w.elements[*n] = el;
                w.labels.push_back({*n, rect});
            }
            const bool enabled = el->enabled().value_or(true);
            w.lines.push_back(BackgroundIndex::line(n, depth, role, name, value, enabled, rect));
        }
    }
    const auto children = el->readChildren(ComputerBackground::maxChildren);
    if (!children) {
        w.unread = true;
        return;
    }
    for (const auto& child : *children) {
        walkInto(w, child, frame, sx, sy, maxNodes, depth + 1);
    }
}

std::u32string codePoints(std::u16string_view units) {
    std::u32string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
            const char16_t low = units[i + 1];
            out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else {
            out += static_cast<char32_t>(u);
        }
    }
    return out;
}

std::uint32_t xModifiers(std::uint32_t flags) {
    using platform::input::ProcessInput;
    std::uint32_t out = 0;
    if (flags & KeyFlags::shift) {
        out |= ProcessInput::shift;
    }
    if (flags & KeyFlags::control) {
        out |= ProcessInput::control;
    }
    if (flags & KeyFlags::alternate) {
        out |= ProcessInput::alt;
    }
    if (flags & KeyFlags::super) {
        out |= ProcessInput::super;
    }
    return out;
}

} // namespace

std::string BackgroundIndex::line(std::optional<int> n, int depth, const std::string& role,
                                  const std::optional<std::string>& name,
                                  const std::optional<std::string>& value, bool enabled,
                                  const ScreenRect& rect) {
    std::string out(static_cast<std::size_t>(std::clamp(depth, 0, 8)) * 2, ' ');
    if (n) {
        out += "#" + std::to_string(*n) + " ";
    }
    out += AXText::roleWord(role);
    if (name) {
        out += " \u201c" + AXText::cleaned(*name) + "\u201d";
    }
    if (value && (!name || *value != *name)) {
        out += " = " + AXText::cleaned(*value);
    }
    if (!enabled) {
        out += " (disabled)";
    }
    out += " @[" + rounded(rect.minX()) + "," + rounded(rect.minY()) + "," + rounded(rect.width) + "," +
           rounded(rect.height) + "]";
    return out;
}

ScreenRect BackgroundMarks::tagRect(const ScreenRect& rect, int n, platform::ScreenSize size) {
    const double width = static_cast<double>(std::to_string(n).size()) * 7 + 10;
    const double height = 15;
    const double x = std::min(std::max(size.width - width, 0.0), std::max(rect.minX(), 0.0));
    const double y = std::min(std::max(size.height - height, 0.0), std::max(rect.minY(), 0.0));
    return {x, y, width, height};
}

std::vector<platform::PictureMark> BackgroundMarks::marks(const std::vector<BackgroundLabel>& labels,
                                                          platform::ScreenSize size) {
    std::vector<platform::PictureMark> out;
    for (std::size_t i = 0; i < labels.size() && i < maxMarks; ++i) {
        const auto& label = labels[i];
        if (label.rect.width < 4 || label.rect.height < 4) {
            continue;
        }
        out.push_back({label.rect, tagRect(label.rect, label.n, size), std::to_string(label.n)});
    }
    return out;
}

std::optional<platform::DecodedImage> BackgroundMarks::draw(const platform::ImageCodec& codec,
                                                            const platform::DecodedImage& image,
                                                            const std::vector<BackgroundLabel>& labels) {
    return codec.marked(image, image.width, image.height,
                        marks(labels, {static_cast<double>(image.width), static_cast<double>(image.height)}),
                        colour);
}

const std::vector<std::string>& ComputerBackground::markRoles() {
    static const std::vector<std::string> roles{
        "AXButton", "AXMenuButton",  "AXPopUpButton",        "AXCheckBox",    "AXRadioButton",
        "AXLink",   "AXTextField",   "AXTextArea",           "AXSearchField", "AXComboBox",
        "AXSlider", "AXIncrementor", "AXDisclosureTriangle", "AXTab",         "AXCell",
        "AXRow",    "AXMenuItem",    "AXSecureTextField",    "AXColorWell",   "AXDateField"};
    return roles;
}

const std::vector<std::string>& ComputerBackground::actions() {
    static const std::vector<std::string> list{"AXPress",   "AXIncrement",       "AXDecrement",
                                               "AXConfirm", "AXCancel",          "AXShowMenu",
                                               "AXPick",    "AXShowAlternateUI", "AXShowDefaultUI"};
    return list;
}

ComputerBackground::ComputerBackground(Parts parts) : parts_(std::move(parts)) {
    if (!parts_.sleep) {
        parts_.sleep = [](rt::Duration d) { rt::blockingSleep(d); };
    }
}

std::optional<ComputerTargetApp> ComputerBackground::resolve(const std::string& name) {
    const std::string wanted = text::trimWhitespaceAndNewlines(name);
    if (wanted.empty() || !parts_.apps) {
        return std::nullopt;
    }
    const auto apps = parts_.apps->all();
    const auto make = [&](const RunningApp& app) {
        return ComputerTargetApp{app.pid, app.bundleId, app.name.value_or(wanted)};
    };
    for (const auto& app : apps) {
        if (app.bundleId && text::equalsCaseInsensitive(*app.bundleId, wanted)) {
            return make(app);
        }
    }
    for (const auto& app : apps) {
        if (app.name && text::equalsCaseInsensitive(*app.name, wanted)) {
            return make(app);
        }
    }
    for (const auto& app : apps) {
        if (text::containsCaseInsensitive(app.name.value_or(""), wanted)) {
            return make(app);
        }
    }
    return std::nullopt;
}

std::optional<ComputerTargetApp> ComputerBackground::openBehind(const std::string& name,
                                                                const std::vector<std::string>& offLimits) {
    if (auto running = resolve(name)) {
        return running;
    }
    const auto file = ComputerStructured::appURL(name);
    if (!file) {
        return std::nullopt;
    }
    const auto installed = platform::apps::readDesktopFile(*file);
    if (!installed || installed->id.empty()) {
        return std::nullopt;
    }
    const std::string& bundleId = installed->id;
    if (auto decision = ComputerGate::appBlocked(bundleId, offLimits, false)) {
        throw DeviceDataError(decision->reason);
    }
    const std::string display = installed->name.empty() ? bundleId : installed->name;
    if (parts_.consent) {
        const auto verdict =
            parts_.consent->check(ConsentApp(bundleId, display), 1, "", true, rt::clock().wall());
        if (const auto* notNow = std::get_if<ComputerConsent::NotNow>(&verdict)) {
            const auto& brand = KitBrand::current();
            throw DeviceDataError(brand.Owner() + " said not now to " + brand.name + " using " + display +
                                  " (for another " + std::to_string(notNow->minutes) + " minute" +
                                  (notNow->minutes == 1 ? "" : "s") + ").");
        }
    }
    if (parts_.structured) {
        parts_.structured->openApp(*file, false);
    }
    for (int i = 0; i < 20; ++i) {
        if (auto app = resolve(bundleId); app && window(app->pid)) {
            return app;
        }
        parts_.sleep(std::chrono::milliseconds(250));
    }
    return resolve(bundleId);
}

std::optional<std::string> ComputerBackground::refusal(const ComputerTargetApp& target,
                                                       const std::vector<std::string>& offLimits) {
    if (auto decision = ComputerGate::appBlocked(target.bundleId, offLimits, target.pid == parts_.ownPid)) {
        return decision->reason;
    }
    const bool browser = BrowserCatalog::family(target.bundleId).has_value() ||
                         ComputerGate::has(ComputerGate::browsers(), target.bundleId);
    if (!browser) {
        return parts_.health ? parts_.health->excluded(target.pid, target.name) : std::nullopt;
    }
    return "Websites aren't done in the background: browsers ignore clicks sent to them that way. Use Drive "
           "mode "
           "(or, later, " +
           KitBrand::current().name + "'s Chrome extension).";
}

ComputerBackground::Element ComputerBackground::window(std::int32_t pid) {
    return parts_.ax ? parts_.ax->focusedWindow(pid) : nullptr;
}

std::optional<ScreenRect> ComputerBackground::windowFrame(std::int32_t pid) {
    auto w = window(pid);
    return w ? ComputerAX::frame(*w) : std::nullopt;
}

ComputerBackground::Walk ComputerBackground::walk(const Element& windowElement, const ScreenRect& frame,
                                                  double scaleX, double scaleY, int maxNodes) {
    Walk w;
    if (windowElement) {
        walkInto(w, windowElement, frame, scaleX, scaleY, maxNodes, 0);
    }
    return w;
}

ComputerBackground::WindowRead ComputerBackground::read(const std::string& taskId,
                                                        const ComputerTargetApp& target, int maxNodes,
                                                        bool marks) {
    if (parts_.treeSwitch) {
        const auto app = parts_.apps ? parts_.apps->of(target.pid) : std::nullopt;
        parts_.treeSwitch->enable(target.pid, app ? app->bundleId : target.bundleId);
    }
    const auto read = parts_.ax ? parts_.ax->readFocusedWindow(target.pid) : Element{};
    if (!read) {
        throw DeviceDataError(ComputerAX::unanswered(target.name));
    }
    const Element& win = *read;
    const auto frame = win ? ComputerAX::frame(*win) : std::nullopt;
    if (!win || !frame || !(frame->width > 20) || !(frame->height > 20)) {
        throw DeviceDataError(target.name +
                              " has no open window. Open one first (mac_open_app), or use a script.");
    }
    const auto [pw, ph] =
        ComputerGeometry::fit(frame->width * 2, frame->height * 2, ComputerGeometry::maxLongEdge);
    const double sx = pw / frame->width;
    const double sy = ph / frame->height;
    std::vector<std::string> lines{
        target.name + " \u00b7 window \u201c" + ComputerAX::string(*win, "AXTitle").value_or("") +
        "\u201d \u00b7 picture " + std::to_string(pw) + "\u00d7" + std::to_string(ph) + " px"};
    Walk w = walk(win, *frame, sx, sy, maxNodes);
    lines.insert(lines.end(), w.lines.begin(), w.lines.end());
    if (w.unread) {
        lines.push_back(ComputerAX::unanswered(target.name));
    } else if (w.numbered >= maxNodes) {
        lines.emplace_back("\u2026 (more elements not shown: ask for more with max_nodes)");
    }
    {
        std::lock_guard hold(lock_);
        indices_[taskId] = Index{w.elements, *frame, {static_cast<double>(pw), static_cast<double>(ph)}};
    }
    WindowRead out;
    try {
        out.shot = capture(target, *frame, {pw, ph}, marks ? w.labels : std::vector<BackgroundLabel>{});
    } catch (const std::exception&) {
        lines.emplace_back("(No picture of the window this time: work from the list.)");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out.text += (i ? "\n" : "") + lines[i];
    }
    return out;
}

void ComputerBackground::forget(const std::string& taskId) {
    std::lock_guard hold(lock_);
    indices_.erase(taskId);
}

ComputerShot ComputerBackground::capture(const ComputerTargetApp& target, const ScreenRect& frame,
                                         std::pair<int, int> size,
                                         const std::vector<BackgroundLabel>& labels) {
    const auto& name = KitBrand::current().name;
    if (!parts_.screenRecording() || !parts_.windows || !parts_.windows->canCapture()) {
        throw DeviceDataError(name + " needs Screen Recording on this computer (Settings, Permissions).");
    }
    const auto all = parts_.windows->windows();
    std::vector<const platform::DesktopWindow*> kept;
    for (const auto& w : all) {
        if (w.pid == target.pid && w.layer == 0) {
            kept.push_back(&w);
        }
    }
    const auto close = [&](const ScreenRect& f) {
        return std::abs(f.minX() - frame.minX()) < 3 && std::abs(f.minY() - frame.minY()) < 3 &&
               std::abs(f.width - frame.width) < 3 && std::abs(f.height - frame.height) < 3;
    };
    const platform::DesktopWindow* chosen = nullptr;
    for (const auto* w : kept) {
        if (close(w->frame)) {
            chosen = w;
            break;
        }
    }
    if (!chosen) {
        for (const auto* w : kept) {
            if (w->frame.intersects(frame)) {
                chosen = w;
                break;
            }
        }
    }
    if (!chosen) {
        throw DeviceDataError("Couldn't find " + target.name + "'s window to look at.");
    }
    // Without a compositing manager a covered window has no picture of its own.
    if (!parts_.windows->compositing()) {
        for (const auto& w : all) {
            if (&w == chosen) {
                break;
            }
            if (w.pid != target.pid && w.frame.intersects(chosen->frame)) {
                throw DeviceDataError("Couldn't picture " + target.name +
                                      "'s window: other windows cover it.");
            }
        }
    }
    auto image = parts_.windows->captureWindow(chosen->id);
    if (!image) {
        throw DeviceDataError("Couldn't picture " + target.name + "'s window.");
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    if (parts_.codec) {
        // The marks go on at the picture's final size, so that their tags keep their size in pixels.
        std::optional<platform::DecodedImage> drawn;
        if (!labels.empty()) {
            drawn = parts_.codec->marked(*image, size.first, size.second,
                                         BackgroundMarks::marks(labels, {static_cast<double>(size.first),
                                                                         static_cast<double>(size.second)}),
                                         BackgroundMarks::colour);
        }
        bytes = parts_.codec->jpegFrame(drawn ? *drawn : *image, size.first, size.second, pictureQuality);
    }
    if (!bytes) {
        throw DeviceDataError("Couldn't encode the picture.");
    }
    return ComputerShot{base64Encode(*bytes), size.first, size.second};
}

ComputerBackground::Element ComputerBackground::element(const std::string& taskId, int n) {
    Element found;
    {
        std::lock_guard hold(lock_);
        if (auto it = indices_.find(taskId); it != indices_.end()) {
            if (auto el = it->second.elements.find(n); el != it->second.elements.end()) {
                found = el->second;
            }
        }
    }
    if (!found) {
        throw DeviceDataError("There's no element #" + std::to_string(n) +
                              ". Read the window again (bg_window) for the current numbers.");
    }
    if (!found->exists()) {
        throw DeviceDataError("Element #" + std::to_string(n) +
                              " is gone (the window changed). Read the window again (bg_window).");
    }
    return found;
}

std::optional<ScreenPoint> ComputerBackground::point(const std::string& taskId, double x, double y) {
    std::lock_guard hold(lock_);
    const auto it = indices_.find(taskId);
    if (it == indices_.end()) {
        return std::nullopt;
    }
    const auto& index = it->second;
    const double w = index.imageSize.width;
    const double h = index.imageSize.height;
    if (!(w > 0) || !(x >= 0) || !(y >= 0) || !(x < w) || !(y < h)) {
        return std::nullopt;
    }
    return ScreenPoint{index.frame.minX() + x * index.frame.width / w,
                       index.frame.minY() + y * index.frame.height / h};
}

std::optional<ComputerTargetInfo> ComputerBackground::focus(const ComputerTargetApp& target) {
    if (!parts_.ax) {
        return std::nullopt;
    }
    const auto el = parts_.ax->focusedElement(target.pid);
    if (!el) {
        throw DeviceDataError(ComputerAX::unanswered(target.name));
    }
    if (!*el) {
        return std::nullopt;
    }
    return parts_.ax->info(**el);
}

std::vector<std::string> ComputerBackground::fieldNames(AccessibleElement& el) {
    std::vector<std::string> out;
    for (const char* attribute :
         {"AXTitle", "AXDescription", "AXHelp", "AXPlaceholderValue", "AXIdentifier", "AXDOMIdentifier"}) {
        if (attribute == std::string_view("AXDOMIdentifier")) {
            // One identifier on this desktop: it is not listed twice.
            continue;
        }
        if (auto v = ComputerAX::string(el, attribute)) {
            out.push_back(*v);
        }
    }
    return out;
}

void ComputerBackground::perform(AccessibleElement& el, const std::string& action) {
    const auto done = el.act(action);
    if (!done) {
        throw DeviceDataError(ComputerAX::unanswered("The app"));
    }
    if (!*done) {
        throw DeviceDataError("That element doesn't support " + action + ".");
    }
}

void ComputerBackground::setValue(AccessibleElement& el, const std::string& value) {
    if (!el.valueSettable()) {
        throw DeviceDataError("That element's text can't be set directly. Focus it and use bg_type instead.");
    }
    el.setFocused();
    if (!el.setValue(value)) {
        throw DeviceDataError("The app didn't accept the text.");
    }
}

void ComputerBackground::postKey(const ComputerKeys::Combo& combo, std::int32_t pid) {
    const auto keysym = ComputerInput::keysymFor(combo.keyCode);
    const std::uint32_t mods = xModifiers(combo.flags);
    if (parts_.poster && keysym) {
        parts_.poster->key(pid, *keysym, true, mods);
    }
    parts_.sleep(std::chrono::milliseconds(8));
    if (parts_.poster && keysym) {
        parts_.poster->key(pid, *keysym, false, mods);
    }
    parts_.sleep(std::chrono::milliseconds(8));
}

void ComputerBackground::postClick(std::int32_t pid, ScreenPoint at, bool right, bool down) {
    if (parts_.poster) {
        parts_.poster->button(pid, at.x, at.y, right, down);
    }
}

std::vector<std::u16string> ComputerBackground::chunks(std::string_view value) {
    const std::u16string units = text::toUtf16(value);
    std::vector<std::u16string> out;
    std::size_t at = 0;
    while (at < units.size()) {
        std::size_t n = std::min<std::size_t>(16, units.size() - at);
        const char16_t last = units[at + n - 1];
        if (last >= 0xD800 && last <= 0xDBFF && at + n < units.size()) {
            ++n;
        }
        out.push_back(units.substr(at, n));
        at += n;
    }
    return out;
}

void ComputerBackground::postType(std::string_view value, std::int32_t pid,
                                  const std::function<bool()>& shouldStop) {
    for (const auto& chunk : chunks(value)) {
        if (shouldStop && shouldStop()) {
            return;
        }
        if (parts_.poster) {
            parts_.poster->text(pid, codePoints(chunk));
        }
        parts_.sleep(std::chrono::milliseconds(25));
    }
}

} // namespace tandro::device

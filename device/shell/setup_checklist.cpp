/*
 * Turns one Input snapshot into the rows of a setup list, without querying the system itself.
 * items() calls one builder per row; the builders test their facts in a fixed order and stop at
 * the first gap, so a row names a single next step even when several are missing. In hands, notes,
 * calls, voice and remote, a missing system grant makes the button open a privacy pane built by
 * pane() instead of a settings tab. Nothing is remembered between calls, so a changed setup needs
 * a fresh snapshot.
 */
#include "device/shell/setup_checklist.hpp"

#include "core/kit_brand.hpp"

#include <algorithm>

namespace tandro::device::SetupChecklist {

namespace {

const std::string& name() {
    return KitBrand::current().name;
}

const std::string& wakePhrase() {
    return KitBrand::current().wake.phrase;
}

std::string decimal(std::int64_t n) {
    return std::to_string(n);
}

// Shared by calls() and voice(), which reach it only once their feature is switched on; that is
// why the text starts with "On" and the status is partial, not off. "That list" means the list the
// button opens, so text and action must change together.
Item micRow(std::string id, std::string title) {
    return {std::move(id),     std::move(title),
            Status::partial,   "On, but the microphone isn't allowed. Turn on " + name() + " in that list.",
            "Open Microphone", Action::systemSettings(pane("Privacy_Microphone"))};
}

// One grant serves both hands() and remote(), so while it is missing both rows turn partial if
// both features are on. The caller passes id and title to keep the two rows distinct.
Item screenRecordingRow(std::string id, std::string title) {
    return {std::move(id),
            std::move(title),
            Status::partial,
            "On, but Screen Recording isn't allowed yet. Turn on " + name() + " in that list.",
            "Open Screen Recording",
            Action::systemSettings(pane("Privacy_ScreenCapture"))};
}

} // namespace

// The anchor is appended as it is, with no escaping, so it must already be fit for a URL.
std::string pane(const std::string& anchor) {
    return "x-apple.systempreferences:com.apple.preference.security?" + anchor;
}

Item permissions(const Input& input) {
    Item item{"permissions", "Permissions", Status::done, "", "", Action::tab(SettingsTab::permissions)};
    // With 3 of 5 allowed the row is partial, with 0 of 5 it is off. Equal counts skip this
    // branch, so 0 of 0 reads as done.
    if (input.permissionsAllowed < input.permissionsTotal) {
        item.status = input.permissionsAllowed > 0 ? Status::partial : Status::off;
        item.detail = decimal(input.permissionsAllowed) + " of " + decimal(input.permissionsTotal) +
                      " allowed (messages, notes, contacts, calendar…).";
        item.button = "Allow…";
    } else {
        item.detail = "Everything " + name() + " can read is allowed.";
        item.button = "Review";
    }
    return item;
}

Item hands(const Input& input) {
    const std::string title = "Hands: " + name() + " uses this Mac";
    if (!input.handsEnabled) {
        return {"hands",
                title,
                Status::off,
                "Off. Turn on “Let " + name() + " use this Mac” so " + name() +
                    " can do tasks you ask for here.",
                "Turn on…",
                Action::tab(SettingsTab::hands)};
    }
    // Two grants are needed but one is asked for at a time. With both missing the row names Screen
    // Recording, and once that is granted the next snapshot names Accessibility.
    if (!input.screenRecording) {
        return screenRecordingRow("hands", title);
    }
    if (!input.accessibility) {
        return {"hands",
                title,
                Status::partial,
                "On, but Accessibility isn't allowed yet. Turn on " + name() + " in that list.",
                "Open Accessibility",
                Action::systemSettings(pane("Privacy_Accessibility"))};
    }
    return {"hands",      title,
            Status::done, "On · Screen Recording and Accessibility allowed.",
            "Open",       Action::tab(SettingsTab::hands)};
}

Item shortcuts(const Input::Shortcuts& shortcuts) {
    // Starts with a space because it is appended straight after a full stop, and is empty when
    // there is no substitute. The value has to read as a plural subject, since "work" follows it.
    const std::string tail = shortcuts.meanwhile ? " Until then, " + *shortcuts.meanwhile + " work." : "";
    // Partial and "Set up…" are the defaults that the two missing-permission cases below rely on;
    // the other cases override what differs.
    Item item{"shortcuts",     "Keyboard shortcuts",
              Status::partial, "",
              "Set up…",       Action::tab(SettingsTab::shortcuts)};
    switch (shortcuts.permission) {
    case TapPermission::running:
        item.status = Status::done;
        item.detail = "Hold " + shortcuts.holdKey + " to ask about your screen.";
        item.button = "Open";
        break;
    case TapPermission::needsAccessibility:
        item.detail = "Hold " + shortcuts.holdKey + " needs Accessibility." + tail;
        break;
    case TapPermission::needsInputMonitoring:
        item.detail = "Hold " + shortcuts.holdKey + " needs Input Monitoring." + tail;
        break;
    case TapPermission::blockedUnknown:
        item.detail = "macOS isn’t letting " + name() +
                      " watch the keys yet, though both permissions are on. Quit " + "and reopen " + name() +
                      "." + tail;
        item.button = "Open";
        break;
    }
    return item;
}

Item code(const Input& input) {
    Item item{"code", "Claude Code", Status::partial, "", "", Action::tab(SettingsTab::code)};
    // The order sets which problem is reported: switched off, then tool not found, then no repos.
    // With the tool missing and no repos, the row speaks of the tool.
    if (!input.codeEnabled) {
        item.status = Status::off;
        item.detail = "Off. Turn on “Let " + name() +
                      " run Claude Code on this Mac” to start coding tasks from your phone.";
        // Unlike the later branches, this one also lowers the status to off; the "Fix…" and "Add a
        // repo…" branches keep the partial set above.
        item.button = "Turn on…";
    } else if (input.claudeFound == false) {
        item.detail = "On, but Claude Code isn't installed (or " + name() + " can't find it).";
        item.button = "Fix…";
    } else if (input.codeRepos == 0) {
        item.detail = "On, but no repos are allowed yet. Add one.";
        item.button = "Add a repo…";
    } else {
        // claudeFound has three states. An empty optional does not equal false, so a search
        // without a result yet passes the check above and the row still counts as done. Here the
        // test asks whether a value is present, and a present value can only be true. For example,
        // 1 repo and no result gives "On · 1 repo · looking for Claude Code…".
        item.status = Status::done;
        item.detail = "On · " + decimal(input.codeRepos) + " repo" + (input.codeRepos == 1 ? "" : "s") +
                      (input.claudeFound ? " · Claude Code found." : " · looking for Claude Code…");
        item.button = "Open";
    }
    return item;
}

Item notes(const Input& input) {
    const std::string title = "Notes to self";
    // Disk access is tested before the switch, the reverse of the other rows, so the button leads
    // to the grant even while the feature is off. The status still reflects the switch: partial
    // when on, off when not.
    if (!input.fullDiskAccess) {
        return {"notes",
                title,
                input.captureEnabled ? Status::partial : Status::off,
                "Needs Full Disk Access so " + name() + " can see what you text yourself.",
                "Open Full Disk Access",
                Action::systemSettings(pane("Privacy_AllFiles"))};
    }
    if (!input.captureEnabled) {
        return {"notes",     title,
                Status::off, "Off. Text yourself a note or reminder and " + name() + " files it.",
                "Turn on…",  Action::tab(SettingsTab::notes)};
    }
    // Reached only with access granted and the feature on, so the one gap left is that no handle
    // of the user's own is known.
    if (input.selfHandles == 0) {
        return {"notes",         title,
                Status::partial, "On, but " + name() + " doesn't know your own number or address yet.",
                "Add yours…",    Action::tab(SettingsTab::notes)};
    }
    return {"notes",      title,
            Status::done, "On · " + name() + " files what you text yourself.",
            "Open",       Action::tab(SettingsTab::notes)};
}

Item calls(const Input& input) {
    const std::string title = "Call notes";
    if (!input.callNotesEnabled) {
        return {"calls",
                title,
                Status::off,
                "Off. " + name() + " can offer to take notes when a call starts (it always asks first).",
                "Turn on…",
                Action::tab(SettingsTab::calls)};
    }
    // The microphone matters only once the feature is on; a row that is switched off never
    // mentions it.
    if (!input.micAllowed) {
        return micRow("calls", title);
    }
    return {"calls",      title,
            Status::done, "On · " + name() + " asks when a call starts.",
            "Open",       Action::tab(SettingsTab::calls)};
}

Item voice(const Input& input) {
    const std::string title = "Voice and " + wakePhrase();
    if (!input.wakeEnabled) {
        return {"voice",     title,
                Status::off, "Off. Say “" + wakePhrase() + "” to talk without pressing a key.",
                "Turn on…",  Action::tab(SettingsTab::voice)};
    }
    if (!input.micAllowed) {
        return micRow("voice", title);
    }
    return {"voice",      title,
            Status::done, "Listening for “" + wakePhrase() + "” · microphone allowed.",
            "Open",       Action::tab(SettingsTab::voice)};
}

Item remote(const Input& input) {
    const std::string title = "Remote desktop";
    if (!input.remoteEnabled) {
        return {"remote",    title,
                Status::off, "Off. See and use this Mac from your iPhone or the web.",
                "Turn on…",  Action::tab(SettingsTab::remote)};
    }
    if (!input.screenRecording) {
        return screenRecordingRow("remote", title);
    }
    return {"remote",     title,
            Status::done, "On · your iPhone and the web can connect.",
            "Open",       Action::tab(SettingsTab::remote)};
}

Item awake(const Input& input) {
    // The presence of the line is itself the on switch, so this row is never partial. The full
    // stop is added here, so the line should come without one.
    if (input.awakeLine) {
        return {"awake",      "Stay awake",
                Status::done, "On · " + *input.awakeLine + ".",
                "Open",       Action::tab(SettingsTab::awake)};
    }
    return {"awake",     "Stay awake",
            Status::off, "Off. Keep this Mac running with the lid closed so " + name() + " can reach it.",
            "Turn on…",  Action::tab(SettingsTab::awake)};
}

std::vector<Item> items(const Input& input) {
    std::vector<Item> rows{permissions(input), hands(input)};
    if (input.shortcuts) {
        rows.push_back(shortcuts(*input.shortcuts));
    }
    // An initializer list holds const elements, so each row is copied into the loop variable and
    // that copy is then moved. The result has eight rows, or nine with shortcuts, which sit third.
    for (auto row : {code(input), notes(input), calls(input), voice(input), remote(input), awake(input)}) {
        rows.push_back(std::move(row));
    }
    return rows;
}

// Partial rows do not count, so the result equals the list's size only when each row is done.
std::int64_t doneCount(const std::vector<Item>& items) {
    return std::count_if(items.begin(), items.end(),
                         [](const Item& item) { return item.status == Status::done; });
}

} // namespace tandro::device::SetupChecklist

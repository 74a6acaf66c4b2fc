// The Ask screen's composer and the intake of photos, files and pictures it hands to the model.
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/ask/ask_view.hpp"

#include "TandroApp/kit/note_view.hpp"
#include "TandroApp/kit/palette.hpp"
#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/async/clock.hpp"
#include "base/async/spawn.hpp"
#include "base/text/trim.hpp"
#include "ui/symbols.hpp"
#include "ui/ui.hpp"

#include <algorithm>
#include <array>

namespace tandro {

namespace {

// Photos go one after another: each is read and uploaded before the next is read, so this loop
// does not hold the bytes of several at once. The model and the list are taken by value because
// the task runs on after the picker's callback has returned.
rt::Task<void> attachPhotos(std::shared_ptr<AskModel> model, std::vector<ui::PhotoItem> photos) {
    int number = 0;
    for (const auto& photo : photos) {
        // Counted before the read, so a photo that cannot be read still uses up its number: if the
        // second of three fails, the uploads are "Photo 1" and "Photo 3".
        ++number;
        // Up to 20 MB: read on the model's files queue, never here.
        rt::Task<AskModel::FileRead> reading = model->readOffMain(photo.path);
        AskModel::FileRead read = co_await std::move(reading);
        // No bytes means unreadable or over the size limit. Both are skipped here without a note,
        // and the next photo goes on.
        if (!read.bytes)
            continue;
        auto upload = AskView::photoUpload(number, photo.path);
        co_await model->attach(std::move(*read.bytes), std::move(upload.name), std::move(upload.type));
    }
}

// Stop and Send stand as tall as the microphone beside them.
ui::FrameSpec lastHit() {
    ui::FrameSpec f{.minWidth = 34, .minHeight = 44};
    return f;
}

// The environment may supply a clock of its own. An empty function falls back to the wall clock,
// the same clock that stamps `listeningSince`, so the two times can be compared.
WallTime nowOf(const std::function<WallTime()>& now) {
    return now ? now() : rt::clock().wall();
}

/// The chips of the files waiting to go with the next question, and "Adding…" while some upload.
ui::Node fileChips(const std::shared_ptr<AskModel>& model, const std::vector<AskModel::PendingFile>& files,
                   std::int64_t uploading) {
    std::vector<ui::Node> chips;
    // Chips are keyed by file id and not by name, so two files with the same name keep separate
    // chips and each button removes its own file.
    chips.push_back(ui::ForEach(
        files, [](const AskModel::PendingFile& f) { return f.id; },
        [model](const AskModel::PendingFile& f) {
            ui::Node name = ui::Text(f.name);
            name.lineLimit(1);
            ui::Node remove =
                ui::Button(ui::SymbolImage(ui::sym::xmark_circle_fill), [model, f] { model->remove(f); });
            remove.buttonStyle(ui::ButtonStyle::plain).accessibilityLabel("Remove " + f.name);
            ui::Node chip = ui::HStack(ui::HStackOptions{ui::VAlign::center, 6},
                                       {ui::SymbolImage(ui::sym::doc), name, remove});
            chip.font(ui::Font::of(ui::TextStyle::caption))
                .padding(ui::EdgeInsets{6, 10, 6, 10})
                .background(kit::color(Palette::fill3), ui::capsule());
            return chip;
        }));
    // One spinner stands for all the uploads, whatever the count. The count also covers the time a
    // chosen file is still being read.
    if (uploading > 0) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::mini);
        chips.push_back(ui::HStack(ui::HStackOptions{ui::VAlign::center, 6},
                                   {spinner, kit::Text("Adding\u2026", {.style = ui::TextStyle::caption,
                                                                        .color = Palette::muted})}));
    }
    return ui::ScrollView(ui::ScrollOptions{ui::Axis::horizontal, false},
                          ui::HStack(ui::HStackOptions{ui::VAlign::center, 6}, std::move(chips)));
}

/// The "+" menu: a photo, a file, or the picture on the clipboard.
ui::Node addMenu(const std::shared_ptr<AskModel>& model, ui::State<bool> picking,
                 ui::State<bool> pickingPhotos,
                 std::function<std::optional<std::vector<std::uint8_t>>()> clipboardImage) {
    ui::Node plus = ui::SymbolImage(ui::sym::plus);
    plus.font(ui::Font::of(ui::TextStyle::body, ui::Weight::semibold)).frame(30, 30);
    ui::Node add = ui::Menu(
        plus,
        [model, picking, pickingPhotos, clipboardImage] {
            std::vector<ui::MenuItem> entries;
            entries.push_back(ui::MenuItem::button("Photo library", [pickingPhotos] {
                                  pickingPhotos.set(true);
                              }).withSymbol(ui::sym::photo_on_rectangle));
            entries.push_back(ui::MenuItem::button("Choose a file", [picking] {
                                  picking.set(true);
                              }).withSymbol(ui::sym::doc));
            // The function itself is tested before it is called, since the environment may have
            // none. The entry is offered only if there is a picture when the entries are built.
            if (clipboardImage && clipboardImage())
                entries.push_back(ui::MenuItem::button("Paste the picture", [model, clipboardImage] {
                                      // Read again on the click, because the clipboard may have
                                      // changed since the menu was built; if the picture is gone,
                                      // nothing is attached.
                                      const auto png = clipboardImage();
                                      if (!png)
                                          return;
                                      app::start(model, model->attach(std::string(png->begin(), png->end()),
                                                                      "Pasted picture.png", "image/png"));
                                  }).withSymbol(ui::sym::doc_on_clipboard));
            return entries;
        },
        ui::MenuOptions{false, {}});
    add.fixedSize()
        .buttonStyle(ui::ButtonStyle::borderless)
        .accessibilityLabel("Add a photo or file")
        .testId("add-menu");
    return add;
}

/// The button that starts a live call (Ctrl+Shift+L).
ui::Node liveButton(const std::shared_ptr<AskModel>& model) {
    ui::Node wave = ui::SymbolImage(ui::sym::waveform);
    wave.font(ui::Font::of(ui::TextStyle::title3, ui::Weight::semibold))
        .foreground(kit::color(Palette::accentText))
        .frame(ui::FrameSpec{.minWidth = 44, .minHeight = 44})
        .contentShape(ui::rectangle());
    ui::Node live = ui::Button(wave, [model] { app::start(model, model->talkLive()); });
    live.buttonStyle(ui::ButtonStyle::borderless)
        .keyboardShortcut(ui::Key("l"), ui::KeyModifiers::command | ui::KeyModifiers::shift)
        .accessibilityLabel("Talk with tandro")
        .accessibilityHint("tandro listens and answers out loud")
        .testId("live");
    return live;
}

/// Stop while an answer comes (Ctrl+.), else Send.
ui::Node stopOrSend(const std::shared_ptr<AskModel>& model, bool inFlight, bool canSend) {
    // Stop and Send share one place in the row, so just one of them exists at a time. While an
    // answer comes there is no Send button at all, not a disabled one.
    if (inFlight) {
        ui::Node stopSymbol = ui::SymbolImage(ui::sym::stop_circle_fill);
        stopSymbol.font(ui::Font::of(ui::TextStyle::title2)).frame(lastHit());
        ui::Node stop = ui::Button(stopSymbol, [model] { model->stop(); });
        stop.buttonStyle(ui::ButtonStyle::borderless)
            .keyboardShortcut(ui::Key("."))
            .accessibilityLabel("Stop")
            .testId("stop");
        return stop;
    }
    ui::Node sendSymbol = ui::SymbolImage(ui::sym::arrow_up_circle_fill);
    sendSymbol.font(ui::Font::of(ui::TextStyle::title2))
        .foreground(kit::color(Palette::accentText))
        .frame(lastHit());
    // Called without a question, `ask` takes the composer's text and clears it.
    ui::Node send = ui::Button(sendSymbol, [model] { model->ask(); });
    send.buttonStyle(ui::ButtonStyle::borderless)
        .disabled(!canSend)
        .accessibilityLabel("Send")
        .testId("send");
    return send;
}

/// "Listening…" under the input row while dictation runs.
ui::Node listeningLine() {
    ui::Node dot = ui::ShapeView(ui::circle());
    dot.foreground(kit::color(Palette::badText)).frame(7, 7);
    ui::Node line = ui::HStack(ui::HStackOptions{ui::VAlign::center, 6},
                               {dot, kit::Text("Listening\u2026 tap the mic when you\u2019re done, or Send.",
                                               {.style = ui::TextStyle::caption, .color = Palette::ink})});
    line.accessibilityElement(ui::AccessibilityChildren::combine).testId("listening");
    return line;
}

} // namespace

// Compares the first eight bytes with the PNG signature. The size test must come first:
// `std::equal` reads as many bytes as the signature has, and would run past the end of a shorter
// buffer.
bool AskView::isPNG(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// A dropped file goes by its path, and the model reads it. A dropped picture goes by its bytes;
// one without bytes, or whose bytes are not PNG, is ignored.
void AskView::load(const std::shared_ptr<AskModel>& model, const ui::DropItem& item) {
    if (item.kind == ui::DropItem::Kind::file) {
        app::start(model, model->attach(std::vector<std::filesystem::path>{item.value}));
        return;
    }
    // The name and type say PNG, so only PNG bytes go out under them (the renderer re-encodes pictures).
    if (item.kind == ui::DropItem::Kind::image && item.bytes && isPNG(*item.bytes))
        app::start(model, model->attach(std::string(item.bytes->begin(), item.bytes->end()), "Picture.png",
                                        "image/png"));
}

// Builds the name and type a photo is sent under. Number 2 with a path ending in ".png" gives
// "Photo 2.png" and the type found for png. A path without an extension, or whose type is not an
// image, gives "Photo 2.jpg" and "image/jpeg", so name and type agree in both cases.
AskView::PhotoUpload AskView::photoUpload(int number, const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // `extension()` keeps the leading dot, which would otherwise be doubled when the name is put
    // together.
    if (!extension.empty())
        extension.erase(0, 1);
    std::string type = extension.empty() ? "" : AskModel::contentType(path);
    if (extension.empty() || !type.starts_with("image/")) {
        extension = "jpg";
        type = "image/jpeg";
    }
    return {"Photo " + std::to_string(number) + "." + extension, type};
}

// Tells whether listening was already on when the press began. For a press held 0.2 s, listening
// that began 3 s ago gives 3 > 0.25, so it was on before. Listening turned on by this same press
// began at most 0.2 s ago, which is not over 0.25, so it was not. The 0.05 s allows for small
// differences between the two readings.
bool AskView::startedBefore(double held, std::optional<WallTime> listeningSince, WallTime now) {
    if (!listeningSince)
        return false;
    return rt::toSecs(now - *listeningSince) > held + 0.05;
}

// One control serves tap and hold. Pressing starts dictation at once if it is off. Releasing after
// more than 0.5 s stops it and sends what was heard. A shorter press leaves dictation on if that
// press started it, and stops it without sending if it was already running.
ui::Node AskComposer::micButton(ui::Context& context) const {
    auto model = this->model;
    const bool listening = model->listening.get();
    const auto pressedAt = context.state<std::optional<WallTime>>("pressedAt", std::nullopt);
    const auto now = context.env().now;

    ui::Node symbol = ui::SymbolImage(listening ? ui::sym::mic_fill : ui::sym::mic);
    symbol.font(ui::Font::of(ui::TextStyle::title3))
        .foreground(kit::color(listening ? Palette::onAccent : Palette::accentText))
        .frame(34, 34)
        .background(listening ? kit::color(Palette::badText) : ui::Color("clear"), ui::circle());
    ui::FrameSpec hit{.minWidth = 44, .minHeight = 44};
    // The accessibility action has no press length to measure, so it simply switches dictation on
    // or off and never sends.
    auto toggle = [model] { app::start(model, model->toggleListening(false)); };
    symbol.frame(hit)
        .contentShape(ui::rectangle())
        .onPress(
            [model, pressedAt, now] {
                // A second press event before the release is ignored, so the hold is measured from
                // the first one.
                if (pressedAt.get())
                    return;
                pressedAt.set(nowOf(now));
                if (!model->listening.peek())
                    app::start(model, model->toggleListening(false));
            },
            [model, pressedAt, now] {
                // The time is read once, so the length of the hold and the age of the listening
                // are measured at the same instant. Two readings would eat into the small margin
                // in `startedBefore`.
                const WallTime at = nowOf(now);
                const double held = pressedAt.get() ? rt::toSecs(at - *pressedAt.get()) : 0.0;
                const bool wasListening = model->listening.peek();
                // Cleared only after the hold has been worked out from it, and on every release,
                // since the press handler does nothing while it is set.
                pressedAt.set(std::nullopt);
                if (held > 0.5)
                    model->stopListening(true);
                else if (held < 0.5 && wasListening &&
                         AskView::startedBefore(held, model->listeningSince.peek(), at))
                    model->stopListening(false);
            })
        .accessibilityTraits(ui::AccessibilityTrait::button)
        .accessibilityLabel(listening ? "Stop listening" : "Talk to tandro")
        .accessibilityAction(toggle)
        // Command-D, Space and Return do what the control's default action does.
        .keyboardShortcut(ui::Key("d"))
        .testId("mic");
    return symbol;
}

ui::Node AskComposer::body(ui::Context& context) const {
    auto model = this->model;
    const auto& turns = model->turns.get();
    const auto& files = model->files.get();
    const std::int64_t uploading = model->uploading.get();
    // Only the last turn is looked at, the same test as the model's `isAnswering`.
    const bool inFlight = !turns.empty() && turns.back().isActive();
    // Text of only spaces or line breaks does not count as content, but a waiting file does, so a
    // file can be sent without a question.
    const bool hasContent = !text::trimWhitespaceAndNewlines(model->text.get()).empty() || !files.empty();
    const auto picking = context.state<bool>("picking", false);
    const auto pickingPhotos = context.state<bool>("pickingPhotos", false);

    std::vector<ui::Node> items;
    if (const auto& note = model->note.get())
        items.push_back(keyedNote(*note));
    // What comes and goes above the input row has an identity of its own, so the field keeps its place.
    if (voice)
        if (auto card = voice->problemCard())
            items.push_back(std::move(card->id("voice-problem")));
    if (!files.empty() || uploading > 0)
        items.push_back(fileChips(model, files, uploading).id("files"));

    // The input row.
    ui::TextFieldOptions fieldOptions;
    fieldOptions.minLines = 1;
    fieldOptions.maxLines = 6;
    ui::Node field = ui::TextField(turns.empty() ? "Ask tandro anything\u2026 or drop a photo or file"
                                                 : "Ask a follow-up\u2026 or drop a photo or file",
                                   ui::bind(model, &AskModel::text), fieldOptions);
    // Return calls `ask` directly and does not look at whether Send is disabled. `ask` makes the
    // same checks again: no content, an answer under way or a running upload each make it do
    // nothing.
    field.textFieldStyle(ui::TextFieldStyle::plain)
        .focused(focused)
        .onSubmit([model] { model->ask(); })
        .padding(ui::Edge::vertical, 6)
        .testId("composer-field");
    std::vector<ui::Node> row{addMenu(model, picking, pickingPhotos, context.env().clipboardImage), field,
                              micButton(context)};
    // The call button goes away while an answer comes, and `talkLive` refuses in that time too.
    if (voice && voice->available() && !inFlight)
        row.push_back(liveButton(model));
    // Send waits for the uploads: a question takes along only the files that have finished, so
    // sending early would leave the others behind.
    row.push_back(stopOrSend(model, inFlight, hasContent && uploading == 0));
    ui::Node input = ui::HStack(ui::HStackOptions{ui::VAlign::bottom, 8}, std::move(row));
    input.padding(ui::EdgeInsets{6, 10, 6, 10})
        .background(kit::color(Palette::surface), ui::roundedRectangle(18))
        .border(kit::color(Palette::line), 1, ui::roundedRectangle(18));
    items.push_back(input);

    if (model->listening.get())
        items.push_back(listeningLine());
    items.push_back(
        kit::Text("tandro can make mistakes. Anything that sends, charges or publishes waits for your OK.",
                  {.style = ui::TextStyle::caption2, .color = Palette::muted}));

    ui::Node stack = ui::VStack(ui::VStackOptions{ui::HAlign::leading, 8}, std::move(items));
    ui::FileImporterOptions importer;
    importer.contentTypes = {"public.image", "com.adobe.pdf", "public.spreadsheet", "public.text",
                             "public.data"};
    importer.multiple = true;
    // Converted to paths to reach the overload that reads files from disk. The other overload
    // takes bytes already in memory.
    importer.onPicked = [model](std::vector<std::string> paths) {
        app::start(model, model->attach(std::vector<std::filesystem::path>(paths.begin(), paths.end())));
    };
    ui::PhotoPickerOptions photos;
    photos.maxCount = 5;
    photos.onPicked = [model](std::vector<ui::PhotoItem> picked) {
        if (!picked.empty())
            rt::spawn(rt::mainQueue(), attachPhotos(model, std::move(picked)));
    };
    // The menu only sets the two flags. The pickers hang on the whole stack and open through the
    // bindings, so they do not depend on the menu staying open.
    stack.padding(12)
        .fileImporter(picking.binding(), std::move(importer))
        .photoPicker(pickingPhotos.binding(), std::move(photos))
        .testId("composer");
    return stack;
}

} // namespace tandro

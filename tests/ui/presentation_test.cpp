/*
 * Each test mounts a small screen in a Host, taps, types or presses keys as a person would, and
 * checks what is presented and what was written back. A presentation shows while its binding holds
 * true or an item, whether that came from a button, the test or starting state, and closing it
 * writes the binding back. The closures given to nodes capture shared pointers and state handles
 * by value, because they run after body has returned, and the test reads the same shared objects
 * afterwards. Where a test changes the model directly after mounting, it calls settle() before
 * querying the host.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/observe/observe.hpp"
#include "ui/test/host.hpp"
#include "ui/ui.hpp"

using namespace tandro::ui;
using tandro::ui::test::Host;
namespace by = tandro::ui::test::by;

namespace {

// Sheet content with state of its own, to see whether a sheet is made afresh.
struct Editor {
    std::string id;
    Node body(Context& c) const {
        // The count is kept under the sheet's context, not in Editor, which the sheet's builder
        // makes from the id alone. A count above 0 therefore shows that the state was kept, and 0
        // that it began again.
        auto edits = c.state<int>("edits", 0);
        return VStack({Text("editing " + id + " " + std::to_string(*edits)),
                       Button("edit", [edits] { edits.set(*edits + 1); }),
                       Button("close", c.dismissAction())});
    }
};

struct NotesModel : tandro::rt::Observable {
    // Empty means no sheet. A value is the sheet's item and, through the key function in Notes,
    // also its key.
    tandro::rt::Prop<std::optional<std::string>> editing;
    tandro::rt::Prop<int> count{0};
};

struct Notes {
    std::shared_ptr<NotesModel> model;
    Node body(Context&) const {
        auto m = model;
        // The binding reads and writes the model itself, so a sheet that closes leaves editing
        // empty where the test can see it.
        Binding<std::optional<std::string>> item{
            [m] { return m->editing(); }, [m](std::optional<std::string> v) { m->editing = std::move(v); }};
        // The count is read in the same body that declares the sheet, so changing it rebuilds the
        // presenter while the item stays the same. The key is the id itself: going from "a" to "b"
        // is a new key, while "a" again is not.
        return VStack({Text(std::to_string(m->count()) + " notes"),
                       Button("open a", [item] { item.set("a"); }),
                       Button("open b", [item] { item.set("b"); })})
            .sheet(
                item, [](const std::string& id) { return id; },
                [](const std::string& id) { return Editor{id}; });
    }
};

// Starts with its sheet already up. Dismissal from outside is refused, so the way out is the
// sheet's own button, which sets the state to false.
struct Locked {
    Node body(Context& c) const {
        auto shown = c.state<bool>("shown", true);
        return Text("under").sheet(shown.binding(), [shown] {
            return VStack({Text("locked"), Button("done", [shown] { shown.set(false); })})
                .interactiveDismissDisabled();
        });
    }
};

} // namespace

TEST(Presentation, ASheetForAnItemIsReplacedWithFreshStateWhenTheKeyChanges) {
    auto model = std::make_shared<NotesModel>();
    Host host;
    host.mount(Notes{model});
    EXPECT_TRUE(host.presentations().empty());
    host.find(by::text("open a")).tap();
    ASSERT_TRUE(host.presenting(mod::PresentationKind::sheet));
    // Raises the count for "a" to 1, so state carried over to the next item would read "editing b
    // 1".
    host.sheet().find(by::text("edit")).tap();
    EXPECT_TRUE(host.has(by::text("editing a 1")));

    // Another item while the sheet shows: a new sheet with new state.
    auto under = host.find(by::text("open b"));
    // The button under the sheet can be found but not tapped, so the test switches the item
    // through the model instead.
    EXPECT_THROW(under.tap(), tandro::ui::test::QueryError) << "a sheet takes all input from the window";
    model->editing = std::string("b");
    host.settle();
    // One presentation, not two: the sheet for "b" takes the place of the one for "a" and does not
    // stack on it.
    EXPECT_EQ(host.presentations().size(), 1u);
    EXPECT_TRUE(host.has(by::text("editing b 0")));

    // Closing from inside writes the item binding back.
    host.sheet().find(by::text("close")).tap();
    EXPECT_TRUE(host.presentations().empty());
    EXPECT_FALSE(model->editing().has_value());
}

TEST(Presentation, TheSameKeyKeepsTheSheetAndItsState) {
    auto model = std::make_shared<NotesModel>();
    // Set before mounting, so the sheet is up from the first build and no tap is needed to open
    // it.
    model->editing = std::string("a");
    Host host;
    host.mount(Notes{model});
    host.sheet().find(by::text("edit")).tap();
    model->count = 4; // the presenter rebuilds with the same item
    host.settle();
    // Proves the presenter did rebuild; without this, the next check would also pass if nothing
    // had happened.
    EXPECT_TRUE(host.has(by::text("4 notes")));
    EXPECT_TRUE(host.has(by::text("editing a 1")));
}

TEST(Presentation, DismissingAsThePersonWouldClearsTheItem) {
    auto model = std::make_shared<NotesModel>();
    model->editing = std::string("a");
    Host host;
    host.mount(Notes{model});
    // Escape counts as handled here, since this sheet does not refuse dismissal.
    EXPECT_TRUE(host.press(Key::escape(), KeyModifiers::none));
    EXPECT_TRUE(host.presentations().empty());
    EXPECT_FALSE(model->editing().has_value());
}

TEST(Presentation, ASheetThatCannotBeDismissedIgnoresDismissal) {
    Host host;
    host.mount(Locked{});
    // Both ways out report false and leave the sheet up, yet the binding set from inside still
    // closes it.
    EXPECT_FALSE(host.dismiss());
    EXPECT_FALSE(host.press(Key::escape(), KeyModifiers::none));
    EXPECT_TRUE(host.has(by::text("locked")));
    host.sheet().find(by::text("done")).tap();
    EXPECT_TRUE(host.presentations().empty());
}

TEST(Presentation, DialogsRunTheChosenActionAndImplyCancel) {
    auto deleted = std::make_shared<int>(0);
    // A local struct cannot use the test's local variables, so the counter comes in as a member,
    // and the action copies the pointer.
    struct Screen {
        std::shared_ptr<int> deleted;
        Node body(Context& c) const {
            auto asking = c.state<bool>("asking", false);
            auto d = deleted;
            return Button("Delete…", [asking] { asking.set(true); })
                .confirmationDialog(
                    asking.binding(),
                    DialogOptions{"Delete this note?",
                                  true,
                                  "It goes for good.",
                                  {DialogAction{"Delete", ButtonRole::destructive, [d] { ++*d; }}}});
        }
    };
    Host host;
    host.mount(Screen{deleted});
    host.find(by::text("Delete…")).tap();
    EXPECT_EQ(host.dialog().title, "Delete this note?");
    // The options list "Delete" alone, so this answer exists only because the dialog adds it. It
    // closes the dialog without running the action.
    host.answer("Cancel");
    EXPECT_TRUE(host.presentations().empty());
    EXPECT_EQ(*deleted, 0);
    host.find(by::text("Delete…")).tap();
    // An answer the dialog does not offer throws and leaves it up, which is why "Delete" can still
    // be given next.
    EXPECT_THROW(host.answer("Keep"), tandro::ui::test::QueryError);
    host.answer("Delete");
    EXPECT_EQ(*deleted, 1);
    EXPECT_TRUE(host.presentations().empty());
}

TEST(Presentation, PickersDeliverWhatThePersonChoseWithinTheLimit) {
    auto picked = std::make_shared<std::vector<std::string>>();
    struct Screen {
        std::shared_ptr<std::vector<std::string>> picked;
        Node body(Context& c) const {
            auto photos = c.state<bool>("photos", false);
            auto files = c.state<bool>("files", false);
            auto p = picked;
            // Both pickers hang on one stack but have a flag each, so each button opens its own.
            return VStack({Button("photos", [photos] { photos.set(true); }),
                           Button("files", [files] { files.set(true); })})
                .photoPicker(photos.binding(), PhotoPickerOptions{2,
                                                                  [p](std::vector<PhotoItem> items) {
                                                                      for (auto& i : items)
                                                                          p->push_back(i.id);
                                                                  }})
                .fileImporter(files.binding(),
                              FileImporterOptions{{"public.pdf"}, false, [p](std::vector<std::string> paths) {
                                                      for (auto& f : paths)
                                                          p->push_back(f);
                                                  }});
        }
    };
    Host host;
    host.mount(Screen{picked});
    host.find(by::text("photos")).tap();
    host.pickPhotos({{"1", "/p/1"}, {"2", "/p/2"}, {"3", "/p/3"}});
    host.find(by::text("files")).tap();
    host.pickFiles({"/a.pdf", "/b.pdf"});
    // Three photos were offered against a limit of 2, so "1" and "2" arrive; of the two files,
    // only the first does. Both callbacks append to one vector, so the order is also that of the
    // picks.
    EXPECT_EQ(*picked, (std::vector<std::string>{"1", "2", "/a.pdf"}));
    EXPECT_TRUE(host.presentations().empty());
}

TEST(Presentation, ShortcutsGoToTheTopPresentationFirst) {
    auto hits = std::make_shared<std::vector<std::string>>();
    struct Screen {
        std::shared_ptr<std::vector<std::string>> hits;
        Node body(Context& c) const {
            auto shown = c.state<bool>("shown", false);
            auto h = hits;
            return VStack({Button("window save", [h] { h->push_back("window"); }).keyboardShortcut("s"),
                           Button("show", [shown] { shown.set(true); })})
                .sheet(shown.binding(), [h] {
                    // The same key as the window's button, so the log shows which of the two
                    // received the press.
                    return Button("sheet save", [h] { h->push_back("sheet"); }).keyboardShortcut("s");
                });
        }
    };
    Host host;
    host.mount(Screen{hits});
    EXPECT_TRUE(host.press("s"));
    host.find(by::text("show")).tap();
    EXPECT_TRUE(host.press("s"));
    // Neither the sheet nor the window binds this key, so the press is reported as not handled and
    // nothing is logged.
    EXPECT_FALSE(host.press("p"));
    EXPECT_EQ(*hits, (std::vector<std::string>{"window", "sheet"}));
}

TEST(Presentation, ToolbarItemsOfASheetAreItsControls) {
    auto saved = std::make_shared<int>(0);
    struct Editor2 {
        std::shared_ptr<int> saved;
        Node body(Context& c) const {
            auto title = c.state<std::string>("title", "");
            auto dismiss = c.dismissAction();
            auto s = saved;
            // The form's title follows the typed text and falls back to "Note" while it is empty.
            return NavigationStack(
                Form({TextField("Title", title.binding())})
                    .navigationTitle(title->empty() ? "Note" : *title)
                    .toolbar({{ToolbarPlacement::cancellationAction, Button("Cancel", dismiss)},
                              {ToolbarPlacement::confirmationAction, Button("Done", [s, dismiss] {
                                   // Saving and closing are separate steps: dismiss only closes
                                   // the sheet, so Cancel, which is given dismiss alone, leaves
                                   // the counter as it was.
                                   ++*s;
                                   dismiss();
                               })}}));
        }
    };
    struct Screen {
        std::shared_ptr<int> saved;
        Node body(Context& c) const {
            auto open = c.state<bool>("open", true);
            auto s = saved;
            return Text("notes").sheet(
                open.binding(), [s] { return Editor2{s}; }, SheetOptions{Size{480, 420}, {}, {}, {}});
        }
    };
    Host host;
    host.mount(Screen{saved});
    auto sheet = host.sheet();
    EXPECT_EQ(sheet.find(by::kind(Kind::Form)).modifier<mod::NavigationTitle>()->title, "Note");
    sheet.find(by::placeholder("Title")).type("Call");
    // Typing wrote the title state and the body ran again, so the sheet is looked up afresh to
    // read the rebuilt form.
    EXPECT_EQ(host.sheet().find(by::kind(Kind::Form)).modifier<mod::NavigationTitle>()->title, "Call");
    // The size given first in SheetOptions reaches the presentation's record as its minimum size.
    EXPECT_EQ(host.presentations().front()->record.sheet->minSize, (Size{480, 420}));
    host.sheet().find(by::button("Done")).tap();
    EXPECT_EQ(*saved, 1);
    EXPECT_TRUE(host.presentations().empty());
}

TEST(Presentation, APopoverLeavesTheWindowUsable) {
    auto taps = std::make_shared<int>(0);
    struct Screen {
        std::shared_ptr<int> taps;
        Node body(Context& c) const {
            auto open = c.state<bool>("open", true);
            auto t = taps;
            return Button("switch", [t] { ++*t; }).popover(open.binding(), [] { return Text("spaces"); });
        }
    };
    Host host;
    host.mount(Screen{taps});
    EXPECT_TRUE(host.presenting(mod::PresentationKind::popover));
    // Under a sheet this tap would throw; under a popover it reaches the button and is counted.
    host.find(by::text("switch")).tap();
    EXPECT_EQ(*taps, 1);
    EXPECT_TRUE(host.dismiss());
    EXPECT_TRUE(host.presentations().empty());
}

TEST(Presentation, FocusMovesToTheFieldBeingTypedIn) {
    struct Screen {
        Node body(Context& c) const {
            auto a = c.state<std::string>("a", "");
            auto b = c.state<std::string>("b", "");
            auto focusA = c.focus("a");
            auto focusB = c.focus("b");
            // The first field takes the focus as it appears. Nothing here sets focusB, so the
            // second can gain it only through the typing.
            return VStack(
                {TextField("first", a.binding()).focused(focusA).onAppear([focusA] { focusA.set(true); }),
                 TextField("second", b.binding()).focused(focusB)});
        }
    };
    Host host;
    host.mount(Screen{});
    EXPECT_TRUE(host.find(by::placeholder("first")).focused());
    host.find(by::placeholder("second")).type("x");
    // Checked on both fields, since focus has to leave the first as well as reach the second.
    EXPECT_FALSE(host.find(by::placeholder("first")).focused());
    EXPECT_TRUE(host.find(by::placeholder("second")).focused());
}

#pragma once

// Observation of main-thread models (namespace tandro::rt).
//
// A model derives from rt::Observable and keeps its state in rt::Prop<T> fields:
//
//     class InboxModel : public rt::Observable {
//     public:
//         rt::Prop<std::vector<Row>> rows;
//         rt::Prop<bool> loading{false};
//         rt::Prop<int> pings{0, rt::Notify::everyWrite};   // notifies on every write, equal or not
//     };
//     model->loading = true;                    // a write: dependants become dirty
//     model->rows.mutate([](auto& r) { r.pop_back(); });
//
// The view layer tracks each build and re-runs it when something it read is written:
//
//     struct Mounted {                          // one per mounted view
//         rt::Tracker tracker{[this] { rebuild(); }};   // called on the main queue, at most once per turn
//         ui::Node tree;
//         void rebuild() {
//             tree = tracker.track([&] { return view.body(ctx); });   // records model->rows(), ...
//         }
//     };
//
// track() runs the build inside an rt::ObservationScope (every Prop read through get() or () is recorded;
// peek() reads without recording) and then subscribes to exactly what was read, dropping the previous
// run's subscription. The first write to any of those properties marks the tracker dirty and posts one
// notification to rt::mainQueue(); further writes before that turn runs are folded into it, so a burst of
// writes causes one rebuild. Scopes nest: a child view built inside its parent's build records into its own
// scope only. Lower-level pieces, when a tracker does not fit: ObservationScope + take() gives the
// Dependencies of a build, and Observation(deps, onChange) subscribes to them.
//
// Everything here is for the main thread only. In tests the notification runs when the test world runs
// the main queue (world.runUntilIdle()).
#include "base/observe/observable.hpp"
#include "base/observe/observation.hpp"
#include "base/observe/prop.hpp"

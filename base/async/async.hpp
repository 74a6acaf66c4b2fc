#pragma once

// The async runtime in one include.
#include "base/async/async_stream.hpp"
#include "base/async/clock.hpp"
#include "base/async/executor.hpp"
#include "base/async/keyed_task.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/race.hpp"
#include "base/async/serial_queue.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/task.hpp"
#include "base/async/task_group.hpp"
#include "base/async/task_slot.hpp"
#include "base/async/time.hpp"
#include "base/async/timeout.hpp"
#include "base/async/when_all.hpp"

#pragma once

// Everything a view needs.
#include "ui/core/bind.hpp"
#include "ui/core/context.hpp"
#include "ui/core/environment.hpp"
#include "ui/core/node.hpp"
#include "ui/core/node_data.hpp"
#include "ui/nodes/containers.hpp"
#include "ui/nodes/content.hpp"
#include "ui/nodes/controls.hpp"
#include "ui/nodes/embedded_views.hpp"
#include "ui/nodes/layout.hpp"

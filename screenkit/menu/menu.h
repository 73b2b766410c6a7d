#pragma once

// The menu layer: labelled items, panels of them, and the system of panels
// that tells which item lies under a press.
#include "screenkit/menu/menu_item.h"
#include "screenkit/menu/menu_layer.h"
#include "screenkit/menu/menu_panel.h"
#include "screenkit/menu/menu_system.h"

#pragma once
// Every screen of the program, by form name, for the main window's menu.
#include "shell/Navigator.h"

namespace k7t {

ScreenCatalog programScreens();

} // namespace k7t

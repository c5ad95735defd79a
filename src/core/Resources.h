#pragma once
// Files of share/ compiled into the program.
#include <QIcon>

namespace k7t {

// The program's icon, share/k7t-crm.svg; Qt's SVG plugins draw it at any size.
QIcon programIcon();

} // namespace k7t

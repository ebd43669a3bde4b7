#pragma once
// The program's own icon: a rain gauge under a falling drop, drawn at the
// sizes window title bars, task bars and menus ask for. The main window,
// every child window and every dialog carry it.
#include <QIcon>

namespace tv {

// The icon, drawn once per run.
QIcon programIcon();

}  // namespace tv

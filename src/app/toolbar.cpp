#include "app/main_window.h"

namespace tv {

void ToolBarClick(MainWindow&, int) {}

}  // namespace tv

#include "common/frame.h"

namespace tv {

namespace {
Frame* g_frame = nullptr;
}  // namespace

Frame* frame() { return g_frame; }

void setFrameBusy(bool busy) {
  if (Frame* f = frame()) f->setFrameCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void showChild(ChildWindow* window) {
  if (Frame* f = frame()) f->addChild(window);
  else window->show();
}
void setFrame(Frame* f) { g_frame = f; }

bool fillConvertedGraph(ChildWindow* window, const std::function<void()>& fill) {
  window->setWindowTitle(QStringLiteral("変換中....."));
  showChild(window);
  // Held while it fills: a close is taken at once, ends the filling, and
  // the window goes once it has returned.
  const bool stopped = loadHeld(window, [&] {
    setFrameBusy(true);
    fill();
    setFrameBusy(false);
  });
  if (!stopped) return true;
  if (!frame()) delete window;
  return false;
}

ChildWindow* childOfKind(WindowKind kind) {
  if (!g_frame) return nullptr;
  for (ChildWindow* c : g_frame->children())
    if (c->kind() == kind) return c;
  return nullptr;
}

MenuRules& menuRules() {
  static MenuRules rules;
  return rules;
}

}  // namespace tv

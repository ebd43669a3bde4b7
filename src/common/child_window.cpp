#include "common/child_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSet>
#include <QStatusBar>
#include <QVBoxLayout>

#include "common/frame.h"
#include "common/placement.h"
#include "platform/colors.h"

namespace tv {

namespace {

// The status bar's text panel: a label in a box of its own. A label asks
// for a new layout with every text it is given; a loop that names the day
// it reads would so lay out the window, its sub-window and the frame's
// work area again at every yield and repaint them whole. The box passes the
// label's wish on only when the label's size hints really changed, which
// is all the layout around it depends on; the label fills the box.
class StatusTextBox : public QWidget {
 public:
  explicit StatusTextBox(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
    setSizePolicy(label_->sizePolicy());
  }
  QLabel* label() const { return label_; }
  QSize sizeHint() const override { return hint_ = label_->sizeHint(); }
  QSize minimumSizeHint() const override { return minHint_ = label_->minimumSizeHint(); }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::LayoutRequest) {
      if (label_->sizeHint() != hint_ || label_->minimumSizeHint() != minHint_) {
        // The bar is laid out now, as it would have been for the label
        // itself, not one turn of the event loop later.
        updateGeometry();
        if (QWidget* bar = parentWidget()) QCoreApplication::sendPostedEvents(bar, QEvent::LayoutRequest);
      }
      return true;
    }
    return QWidget::event(e);
  }
  void resizeEvent(QResizeEvent*) override { label_->setGeometry(rect()); }

 private:
  QLabel* label_;
  // The hints last given to the layout.
  mutable QSize hint_, minHint_;
};

}  // namespace

QList<QMenu*> buildMenuBar(MenuModel& model, QWidget* owner, QHash<QString, QAction*>& actions,
                           QHash<QString, QMenu*>& menus, std::function<void(const QString&)> trigger) {
  QList<QMenu*> tops;
  // Items that other items name as their parent become (sub)menus.
  QSet<QString> parents;
  for (const MenuItem& it : model.items())
    if (!it.parent.isEmpty()) parents.insert(MenuModel::canonical(it.parent));
  for (const MenuItem& it : model.items()) {
    const QString key = MenuModel::canonical(it.name);
    if (it.parent.isEmpty()) {
      auto* menu = new QMenu(it.caption, owner);
      menu->setObjectName(it.name);
      menus.insert(key, menu);
      tops << menu;
      // A top-level item without sub-items still needs an action to click.
      QAction* a = menu->menuAction();
      a->setObjectName(it.name);
      actions.insert(key, a);
      continue;
    }
    QMenu* parent = menus.value(MenuModel::canonical(it.parent));
    if (!parent) continue;
    QAction* a = nullptr;
    if (it.separator) {
      a = parent->addSeparator();
    } else if (parents.contains(key)) {
      QMenu* sub = parent->addMenu(it.caption);
      sub->setObjectName(it.name);
      menus.insert(key, sub);
      a = sub->menuAction();
    } else {
      a = parent->addAction(it.caption);
      QString name = it.name;
      QObject::connect(a, &QAction::triggered, owner, [trigger, name] { trigger(name); });
    }
    a->setObjectName(it.name);
    actions.insert(key, a);
  }
  // Top-level menus without items act on a click of their title.
  for (QMenu* m : tops) {
    if (m->actions().isEmpty()) {
      QString name = m->objectName();
      QObject::connect(m->menuAction(), &QAction::triggered, owner, [trigger, name] { trigger(name); });
    }
  }
  for (const MenuItem& it : model.items()) applyMenuItem(it, actions, menus);
  return tops;
}

void applyMenuItem(const MenuItem& item, const QHash<QString, QAction*>& actions,
                   const QHash<QString, QMenu*>& menus) {
  const QString key = MenuModel::canonical(item.name);
  QAction* a = actions.value(key);
  if (!a) return;
  a->setEnabled(item.enabled);
  a->setVisible(item.visible);
  if (!item.separator) {
    if (item.checked && !a->isCheckable()) a->setCheckable(true);
    if (a->isCheckable()) a->setChecked(item.checked);
    if (QMenu* m = menus.value(key)) m->setTitle(item.caption);
    else a->setText(item.caption);
  }
}

ChildWindow::ChildWindow(WindowKind kind, QWidget* parent) : ChildWindow(kind, MenuModel::standardBar(), parent) {}

ChildWindow::ChildWindow(WindowKind kind, MenuModel bar, QWidget* parent)
    : QWidget(parent), kind_(kind), menus_(std::move(bar)) {
  buildMenus();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  body_ = new QWidget(this);
  lay->addWidget(body_, 1);
  status_ = new QStatusBar(this);
  status_->setObjectName(QStringLiteral("sbStatusBar"));
  status_->setSizeGripEnabled(false);
  auto* text = new StatusTextBox(status_);
  statusPanel_ = text->label();
  status_->addWidget(text, 1);
  progress_ = new QProgressBar(status_);
  progress_->setObjectName(QStringLiteral("pbrLoad"));
  progress_->setTextVisible(false);
  progress_->setVisible(false);
  status_->addPermanentWidget(progress_, 1);
  lay->addWidget(status_);
}

ChildWindow::~ChildWindow() {
  // Menus are parented to this window and go with it.
}

void ChildWindow::buildMenus() {
  topMenus_ = buildMenuBar(menus_, this, actions_, menuOf_, [this](const QString& name) { trigger(name); });
  menus_.onChange = [this](const MenuItem& it) { applyItem(it); };
}

void ChildWindow::applyItem(const MenuItem& item) {
  if (!refusesCommand(item.name)) {
    applyMenuItem(item, actions_, menuOf_);
    return;
  }
  // Shown disabled while the window loads; the bar keeps the item's own state.
  MenuItem shown = item;
  shown.enabled = false;
  applyMenuItem(shown, actions_, menuOf_);
}

void ChildWindow::applyAllItems() {
  for (const MenuItem& it : menus_.items()) applyItem(it);
}

void ChildWindow::beginHold() {
  if (holds_++ > 0) return;
  // A close now must not delete the window: the sub-window's deletion at
  // close, and the window's own, are put off until the last hold goes.
  heldSub_ = subWindow();
  heldSubDeletes_ = heldSub_ && heldSub_->testAttribute(Qt::WA_DeleteOnClose);
  if (heldSubDeletes_) heldSub_->setAttribute(Qt::WA_DeleteOnClose, false);
  heldSelfDeletes_ = testAttribute(Qt::WA_DeleteOnClose);
  if (heldSelfDeletes_) setAttribute(Qt::WA_DeleteOnClose, false);
  applyAllItems();
  Q_EMIT loadingChanged();
}

void ChildWindow::endHold() {
  if (holds_ <= 0 || --holds_ > 0) return;
  if (unloaded_) {
    // Closed while held: the deletion the close put off, now that the
    // loop has returned.
    if (heldSub_ && heldSubDeletes_) heldSub_->deleteLater();
    else if (heldSelfDeletes_) deleteLater();
  } else {
    if (heldSub_ && heldSubDeletes_) heldSub_->setAttribute(Qt::WA_DeleteOnClose, true);
    if (heldSelfDeletes_) setAttribute(Qt::WA_DeleteOnClose, true);
  }
  heldSub_ = nullptr;
  applyAllItems();
  Q_EMIT loadingChanged();
}

namespace {
int g_loadsRunning = 0;
}  // namespace

WindowHold::WindowHold(ChildWindow* window) : window_(window), hadWindow_(window != nullptr) {
  if (window) window->beginHold();
}

WindowHold::~WindowHold() {
  if (window_) window_->endHold();
}

bool WindowHold::stopped() const { return hadWindow_ && (!window_ || window_->isClosed()); }

WindowLoad::WindowLoad(ChildWindow* window) : WindowHold(window) { ++g_loadsRunning; }

WindowLoad::~WindowLoad() { --g_loadsRunning; }

bool loadRunning() { return g_loadsRunning > 0; }

bool loadHeld(ChildWindow* window, const std::function<void()>& fill) {
  const WindowLoad load(window);
  fill();
  return load.stopped();
}

QAction* ChildWindow::action(const QString& item) const { return actions_.value(MenuModel::canonical(item)); }

QMenu* ChildWindow::menu(const QString& item) const { return menuOf_.value(MenuModel::canonical(item)); }

void ChildWindow::setHandler(const QString& item, std::function<void()> handler) {
  handlers_.insert(MenuModel::canonical(item), std::move(handler));
}

bool ChildWindow::hasHandler(const QString& item) const { return handlers_.contains(MenuModel::canonical(item)); }

bool ChildWindow::isDataCommand(const QString& item) {
  static const QSet<QString> items = [] {
    QSet<QString> s;
    for (const char* name :
         {"mnuFileSave", "mnuFileRename", "mnuFileAria", "mnuFilePrint", "mnuFilePrintView", "mnuFileMeaStart",
          "mnuFileMeaStop", "mnuViewGraph", "mnuViewAnemoGraph", "mnuViewList", "mnuViewDay", "mnuViewWeek",
          "mnuViewMonth", "mnuViewHour1", "mnuViewHour24", "mnuViewSeki", "mnuViewRen", "mnuViewPeak", "mnuViewAve",
          "mnuViewBunpu", "mnuViewHindo", "mnuFormAuto", "mnuFormBig", "mnuFormSmall", "mnuEditDoubleView",
          "mnuEditReset", "mnuScutSortUp", "mnuScutSortDown", "mnuScutGroupSet", "mnuScutGroupReset", "mnuScutAria"})
      s.insert(MenuModel::canonical(QString::fromLatin1(name)));
    return s;
  }();
  return items.contains(MenuModel::canonical(item));
}

bool ChildWindow::refusesCommand(const QString& item) const {
  return holds_ > 0 && !item.isEmpty() && isDataCommand(item);
}

bool ChildWindow::trigger(const QString& item) {
  if (refusesCommand(item)) return false;
  auto it = handlers_.find(MenuModel::canonical(item));
  if (it == handlers_.end() || !*it) return false;
  // Copy: the handler may replace itself or close the window.
  auto h = *it;
  h();
  return true;
}

QMdiSubWindow* ChildWindow::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool ChildWindow::closeFor(CloseReason reason) {
  reason_ = reason;
  QWidget* w = subWindow() ? static_cast<QWidget*>(subWindow()) : this;
  bool closed = w->close();
  reason_ = CloseReason::User;
  return closed;
}

void ChildWindow::setOuterSizeTwips(int width, int height) {
  const QSize outer(twipsToPixels(width), twipsToPixels(height));
  if (QMdiSubWindow* sw = subWindow()) {
    askedOuter_ = QSize();
    sw->resize(outer);
  } else {
    // Kept for the sub-window the frame gives the window: the sub-window
    // would otherwise take the size its contents hint at.
    askedOuter_ = outer;
    resize(clientSizeFromOuter(width, height));
  }
}

bool ChildWindow::event(QEvent* e) {
  const bool done = QWidget::event(e);
  if (e->type() == QEvent::ParentChange && askedOuter_.isValid()) {
    if (QMdiSubWindow* sw = subWindow()) {
      // Put in its sub-window: the sub-window takes the size asked for
      // before, so the frame neither sizes it by its hint nor places it by
      // a size it does not have.
      const QSize outer = askedOuter_;
      askedOuter_ = QSize();
      sw->resize(outer);
    }
  }
  return done;
}

void ChildWindow::keepOuterSizeTwips(int width, int height) {
  if (keepingSize_) return;
  keepingSize_ = true;
  QWidget* w = subWindow() ? static_cast<QWidget*>(subWindow()) : this;
  if (!w->isMinimized() && !w->isMaximized()) setOuterSizeTwips(width, height);
  keepingSize_ = false;
}

void ChildWindow::syncLayout() {
  // A window sized before it was put in its sub-window can be resized by
  // the sub-window without a resize of its own being delivered: its body
  // would then keep the size it was first shown with (nothing at all).
  if (QLayout* l = layout(); l && l->geometry() != rect()) l->setGeometry(rect());
}

void ChildWindow::showInFrame() {
  if (Frame* m = frame()) m->addChild(this);
  else show();
  if (QMdiSubWindow* sw = subWindow()) sw->installEventFilter(this);
}

void ChildWindow::activateInFrame() {
  if (QMdiSubWindow* sw = subWindow()) {
    if (QMdiArea* area = sw->mdiArea()) area->setActiveSubWindow(sw);
  } else {
    raise();
    activateWindow();
  }
}

bool ChildWindow::placeInFrame(const QPoint& at) {
  QMdiSubWindow* sw = subWindow();
  if (!sw) return false;
  placeSubWindow(sw, at);
  return true;
}

void placeSubWindow(QMdiSubWindow* sw, const QPoint& at) {
  if (!sw) return;
  QMdiArea* area = sw->mdiArea();
  // The sub-windows lie on the area's viewport, which shows (0, 0) at its
  // corner whatever the scrolling.
  const QRect view = area ? area->viewport()->rect() : QRect(at, sw->size());
  sw->move(placeInView(QRect(at, sw->size()), view));
}

int mouseButtonNumber(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
  }
}

bool ChildWindow::queryClose(CloseReason) { return true; }

void ChildWindow::closeEvent(QCloseEvent* e) {
  if (unloaded_) {
    e->accept();
    return;
  }
  if (!queryClose(reason_)) {
    e->ignore();
    return;
  }
  unloaded_ = true;
  unload();
  Q_EMIT unloaded();
  e->accept();
}

void ChildWindow::notifyActivated() {
  onActivated();
  Q_EMIT activated();
}

}  // namespace tv

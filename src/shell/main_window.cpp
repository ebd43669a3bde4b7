#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QUrl>
#include <memory>

#include "common/app_state.h"
#include "common/dialog_registry.h"
#include "common/exit_notice.h"
#include "common/guards.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/program_icon.h"
#include "common/screens.h"
#include "link/port_helpers.h"
#include "platform/colors.h"
#include "platform/seams.h"
#include "shell/about_box.h"
#include "shell/file_menu.h"
#include "shell/menu_rules.h"
#include "shell/password_dialogs.h"
#include "shell/reboot_entry.h"
#include "shell/web_page_window.h"
#include "storage/registry.h"
#include "storage/settings_io.h"
#include "storage/write_faults.h"

namespace tv {

namespace {
QPointer<MainWindow> g_main;

QStyle::StandardPixmap toolIcon(int i) {
  switch (i) {
    case 1: return QStyle::SP_DialogOpenButton;
    case 2: return QStyle::SP_DialogCloseButton;
    case 3: return QStyle::SP_DialogSaveButton;
    case 5: return QStyle::SP_FileIcon;
    case 6: return QStyle::SP_FileDialogContentsView;
    case 8: return QStyle::SP_FileDialogDetailedView;
    case 9: return QStyle::SP_FileDialogListView;
    case 11: return QStyle::SP_BrowserReload;
    case 12: return QStyle::SP_ArrowUp;
    case 13: return QStyle::SP_ArrowDown;
    case 15: return QStyle::SP_MediaPlay;
    case 16: return QStyle::SP_DriveNetIcon;
    case 18: return QStyle::SP_ComputerIcon;
    case 19: return QStyle::SP_DialogHelpButton;
    default: return QStyle::SP_CustomBase;
  }
}
}  // namespace

MainWindow* mainWindow() { return g_main.data(); }

MainWindow::MainWindow() {
  g_main = this;
  setFrame(this);
  setObjectName(QStringLiteral("mdiMain"));
  setWindowIcon(programIcon());
  mdi_ = new QMdiArea(this);
  // A child reaching past the frame's edge is brought into view by scrolling.
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::onSubWindowActivated);
  setNoteSink([this](const QString& text) { statusBar()->showMessage(text); });
  setProgramEnd(ProgramEnd::None);
  // The area raises a child only when it becomes the active one: the active
  // child behind the alarm window (which comes in front without taking the
  // keyboard) would not come forward when clicked. The press is seen on its
  // way to whatever widget of a child takes it.
  qApp->installEventFilter(this);

  MenuModel& bar = mainMenus();
  ownMenus_ = buildMenuBar(bar, this, actions_, menuOf_, [this](const QString& n) { trigger(n); });
  bar.onChange = [this](const MenuItem& it) { applyMenuItem(it, actions_, menuOf_); };
  if (QMenu* w = menuOf_.value(QStringLiteral("mnuwindow")))
    connect(w, &QMenu::aboutToShow, this, [this, w] { fillWindowList(w); });
  showMenusOf(nullptr);

  tool_ = addToolBar(QStringLiteral("tbToolBar"));
  tool_->setObjectName(QStringLiteral("tbToolBar"));
  tool_->setMovable(false);
  ToolBarModel& tb = toolBar();
  for (int i = 1; i <= 19; ++i) {
    if (tb.buttons[i].separator) {
      toolActions_[i] = tool_->addSeparator();
      continue;
    }
    QAction* a = tool_->addAction(style()->standardIcon(toolIcon(i)), tb.buttons[i].key);
    a->setObjectName(QStringLiteral("tbButton%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { ToolBarClick(*this, i); });
    toolActions_[i] = a;
    applyToolButton(i);
  }
  tb.onChange = [this](int i) { applyToolButton(i); };

  // The main window's own items.
  auto on = [this](const char* item, std::function<void()> f) {
    handlers_.insert(MenuModel::canonical(QString::fromLatin1(item)), std::move(f));
  };
  on("mnuViewRainMea", [this] { mnuViewRainMea_Click(); });
  on("mnuViewAnemoMea", [this] { mnuViewAnemoMea_Click(); });
  on("mnuViewMea", [this] { mnuViewMea_Click(); });
  on("mnuViewLoad", [this] { mnuViewLoad_Click(); });
  on("mnuViewAnemoLoad", [this] { mnuViewAnemoLoad_Click(); });
  on("mnuViewTool", [this] { mnuViewTool_Click(); });
  on("mnuFormCenter", [this] { mnuFormCenter_Click(); });
  on("mnuFormLeft", [this] { mnuFormLeft_Click(); });
  on("mnuFormView", [this] { mnuFormView_Click(); });
  on("mnuHelpContents", [this] { mnuHelpContents_Click(); });
  on("mnuHelpTopic", [this] { mnuHelpTopic_Click(); });
  on("mnuHelpOnLine", [this] { mnuHelpOnLine_Click(); });
  on("mnuHelpVersion", [this] { mnuHelpVersion_Click(); });
  on("mnuMenteErrLog", [this] { mnuMenteErrLog_Click(); });
  on("mnuMenteHeader", [this] { mnuMenteHeader_Click(); });
  on("mnuMenteCommand", [this] { mnuMenteCommand_Click(); });
  on("mnuMenteRain", [this] { mnuMenteRain_Click(); });
  on("mnuMenteAnemo", [this] { mnuMenteAnemo_Click(); });
  on("mnuMaintenance", [this] { mnuMaintenance_Click(); });
  on("mnuWindowCascade", [this] { mnuWindowCascade_Click(); });
  on("mnuWindowIcon", [this] { mnuWindowIcon_Click(); });
  on("mnuFileExit", [this] { mnuFileExit_Click(); });
  on("mnuFileClose", [this] { mnuFileClose_Click(); });
  on("mnuFileOpen", [] { mnuFileOpen_Click(); });
  on("mnuFileRename", [] { mnuFileRename_Click(); });
  on("mnuFileOpenLog", [] { mnuFileOpenLog_Click(); });
  on("mnuFileAria", [] { mnuFileAria_Click(); });
  // Edit items open the settings dialogs editable.
  on("mnuEditAlarm", [] { openDialog(settingsDialogs().rainAlarm, false); });
  on("mnuEditAnemoAlarm", [] { openDialog(settingsDialogs().anemoAlarm, false); });
  on("mnuEditOption", [] { openDialog(settingsDialogs().options, false); });
  on("mnuEditRainOption", [] { openDialog(settingsDialogs().rainOptions, false); });
  on("mnuEditAnemoOption", [] { openDialog(settingsDialogs().anemoOptions, false); });
  on("mnuEditPropaty", [] { openDialog(settingsDialogs().mail, false); });
  on("mnuEditAutoPrint", [] { openDialog(settingsDialogs().autoPrint, false); });
  on("mnuEditRebootPro", [] { openDialog(settingsDialogs().reboot, false); });

  reboot_.reboot = [this] { return ProgramReboot(); };
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, &MainWindow::timTime_Timer);
}

MainWindow::~MainWindow() {
  if (frame() == this) {
    // The windows that go with a frame that was not closed go for the end
    // of the program, asking nobody.
    if (!unloaded_) setProgramEnd(rebooting_ ? ProgramEnd::Unattended : ProgramEnd::Operator);
    setFrame(nullptr);
    setNoteSink(nullptr);
  }
  // The area reports activations while it is torn down; nobody listens then.
  disconnect(mdi_, nullptr, this, nullptr);
  mainMenus().onChange = nullptr;
  toolBar().onChange = nullptr;
}

void MainWindow::load() {
  setWindowTitle(QStringLiteral("気象観測データ処理ソフト"));
  SettingLoad();
  const WindowPlacement p = GetMainPos();
  const QRect stored(p.left, p.top, p.width, p.height);
  const QRect r = fitOnScreen(stored, screenAreaTwips(stored.center()));
  move(twipsToPixels(r.left()), twipsToPixels(r.top()));
  resize(clientSizeFromOuter(r.width(), r.height()));
  MenuInit(mainMenus());
  PASS = false;
  timer_.start();
}

QAction* MainWindow::toolButton(int index) const {
  return index >= 1 && index <= 19 ? toolActions_[index] : nullptr;
}

QAction* MainWindow::action(const QString& item) const { return actions_.value(MenuModel::canonical(item)); }

void MainWindow::applyToolButton(int i) {
  QAction* a = toolActions_[i];
  if (!a) return;
  const ToolButton& b = toolBar().buttons[i];
  a->setEnabled(b.enabled);
  a->setToolTip(b.toolTip);
}

bool MainWindow::trigger(const QString& item) {
  auto it = handlers_.find(MenuModel::canonical(item));
  if (it == handlers_.end()) return false;
  // The frame's items that act on the active window (its saves) wait for
  // its load to end.
  if (ChildWindow* active = activeChild(); active && active->refusesCommand(item)) return true;
  auto h = *it;
  h();
  return true;
}

void MainWindow::setHandler(const QString& item, std::function<void()> handler) {
  handlers_.insert(MenuModel::canonical(item), std::move(handler));
}

QMdiSubWindow* MainWindow::addChild(ChildWindow* child, Show how) {
  // Where the keyboard is before the window comes.
  const QPointer<QMdiSubWindow> active = mdi_->activeSubWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  QMdiSubWindow* sw = mdi_->addSubWindow(child, child->subWindowFlags());
  sw->setAttribute(Qt::WA_DeleteOnClose);
  sw->setWindowIcon(programIcon());
  if (QMenu* w = child->menuOf_.value(QStringLiteral("mnuwindow")))
    connect(w, &QMenu::aboutToShow, this, [this, w] { fillWindowList(w); });
  child->show();
  sw->show();
  child->syncLayout();
  // The area's own placement may leave a new window reaching past the view
  // (below another window, its title bar alone showing): it starts in view
  // as any window the program places. One the program puts somewhere
  // itself is moved there after this.
  placeSubWindow(sw, sw->pos());
  if (how == Show::Active) {
    mdi_->setActiveSubWindow(sw);
  } else {
    // In front, while the window and the widget that had the keyboard keep it.
    if (mdi_->activeSubWindow() != active) mdi_->setActiveSubWindow(active);
    sw->raise();
    if (focus && QApplication::focusWidget() != focus) focus->setFocus();
  }
  return sw;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
  // The child window the pressed widget lies in (a popup or dialog is a
  // window of its own, and brings nothing forward).
  for (auto* w = static_cast<QWidget*>(watched); w && !w->isWindow(); w = w->parentWidget()) {
    auto* sw = qobject_cast<QMdiSubWindow*>(w);
    if (!sw) continue;
    if (sw->mdiArea() == mdi_ && mdi_->subWindowList(QMdiArea::StackingOrder).last() != sw) sw->raise();
    break;
  }
  return false;
}

ChildWindow* MainWindow::activeChild() const {
  QMdiSubWindow* sw = mdi_->activeSubWindow();
  return sw ? qobject_cast<ChildWindow*>(sw->widget()) : nullptr;
}

QList<QMdiSubWindow*> MainWindow::openSubWindows() const {
  QList<QMdiSubWindow*> out;
  for (QMdiSubWindow* sw : mdi_->subWindowList()) {
    auto* c = qobject_cast<ChildWindow*>(sw->widget());
    if (sw->isHidden() || (c && c->isClosed())) continue;
    out << sw;
  }
  return out;
}

QList<ChildWindow*> MainWindow::children() const {
  QList<ChildWindow*> out;
  for (QMdiSubWindow* sw : openSubWindows())
    if (auto* c = qobject_cast<ChildWindow*>(sw->widget())) out << c;
  return out;
}

void MainWindow::onSubWindowActivated(QMdiSubWindow* sw) {
  ChildWindow* child = sw ? qobject_cast<ChildWindow*>(sw->widget()) : nullptr;
  showMenusOf(child);
  if (child) child->notifyActivated();
}

void MainWindow::showMenusOf(ChildWindow* child) {
  QMenuBar* bar = menuBar();
  bar->clear();
  const QList<QMenu*> menus = child && child->hasMenuBar() ? child->topMenus() : ownMenus_;
  for (QMenu* m : menus) bar->addAction(m->menuAction());
}

void MainWindow::fillWindowList(QMenu* menu) {
  // Drop the list of the last showing, keep the two items.
  for (QAction* a : menu->actions())
    if (a->property("windowListEntry").toBool()) {
      menu->removeAction(a);
      a->deleteLater();
    }
  const QList<QMdiSubWindow*> list = openSubWindows();
  if (list.isEmpty()) return;
  QAction* sep = menu->addSeparator();
  sep->setProperty("windowListEntry", true);
  int n = 1;
  for (QMdiSubWindow* sw : list) {
    QAction* a = menu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sw->windowTitle()));
    a->setProperty("windowListEntry", true);
    a->setCheckable(true);
    a->setChecked(sw == mdi_->activeSubWindow());
    QPointer<QMdiSubWindow> target(sw);
    connect(a, &QAction::triggered, this, [this, target] {
      if (target) mdi_->setActiveSubWindow(target);
    });
  }
}

void MainWindow::timTime_Timer() {
  if (inTick_) return;
  inTick_ = true;
  AppState& a = app();
  if (a.CommWaitCnt != 0) --a.CommWaitCnt;
  if (!MeaChk()) a.clock.idleStep();
  reboot_.tick(a.clock.now());
  inTick_ = false;
}

void MainWindow::mnuViewRainMea_Click() {
  if (!CommErrChk()) return;
  RainScreen& s = *screens().rain;
  if (app().RainDataCnt != 0) {
    s.bringToFront();
    return;
  }
  // The screen's first data is a load: none runs inside another.
  if (!LoadEndChk(QStringLiteral("雨量観測画面表示"))) return;
  if (s.FirstDataLoad()) s.mnuFileMeaStart_Click();
}

void MainWindow::mnuViewAnemoMea_Click() {
  AnemoScreen& s = *screens().anemo;
  // The window, not the count: the count is 0 in the first period after
  // midnight while the screen observes.
  if (s.isOpen()) {
    s.bringToFront();
    return;
  }
  if (!LoadEndChk(QStringLiteral("風速観測画面表示"))) return;
  if (s.AnemoInit()) {
    if (s.MeaFlag()) s.AnemoDataLoad();
    if (s.MeaFlag()) s.mnuFileMeaStart_Click();
  }
}

void MainWindow::mnuViewMea_Click() {
  if (!CommErrChk()) return;
  WeatherScreen& s = *screens().weather;
  // The window, not the counts: with empty files both are 0 until the
  // start-up's fills add rows.
  if (s.isOpen()) {
    s.bringToFront();
    return;
  }
  if (!LoadEndChk(QStringLiteral("気象観測画面表示"))) return;
  s.AnemoInit();
}

void MainWindow::mnuViewLoad_Click() {
  if (!CommErrChk()) return;
  screens().downLoad->show();
}

void MainWindow::mnuViewAnemoLoad_Click() {
  if (!CommErrChk()) return;
  screens().anemoDownLoad->show();
}

void MainWindow::mnuMenteErrLog_Click() { screens().errLog->show(); }
void MainWindow::mnuMenteHeader_Click() { screens().header->show(); }
void MainWindow::mnuMenteCommand_Click() { screens().command->show(); }
void MainWindow::mnuMenteRain_Click() { screens().commandRain->show(); }
void MainWindow::mnuMenteAnemo_Click() { screens().commandAnemo->show(); }

void MainWindow::mnuMaintenance_Click() {
  const QString title = QStringLiteral("ﾊﾟｽﾜｰﾄﾞの入力");
  if (MeaChk()) {
    MsgDisp(QStringLiteral("観測を停止してから行って下さい。"), MsgIconStop, title);
    return;
  }
  if (PASS) return;
  PasswordDialog dlg(this);
  modalSeam().exec(dlg);
  PASS = dlg.accepted;
  if (!PASS) {
    MsgDisp(QStringLiteral("ﾊﾟｽﾜｰﾄﾞが違います。"), MsgIconStop, QStringLiteral("ﾒﾝﾃﾅﾝｽ "));
    return;
  }
  const QString item = QStringLiteral("mnuMaintenance"), mente = QStringLiteral("mnuMente");
  mainMenus().setVisible(item, false);
  mainMenus().setVisible(mente, true);
  if (ChildWindow* c = activeChild()) {
    c->menus().setVisible(item, false);
    c->menus().setVisible(mente, true);
  }
  AppState& a = app();
  a.ModelCode = MdlRainWind;
  a.PrnPageKind = 2;
  SettingLoad();
  MenuMenteSet(mainTarget());
}

bool MainWindow::ProgramReboot() {
  // The tick may run under a modal dialog, with nobody at the station:
  // notes, never a message box.
  const auto refused = [](const QString& why) {
    QString text = QStringLiteral("再起動できませんでした。");
    if (!why.isEmpty()) text += QLatin1Char(' ') + why;
    ProgramNote(text);
    return false;
  };
  // A restart the program would not come back from stops the station: none.
  if (!RebootRunSet(QCoreApplication::applicationFilePath()))
    return refused(QStringLiteral("再起動後にﾌﾟﾛｸﾞﾗﾑを起動する登録ができません。"));
  // Settings that cannot be kept are noted; the restart goes on.
  mainSave(false);
  // The restart command runs beside the screens, which observe on while it
  // answers (at most its time-out).
  auto refusedNow = std::make_shared<bool>(false);
  systemSeam().rebootAsync([w = QPointer<MainWindow>(this), refused, refusedNow](bool ok, const QString& error) {
    // A run the operator ended meanwhile is not ended again.
    if (!w || w->unloaded_ || w->runEnded_) return;
    if (!ok) {
      *refusedNow = true;
      refused(error);
      return;
    }
    w->rebooting_ = true;
    w->endRun();
  });
  return !*refusedNow;
}

void MainWindow::endRun() {
  runEnded_ = true;
  timer_.stop();
  // Nothing may be closed or deleted under a dialog that is still open (the
  // tick may run inside its event loop): every event loop is left first,
  // and finishProgram() closes the windows once the last one has returned.
  // A dialog left that way counts as cancelled; none is shown any more.
  setProgramEnding(true);
  if (QThread::currentThread()->loopLevel() > 0) {
    QCoreApplication::exit(0);
    return;
  }
  close();
}

void MainWindow::mnuViewTool_Click() {
  MenuModel& bar = mainMenus();
  bool on = !bar.checked(QStringLiteral("mnuViewTool"));
  bar.setChecked(QStringLiteral("mnuViewTool"), on);
  toolBar().visible = on;
  tool_->setVisible(on);
}

void MainWindow::mnuFormCenter_Click() {
  QMdiSubWindow* sw = mdi_->activeSubWindow();
  if (!sw || sw->isMinimized()) return;
  QSize area = mdi_->viewport()->size();
  placeSubWindow(sw, QPoint((area.width() - sw->width()) / 2, (area.height() - sw->height()) / 2));
}

void MainWindow::mnuFormLeft_Click() {
  QMdiSubWindow* sw = mdi_->activeSubWindow();
  if (!sw || sw->isMinimized()) return;
  placeSubWindow(sw, QPoint(0, 0));
}

void MainWindow::mnuFormView_Click() {
  QMdiSubWindow* rain = nullptr;
  QMdiSubWindow* wind = nullptr;
  for (QMdiSubWindow* sw : openSubWindows()) {
    auto* c = qobject_cast<ChildWindow*>(sw->widget());
    if (!c) continue;
    if (c->kind() == WindowKind::RainObservation) rain = sw;
    if (c->kind() == WindowKind::WindObservation) wind = sw;
  }
  if (!rain || !wind || rain->isMinimized() || wind->isMinimized()) return;
  placeSubWindow(rain, QPoint(0, 0));
  // Beside it even where that reaches past the frame's edge (side by side is
  // the item's point); the scroll bar reaches the rest.
  wind->move(rain->x() + rain->width(), rain->y());
}

void MainWindow::mnuWindowCascade_Click() { mdi_->cascadeSubWindows(); }

void MainWindow::mnuWindowIcon_Click() {
  // Line up the minimised windows along the bottom of the frame.
  int x = 0;
  const int y = mdi_->viewport()->height();
  for (QMdiSubWindow* sw : openSubWindows()) {
    if (!sw->isMinimized()) continue;
    sw->move(x, y - sw->height());
    x += sw->width();
  }
}

QString MainWindow::helpFileName() {
  const QStringList candidates = {
      QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html"),
      QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tarvelo/help/index.html"),
#ifdef TARVELO_SOURCE_HELP
      QStringLiteral(TARVELO_SOURCE_HELP "/index.html"),
#endif
  };
  for (const QString& c : candidates)
    if (QFileInfo(c).isFile()) return QFileInfo(c).absoluteFilePath();
  return {};
}

void MainWindow::showHelp(const QString& anchor) {
  const QString file = helpFileName();
  if (file.isEmpty()) {
    MsgDisp(QStringLiteral("ﾍﾙﾌﾟの目次を表示できません。 このﾌﾟﾛｼﾞｪｸﾄに関連付けられたﾍﾙﾌﾟが存在しません。"), MsgIconInfo,
            windowTitle());
    return;
  }
  QUrl url = QUrl::fromLocalFile(file);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  if (!systemSeam().openUrl(url.toString()))
    MsgDisp(QStringLiteral("ﾍﾙﾌﾟﾌｧｲﾙ %1 を開けません。").arg(QDir::toNativeSeparators(file)), MsgIconWarn,
            QStringLiteral("ﾍﾙﾌﾟﾌｧｲﾙ"));
}

void MainWindow::mnuHelpContents_Click() { showHelp(QString()); }
void MainWindow::mnuHelpTopic_Click() { showHelp(QStringLiteral("search")); }
void MainWindow::mnuHelpOnLine_Click() { OpenWebPageWindow(this, inquiryPageAddress()); }

void MainWindow::mnuHelpVersion_Click() { ShowAboutBox(this); }

void MainWindow::mnuFileExit_Click() { close(); }

void MainWindow::mnuFileClose_Click() {
  if (ChildWindow* child = activeChild()) child->closeFor(CloseReason::Code);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (unloaded_) {
    e->accept();
    return;
  }
  if (closing_) {
    e->ignore();
    return;
  }
  closing_ = true;
  const int answer = rebooting_ ? int(MsgYes)
                                : MsgDisp(QStringLiteral("プログラムを終了してもよろしいですか？"),
                                          MsgBtnYesNo + MsgIconWarn, QStringLiteral("ﾌﾟﾛｸﾞﾗﾑの終了"));
  if (answer == MsgNo) {
    closing_ = false;
    e->ignore();
    return;
  }
  // The windows close for the end of the program: what they could not do
  // is left to the end's own telling, with or without someone there.
  setProgramEnd(rebooting_ ? ProgramEnd::Unattended : ProgramEnd::Operator);
  for (ChildWindow* c : children()) {
    if (!c->closeFor(CloseReason::WithMain)) {
      // The program goes on (a restart's run has ended all the same).
      if (!rebooting_) setProgramEnd(ProgramEnd::None);
      closing_ = false;
      e->ignore();
      return;
    }
  }
  unloadMain();
  e->accept();
}

void MainWindow::unloadMain() {
  timer_.stop();
  // An operator answered the exit question; a restart ends unattended.
  mainSave(!rebooting_);
  // A restart the program asked for keeps the entry that starts it again.
  if (!rebooting_) RebootRunSet(QString());
  unloaded_ = true;
  // The screens have closed: records that still wait for a file get a last
  // try, and what still waits is told, never dropped without a word (noted
  // at a restart).
  writeWaitingAtExit(!rebooting_);
}

void finishProgram() {
  MainWindow* w = mainWindow();
  if (!w) return;
  // A run ended from a tick closes here, with no event loop left running.
  if (w->runEnded() && !w->unloaded()) w->close();
  const bool unloaded = w->unloaded();
  const bool operatorThere = !w->rebooting();
  delete w;
  // A frame that went without its unload: its screens went with it, and
  // what still waits is told here.
  if (!unloaded) writeWaitingAtExit(operatorThere);
}

void MainWindow::mainSave(bool operatorThere) {
  // Save the placement only in the normal state.
  if (!isMinimized() && !isMaximized()) {
    QRect fg = frameGeometry();
    WindowPlacement p;
    p.left = pixelsToTwips(fg.left());
    p.top = pixelsToTwips(fg.top());
    p.width = pixelsToTwips(width()) + kFrameWidthTwips;
    p.height = pixelsToTwips(height()) + kFrameHeightTwips;
    SaveMainPos(p);
  }
  SettingSave();
  SaveAtExit(app().clock.now(), operatorThere);
}

}  // namespace tv

#include "alarm/alarm_window.h"

#include <QApplication>
#include <QCheckBox>
#include <algorithm>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

#include "common/app_state.h"
#include "common/frame.h"
#include "common/menu_state.h"
#include "common/placement.h"
#include "common/screens.h"
#include "platform/colors.h"
#include "platform/seams.h"
#include "storage/settings_vars.h"

namespace tv {

namespace {
QPointer<AlarmWindow> g_alarm;

struct SourceLines {
  bool on = false;
  int16_t alm = 0;
  QString text;
  int16_t cnt = 0;
};
std::array<SourceLines, kAlarmSources> g_lines;

void dropAllLines() {
  for (SourceLines& l : g_lines) l = SourceLines();
}

// What a line names, without the value it measured ("瞬間 2次 12.3 m/s"
// names the same alarm at 13.1 m/s). Values are the only decimals in a
// line; periods and levels are whole numbers.
QString alarmNamed(const QString& line) {
  static const QRegularExpression value(QStringLiteral("[0-9]+\\.[0-9]+"));
  return QString(line).remove(value);
}

// True when a source's new lines show an alarm its former ones did not: a
// line that names another alarm (another kind, period or level) or one
// more of the same, or a higher level. The same lines again, fewer lines,
// or a new value of a shown alarm are nothing new.
bool showsNewAlarm(const SourceLines& before, const SourceLines& now) {
  if (!now.on) return false;
  if (!before.on || now.alm > before.alm) return true;
  QHash<QString, int> shown;
  for (const QString& line : before.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) ++shown[alarmNamed(line)];
  for (const QString& line : now.text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    if (--shown[alarmNamed(line)] < 0) return true;
  return false;
}

// Every source's lines, the highest level and the line count.
struct Combined {
  bool any = false;
  int16_t alm = 0;
  QString text;
  int16_t cnt = 0;
};
Combined combinedLines() {
  Combined c;
  for (const SourceLines& l : g_lines) {
    if (!l.on) continue;
    c.any = true;
    c.alm = std::max(c.alm, l.alm);
    c.text += l.text;
    c.cnt = static_cast<int16_t>(c.cnt + l.cnt);
  }
  return c;
}

// The alarm text as the box shows it: one line per alarm, no empty line
// after the last one.
QString boxText(const QString& s) {
  QString t = s;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (t.endsWith(u'\n')) t.chop(1);
  return t;
}
}  // namespace

QPoint alarmWindowPosition(const QRect& owner) {
  int left = (owner.width() - kAlarmWidthTwips) / 2 + owner.left();
  int top = (owner.height() - kAlarmHeightTwips) / 2 + owner.top();
  return QPoint(left < 0 ? 0 : left, top < 0 ? 0 : top);
}

void AlarmAcknowledge(AppState& a) {
  for (auto& slot : a.RainAlarmState)
    for (auto& kind : slot)
      for (int16_t& level : kind)
        if (level == 1 || level == 3) level = 2;
  for (int16_t& s : a.AnemoAlarmState)
    if (s == 3) s = 2;
}

const std::array<int, 11>& alarmDisabledToolButtons() {
  // 閉じる, 保存, 印刷, 印刷ﾌﾟﾚﾋﾞｭｰ, ｸﾞﾗﾌ表示, ﾘｽﾄ表示, 自動, 拡大, 縮小, 観測開始, ﾃﾞｰﾀ吸い上げ
  static const std::array<int, 11> b{2, 3, 5, 6, 8, 9, 11, 12, 13, 15, 16};
  return b;
}

AlarmWindow::AlarmWindow(QWidget* parent) : ChildWindow(WindowKind::Other, parent) {
  setObjectName(QStringLiteral("frmAlarm"));
  setWindowTitle(QStringLiteral("警報発生"));
  statusBar()->hide();
  QWidget* b = body();

  picFrame = new QFrame(b);
  picFrame->setObjectName(QStringLiteral("picFrame"));
  picFrame->setFrameShape(QFrame::Panel);
  picFrame->setFrameShadow(QFrame::Sunken);
  picFrame->setGeometry(twipsRect(120, 120, 3855, 1695));

  lblTitle = new QLabel(QStringLiteral("警報発生"), picFrame);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont big(QStringLiteral("IPAPGothic"));
  big.setPointSize(36);
  lblTitle->setFont(big);
  lblTitle->setAlignment(Qt::AlignCenter);
  lblTitle->setGeometry(twipsRect(120, 120, 3495, 735));

  for (int i = 0; i < 2; ++i) {
    auto* t = new QPlainTextEdit(picFrame);
    t->setObjectName(QStringLiteral("txtAlarm%1").arg(i));
    t->setReadOnly(true);
    t->setGeometry(twipsRect(720, 960, 2415, 615));
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(i == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    t->setVisible(i == 0);
    txtAlarm[i] = t;
  }

  cmdClose = new QPushButton(QStringLiteral("確 認(&C)"), b);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  cmdClose->setGeometry(twipsRect(480, 2040, 1455, 375));
  connect(cmdClose, &QPushButton::clicked, this, &AlarmWindow::cmdClose_Click);

  cmdStop = new QPushButton(QStringLiteral("警報停止(&B)"), b);
  cmdStop->setObjectName(QStringLiteral("cmdStop"));
  cmdStop->setGeometry(twipsRect(2160, 2040, 1455, 375));
  connect(cmdStop, &QPushButton::clicked, this, &AlarmWindow::cmdStop_Click);

  chkAlarm = new QCheckBox(QStringLiteral("以後、警報音は連続で鳴らさない。"), b);
  chkAlarm->setObjectName(QStringLiteral("chkAlarm"));
  chkAlarm->setGeometry(twipsRect(480, 2520, 3135, 300));

  timTimer.setInterval(500);
  connect(&timTimer, &QTimer::timeout, this, &AlarmWindow::timTimer_Timer);
}

AlarmWindow::~AlarmWindow() {
  // A window deleted without its close still leaves the sound silent.
  if (soundOn_) soundSeam().stop();
}

QRect AlarmWindow::ownerRectTwips() {
  WindowKind kind;
  const Screens& s = screens();
  if (s.rain->MeaFlag()) kind = WindowKind::RainObservation;
  else if (s.anemo->MeaFlag()) kind = WindowKind::WindObservation;
  else if (s.weather->MeaFlag() == 1) kind = WindowKind::CombinedObservation;
  else return QRect();
  ChildWindow* c = childOfKind(kind);
  if (!c) return QRect();
  QWidget* w = c->subWindow() ? static_cast<QWidget*>(c->subWindow()) : static_cast<QWidget*>(c);
  const QRect g = w->geometry();
  return QRect(pixelsToTwips(g.x()), pixelsToTwips(g.y()), pixelsToTwips(g.width()), pixelsToTwips(g.height()));
}

void AlarmWindow::Form_Load(const QRect& ownerTwips) {
  const QPoint at = alarmWindowPosition(ownerTwips);
  setOuterSizeTwips(kAlarmWidthTwips, kAlarmHeightTwips);
  if (QMdiSubWindow* sw = subWindow()) {
    // A fixed window (its title buttons are given when the frame adds it):
    // no resizing.
    sw->setFixedSize(sw->size());
    placeInFrame(QPoint(twipsToPixels(at.x()), twipsToPixels(at.y())));
  } else {
    setFixedSize(size());
    move(twipsToPixels(at.x()), twipsToPixels(at.y()));
  }
  chkAlarm->setChecked(vars().WaveCnt != 0);
  AlmDiap = true;
  timTimer.start();
}

void AlarmWindow::AlarmOn(int16_t alm, const QString& s, int16_t cnt) {
  const SettingVars& v = vars();
  if (v.WaveSet != 0) {
    cmdStop->setEnabled(true);
    const QString file = v.WaveFile[alm > 0 ? 1 : 0];
    // A clip already sounding for this level plays on; another level's
    // clip takes its place.
    if (!(soundOn_ && file == soundFile_ && soundSeam().isPlaying())) startSound(file);
  } else {
    // Without the alarm sound the window still shows the alarms, silently,
    // so that they can be acknowledged.
    stopSound();
    cmdStop->setEnabled(false);
  }
  showText(s, cnt);
}

void AlarmWindow::showText(const QString& s, int16_t cnt) {
  const int shown = cnt > 3 ? 1 : 0;
  txtAlarm[shown]->setPlainText(boxText(s));
  txtAlarm[shown]->setVisible(true);
  txtAlarm[1 - shown]->setVisible(false);
}

void AlarmWindow::startSound(const QString& file) {
  soundFile_ = file;
  const unsigned gen = ++soundGen_;
  QPointer<AlarmWindow> self(this);
  starting_ = true;
  doneWhileStarting_ = false;
  const bool ok = soundSeam().play(file, [self, gen] {
    if (!self || gen != self->soundGen_) return;
    if (self->starting_) {
      // Reported done before it started: nothing plays.
      self->doneWhileStarting_ = true;
      return;
    }
    if (!self->soundOn_) return;
    self->mmcPlay_Done();
  });
  starting_ = false;
  // A file that is missing or cannot be played leaves the window silent.
  soundOn_ = ok && !doneWhileStarting_;
}

void AlarmWindow::stopSound() {
  ++soundGen_;
  if (soundOn_) soundSeam().stop();
  soundOn_ = false;
}

void AlarmWindow::mmcPlay_Done() {
  soundOn_ = false;
  if (vars().WaveCnt != 0) {
    ++soundGen_;
    soundSeam().stop();
    cmdStop->setEnabled(false);
  } else {
    startSound(soundFile_);
  }
}

void AlarmWindow::bringIntoSight() {
  // Raised, never activated: the operator may be typing in a dialog or
  // another window, and keeps the keyboard.
  if (QMdiSubWindow* sw = subWindow()) {
    if (sw->isMinimized()) {
      // The area activates a window it restores: the one the operator was
      // in is made the active one again, with its focus.
      QMdiArea* area = sw->mdiArea();
      const QPointer<QMdiSubWindow> active = area ? area->activeSubWindow() : nullptr;
      const QPointer<QWidget> focus = QApplication::focusWidget();
      sw->showNormal();
      if (area && active && active != sw && area->activeSubWindow() == sw) area->setActiveSubWindow(active);
      if (focus && QApplication::focusWidget() != focus) focus->setFocus();
    }
    sw->raise();
    placeSubWindow(sw, sw->pos());
  } else {
    if (isMinimized()) showNormal();
    raise();
  }
}

void AlarmWindow::cmdStop_Click() { stopSound(); }

void AlarmWindow::cmdClose_Click() {
  AlarmAcknowledge(app());
  runAlarmAcknowledgeHooks();
  closeFor(CloseReason::Code);
}

void AlarmWindow::timTimer_Timer() {
  blink_ = !blink_;
  lblTitle->setEnabled(blink_);
}

void AlarmWindow::Form_Activate() {
  ToolBarModel& t = toolBar();
  for (int i : alarmDisabledToolButtons()) t.setEnabled(i, false);
}

void AlarmWindow::unload() {
  vars().WaveCnt = chkAlarm->isChecked() ? 1 : 0;
  stopSound();
  timTimer.stop();
  AlmDiap = false;
  // Gone for everyone at once, though deleted only later.
  if (g_alarm == this) {
    g_alarm = nullptr;
    dropAllLines();
  }
}

AlarmWindow* frmAlarm() { return g_alarm.data(); }

AlarmWindow* loadAlarmWindow() {
  if (g_alarm) return g_alarm.data();
  const QRect owner = AlarmWindow::ownerRectTwips();
  auto* w = new AlarmWindow;
  g_alarm = w;
  if (Frame* m = frame()) {
    // In front, never activated: the operator may be typing in another
    // window, and keeps the keyboard.
    m->addChild(w, Frame::Show::InFront);
  } else {
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
  }
  w->Form_Load(owner);
  return w;
}

void unloadAlarmWindow() {
  if (AlarmWindow* w = g_alarm.data()) w->closeFor(CloseReason::Code);
  dropAllLines();
}

void alarmSourceOn(AlarmSource source, int16_t alm, const QString& text, int16_t cnt) {
  SourceLines& lines = g_lines[size_t(source)];
  const SourceLines before = lines;
  lines = SourceLines{true, alm, text, cnt};
  const Combined c = combinedLines();
  AlarmWindow* w = loadAlarmWindow();
  w->AlarmOn(c.alm, c.text, c.cnt);
  if (showsNewAlarm(before, lines)) w->bringIntoSight();
}

void alarmSourceOff(AlarmSource source) {
  SourceLines& l = g_lines[size_t(source)];
  if (!l.on) {
    // Nothing of this source is shown; a window no source holds closes.
    if (!combinedLines().any) unloadAlarmWindow();
    return;
  }
  l = SourceLines();
  const Combined c = combinedLines();
  if (!c.any) {
    unloadAlarmWindow();
    return;
  }
  if (AlarmWindow* w = g_alarm.data()) w->showText(c.text, c.cnt);
}

QString alarmLinesShown() { return combinedLines().text; }

}  // namespace tv

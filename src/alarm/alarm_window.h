#pragma once
// The alarm window: the text of the active alarms under a blinking title,
// the level's sound, "警報停止" to silence it and "確 認" to acknowledge
// every shown alarm. One window for the rain, wind and combined screens,
// a child window of the frame, centred over the observing screen.
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <array>
#include <cstdint>

#include "common/alarm_notify.h"
#include "common/child_window.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tv {

struct AppState;

// Outer size of the window in twips.
constexpr int kAlarmWidthTwips = 4215;
constexpr int kAlarmHeightTwips = 3300;

// Top-left corner (twips) of the window over an owner screen's outer
// rectangle (twips; an empty one at 0,0 when no screen observes).
QPoint alarmWindowPosition(const QRect& ownerTwips);

// The acknowledge: every rain alarm state 1 (raised) or 3 (shown) and
// every wind state 3 becomes 2 (acknowledged).
void AlarmAcknowledge(AppState& state);

// The toolbar buttons the window disables while it is the active window.
const std::array<int, 11>& alarmDisabledToolButtons();

class AlarmWindow : public ChildWindow {
  Q_OBJECT
 public:
  explicit AlarmWindow(QWidget* parent = nullptr);
  ~AlarmWindow() override;

  // Controls.
  QFrame* picFrame = nullptr;
  QLabel* lblTitle = nullptr;
  std::array<QPlainTextEdit*, 2> txtAlarm{};
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdStop = nullptr;
  QCheckBox* chkAlarm = nullptr;
  QTimer timTimer;

  // True from the load to the unload.
  bool AlmDiap = false;

  // The load: placement over the owner (outer rectangle in twips),
  // chkAlarm from WaveCnt, the blink timer.
  void Form_Load(const QRect& ownerTwips);
  // The outer rectangle (twips) of the screen the window belongs to: the
  // observing rain screen, else the wind screen, else the combined one.
  static QRect ownerRectTwips();

  // The level's sound (alm 0 level 1, 1 level 2), then the text.
  void AlarmOn(int16_t alm, const QString& s, int16_t cnt);
  // The text alone (cnt lines), the sound left as it is.
  void showText(const QString& s, int16_t cnt);
  // Restored when minimised and raised above the frame's other child
  // windows, wholly in the frame's view; the keyboard focus stays where it is.
  void bringIntoSight();

  // Handlers.
  void cmdStop_Click();
  void cmdClose_Click();
  void timTimer_Timer();
  // The end of a clip (the sound device's completion notice).
  void mmcPlay_Done();
  void Form_Activate();

  // The sound file started last and whether it is running.
  QString soundFile() const { return soundFile_; }
  bool soundOn() const { return soundOn_; }
  bool blink() const { return blink_; }

  bool hasMenuBar() const override { return false; }
  // A fixed window: close and minimise buttons, no maximise button.
  Qt::WindowFlags subWindowFlags() const override {
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
  }

 protected:
  void unload() override;
  void onActivated() override { Form_Activate(); }

 private:
  void startSound(const QString& file);
  void stopSound();

  bool blink_ = false;
  QString soundFile_;
  bool soundOn_ = false;
  unsigned soundGen_ = 0;
  bool starting_ = false;
  bool doneWhileStarting_ = false;
};

// The one alarm window (null while it is closed).
AlarmWindow* frmAlarm();
// Creates, loads and shows the window when it is closed; returns it.
AlarmWindow* loadAlarmWindow();
// Closes the window (by code) when it is open.
void unloadAlarmWindow();

// The lines of every source in one window. A source's lines replace its
// earlier ones and the window shows every source's, loading when closed,
// with the sound of the highest level of all; lines that show an alarm the
// source's former ones did not (a new line, a higher level) bring the
// window into sight again. Dropping a source's lines refreshes the text of
// the others, or closes the window when none is left. The acknowledge and
// any close of the window drop them all.
void alarmSourceOn(AlarmSource source, int16_t alm, const QString& text, int16_t cnt);
void alarmSourceOff(AlarmSource source);
// The lines the window shows now (all sources, in source order).
QString alarmLinesShown();

}  // namespace tv

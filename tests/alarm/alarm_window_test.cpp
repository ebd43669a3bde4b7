// The alarm window: text boxes, sound per level and its repeat, the
// acknowledge, placement over the observing screen and the toolbar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "alarm/alarm_service.h"
#include "alarm/alarm_window.h"
#include "common/alarm_notify.h"
#include "common/app_state.h"
#include "common/screens.h"
#include "platform/colors.h"
#include "shell/main_window.h"
#include "shell/menu_rules.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"

using namespace tv;

namespace {

const QString kLevel1Wave = QStringLiteral("/sounds/level1.wav");
const QString kLevel2Wave = QStringLiteral("/sounds/level2.wav");

class AlarmWindowTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    resetToolBar();
    SettingVars& v = vars();
    v.WaveSet = -1;
    v.WaveFile = {kLevel1Wave, kLevel2Wave};
    v.WaveCnt = 0;
    notifier = makeAlarmWindowNotifier();
    setAlarmNotifier(notifier);
  }
  void TearDown() override {
    resetAlarmNotification();
    resetToolBar();
    ProgramTest::TearDown();
  }
  AlarmWindow& window() {
    AlarmWindow* w = frmAlarm();
    EXPECT_NE(w, nullptr);
    return *w;
  }
  std::shared_ptr<AlarmNotifier> notifier;
};

const QString kOneLine = QStringLiteral("積算 2次 1時間\r\n");

TEST(AlarmAcknowledge, RaisedAndShownBecomeAcknowledged) {
  // Rain: 1 and 3 become 2. Wind: only 3 (put into the text by its screen)
  // becomes 2; a wind alarm still 1 was never shown and stays.
  struct Case {
    int16_t before, rainAfter, windAfter;
  } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, 2}};
  for (const Case& c : cases) {
    AppState a;
    for (auto& slot : a.RainAlarmState)
      for (auto& kind : slot)
        for (int16_t& level : kind) level = c.before;
    a.AnemoAlarmState.fill(c.before);
    AlarmAcknowledge(a);
    for (const auto& slot : a.RainAlarmState)
      for (const auto& kind : slot)
        for (int16_t level : kind) EXPECT_EQ(level, c.rainAfter) << "rain state " << c.before;
    for (int16_t s : a.AnemoAlarmState) EXPECT_EQ(s, c.windAfter) << "wind state " << c.before;
  }
}

TEST(AlarmPlacement, CentredOverTheOwnerNeverOffTheArea) {
  struct Case {
    QRect owner;
    QPoint at;
  } cases[] = {
      {QRect(), QPoint(0, 0)},                                  // no screen observes
      {QRect(0, 0, 9000, 7000), QPoint(2392, 1850)},
      {QRect(300, 600, 9000, 7000), QPoint(2692, 2450)},
      {QRect(100, 100, 3000, 2000), QPoint(0, 0)},              // owner smaller than the window
      {QRect(3000, 100, 3000, 9000), QPoint(2393, 2950)},
  };
  for (const Case& c : cases) EXPECT_EQ(alarmWindowPosition(c.owner), c.at) << c.owner.x() << "," << c.owner.y();
}

TEST_F(AlarmWindowTest, ThreeLinesUseThePlainBoxFourTheScrollingOne) {
  struct Case {
    int16_t cnt;
    int box;
  } cases[] = {{1, 0}, {3, 0}, {4, 1}, {9, 1}};
  for (const Case& c : cases) {
    QString text;
    for (int i = 0; i < c.cnt; ++i) text += QStringLiteral("連続 1次 %1分\r\n").arg(i + 1);
    notifier->AlarmOn(AlarmSource::Rain, 0, text, c.cnt);
    AlarmWindow& w = window();
    EXPECT_FALSE(w.txtAlarm[c.box]->isHidden()) << c.cnt;
    EXPECT_TRUE(w.txtAlarm[1 - c.box]->isHidden()) << c.cnt;
    EXPECT_EQ(w.txtAlarm[c.box]->toPlainText().split(u'\n').size(), c.cnt);
    EXPECT_TRUE(w.txtAlarm[c.box]->toPlainText().startsWith(QStringLiteral("連続 1次 1分")));
  }
  EXPECT_EQ(window().txtAlarm[0]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(window().txtAlarm[1]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(AlarmWindowTest, FirstAlarmLoadsTheWindowAndPlaysTheLevelsSound) {
  EXPECT_FALSE(notifier->AlmDiap());
  notifier->AlarmOff(AlarmSource::Rain);  // closed stays closed
  EXPECT_EQ(frmAlarm(), nullptr);

  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  ASSERT_TRUE(notifier->AlmDiap());
  AlarmWindow& w = window();
  EXPECT_EQ(w.lblTitle->text(), QStringLiteral("警報発生"));
  EXPECT_EQ(w.cmdClose->text(), QStringLiteral("確 認(&C)"));
  EXPECT_EQ(w.cmdStop->text(), QStringLiteral("警報停止(&B)"));
  EXPECT_EQ(w.chkAlarm->text(), QStringLiteral("以後、警報音は連続で鳴らさない。"));
  EXPECT_TRUE(w.timTimer.isActive());
  EXPECT_EQ(w.timTimer.interval(), 500);
  EXPECT_EQ(sound->played, QStringList{kLevel1Wave});
  EXPECT_TRUE(w.cmdStop->isEnabled());

  // The next minute, the same level: the sounding clip plays on.
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  EXPECT_EQ(sound->played.size(), 1);
  // A level-2 alarm: its own clip takes over.
  notifier->AlarmOn(AlarmSource::Rain, 1, kOneLine + kOneLine, 2);
  EXPECT_EQ(sound->played, (QStringList{kLevel1Wave, kLevel2Wave}));
  EXPECT_EQ(frmAlarm(), &w);  // still the one window

  notifier->AlarmOff(AlarmSource::Rain);
  EXPECT_FALSE(notifier->AlmDiap());
  EXPECT_EQ(frmAlarm(), nullptr);
  EXPECT_FALSE(sound->playing);
}

TEST_F(AlarmWindowTest, RepeatsTheClipUntilStoppedWhenWaveCntIsZero) {
  notifier->AlarmOn(AlarmSource::Rain, 1, kOneLine, 1);
  AlarmWindow& w = window();
  sound->finish();
  sound->finish();
  EXPECT_EQ(sound->played, (QStringList{kLevel2Wave, kLevel2Wave, kLevel2Wave}));
  EXPECT_TRUE(w.cmdStop->isEnabled());

  w.cmdStop->click();
  EXPECT_FALSE(sound->playing);
  EXPECT_TRUE(notifier->AlmDiap());
  EXPECT_EQ(w.txtAlarm[0]->toPlainText(), QStringLiteral("積算 2次 1時間"));
  // A clip that ends after the stop (a late notice) starts nothing.
  const int before = sound->played.size();
  sound->finish();
  EXPECT_EQ(sound->played.size(), before);
  // The next alarm call sounds again.
  notifier->AlarmOn(AlarmSource::Rain, 1, kOneLine, 1);
  EXPECT_EQ(sound->played.size(), before + 1);
}

TEST_F(AlarmWindowTest, PlaysOnceAndDisablesStopWhenWaveCntIsSet) {
  vars().WaveCnt = 1;
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  AlarmWindow& w = window();
  EXPECT_TRUE(w.chkAlarm->isChecked());
  sound->finish();
  EXPECT_EQ(sound->played.size(), 1);
  EXPECT_FALSE(w.cmdStop->isEnabled());
  EXPECT_FALSE(w.soundOn());
  // The next minute's call plays it once more.
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  EXPECT_EQ(sound->played.size(), 2);
  EXPECT_TRUE(w.cmdStop->isEnabled());
}

TEST_F(AlarmWindowTest, TickingTheBoxMakesTheNextAlarmPlayOnce) {
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  window().chkAlarm->setChecked(true);
  // While the window is open the clip still repeats.
  sound->finish();
  EXPECT_EQ(sound->played.size(), 2);
  notifier->AlarmOff(AlarmSource::Rain);
  EXPECT_NE(vars().WaveCnt, 0);

  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  EXPECT_TRUE(window().chkAlarm->isChecked());
  sound->finish();
  EXPECT_EQ(sound->played.size(), 3);

  window().chkAlarm->setChecked(false);
  notifier->AlarmOff(AlarmSource::Rain);
  EXPECT_EQ(vars().WaveCnt, 0);
}

TEST_F(AlarmWindowTest, WithTheSoundOffTheWindowShowsTheAlarmsSilently) {
  vars().WaveSet = 0;
  app().RainAlarmState[1][0][1] = 1;
  notifier->AlarmOn(AlarmSource::Rain, 1, kOneLine, 1);
  ASSERT_TRUE(notifier->AlmDiap());
  AlarmWindow& w = window();
  EXPECT_TRUE(sound->played.isEmpty());
  EXPECT_FALSE(w.cmdStop->isEnabled());
  EXPECT_EQ(w.txtAlarm[0]->toPlainText(), QStringLiteral("積算 2次 1時間"));
  // And they can be acknowledged.
  w.cmdClose->click();
  EXPECT_EQ(app().RainAlarmState[1][0][1], 2);
  EXPECT_FALSE(notifier->AlmDiap());
}

TEST_F(AlarmWindowTest, ASoundThatCannotPlayNeverStopsTheWindow) {
  sound->failPlay = true;
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  ASSERT_TRUE(notifier->AlmDiap());
  EXPECT_EQ(window().txtAlarm[0]->toPlainText(), QStringLiteral("積算 2次 1時間"));
  EXPECT_FALSE(window().soundOn());
  // Tried again with the next call.
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  EXPECT_EQ(sound->played.size(), 2);

  // A player that reports the end at once, as it fails: no endless repeat.
  seams().sound = std::make_shared<SilentSoundSeam>();
  notifier->AlarmOn(AlarmSource::Rain, 1, kOneLine, 1);
  EXPECT_FALSE(window().soundOn());
  EXPECT_TRUE(notifier->AlmDiap());
}

TEST_F(AlarmWindowTest, AcknowledgeClosesTheWindow) {
  AppState& a = app();
  a.RainAlarmState[1][0][0] = 1;
  a.RainAlarmState[2][1][1] = 3;
  a.AnemoAlarmState[0] = 1;
  a.AnemoAlarmState[3] = 3;
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  window().cmdClose->click();
  EXPECT_EQ(a.RainAlarmState[1][0][0], 2);
  EXPECT_EQ(a.RainAlarmState[2][1][1], 2);
  EXPECT_EQ(a.AnemoAlarmState[0], 1);
  EXPECT_EQ(a.AnemoAlarmState[3], 2);
  EXPECT_FALSE(notifier->AlmDiap());
  EXPECT_FALSE(sound->playing);
  // The window being deleted is not reused: a new alarm opens a new one.
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  EXPECT_TRUE(notifier->AlmDiap());
}

TEST_F(AlarmWindowTest, TitleBlinksWithEveryTick) {
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  AlarmWindow& w = window();
  QVector<bool> seen;
  for (int i = 0; i < 4; ++i) {
    w.timTimer_Timer();
    seen << w.lblTitle->isEnabled();
  }
  EXPECT_EQ(seen, (QVector<bool>{true, false, true, false}));
}

TEST_F(AlarmWindowTest, ActivationDisablesTheToolbarButtonsExceptOpenOnlineHelp) {
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  window().Form_Activate();
  const ToolBarModel& t = toolBar();
  for (int i = 1; i <= 19; ++i) {
    if (t.buttons[i].separator) continue;
    const bool kept = i == 1 || i == 18 || i == 19;
    EXPECT_EQ(t.buttons[i].enabled, kept) << t.buttons[i].key.toStdString();
  }
}

// A rain screen that observes, for the placement.
class ObservingRain : public RainScreen {
 public:
  bool MeaFlag() const override { return true; }
};

TEST_F(AlarmWindowTest, OpensInTheFrameCentredOverTheObservingScreen) {
  auto* frame = new MainWindow;
  frame->resize(1000, 800);
  frame->show();
  auto* rain = new ChildWindow(WindowKind::RainObservation);
  QMdiSubWindow* rainSub = frame->addChild(rain);
  rainSub->setGeometry(20, 40, 600, 500);
  screens().rain = std::make_shared<ObservingRain>();

  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  AlarmWindow& w = window();
  ASSERT_NE(w.subWindow(), nullptr);
  const QPoint at = alarmWindowPosition(QRect(pixelsToTwips(20), pixelsToTwips(40), pixelsToTwips(600), pixelsToTwips(500)));
  EXPECT_EQ(w.subWindow()->pos(), QPoint(twipsToPixels(at.x()), twipsToPixels(at.y())));
  EXPECT_EQ(w.subWindow()->size(), QSize(twipsToPixels(kAlarmWidthTwips), twipsToPixels(kAlarmHeightTwips)));
  // In front, not activated: the screen stays the active window.
  EXPECT_EQ(frame->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), w.subWindow());
  EXPECT_EQ(frame->activeChild(), rain);
  // Activated by the operator: the frame's own menus (the window has none)
  // and the toolbar buttons disabled.
  frame->mdiArea()->setActiveSubWindow(w.subWindow());
  EXPECT_EQ(frame->activeChild(), &w);
  bool ownMenus = false;
  for (QAction* a : frame->menuBar()->actions())
    if (a->menu() && a->menu()->parent() == frame) ownMenus = true;
  EXPECT_TRUE(ownMenus);
  EXPECT_FALSE(toolBar().buttons[2].enabled);
  EXPECT_TRUE(toolBar().buttons[1].enabled);

  w.cmdClose->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
  delete frame;
}

TEST_F(AlarmWindowTest, OverAScreenReachingPastTheFrameItOpensInView) {
  auto* frame = new MainWindow;
  frame->resize(1000, 800);
  frame->show();
  QApplication::processEvents();
  const QRect view = frame->mdiArea()->viewport()->rect();
  // The observing screen dragged far to the lower right, mostly out of view.
  auto* rain = new ChildWindow(WindowKind::RainObservation);
  frame->addChild(rain)->setGeometry(view.width() - 60, view.height() - 40, 600, 500);
  screens().rain = std::make_shared<ObservingRain>();

  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  const QRect alarm = window().subWindow()->geometry();
  EXPECT_TRUE(view.contains(alarm)) << alarm.x() << "," << alarm.y();
  delete frame;
}

TEST_F(AlarmWindowTest, AcknowledgedItLeavesTheWindowMenu) {
  auto* frame = new MainWindow;
  frame->resize(1000, 800);
  frame->show();
  auto* rain = new ChildWindow(WindowKind::RainObservation);
  rain->setWindowTitle(QStringLiteral("雨量観測画面 (ｵﾝﾗｲﾝ)"));
  frame->addChild(rain);
  screens().rain = std::make_shared<ObservingRain>();
  QMenu* windowMenu = rain->menu(QStringLiteral("mnuWindow"));
  auto listed = [&] {
    Q_EMIT windowMenu->aboutToShow();
    QStringList out;
    for (QAction* a : windowMenu->actions())
      if (a->property("windowListEntry").toBool() && !a->isSeparator()) out << a->text();
    return out;
  };
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  EXPECT_EQ(listed(), (QStringList{QStringLiteral("&1 雨量観測画面 (ｵﾝﾗｲﾝ)"), QStringLiteral("&2 警報発生")}));
  window().cmdClose->click();
  // At once, not only when the closed window's deletion comes round.
  EXPECT_EQ(listed(), QStringList{QStringLiteral("&1 雨量観測画面 (ｵﾝﾗｲﾝ)")});
  // The same when the screens close it, no alarm being raised any more.
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  notifier->AlarmOff(AlarmSource::Rain);
  EXPECT_EQ(listed(), QStringList{QStringLiteral("&1 雨量観測画面 (ｵﾝﾗｲﾝ)")});
  delete frame;
}

}  // namespace

namespace {

const QString kWindLine = QStringLiteral("瞬間 2次 12.3 m/s\r\n");

class TwoSourceAlarmTest : public AlarmWindowTest {
 protected:
  QString shown() { return window().txtAlarm[0]->toPlainText(); }
};

TEST_F(TwoSourceAlarmTest, ClearingOneSourceKeepsTheOthersLines) {
  // Cleared by the rain screen first, then by the wind screen; and the
  // other way round.
  for (bool rainFirst : {true, false}) {
    notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
    notifier->AlarmOn(AlarmSource::Anemo, 1, kWindLine, 1);
    EXPECT_EQ(shown(), QStringLiteral("積算 2次 1時間\n瞬間 2次 12.3 m/s"));
    // The highest level of the two sounds.
    EXPECT_EQ(sound->played.last(), kLevel2Wave);

    const AlarmSource first = rainFirst ? AlarmSource::Rain : AlarmSource::Anemo;
    const AlarmSource second = rainFirst ? AlarmSource::Anemo : AlarmSource::Rain;
    notifier->AlarmOff(first);
    ASSERT_TRUE(notifier->AlmDiap()) << rainFirst;
    EXPECT_EQ(shown(), rainFirst ? QStringLiteral("瞬間 2次 12.3 m/s") : QStringLiteral("積算 2次 1時間"));
    // The same source clearing again changes nothing.
    notifier->AlarmOff(first);
    EXPECT_TRUE(notifier->AlmDiap());

    notifier->AlarmOff(second);
    EXPECT_FALSE(notifier->AlmDiap()) << rainFirst;
    EXPECT_EQ(frmAlarm(), nullptr);
  }
}

TEST_F(TwoSourceAlarmTest, EachSourceReplacesOnlyItsOwnLines) {
  notifier->AlarmOn(AlarmSource::Anemo, 0, QStringLiteral("平均 1次 8.0 m/s\r\n"), 1);
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine, 1);
  notifier->AlarmOn(AlarmSource::Anemo, 1, kWindLine + QStringLiteral("平均 1次 8.0 m/s\r\n"), 2);
  EXPECT_EQ(shown(), QStringLiteral("積算 2次 1時間\n瞬間 2次 12.3 m/s\n平均 1次 8.0 m/s"));
  // Four lines take the scrolling box.
  notifier->AlarmOn(AlarmSource::Rain, 0, kOneLine + kOneLine, 2);
  EXPECT_FALSE(window().txtAlarm[1]->isHidden());
  EXPECT_EQ(window().txtAlarm[1]->toPlainText().split(u'\n').size(), 4);
}

TEST_F(TwoSourceAlarmTest, AcknowledgeReachesEverySource) {
  int windAcks = 0;
  setAlarmAcknowledgeHook(AlarmSource::Anemo, [&windAcks] { ++windAcks; });
  app().RainAlarmState[1][0][1] = 1;
  notifier->AlarmOn(AlarmSource::Rain, 1, kOneLine, 1);
  notifier->AlarmOn(AlarmSource::Anemo, 1, kWindLine, 1);
  window().cmdClose->click();
  EXPECT_EQ(app().RainAlarmState[1][0][1], 2);
  EXPECT_EQ(windAcks, 1);
  EXPECT_FALSE(notifier->AlmDiap());
  // The lines went with the window: a new wind alarm shows only its own.
  notifier->AlarmOn(AlarmSource::Anemo, 0, QStringLiteral("平均 1次 8.0 m/s\r\n"), 1);
  EXPECT_EQ(shown(), QStringLiteral("平均 1次 8.0 m/s"));
  setAlarmAcknowledgeHook(AlarmSource::Anemo, {});
}

}  // namespace

namespace {

// The alarm window behind or under the observing screens: a new or higher
// alarm brings it back into sight, the same alarm again does not.
class AlarmInSightTest : public AlarmWindowTest {
 protected:
  void SetUp() override {
    AlarmWindowTest::SetUp();
    vars().WaveSet = 0;  // the default: no sound tells the operator anything
    frame = std::make_unique<MainWindow>();
    frame->resize(1000, 800);
    frame->show();
    QApplication::processEvents();
    screens().rain = std::make_shared<ObservingRain>();
  }
  void TearDown() override {
    frame.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AlarmWindowTest::TearDown();
  }
  // A child standing for an observing screen, with a field that has the
  // keyboard.
  QMdiSubWindow* openScreen(WindowKind kind) {
    auto* c = new ChildWindow(kind);
    field = new QLineEdit(c->body());
    QMdiSubWindow* sw = frame->addChild(c);
    sw->setGeometry(20, 40, 600, 500);
    return sw;
  }
  // The operator clicks the screen: it becomes the active child, in front.
  void clickScreen(QMdiSubWindow* screen) {
    frame->mdiArea()->setActiveSubWindow(screen);
    screen->raise();
    field->setFocus();
  }
  QMdiSubWindow* alarmSub() { return window().subWindow(); }
  QMdiSubWindow* inFront() const { return frame->mdiArea()->subWindowList(QMdiArea::StackingOrder).last(); }
  QRect view() const { return frame->mdiArea()->viewport()->rect(); }

  std::unique_ptr<MainWindow> frame;
  QLineEdit* field = nullptr;
};

TEST_F(AlarmInSightTest, ANewOrHigherAlarmComesInFrontOfTheScreenTheSameOneStaysBehind) {
  struct Step {
    const char* text;   // the source's lines
    int16_t alm, cnt;
    bool raised;        // in front again after the operator clicked the screen
  };
  struct Case {
    const char* name;
    AlarmSource source;
    WindowKind screen;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"rain",
       AlarmSource::Rain,
       WindowKind::RainObservation,
       {{"積算 1次 1時間\r\n", 0, 1, false},                    // the same minute after minute
        {"積算 2次 1時間\r\n", 1, 1, true},                     // its level rises
        {"積算 2次 1時間\r\n", 1, 1, false},
        {"積算 2次 1時間\r\n連続 1次 10分\r\n", 1, 2, true},     // a line more
        {"連続 1次 10分\r\n", 0, 1, false},                      // one line less
        {"積算 1次 3時間\r\n", 0, 1, true}}},                    // another alarm in its place
      {"wind",
       AlarmSource::Anemo,
       WindowKind::WindObservation,
       {{"瞬間 1次 10.3 m/s\r\n", 0, 1, false},
        {"瞬間 1次 11.0 m/s\r\n", 0, 1, false},                  // a new peak of the same alarm
        {"瞬間 2次 12.3 m/s\r\n", 1, 1, true},
        {"瞬間 2次 13.1 m/s\r\n", 1, 1, false},
        {"瞬間 2次 13.1 m/s\r\n平均 1次 8.0 m/s\r\n", 1, 2, true}}},
  };
  for (const Case& c : cases) {
    QMdiSubWindow* screen = openScreen(c.screen);
    const Step& first = c.steps.front();
    notifier->AlarmOn(c.source, first.alm, QString::fromUtf8(first.text), first.cnt);
    EXPECT_EQ(inFront(), alarmSub()) << c.name << ": opens in front";
    for (const Step& s : c.steps) {
      clickScreen(screen);
      ASSERT_EQ(inFront(), screen) << c.name;
      notifier->AlarmOn(c.source, s.alm, QString::fromUtf8(s.text), s.cnt);
      EXPECT_EQ(inFront() == alarmSub(), s.raised) << c.name << ": " << s.text;
      // Raised, not activated: the screen keeps the keyboard.
      EXPECT_EQ(frame->activeChild(), screen->widget()) << c.name << ": " << s.text;
      EXPECT_TRUE(field->hasFocus()) << c.name << ": " << s.text;
    }
    window().cmdClose->click();
    screen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(AlarmInSightTest, AMinimisedWindowIsRestoredInFrontAndInViewByANewAlarm) {
  for (AlarmSource source : {AlarmSource::Rain, AlarmSource::Anemo}) {
    const int n = int(source);
    QMdiSubWindow* screen = openScreen(n == 0 ? WindowKind::RainObservation : WindowKind::WindObservation);
    notifier->AlarmOn(source, 0, QStringLiteral("積算 1次 1時間\r\n"), 1);
    const QSize normal = alarmSub()->size();
    // Dragged mostly out of view first, then minimised.
    alarmSub()->move(view().width() - 40, view().height() - 30);
    alarmSub()->showMinimized();
    clickScreen(screen);
    notifier->AlarmOn(source, 0, QStringLiteral("積算 1次 1時間\r\n"), 1);
    EXPECT_TRUE(alarmSub()->isMinimized()) << n << ": the same alarm leaves it as the operator put it";

    notifier->AlarmOn(source, 1, QStringLiteral("積算 2次 1時間\r\n"), 1);
    EXPECT_FALSE(alarmSub()->isMinimized()) << n;
    EXPECT_EQ(alarmSub()->size(), normal) << n;
    EXPECT_EQ(inFront(), alarmSub()) << n;
    EXPECT_TRUE(view().contains(alarmSub()->geometry())) << n;
    EXPECT_EQ(frame->activeChild(), screen->widget()) << n;
    EXPECT_TRUE(field->hasFocus()) << n;
    window().cmdClose->click();
    screen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(AlarmInSightTest, ANewSourcesAlarmComesInFrontAndADialogKeepsTheKeyboard) {
  QMdiSubWindow* rain = openScreen(WindowKind::RainObservation);
  notifier->AlarmOn(AlarmSource::Rain, 0, QStringLiteral("積算 1次 1時間\r\n"), 1);
  clickScreen(rain);
  // The operator types in a settings dialog over the frame.
  QDialog dialog(frame.get());
  auto* typing = new QLineEdit(&dialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  dialog.activateWindow();
  QApplication::setActiveWindow(&dialog);
  typing->setFocus();
  ASSERT_TRUE(typing->hasFocus());

  // The wind screen's first alarm: lines of another source.
  notifier->AlarmOn(AlarmSource::Anemo, 0, QStringLiteral("瞬間 1次 10.3 m/s\r\n"), 1);
  EXPECT_EQ(inFront(), alarmSub());
  EXPECT_EQ(QApplication::activeWindow(), &dialog);
  EXPECT_TRUE(typing->hasFocus());
  EXPECT_EQ(frame->activeChild(), rain->widget());
}

// The screen behind the alarm window keeps the keyboard, so the area would
// not raise it when clicked: a press anywhere on it (its body, a widget in
// it, its title bar) brings it forward, still active; a higher alarm then
// brings the alarm window in front again.
TEST_F(AlarmInSightTest, AClickOnTheScreenBehindTheAlarmWindowBringsItForward) {
  frame->activateWindow();
  QApplication::setActiveWindow(frame.get());
  enum Where { Body, Field, TitleBar };
  const char* const names[] = {"body", "field", "title bar"};
  for (Where where : {Body, Field, TitleBar}) {
    SCOPED_TRACE(names[where]);
    QMdiSubWindow* screen = openScreen(WindowKind::RainObservation);
    field->move(20, 20);
    clickScreen(screen);
    notifier->AlarmOn(AlarmSource::Rain, 0, QStringLiteral("積算 1次 1時間\r\n"), 1);
    ASSERT_EQ(inFront(), alarmSub());
    ASSERT_EQ(frame->mdiArea()->activeSubWindow(), screen);
    // Clear of the alarm window, which the press would reach instead.
    alarmSub()->move(screen->geometry().right() - alarmSub()->width() / 2, screen->geometry().bottom() - 100);
    QWidget* target = where == Body ? static_cast<QWidget*>(field->parentWidget())
                      : where == Field ? static_cast<QWidget*>(field)
                                       : static_cast<QWidget*>(screen);
    const QPoint at = where == Body ? QPoint(200, 200) : where == Field ? QPoint(5, 5) : QPoint(screen->width() / 2, 8);
    const QPoint onArea = target->mapTo(frame->mdiArea()->viewport(), at);
    ASSERT_FALSE(alarmSub()->geometry().contains(onArea));
    ASSERT_TRUE(screen->geometry().contains(onArea));
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    EXPECT_EQ(inFront(), screen);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), screen);

    notifier->AlarmOn(AlarmSource::Rain, 1, QStringLiteral("積算 2次 1時間\r\n"), 1);
    EXPECT_EQ(inFront(), alarmSub());
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), screen);
    window().cmdClose->click();
    screen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The keys the operator types go where the keyboard is (the focus widget),
// as real key presses do.
void typeKeys(const char* keys) { QTest::keyClicks(nullptr, QString::fromLatin1(keys)); }

// The title bar of a sub-window as it is drawn.
QImage titleBarOf(QMdiSubWindow* sw) {
  const int height = sw->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sw);
  return sw->grab(QRect(0, 0, sw->width(), height)).toImage();
}

// An alarm that has to make the window (the first of a run, and the next one
// after the acknowledge closed it) shows it in front while the operator types
// in a field of another window: every key arrives in that field, the active
// window and the focus stay, and the window has the same title buttons
// (no maximise button) however it was made.
TEST_F(AlarmInSightTest, AnAlarmThatMakesTheWindowLeavesTheKeyboardWhereItIs) {
  frame->activateWindow();
  QApplication::setActiveWindow(frame.get());
  for (AlarmSource source : {AlarmSource::Rain, AlarmSource::Anemo}) {
    const bool rain = source == AlarmSource::Rain;
    SCOPED_TRACE(rain ? "rain" : "wind");
    QMdiSubWindow* screen = openScreen(rain ? WindowKind::RainObservation : WindowKind::WindObservation);
    clickScreen(screen);
    ASSERT_TRUE(field->hasFocus());
    const QString level1 = rain ? QStringLiteral("積算 1次 1時間\r\n") : QStringLiteral("瞬間 1次 10.3 m/s\r\n");
    const QString level2 = rain ? QStringLiteral("積算 2次 1時間\r\n") : QStringLiteral("瞬間 2次 12.3 m/s\r\n");
    auto keyboardStayed = [&](const char* when) {
      EXPECT_EQ(frame->mdiArea()->activeSubWindow(), screen) << when;
      EXPECT_EQ(QApplication::focusWidget(), field) << when;
    };

    typeKeys("ab");
    ASSERT_EQ(frmAlarm(), nullptr);
    notifier->AlarmOn(source, 0, level1, 1);
    ASSERT_NE(frmAlarm(), nullptr);
    EXPECT_EQ(inFront(), alarmSub());
    keyboardStayed("first alarm");
    const Qt::WindowFlags firstFlags = alarmSub()->windowFlags();
    const QImage firstTitle = titleBarOf(alarmSub());
    typeKeys("cd");
    // A higher level raises the window that is there.
    notifier->AlarmOn(source, 1, level2, 1);
    keyboardStayed("a higher alarm");
    EXPECT_EQ(alarmSub()->windowFlags(), firstFlags);
    typeKeys("ef");

    // Acknowledged: the window closes; the operator goes back to typing.
    window().cmdClose->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frmAlarm(), nullptr);
    clickScreen(screen);
    typeKeys("gh");
    notifier->AlarmOn(source, 0, level1, 1);
    ASSERT_NE(frmAlarm(), nullptr);
    EXPECT_EQ(inFront(), alarmSub());
    keyboardStayed("alarm after the acknowledge");
    typeKeys("ij");
    EXPECT_EQ(field->text(), QStringLiteral("abcdefghij"));

    // The same title buttons both ways: close and minimise, no maximise.
    EXPECT_EQ(alarmSub()->windowFlags(), firstFlags);
    EXPECT_FALSE(firstFlags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(firstFlags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(firstFlags & Qt::WindowCloseButtonHint);
    EXPECT_EQ(titleBarOf(alarmSub()), firstTitle);
    // And as they are drawn once the window was activated and left again,
    // which draws its title bar anew from its flags.
    frame->mdiArea()->setActiveSubWindow(alarmSub());
    clickScreen(screen);
    EXPECT_EQ(titleBarOf(alarmSub()), firstTitle);

    window().cmdClose->click();
    screen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

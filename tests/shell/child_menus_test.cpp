// Child windows' copies of the bar: set-up by kind and model, forwarding,
// close, exit, status bar, toolbar item, arrangement, activation and unload.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QProgressBar>
#include <QToolBar>

#include "common/dialog_registry.h"
#include "common/guards.h"
#include "menu_items.h"
#include "menu_windows.h"
#include "storage/registry.h"

using namespace tv;
using namespace tvtest;

namespace {

using K = WindowKind;

// The order matters: the forwarding table below drops the first two entries with mid(2) to mean
// every kind but the rain and wind observation windows. Those two must stay at the front, and a
// new kind has to be added here before the loops over this array cover it.
const K kChildKinds[] = {K::RainObservation, K::WindObservation, K::CombinedObservation, K::RainGraph,
                         K::WindGraph,       K::AlarmLog,        K::RainDownload,        K::WindDownload,
                         K::ErrLogCollection, K::HeaderCollection, K::Console};

class ChildMenusTest : public FrameTest {};

}  // namespace

TEST_F(ChildMenusTest, SetUpByModelInEveryChildWindow) {
  const char* screenItems =
      "mnuViewMea mnuViewRainMea mnuViewLoad mnuViewGraph mnuViewAnemoMea mnuViewAnemoLoad mnuViewAnemoGraph "
      "mnuViewList mnuViewDay mnuViewPeak mnuViewBunpu mnuViewHindo mnuEditAlarm mnuEditAnemoAlarm mnuEditOption "
      "mnuEditRainOption mnuEditAnemoOption mnuEditDoubleView mnuFormView";
  // Maintenance-mode windows (collections, consoles) show every screen
  // whatever the model, with the combined options as the only options item.
  const char* maintenance =
      "mnuViewMea mnuViewRainMea mnuViewLoad mnuViewGraph mnuViewAnemoMea mnuViewAnemoLoad mnuViewAnemoGraph "
      "mnuViewList mnuViewDay mnuViewPeak mnuViewBunpu mnuViewHindo mnuEditAlarm mnuEditAnemoAlarm mnuEditOption";
  // A name from screenItems that is missing in shown is expected to be hidden. A null
  // shownInWindObservation means the wind observation window follows shown like the others, and a
  // null optionCaption means that neither the rain nor the wind options item is renamed for that
  // model. For MdlRain the wind observation list names all nineteen screen items, so nothing is
  // hidden there.
  struct Case { int16_t model; const char* shown; const char* shownInWindObservation; const char* optionCaption; } cases[] = {
      {MdlSpeed, "mnuViewAnemoMea mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList mnuViewPeak mnuEditAnemoAlarm mnuEditAnemoOption",
       nullptr, "mnuEditAnemoOption"},
      {MdlWind,
       "mnuViewAnemoMea mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList mnuViewPeak mnuViewBunpu mnuViewHindo "
       "mnuEditAnemoAlarm mnuEditAnemoOption",
       nullptr, "mnuEditAnemoOption"},
      {MdlRain, "mnuViewRainMea mnuViewLoad mnuViewGraph mnuViewList mnuViewDay mnuEditAlarm mnuEditRainOption",
       // The wind observation window leaves out the rain-only set.
       "mnuViewMea mnuViewRainMea mnuViewLoad mnuViewGraph mnuViewAnemoMea mnuViewAnemoLoad mnuViewAnemoGraph "
       "mnuViewList mnuViewDay mnuViewPeak mnuViewBunpu mnuViewHindo mnuEditAlarm mnuEditAnemoAlarm mnuEditOption "
       "mnuEditRainOption mnuEditAnemoOption mnuEditDoubleView mnuFormView",
       "mnuEditRainOption"},
      {MdlRainSpeed,
       "mnuViewMea mnuViewLoad mnuViewGraph mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList mnuViewDay mnuViewPeak "
       "mnuEditAlarm mnuEditAnemoAlarm mnuEditOption",
       nullptr, nullptr},
      {MdlRainWind,
       "mnuViewMea mnuViewLoad mnuViewGraph mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList mnuViewDay mnuViewPeak "
       "mnuViewBunpu mnuViewHindo mnuEditAlarm mnuEditAnemoAlarm mnuEditOption",
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    app().ModelCode = c.model;
    for (K kind : kChildKinds) {
      RecordingChild w(kind);
      // Graph and log windows are entered as the current ones before the set-up call, so that the
      // application state already names this window while its menus are being set.
      if (kind == K::RainGraph) app().GraphForm = &w;
      if (kind == K::WindGraph) app().AnemoGraphForm = &w;
      if (kind == K::AlarmLog) app().LogForm = &w;
      SetUpChildMenus(w);
      const bool mente = kind == K::ErrLogCollection || kind == K::HeaderCollection || kind == K::Console;
      // Maintenance windows are picked out first, so the model has no say there: a console under
      // MdlRain gets the fifteen maintenance items and mnuEditRainOption stays hidden. Next comes
      // the exception for the wind observation window, and whatever is left takes the model's own
      // list.
      const char* expected = mente ? maintenance
                             : (kind == K::WindObservation && c.shownInWindObservation) ? c.shownInWindObservation
                                                                                         : c.shown;
      const QStringList shown = itemNames(expected);
      // The loop runs over all the screen items, not just the expected ones, so an item wrongly
      // left visible fails as surely as one wrongly hidden.
      for (const QString& item : itemNames(screenItems))
        EXPECT_EQ(w.menus().visible(item), shown.contains(item))
            << "model " << c.model << " kind " << int(kind) << " " << item.toStdString();
      // The model's own options item reads "ｵﾌﾟｼｮﾝ(&O)..."; elsewhere the child captions stay.
      const bool rainCaption = !mente && kind != K::WindObservation && c.model == MdlRain;
      // Unlike the rain caption, this one makes no exception for the wind observation window:
      // under MdlSpeed or MdlWind its wind options item is renamed too, while under MdlRain its
      // rain options item keeps the child caption.
      const bool anemoCaption = !mente && c.optionCaption && QString::fromLatin1(c.optionCaption) == "mnuEditAnemoOption";
      // The rain observation window's bar has an access key in these captions, (&O) and (&P). The
      // other bars show a plain (O) with no key, so the unrenamed caption to expect depends on the
      // kind.
      const QString rainOption = kind == K::RainObservation ? "雨量ｵﾌﾟｼｮﾝ(&O)..." : "雨量ｵﾌﾟｼｮﾝ(O)...";
      const QString anemoOption = kind == K::RainObservation ? "風速ｵﾌﾟｼｮﾝ(&P)..." : "風速ｵﾌﾟｼｮﾝ(O)...";
      EXPECT_EQ(w.menus().caption("mnuEditRainOption"), rainCaption ? "ｵﾌﾟｼｮﾝ(&O)..." : rainOption)
          << "model " << c.model << " kind " << int(kind);
      EXPECT_EQ(w.menus().caption("mnuEditAnemoOption"), anemoCaption ? "ｵﾌﾟｼｮﾝ(&O)..." : anemoOption)
          << "model " << c.model << " kind " << int(kind);
      // Maintenance menus stay hidden; the status text is cleared.
      EXPECT_FALSE(w.menus().visible("mnuMaintenance"));
      EXPECT_FALSE(w.menus().visible("mnuMente"));
      // The QActions follow the model.
      EXPECT_EQ(w.action("mnuViewBunpu")->isVisible(), w.menus().visible("mnuViewBunpu"));
    }
  }
}

TEST_F(ChildMenusTest, RestartItemsHiddenInEveryChildFromVersionFive) {
  // One version on each side of the limit: 4.0 keeps both restart items, 5.1 hides them. The
  // version is stored before the windows are built, and each window is made afresh, so no state
  // carries over from the version before.
  for (const char* osVer : {"4.0", "5.1"}) {
    SaveOsVer(QString::fromLatin1(osVer));
    for (K kind : kChildKinds) {
      RecordingChild w(kind);
      SetUpChildMenus(w);
      const bool shown = QString::fromLatin1(osVer) == "4.0";
      EXPECT_EQ(w.menus().visible("mnuFileReboot"), shown) << osVer << " " << int(kind);
      EXPECT_EQ(w.menus().visible("mnuEditRebootPro"), shown) << osVer << " " << int(kind);
      EXPECT_EQ(w.action("mnuFileReboot")->isVisible(), shown);
    }
  }
}

TEST_F(ChildMenusTest, RainObservationWindowAfterSetUp) {
  app().ModelCode = MdlRain;
  auto* w = new RecordingChild(K::RainObservation);
  // A text is put in first so that the empty panel checked at the end proves the set-up cleared
  // it, and not merely that it began empty.
  w->statusPanel()->setText("old");
  SetUpChildMenus(*w);
  const MenuModel& m = w->menus();
  EXPECT_TRUE(m.enabled("mnuFileClose"));
  // The measuring pair must come up opposed, stop enabled and start disabled. The two open items
  // are disabled in this window as well, although their handlers exist in every child window.
  EXPECT_TRUE(m.enabled("mnuFileMeaStop"));
  EXPECT_FALSE(m.enabled("mnuFileMeaStart"));
  EXPECT_FALSE(m.enabled("mnuFileOpen"));
  EXPECT_FALSE(m.enabled("mnuFileOpenLog"));
  EXPECT_TRUE(m.checked("mnuViewStatus"));
  EXPECT_TRUE(m.checked("mnuViewSeki"));
  // The menu model and the QAction hold the state separately, so both are checked here and on the
  // next line; a set-up that changed the model without passing it on would fail.
  EXPECT_TRUE(w->action("mnuViewSeki")->isChecked());
  EXPECT_FALSE(w->action("mnuFileMeaStart")->isEnabled());
  EXPECT_EQ(w->statusPanel()->text(), QString());
  delete w;
}

TEST_F(ChildMenusTest, CaptionsOfTheChildCopies) {
  struct Case { K kind; const char* fileLog; } cases[] = {
      {K::RainDownload, "ﾛｶﾞｰﾃﾞｰﾀ吸い上げ(&L)"}, {K::WindDownload, "ﾛｶﾞｰﾃﾞｰﾀ吸い上げ(&L)"},
      {K::AlarmLog, "ﾛｶﾞｰﾃﾞｰﾀ吸い上げ(&L)"},     {K::ErrLogCollection, "ｴﾗｰﾛｸﾞ吸い上げ(&L)"},
      {K::HeaderCollection, "ﾍｯﾀﾞ吸い上げ(&L)"},   {K::Console, "ﾍｯﾀﾞ吸い上げ(&L)"},
  };
  // A model with a caption of its own would rename an options item and blur the comparison. This
  // one uses the combined options item, whose caption is then purely that of the window's bar.
  app().ModelCode = MdlRainWind;  // no model caption
  for (const Case& c : cases) {
    RecordingChild w(c.kind);
    if (c.kind == K::AlarmLog) app().LogForm = &w;
    SetUpChildMenus(w);
    const MenuModel& m = w.menus();
    EXPECT_EQ(m.caption("mnuFileLog"), QString::fromUtf8(c.fileLog)) << int(c.kind);
    EXPECT_EQ(w.action("mnuFileLog")->text(), QString::fromUtf8(c.fileLog)) << int(c.kind);
    EXPECT_EQ(m.caption("mnuFilePrintSet"), "ﾌﾟﾘﾝﾀ設定(&U)...");
    EXPECT_EQ(m.caption("mnuViewHour24"), "24時間雨量表示(&T)");
    EXPECT_EQ(m.caption("mnuEditOption"), "ｵﾌﾟｼｮﾝ(O)...");
    EXPECT_EQ(m.caption("mnuFormLeft"), "ﾌｫｰﾑの左上に配置(&L)");
    EXPECT_EQ(m.caption("mnuHelpOnLine"), "ｵﾝﾗｲﾝ問い合わせ(&O)...");
  }
  // The rain observation bar is worded differently in five of the six captions checked. The
  // printer, 24-hour, option, placement and inquiry items differ in wording, access key or
  // trailing dots, and only the download item reads as it does in the download windows.
  RecordingChild rain(K::RainObservation);
  SetUpChildMenus(rain);
  const MenuModel& m = rain.menus();
  EXPECT_EQ(m.caption("mnuFilePrintSet"), "ﾌﾟﾘﾝﾀの設定(&U)...");
  EXPECT_EQ(m.caption("mnuFileLog"), "ﾛｶﾞｰﾃﾞｰﾀ吸い上げ(&L)");
  EXPECT_EQ(m.caption("mnuViewHour24"), "24時間雨量表示(&F)");
  EXPECT_EQ(m.caption("mnuEditOption"), "ｵﾌﾟｼｮﾝ(&O)...");
  EXPECT_EQ(m.caption("mnuFormLeft"), "ﾌｫｰﾑの左上に表示(&L)");
  EXPECT_EQ(m.caption("mnuHelpOnLine"), "ｵﾝﾗｲﾝ問い合わせ(&O)");
}

TEST_F(ChildMenusTest, ForwardingTableOfEveryChildWindow) {
  // The main window's items, the three screens and the child itself all write to one call log,
  // told apart by the prefix main:, rain:, anemo:, weather: or self:. Comparing the whole log
  // therefore shows both who handled an item and that nobody else did.
  recordMainItems();
  screens().rain = std::make_shared<RecordingRain>();
  screens().anemo = std::make_shared<RecordingAnemo>();
  screens().weather = std::make_shared<RecordingWeather>();
  const QList<K> all(std::begin(kChildKinds), std::end(kChildKinds));
  // What an item does in a child window, and the windows where it does nothing.
  struct Row { const char* item; const char* target; QList<K> noHandlerIn; };
  const QList<K> consoles{K::Console};
  // The noHandlerIn list wins over the target. For example, mnuFileRename must log
  // main:mnuFileRename in the rain graph window but leave the log empty in the alarm log window.
  // Rows with an empty target list all kinds, so nothing may be logged for them anywhere.
  const Row rows[] = {
      {"mnuFileOpen", "main:mnuFileOpen", {}},
      {"mnuFileOpenLog", "main:mnuFileOpenLog", {}},
      {"mnuFileSave", "", all},
      {"mnuFileRename", "main:mnuFileRename", {K::RainDownload, K::Console, K::AlarmLog}},
      {"mnuFileAria", "main:mnuFileAria",
       {K::AlarmLog, K::RainDownload, K::WindDownload, K::ErrLogCollection, K::HeaderCollection, K::Console}},
      {"mnuFilePrint", "", all},
      {"mnuFilePrintSet", "", all},
      {"mnuFilePrintView", "self:mnuFilePrintView", {}},
      {"mnuFileMeaStart", "self:mnuFileMeaStart", {}},
      {"mnuFileMeaStop", "self:mnuFileMeaStop", {}},
      {"mnuFileLog", "self:mnuFileLog", {}},
      {"mnuFileLogStop", "self:mnuFileLogStop", {}},
      {"mnuFileReboot", "main:mnuFileReboot", {}},
      {"mnuViewMea", "main:mnuViewMea", {K::RainObservation, K::CombinedObservation}},
      {"mnuViewRainMea", "main:mnuViewRainMea", {K::RainObservation}},
      {"mnuViewLoad", "main:mnuViewLoad", {K::RainDownload}},
      {"mnuViewGraph", "self:mnuViewGraph", {}},
      {"mnuViewAnemoMea", "main:mnuViewAnemoMea", {K::WindObservation}},
      {"mnuViewAnemoLoad", "main:mnuViewAnemoLoad", {K::WindDownload}},
      {"mnuViewList", "self:mnuViewList", {}},
      {"mnuViewDay", "", all},
      {"mnuViewWeek", "", all},
      {"mnuViewMonth", "", all},
      {"mnuViewHour1", "", all},
      {"mnuViewHour24", "", all},
      {"mnuViewSeki", "", all},
      {"mnuViewRen", "", all},
      {"mnuViewPeak", "", all},
      {"mnuViewAve", "", all},
      {"mnuViewBunpu", "", all},
      {"mnuViewHindo", "", all},
      {"mnuEditAlarm", "rain:mnuEditAlarm", {}},
      {"mnuEditAnemoAlarm", "anemo:mnuEditAnemoAlarm", {}},
      {"mnuEditOption", "weather:mnuEditOption", {K::RainObservation}},
      {"mnuEditRainOption", "rain:mnuEditRainOption", {}},
      {"mnuEditAnemoOption", "anemo:mnuEditAnemoOption", {}},
      {"mnuEditAutoPrint", "rain:mnuEditAutoPrint", {}},
      {"mnuEditDoubleView", "", all},
      {"mnuEditReset", "", all},
      {"mnuFormCenter", "main:mnuFormCenter", {}},
      {"mnuFormLeft", "main:mnuFormLeft", {}},
      {"mnuFormView", "main:mnuFormView", QList<K>(all).mid(2)},  // all but rain and wind observation
      {"mnuFormAuto", "self:mnuFormAuto", {}},
      {"mnuFormBig", "self:mnuFormBig", {}},
      {"mnuFormSmall", "self:mnuFormSmall", {}},
      {"mnuHelpContents", "main:mnuHelpContents", {}},
      {"mnuHelpTopic", "main:mnuHelpTopic", {}},
      {"mnuHelpOnLine", "main:mnuHelpOnLine", {}},
      {"mnuMaintenance", "main:mnuMaintenance", {}},
      {"mnuMenteErrLog", "main:mnuMenteErrLog", {K::ErrLogCollection}},
      {"mnuMenteHeader", "main:mnuMenteHeader", {K::HeaderCollection}},
      {"mnuMenteCommand", "main:mnuMenteCommand", {}},
      {"mnuMenteRain", "main:mnuMenteRain", {K::Console}},  // the console opened by it
      {"mnuMenteAnemo", "main:mnuMenteAnemo", {}},
  };
  for (K kind : kChildKinds) {
    RecordingChild w(kind);
    // The console is told which maintenance item opened it, and that item does nothing inside it.
    // Here it is mnuMenteRain, so mnuMenteAnemo and mnuMenteCommand still have to reach the main
    // window from the same console.
    InstallChildMenus(w, kind == K::Console ? QStringLiteral("mnuMenteRain") : QString());
    for (const Row& r : rows) {
      // Emptied before each trigger, since the comparison is with the entire log: calls left from
      // the previous row would make this one fail.
      callLog().clear();
      w.trigger(QString::fromLatin1(r.item));
      const QStringList want = r.noHandlerIn.contains(kind) ? QStringList() : itemNames(r.target);
      EXPECT_EQ(callLog(), want) << "kind " << int(kind) << " " << r.item;
    }
    // The mail and restart settings: the combined window's own, else the rain screen's.
    for (const char* item : {"mnuEditPropaty", "mnuEditRebootPro"}) {
      callLog().clear();
      w.trigger(QString::fromLatin1(item));
      const QString owner = kind == K::CombinedObservation ? "weather:" : "rain:";
      EXPECT_EQ(callLog(), QStringList{owner + item}) << int(kind) << " " << item;
    }
    // The version item shows the About box itself.
    modal->titles.clear();
    w.trigger("mnuHelpVersion");
    EXPECT_EQ(modal->titles, QStringList{"気象観測データ処理ソフトのﾊﾞｰｼﾞｮﾝ情報"}) << int(kind);
    // Both graph items of the wind download window make its graph.
    callLog().clear();
    // In the other ten kinds the item must log nothing at all, whereas mnuViewGraph reaches the
    // window itself in every kind.
    w.trigger("mnuViewAnemoGraph");
    EXPECT_EQ(callLog(), kind == K::WindDownload ? QStringList{"self:mnuViewGraph"} : QStringList()) << int(kind);
  }
}

TEST_F(ChildMenusTest, OwnHandlersOfAWindowAreNotReplaced) {
  recordMainItems();
  RecordingChild before(K::AlarmLog);
  // First order of calls: the window sets its handlers and the menus are installed afterwards.
  // Installing must leave a taken name alone. The odd spelling in the second handler checks that
  // the lookup for a taken name ignores case too, or the forward to the main window would replace
  // it.
  before.setHandler("mnuFileRename", [] { callLog() << "own:rename"; });
  before.setHandler("mnuFileaRIA", [] { callLog() << "own:aria"; });  // names are case-insensitive
  InstallChildMenus(before);
  before.trigger("mnuFileRename");
  before.trigger("mnuFileAria");
  EXPECT_EQ(callLog(), (QStringList{"own:rename", "own:aria"}));

  callLog().clear();
  RecordingChild after(K::RainGraph);
  InstallChildMenus(after);
  // Second order: a handler set after the installation takes the place of the forward. Only that
  // name changes, as mnuFileOpen, triggered next, still goes to the main window.
  after.setHandler("mnuFileRename", [] { callLog() << "own:rename"; });
  after.trigger("mnuFileRename");
  after.trigger("mnuFileOpen");
  EXPECT_EQ(callLog(), (QStringList{"own:rename", "main:mnuFileOpen"}));
}

TEST_F(ChildMenusTest, EditItemsOpenTheSettingsReadOnlyWithoutOpeningAnyScreen) {
  // The settings dialogs record how they were opened; the screens are the idle ones.
  QStringList opened;
  SettingsDialogs& d = settingsDialogs();
  // Builds one recorder per dialog. The returned function keeps the name by value but refers to
  // the list in this test, so the list has to outlive every dialog opened through it. The suffix
  // is added only for a read-only opening.
  auto opener = [&opened](const char* name) {
    return [&opened, name](bool readOnly) { opened << QString::fromLatin1(name) + (readOnly ? " (参照)" : ""); };
  };
  d.rainAlarm = opener("rainAlarm");
  d.rainOptions = opener("rainOptions");
  d.anemoAlarm = opener("anemoAlarm");
  d.anemoOptions = opener("anemoOptions");
  d.options = opener("options");
  d.mail = opener("mail");
  d.autoPrint = opener("autoPrint");
  d.reboot = opener("reboot");
  struct Case { const char* item; const char* dialog; } cases[] = {
      {"mnuEditAlarm", "rainAlarm"},   {"mnuEditAnemoAlarm", "anemoAlarm"}, {"mnuEditOption", "options"},
      {"mnuEditRainOption", "rainOptions"}, {"mnuEditAnemoOption", "anemoOptions"}, {"mnuEditPropaty", "mail"},
      {"mnuEditAutoPrint", "autoPrint"}, {"mnuEditRebootPro", "reboot"},
  };
  auto* download = open(K::RainDownload);
  ASSERT_EQ(frame->activeChild(), download);
  for (const Case& c : cases) {
    opened.clear();
    // Triggered through the QAction, the path a click on the child's bar takes, so the wiring from
    // action to handler is tested along with the handler.
    download->action(c.item)->trigger();
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.dialog) + " (参照)"}) << c.item;
    // The main window's own Edit menu opens the same dialog editable.
    opened.clear();
    // The child is still the active window here. What decides between editable and read-only is
    // therefore the bar the item came from, not whether a child is open.
    frame->trigger(c.item);
    EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.dialog)}) << c.item;
  }
  // Both routes have gone through the screen objects eight times by now. The single child is the
  // download window opened above, so reaching the settings opened no observation screen and
  // started no measuring.
  EXPECT_EQ(frame->children().size(), 1);
  EXPECT_FALSE(screens().rain->isOpen());
  EXPECT_FALSE(screens().anemo->isOpen());
  EXPECT_FALSE(screens().weather->isOpen());
  EXPECT_FALSE(MeaChk());
}

TEST_F(ChildMenusTest, CloseItemClosesAnObservingScreenWithoutAsking) {
  auto* rain = open(K::RainObservation);
  rain->observing = true;
  // A QPointer turns null when its object is destroyed. It shows that the window is really gone
  // and not just hidden, without touching a pointer that may no longer be valid.
  QPointer<RecordingChild> guard(rain);
  rain->action("mnuFileClose")->trigger();
  settle();
  EXPECT_TRUE(guard.isNull());
  EXPECT_TRUE(messages->shown.isEmpty());
  EXPECT_TRUE(frame->children().isEmpty());

  // Its close box asks, and No keeps it open.
  auto* again = open(K::RainObservation);
  again->observing = true;
  // The answer has to be queued before the close, because the question is put and answered inside
  // closeFor. A false result means the close was refused, and the window must then still be among
  // the frame's children.
  messages->answers.push_back(MsgNo);
  EXPECT_FALSE(again->closeFor(CloseReason::User));
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, "観測を停止して観測画面を終了してもよろしいですか？");
  EXPECT_EQ(frame->children().size(), 1);
}

TEST_F(ChildMenusTest, ExitAnsweredNoKeepsEverythingOpenAndYesAsksNoChild) {
  auto* rain = open(K::RainObservation);
  rain->observing = true;
  auto* download = open(K::RainDownload);
  ASSERT_EQ(frame->activeChild(), download);
  // The observing rain window is there to show who is asked. After No its list of close requests
  // must still be empty: the program's question comes first, and a refusal there never reaches the
  // children.
  messages->answers.push_back(MsgNo);
  download->action("mnuFileExit")->trigger();
  settle();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, "プログラムを終了してもよろしいですか？");
  EXPECT_EQ(messages->shown[0].title, "ﾌﾟﾛｸﾞﾗﾑの終了");
  EXPECT_EQ(frame->children().size(), 2);
  EXPECT_EQ(frame->activeChild(), download);
  EXPECT_FALSE(frame->unloaded());
  EXPECT_TRUE(rain->closeRequests.isEmpty());

  messages->clear();
  messages->answers.push_back(MsgYes);
  download->action("mnuFileExit")->trigger();
  EXPECT_EQ(messages->shown.size(), 1);  // only the program's question
  // The rain window is observing and would ask its own question if the user closed it. Closed with
  // the reason WithMain it is told once and stays silent, which is why one queued answer is
  // enough.
  EXPECT_EQ(rain->closeRequests, QList<CloseReason>{CloseReason::WithMain});
  EXPECT_TRUE(frame->unloaded());
  settle();
}

TEST_F(ChildMenusTest, StatusBarItemTogglesThisWindowsStatusBar) {
  auto* download = open(K::RainDownload);
  // The progress bar is shown first so that its state later means something: hiding and showing
  // the status bar again brings back the bar itself but must leave the progress bar in it hidden.
  download->progressBar()->setVisible(true);
  download->action("mnuViewStatus")->trigger();
  EXPECT_FALSE(download->menus().checked("mnuViewStatus"));
  EXPECT_TRUE(download->statusBar()->isHidden());
  download->action("mnuViewStatus")->trigger();
  EXPECT_TRUE(download->menus().checked("mnuViewStatus"));
  EXPECT_TRUE(download->action("mnuViewStatus")->isChecked());
  EXPECT_FALSE(download->statusBar()->isHidden());
  EXPECT_TRUE(download->progressBar()->isHidden());

  auto* console = new RecordingChild(K::Console);
  SetUpChildMenus(*console, "mnuMenteCommand");
  frame->addChild(console);
  console->action("mnuViewStatus")->trigger();
  EXPECT_FALSE(console->menus().checked("mnuViewStatus"));
  EXPECT_TRUE(console->statusBar()->isHidden());
  EXPECT_FALSE(download->statusBar()->isHidden());  // per window
}

TEST_F(ChildMenusTest, ToolbarItemFromAChildHidesTheToolbarAndMarksOnlyThatWindow) {
  auto* first = open(K::RainDownload);
  auto* second = open(K::AlarmLog);
  ASSERT_TRUE(first->menus().checked("mnuViewTool"));
  // There is one toolbar, owned by the frame, but each window's bar carries its own tick. The item
  // changes the toolbar, the main window's tick and the tick of the window it was chosen in, so
  // the first window's tick can differ from what is on screen.
  second->action("mnuViewTool")->trigger();
  EXPECT_TRUE(frame->toolBarWidget()->isHidden());
  EXPECT_FALSE(second->menus().checked("mnuViewTool"));
  EXPECT_TRUE(first->menus().checked("mnuViewTool"));  // until set up again
  EXPECT_FALSE(mainMenus().checked("mnuViewTool"));
  EXPECT_FALSE(frame->action("mnuViewTool")->isChecked());

  second->action("mnuViewTool")->trigger();
  EXPECT_FALSE(frame->toolBarWidget()->isHidden());
  EXPECT_TRUE(second->menus().checked("mnuViewTool"));
  EXPECT_TRUE(mainMenus().checked("mnuViewTool"));
}

TEST_F(ChildMenusTest, CascadeFromOneChildArrangesEveryChild) {
  auto* a = open(K::RainDownload);
  auto* b = open(K::WindDownload);
  // Both windows are put on the same spot, so each must move, and to different places, for the
  // checks to pass. An arrangement that touched only the window the item was chosen in would fail
  // on the other one.
  a->subWindow()->move(200, 200);
  b->subWindow()->move(200, 200);
  // The alias spelling of the item names the same one.
  b->trigger("mnuWiondowCascade");
  EXPECT_NE(a->subWindow()->pos(), QPoint(200, 200));
  EXPECT_NE(b->subWindow()->pos(), QPoint(200, 200));
  EXPECT_NE(a->subWindow()->pos(), b->subWindow()->pos());
}

TEST_F(ChildMenusTest, FrameShowsTheActiveChildsBarAndItsOwnWithoutOne) {
  auto topTitles = [this] {
    QStringList t;
    for (QAction* a : frame->menuBar()->actions())
      if (a->isVisible()) t << a->text();
    return t;
  };
  // Taken before any child opens, while the frame still shows its own bar. Menus are compared by
  // pointer because both bars begin with a file menu and a title could not tell them apart.
  QMenu* ownFile = frame->menuBar()->actions().first()->menu();
  auto* download = open(K::RainDownload);
  EXPECT_EQ(frame->menuBar()->actions().first()->menu(), download->menu("mnuFile"));
  EXPECT_NE(download->menu("mnuFile"), ownFile);
  EXPECT_FALSE(topTitles().contains("ﾒﾝﾃﾅﾝｽ(&M)"));
  download->action("mnuFileClose")->trigger();
  settle();
  EXPECT_EQ(frame->menuBar()->actions().first()->menu(), ownFile);
}

TEST_F(ChildMenusTest, ActivationSetsTheToolbarAndClosingTheLastChildLeavesOpenInquiryAndHelp) {
  app().ModelCode = MdlRain;
  auto* console = new RecordingChild(K::Console);
  SetUpChildMenus(*console, "mnuMenteCommand");
  frame->addChild(console);
  QApplication::processEvents();
  // Stops the test if the console is not active, since the toolbar states that follow are those
  // set by activating it.
  ASSERT_EQ(frame->activeChild(), console);
  EXPECT_FALSE(toolEnabled(8));
  EXPECT_FALSE(toolEnabled(15));
  EXPECT_FALSE(toolEnabled(16));
  EXPECT_TRUE(toolEnabled(2));

  auto* rain = open(K::RainObservation);
  // The graph item is enabled by hand, and the toolbar takes up the state of a window's menus when
  // that window is activated. Hence the detour through the console: without leaving and coming
  // back, the change would not be certain to reach button 8.
  rain->menus().setEnabled("mnuViewGraph", true);
  frame->mdiArea()->setActiveSubWindow(console->subWindow());
  frame->mdiArea()->setActiveSubWindow(rain->subWindow());
  EXPECT_TRUE(toolEnabled(15));
  EXPECT_TRUE(toolEnabled(8));
  EXPECT_EQ(frame->toolButton(15)->toolTip(), "観測停止");
  EXPECT_TRUE(frame->toolButton(15)->isEnabled());

  rain->action("mnuFileClose")->trigger();
  settle();
  ASSERT_EQ(frame->activeChild(), console);
  EXPECT_FALSE(toolEnabled(15));  // the console is active again
  console->action("mnuFileClose")->trigger();
  settle();
  EXPECT_EQ(frame->activeChild(), nullptr);
  // Buttons are counted from 1, and separators are passed over because they have no state to
  // check. With no child left, 1, 18 and 19 must be the enabled ones, both in the toolbar's own
  // data and on the widget that shows it.
  for (int i = 1; i <= 19; ++i) {
    if (tv::toolBar().buttons[i].separator) continue;
    EXPECT_EQ(toolEnabled(i), i == 1 || i == 18 || i == 19) << i;
    EXPECT_EQ(frame->toolButton(i)->isEnabled(), i == 1 || i == 18 || i == 19) << i;
  }
}

TEST_F(ChildMenusTest, ActivationMakesAGraphOrLogWindowTheCurrentOne) {
  auto* log1 = open(K::AlarmLog, QStringLiteral("a.log"));
  auto* log2 = open(K::AlarmLog, QStringLiteral("b.log"));
  EXPECT_EQ(app().LogForm.data(), log2);
  // Opening made the second log the current one. Activating the first must move LogForm back to
  // it, so the current log follows the focus and not the order of opening.
  frame->mdiArea()->setActiveSubWindow(log1->subWindow());
  EXPECT_EQ(app().LogForm.data(), log1);
  auto* graph = open(K::RainGraph);
  frame->mdiArea()->setActiveSubWindow(log2->subWindow());
  EXPECT_EQ(app().LogForm.data(), log2);
  // Graph and log are tracked apart: activating a log window after the graph was opened leaves
  // GraphForm as it was.
  EXPECT_EQ(app().GraphForm.data(), graph);
}

TEST_F(ChildMenusTest, MaintenanceStateReturnsOnActivationOnlyWhereTheMenuIsShown) {
  app().ModelCode = MdlRain;
  auto* a = open(K::RainDownload);
  auto* b = open(K::AlarmLog);
  // The maintenance menu is shown by hand in this window only. Under MdlRain mnuViewAnemoMea is
  // hidden by the set-up, so finding it visible after the next activation proves that the
  // activation restored the maintenance state.
  a->menus().setVisible("mnuMente", true);
  frame->mdiArea()->setActiveSubWindow(a->subWindow());
  frame->mdiArea()->setActiveSubWindow(b->subWindow());
  EXPECT_TRUE(a->menus().visible("mnuViewAnemoMea"));
  EXPECT_TRUE(a->action("mnuViewAnemoMea")->isVisible());
  // This window was activated as well, after the other one, but its maintenance menu is hidden, so
  // it keeps the items the model gave it.
  EXPECT_FALSE(b->menus().visible("mnuViewAnemoMea"));
}

TEST_F(ChildMenusTest, AlarmLogBarCarriesItsHiddenRightButtonMenu) {
  RecordingChild log(K::AlarmLog, alarmLogBar());
  app().LogForm = &log;
  int sorted = 0;
  // Set before the set-up call, so the count at the end also shows that the handler survived it.
  log.setHandler("mnuScutSortUp", [&sorted] { ++sorted; });
  SetUpChildMenus(log);
  EXPECT_FALSE(log.menus().visible("mnuScut"));
  // The menu is kept off the bar through its menu action, yet the QMenu and its entries exist and
  // work: triggering the first sort entry below has to run the handler.
  EXPECT_FALSE(log.menu("mnuScut")->menuAction()->isVisible());
  QMenu* sort = log.menu("mnuScutSort");
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->title(), "並べ替え");
  ASSERT_EQ(sort->actions().size(), 2);
  EXPECT_EQ(sort->actions()[0]->text(), "昇順");
  sort->actions()[0]->trigger();
  EXPECT_EQ(sorted, 1);
  EXPECT_EQ(log.menu("mnuScut")->actions().size(), 3);
}

// Menu and toolbar states by window kind and model, on bars as data.
#include <gtest/gtest.h>

#include "common/app_state.h"
#include "common/menu_model.h"
#include "menu_items.h"
#include "shell/menu_rules.h"
#include "storage/registry.h"
#include "support/fixture.h"

using namespace tv;
using tvtest::itemNames;

namespace {

using K = WindowKind;

// The kind routines of a set-up (without the model routines).
void kindSetUp(MenuModel& bar, K kind, bool current = true) {
  // The target holds a pointer to the caller's bar, so the routines below change that bar in place
  // and the caller reads the result from it afterwards.
  MenuTarget t{&bar, kind, current};
  MenuFileSet(t);
  MenuViewSet(t);
  MenuEditSet(t);
  MenuFormSet(t);
  // Only the main window runs this routine. The other kinds keep the Window items as the standard
  // bar has them, which is why the format test expects the cascade and icon items off for Main and
  // on elsewhere.
  if (kind == K::Main) MenuWindowSet(t);
  MenuMenteHide(t);
}

// Kinds that the restart test walks through. The array is kept by hand, so a new window kind must
// be added here before that test covers it.
const K kAllKinds[] = {K::Main,         K::RainObservation, K::WindObservation, K::CombinedObservation,
                       K::RainGraph,    K::WindGraph,       K::AlarmLog,        K::RainDownload,
                       K::WindDownload, K::ErrLogCollection, K::HeaderCollection, K::Console};

// Full set of File items that a case is checked against. A name that stands only in a case's list
// and not here is never looked up, so a new item must go into both.
const char* kFileItems =
    "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileSave mnuFileRename mnuFileAria mnuFilePrint mnuFilePrintSet "
    "mnuFilePrintView mnuFileMeaStart mnuFileMeaStop mnuFileLog mnuFileLogStop mnuFileReboot mnuFileExit";
// Full set of View items. mnuViewGraph, mnuViewAnemoGraph and mnuViewHour24 stand here but in no
// row of the View test, so they are expected to be off for each kind tested there.
const char* kViewItems =
    "mnuViewTool mnuViewStatus mnuViewMea mnuViewRainMea mnuViewLoad mnuViewGraph mnuViewAnemoMea "
    "mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList mnuViewDay mnuViewWeek mnuViewMonth mnuViewHour1 "
    "mnuViewHour24 mnuViewSeki mnuViewRen mnuViewPeak mnuViewAve mnuViewBunpu mnuViewHindo";
// mnuFormView is in this list but in no row of the format test, which makes that test demand that
// it stays disabled.
const char* kFormItems = "mnuFormCenter mnuFormLeft mnuFormView mnuFormAuto mnuFormBig mnuFormSmall";

// Adds nothing to the shared fixture and only gives these tests their suite name. The tests work
// on program-wide state (model code, stored system version, main menus, toolbar), so they count on
// the fixture for a known start.
class MenuStateTest : public tvtest::ProgramTest {};

}  // namespace

// Checks the enabled mark only. mnuFileReboot is enabled in each row here, although the restart
// test shows that it can be hidden at the same time: enabled and visible are separate marks.
TEST_F(MenuStateTest, FileMenuEnabledItemsByKind) {
  // The measuring items tell the observation kinds apart: RainObservation has mnuFileMeaStop on
  // and the open items off, while WindObservation and CombinedObservation have mnuFileMeaStart and
  // the open items on. RainGraph differs from WindGraph only in that mnuFileSave is off.
  struct Case { K kind; const char* enabled; } cases[] = {
      {K::Main, "mnuFileOpen mnuFileOpenLog mnuFileReboot mnuFileExit"},
      {K::RainObservation, "mnuFileClose mnuFileMeaStop mnuFileReboot mnuFileExit"},
      {K::WindObservation, "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileMeaStart mnuFileReboot mnuFileExit"},
      {K::CombinedObservation,
       "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileMeaStart mnuFileReboot mnuFileExit"},
      {K::RainGraph,
       "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileRename mnuFileAria mnuFilePrint mnuFilePrintSet "
       "mnuFilePrintView mnuFileReboot mnuFileExit"},
      {K::WindGraph,
       "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileSave mnuFileRename mnuFileAria mnuFilePrint "
       "mnuFilePrintSet mnuFilePrintView mnuFileReboot mnuFileExit"},
      {K::AlarmLog,
       "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileSave mnuFileRename mnuFileAria mnuFilePrint "
       "mnuFilePrintSet mnuFilePrintView mnuFileReboot mnuFileExit"},
      {K::RainDownload, "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileLog mnuFileReboot mnuFileExit"},
      {K::WindDownload, "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileLog mnuFileReboot mnuFileExit"},
      {K::ErrLogCollection, "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileLog mnuFileReboot mnuFileExit"},
      {K::HeaderCollection, "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileLog mnuFileReboot mnuFileExit"},
      {K::Console, "mnuFileOpen mnuFileOpenLog mnuFileClose mnuFileReboot mnuFileExit"},
  };
  for (const Case& c : cases) {
    // A new bar for each case, so that no mark set for one kind carries over into the next.
    MenuModel bar = MenuModel::standardBar();
    kindSetUp(bar, c.kind);
    const QStringList want = itemNames(c.enabled);
    // Walks the full list and not just the wanted names, so an item that is wrongly on fails as
    // well as one that is wrongly off. For Console, mnuFileSave is not in the wanted list and must
    // therefore read as disabled.
    for (const QString& item : itemNames(kFileItems))
      EXPECT_EQ(bar.enabled(item), want.contains(item)) << int(c.kind) << " " << item.toStdString();
  }
}

TEST_F(MenuStateTest, ViewMenuEnabledAndCheckedItemsByKind) {
  // The checked items of a row are also among its enabled ones. They are the choices a new window
  // starts with: a RainGraph begins with mnuViewDay and mnuViewHour1 marked, while mnuViewWeek and
  // mnuViewMonth are enabled but unmarked.
  struct Case { K kind; const char* enabled; const char* checked; } cases[] = {
      {K::Main, "mnuViewTool mnuViewMea mnuViewRainMea mnuViewLoad mnuViewAnemoMea mnuViewAnemoLoad", "mnuViewTool"},
      {K::RainObservation,
       "mnuViewTool mnuViewStatus mnuViewMea mnuViewAnemoMea mnuViewAnemoLoad mnuViewSeki mnuViewRen",
       "mnuViewTool mnuViewStatus mnuViewSeki"},
      {K::WindObservation,
       "mnuViewTool mnuViewStatus mnuViewMea mnuViewRainMea mnuViewLoad mnuViewAnemoLoad mnuViewList "
       "mnuViewPeak mnuViewAve mnuViewBunpu mnuViewHindo",
       "mnuViewTool mnuViewStatus mnuViewPeak mnuViewBunpu"},
      {K::CombinedObservation,
       "mnuViewTool mnuViewStatus mnuViewLoad mnuViewAnemoLoad mnuViewList mnuViewSeki mnuViewRen mnuViewPeak "
       "mnuViewAve mnuViewBunpu mnuViewHindo",
       "mnuViewTool mnuViewStatus mnuViewSeki mnuViewPeak mnuViewBunpu"},
      {K::RainGraph,
       "mnuViewTool mnuViewStatus mnuViewMea mnuViewRainMea mnuViewLoad mnuViewAnemoMea mnuViewAnemoLoad "
       "mnuViewList mnuViewDay mnuViewWeek mnuViewMonth mnuViewHour1",
       "mnuViewTool mnuViewStatus mnuViewDay mnuViewHour1"},
      {K::WindGraph,
       "mnuViewTool mnuViewStatus mnuViewMea mnuViewRainMea mnuViewLoad mnuViewAnemoMea mnuViewAnemoLoad "
       "mnuViewList mnuViewBunpu mnuViewHindo",
       "mnuViewTool mnuViewStatus mnuViewBunpu"},
      {K::AlarmLog, "mnuViewTool mnuViewStatus mnuViewMea mnuViewRainMea mnuViewLoad mnuViewAnemoMea mnuViewAnemoLoad",
       "mnuViewTool mnuViewStatus"},
      {K::Console, "mnuViewTool mnuViewStatus mnuViewMea mnuViewRainMea mnuViewLoad mnuViewAnemoMea mnuViewAnemoLoad",
       "mnuViewTool mnuViewStatus"},
      {K::RainDownload, "mnuViewTool mnuViewStatus mnuViewMea mnuViewRainMea mnuViewAnemoMea mnuViewAnemoLoad",
       "mnuViewTool mnuViewStatus"},
      {K::WindDownload, "mnuViewTool mnuViewStatus mnuViewMea mnuViewRainMea mnuViewLoad mnuViewAnemoMea",
       "mnuViewTool mnuViewStatus"},
  };
  for (const Case& c : cases) {
    MenuModel bar = MenuModel::standardBar();
    kindSetUp(bar, c.kind);
    const QStringList enabled = itemNames(c.enabled), checked = itemNames(c.checked);
    // One pass checks both marks of an item. For RainObservation, mnuViewRen must be enabled but
    // not checked, and mnuViewSeki must be both.
    for (const QString& item : itemNames(kViewItems)) {
      EXPECT_EQ(bar.enabled(item), enabled.contains(item)) << int(c.kind) << " enabled " << item.toStdString();
      EXPECT_EQ(bar.checked(item), checked.contains(item)) << int(c.kind) << " checked " << item.toStdString();
    }
  }
}

TEST_F(MenuStateTest, FormatWindowAndEditItemsByKind) {
  // An empty list means that all the Format items must be off, as for Main. Only the two graph
  // kinds have the size items on, and only they start with mnuFormAuto checked.
  struct Case { K kind; const char* enabled; bool autoChecked; } cases[] = {
      {K::Main, "", false},
      {K::RainGraph, "mnuFormCenter mnuFormLeft mnuFormAuto mnuFormBig mnuFormSmall", true},
      {K::WindGraph, "mnuFormCenter mnuFormLeft mnuFormAuto mnuFormBig mnuFormSmall", true},
      {K::RainObservation, "mnuFormCenter mnuFormLeft", false},
      {K::Console, "mnuFormCenter mnuFormLeft", false},
  };
  for (const Case& c : cases) {
    MenuModel bar = MenuModel::standardBar();
    kindSetUp(bar, c.kind);
    const QStringList want = itemNames(c.enabled);
    for (const QString& item : itemNames(kFormItems))
      EXPECT_EQ(bar.enabled(item), want.contains(item)) << int(c.kind) << " " << item.toStdString();
    EXPECT_EQ(bar.checked("mnuFormAuto"), c.autoChecked) << int(c.kind);
    // Composite display is off everywhere; only the main window's Window items are off.
    EXPECT_FALSE(bar.enabled("mnuEditDoubleView"));
    EXPECT_FALSE(bar.enabled("mnuEditReset"));
    EXPECT_EQ(bar.enabled("mnuWindowCascade"), c.kind != K::Main);
    // Items are looked up by their exact name, so this spelling has to stay the same as the one in
    // the bar. It is a different key from the one checked just above.
    EXPECT_EQ(bar.enabled("mnuWiondowCascade"), c.kind != K::Main);
    EXPECT_EQ(bar.enabled("mnuWindowIcon"), c.kind != K::Main);
    // Both maintenance menus are hidden by every set-up.
    EXPECT_FALSE(bar.visible("mnuMaintenance"));
    EXPECT_FALSE(bar.visible("mnuMente"));
  }
}

TEST_F(MenuStateTest, GraphOrLogWindowThatIsNotTheCurrentOneIsLeftUnchangedByTheKindRoutines) {
  for (K kind : {K::RainGraph, K::WindGraph, K::AlarmLog}) {
    MenuModel bar = MenuModel::standardBar();
    // The state to compare with, so it has to be taken before the first routine runs.
    const MenuModel before = bar;
    // The last field is the current flag. With false, the three routines called below must leave
    // the bar alone for these kinds. MenuEditSet and MenuMenteHide are not called, so the test
    // says nothing about them.
    MenuTarget t{&bar, kind, false};
    MenuFileSet(t);
    MenuViewSet(t);
    MenuFormSet(t);
    // Items are paired by position, which works as long as the routines neither add nor reorder
    // items. Captions are not compared.
    for (int i = 0; i < bar.items().size(); ++i) {
      const MenuItem& a = bar.items()[i];
      const MenuItem& b = before.items()[i];
      EXPECT_TRUE(a.enabled == b.enabled && a.visible == b.visible && a.checked == b.checked)
          << int(kind) << " " << a.name.toStdString();
    }
  }
}

TEST_F(MenuStateTest, ChildWindowsCopyTheMainWindowsToolbarMark) {
  // Has to come before the child's set-up, because the mark is copied at the moment the set-up
  // runs.
  mainMenus().setChecked("mnuViewTool", false);
  MenuModel child = MenuModel::standardBar();
  // Makes sure that the child's bar starts with the mark on. Otherwise the check after the set-up
  // would pass even if nothing had been copied.
  ASSERT_TRUE(child.checked("mnuViewTool"));
  kindSetUp(child, K::RainDownload);
  EXPECT_FALSE(child.checked("mnuViewTool"));
  // The main window's own bar keeps its mark.
  MenuModel main = MenuModel::standardBar();
  // The mark in mainMenus() is still off at this point. This separate bar keeping its own mark
  // shows that the copy is skipped for the Main kind.
  kindSetUp(main, K::Main);
  EXPECT_TRUE(main.checked("mnuViewTool"));
}

TEST_F(MenuStateTest, RestartItemsHiddenFromVersionFiveInEveryWindow) {
  // The versions are chosen to show a comparison by number. As text, "10.0" would sort before
  // "5.0" and leave the items visible, but as a number it is above 5 and hides them; "4.10" stays
  // below 5.
  struct Case { const char* osVer; bool hidden; } cases[] = {
      {"", false}, {"4.0", false}, {"4.10", false}, {"5.0", true}, {"6.1", true}, {"10.0", true},
  };
  for (const Case& c : cases) {
    // Stored before the bars are built, since the set-up routines take the version from there and
    // not from an argument.
    SaveOsVer(QString::fromLatin1(c.osVer));
    for (K kind : kAllKinds) {
      MenuModel bar = MenuModel::standardBar();
      kindSetUp(bar, kind);
      EXPECT_EQ(bar.visible("mnuFileReboot"), !c.hidden) << c.osVer << " kind " << int(kind);
      EXPECT_EQ(bar.visible("mnuEditRebootPro"), !c.hidden) << c.osVer << " kind " << int(kind);
    }
  }
}

TEST_F(MenuStateTest, MainWindowSetUpByModel) {
  // The items whose visibility is checked for each model. mnuEditDoubleView, mnuEditReset and
  // mnuFormView are in no row below, so they must be hidden for all five models.
  const char* screenItems =
      "mnuViewBar0 mnuViewMea mnuViewRainMea mnuViewLoad mnuViewGraph mnuViewBar1 mnuViewAnemoMea mnuViewAnemoLoad "
      "mnuViewAnemoGraph mnuViewList mnuViewDay mnuViewHour1 mnuViewSeki mnuViewRen mnuViewPeak mnuViewAve "
      "mnuViewBunpu mnuViewHindo mnuEditAlarm mnuEditAnemoAlarm mnuEditOption mnuEditRainOption "
      "mnuEditAnemoOption mnuEditDoubleView mnuEditReset mnuFormView";
  // A model with one kind of sensor shows its own option item under the short caption. The models
  // with both show mnuEditOption instead, and the two separate items stay hidden with their long
  // captions. MdlSpeed and MdlWind differ only in mnuViewBunpu and mnuViewHindo.
  struct Case { int16_t model; const char* shown; const char* rainOption; const char* anemoOption; } cases[] = {
      {MdlSpeed,
       "mnuViewBar1 mnuViewAnemoMea mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList mnuViewPeak mnuViewAve "
       "mnuEditAnemoAlarm mnuEditAnemoOption",
       "雨量ｵﾌﾟｼｮﾝ(&O)...", "ｵﾌﾟｼｮﾝ(&O)..."},
      {MdlWind,
       "mnuViewBar1 mnuViewAnemoMea mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList mnuViewPeak mnuViewAve "
       "mnuViewBunpu mnuViewHindo mnuEditAnemoAlarm mnuEditAnemoOption",
       "雨量ｵﾌﾟｼｮﾝ(&O)...", "ｵﾌﾟｼｮﾝ(&O)..."},
      {MdlRain,
       "mnuViewBar0 mnuViewRainMea mnuViewLoad mnuViewGraph mnuViewList mnuViewDay mnuViewHour1 mnuViewSeki "
       "mnuViewRen mnuEditAlarm mnuEditRainOption",
       "ｵﾌﾟｼｮﾝ(&O)...", "風速ｵﾌﾟｼｮﾝ(&P)..."},
      {MdlRainSpeed,
       "mnuViewBar0 mnuViewMea mnuViewLoad mnuViewGraph mnuViewBar1 mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList "
       "mnuViewDay mnuViewHour1 mnuViewSeki mnuViewRen mnuViewPeak mnuViewAve mnuEditAlarm mnuEditAnemoAlarm "
       "mnuEditOption",
       "雨量ｵﾌﾟｼｮﾝ(&O)...", "風速ｵﾌﾟｼｮﾝ(&P)..."},
      {MdlRainWind,
       "mnuViewBar0 mnuViewMea mnuViewLoad mnuViewGraph mnuViewBar1 mnuViewAnemoLoad mnuViewAnemoGraph mnuViewList "
       "mnuViewDay mnuViewHour1 mnuViewSeki mnuViewRen mnuViewPeak mnuViewAve mnuViewBunpu mnuViewHindo "
       "mnuEditAlarm mnuEditAnemoAlarm mnuEditOption",
       "雨量ｵﾌﾟｼｮﾝ(&O)...", "風速ｵﾌﾟｼｮﾝ(&P)..."},
  };
  for (const Case& c : cases) {
    // MenuInit gets only the bar and takes the model from the program state, so the code must be
    // set first.
    app().ModelCode = c.model;
    MenuModel bar = MenuModel::standardBar();
    MenuInit(bar);
    const QStringList shown = itemNames(c.shown);
    for (const QString& item : itemNames(screenItems))
      EXPECT_EQ(bar.visible(item), shown.contains(item)) << c.model << " " << item.toStdString();
    EXPECT_EQ(bar.caption("mnuEditRainOption"), QString::fromUtf8(c.rainOption)) << c.model;
    EXPECT_EQ(bar.caption("mnuEditAnemoOption"), QString::fromUtf8(c.anemoOption)) << c.model;
  }
}

TEST_F(MenuStateTest, MaintenanceSetComesBackOnlyWhereTheMaintenanceMenuIsShown) {
  app().ModelCode = MdlRain;
  MenuModel bar = MenuModel::standardBar();
  MenuTarget t{&bar, K::RainDownload, true};
  // This set-up also hides mnuMente, which is the condition that the first MenuMenteChk call below
  // depends on.
  kindSetUp(bar, K::RainDownload);
  MenuRainOnly(t);
  MenuMenteChk(t);  // mnuMente hidden: nothing changes
  EXPECT_FALSE(bar.visible("mnuViewAnemoMea"));
  EXPECT_FALSE(bar.visible("mnuEditOption"));

  // Shown by hand, because the kind set-up always leaves this menu hidden. The same call that did
  // nothing before now brings the whole set back.
  bar.setVisible("mnuMente", true);
  MenuMenteChk(t);
  for (const char* item : {"mnuViewMea", "mnuViewRainMea", "mnuViewLoad", "mnuViewGraph", "mnuViewBar1",
                           "mnuViewAnemoMea", "mnuViewAnemoLoad", "mnuViewAnemoGraph", "mnuEditAlarm",
                           "mnuEditAnemoAlarm", "mnuEditOption"})
    EXPECT_TRUE(bar.visible(item)) << item;
  // The set brings back the common mnuEditOption, so the two separate option items must not appear
  // beside it.
  EXPECT_FALSE(bar.visible("mnuEditRainOption"));
  EXPECT_FALSE(bar.visible("mnuEditAnemoOption"));
}

TEST_F(MenuStateTest, ToolbarFollowsTheActiveWindowsBarByKind) {
  // The numbers are toolbar positions in ascending order. Button 1 is off only for
  // RainObservation, which is also the only kind with mnuFileOpen off in the File test. With the
  // graph item on, that kind gives "2 8 15 18"; with it off, button 8 drops out and "2 15 18" is
  // left.
  struct Case { K kind; bool graphItemOn; const char* enabled; } cases[] = {
      // Rain observation: 8 from its graph item, 15 on.
      {K::RainObservation, true, "2 8 15 18"},
      {K::RainObservation, false, "2 15 18"},
      {K::WindObservation, false, "1 2 9 15 18"},
      {K::CombinedObservation, true, "1 2 8 9 15 18"},
      {K::RainDownload, true, "1 2 8 16 18"},
      // The wind download's graph key follows its wind graph item.
      {K::WindDownload, true, "1 2 16 18"},
      {K::ErrLogCollection, false, "1 2 16 18"},
      {K::HeaderCollection, false, "1 2 16 18"},
      {K::Console, true, "1 2 18"},
      {K::RainGraph, true, "1 2 3 5 6 9 11 12 13 18"},
      {K::AlarmLog, false, "1 2 3 5 6 18"},
  };
  for (const Case& c : cases) {
    // The toolbar is shared by the whole program, so buttons or tips from the previous case would
    // otherwise remain.
    resetToolBar();
    MenuModel bar = MenuModel::standardBar();
    kindSetUp(bar, c.kind);
    // Must stand between the two calls: the kind set-up leaves this item disabled, and ToolBarSet
    // reads it to decide on button 8.
    bar.setEnabled("mnuViewGraph", c.graphItemOn);
    ToolBarSet(MenuTarget{&bar, c.kind, true});
    QStringList on;
    // Buttons count from 1, and separators are skipped whatever their enabled mark says. Button 19
    // is left out of the text and checked on its own below, as it is on for each kind.
    for (int i = 1; i <= 18; ++i)
      if (!toolBar().buttons[i].separator && toolBar().buttons[i].enabled) on << QString::number(i);
    EXPECT_EQ(on.join(u' '), QString::fromLatin1(c.enabled)) << int(c.kind);
    EXPECT_TRUE(toolBar().buttons[19].enabled);
  }
}

TEST_F(MenuStateTest, RainObservationGivesTheStartKeyTheStopTip) {
  MenuModel bar = MenuModel::standardBar();
  kindSetUp(bar, K::RainObservation);
  // The kind set-up changes only the menu bar, so the start tip must still be there. It is
  // ToolBarSet that changes it, and button 15 then serves for stopping.
  EXPECT_EQ(toolBar().buttons[15].toolTip, QStringLiteral("観測開始"));
  ToolBarSet(MenuTarget{&bar, K::RainObservation, true});
  EXPECT_EQ(toolBar().buttons[15].toolTip, QStringLiteral("観測停止"));
}

TEST_F(MenuStateTest, ToolBarOffLeavesOpenInquiryAndHelp) {
  MenuModel bar = MenuModel::standardBar();
  // Turns on buttons such as 2, 3 and 5 first, so that ToolBarOff has something to turn off.
  ToolBarSet(MenuTarget{&bar, K::RainGraph, true});
  // Switched off beforehand to show that ToolBarOff actively enables button 19 and does not merely
  // leave it as it was.
  toolBar().setEnabled(19, false);
  ToolBarOff();
  for (int i = 1; i <= 19; ++i) {
    if (toolBar().buttons[i].separator) continue;
    EXPECT_EQ(toolBar().buttons[i].enabled, i == 1 || i == 18 || i == 19) << i;
  }
}

TEST_F(MenuStateTest, MainWindowSetUpLeavesOnlyTheFrameButtonsOfItsBar) {
  app().ModelCode = MdlRain;
  MenuModel bar = MenuModel::standardBar();
  // No ToolBarSet call follows, so the button states checked below are those that stand after
  // MenuInit alone.
  MenuInit(bar);
  for (int i = 1; i <= 19; ++i) {
    if (toolBar().buttons[i].separator) continue;
    EXPECT_EQ(toolBar().buttons[i].enabled, i == 1 || i == 18 || i == 19) << i;
  }
}

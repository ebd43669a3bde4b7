/*
 * Sets the state of a menu bar and of the shared toolbar from fixed tables, by the kind of window
 * and the model code. A routine takes a target (bar, kind, current flag), picks a table column
 * from it and applies that column's operations to the bar by item name. A negative column means
 * the bar stays as it is. The toolbar is worked out from the enabled states already in a bar, so
 * the menu routines have to run before it. The shared state is the main bar, the one toolbar model
 * and the application state.
 */
#include "shell/menu_rules.h"

#include <QLabel>
#include <QMdiSubWindow>

#include "common/app_state.h"
#include "storage/registry.h"

namespace tv {

namespace {

// One row of a state table: the item and one operation per column.
//   ' ' unchanged, 'f' disabled, 'n' enabled, 'h' hidden, 's' shown,
//   'c' checked, 'C' captioned "ｵﾌﾟｼｮﾝ(&O)...".
struct Row {
  const char* item;
  // Indexed directly by column, so the string needs one character for each column of its table,
  // blanks included. In "fn     " column 0 disables, column 1 enables and columns 2 to 6 change
  // nothing.
  const char* ops;
};

// No operation removes a tick: applying another column leaves an earlier 'c' standing. A blank or
// an unknown character falls to the default and changes nothing.
void apply(MenuModel& bar, const QString& item, char op) {
  switch (op) {
    case 'f': bar.setEnabled(item, false); break;
    case 'n': bar.setEnabled(item, true); break;
    case 'h': bar.setVisible(item, false); break;
    case 's': bar.setVisible(item, true); break;
    case 'c': bar.setChecked(item, true); break;
    // Used where one option item is left for a single-sensor model. In column 0 of the model table
    // mnuEditOption and mnuEditAnemoOption are hidden, and mnuEditRainOption takes this general
    // caption.
    case 'C': bar.setCaption(item, QStringLiteral("ｵﾌﾟｼｮﾝ(&O)...")); break;
    default: break;
  }
}

// N is deduced from the table, so rows can be added without keeping a count. The column is not
// checked against the length of the strings.
template <size_t N>
void applyColumn(MenuModel& bar, const Row (&rows)[N], int column) {
  // The column functions return -1 for a kind without a column; indexing with it would read before
  // the string.
  if (column < 0) return;
  for (const Row& r : rows) apply(bar, QString::fromLatin1(r.item), r.ops[column]);
}

// A graph or alarm-log window that is not the current one of its kind is
// no kind at all for the kind routines.
WindowKind kindOf(const MenuTarget& w) { return w.current ? w.kind : WindowKind::Other; }

// File menu. Columns: main, rain observation, wind and combined
// observation, rain graph, wind graph and alarm log, downloads and
// collections, consoles.
const Row kFileRows[] = {
    {"mnuFileOpen", " f     "},      {"mnuFileOpenLog", " f     "},   {"mnuFileClose", "fn     "},
    {"mnuFileSave", "ffff ff"},      {"mnuFileRename", "fff  ff"},    {"mnuFileAria", "fff  ff"},
    {"mnuFilePrint", "fff  ff"},     {"mnuFilePrintSet", "fff  ff"},  {"mnuFilePrintView", "fff  ff"},
    {"mnuFileMeaStart", "ff ffff"},  {"mnuFileMeaStop", "fnfffff"},   {"mnuFileLog", "fffff f"},
    {"mnuFileLogStop", "fffffff"},
};

// The result has to match the column order of kFileRows; a new column means a new character in
// each row and a new case here.
int fileColumn(WindowKind k) {
  switch (k) {
    case WindowKind::Main: return 0;
    case WindowKind::RainObservation: return 1;
    case WindowKind::WindObservation:
    case WindowKind::CombinedObservation: return 2;
    case WindowKind::RainGraph: return 3;
    case WindowKind::WindGraph:
    case WindowKind::AlarmLog: return 4;
    case WindowKind::RainDownload:
    case WindowKind::WindDownload:
    case WindowKind::ErrLogCollection:
    case WindowKind::HeaderCollection: return 5;
    case WindowKind::Console: return 6;
    // Also reached by a graph or alarm-log window that is not the current one, since kindOf turns
    // it into Other. Its File menu then keeps its last state.
    case WindowKind::Other: break;
  }
  return -1;
}

// View menu. Columns: main, rain observation, wind observation, combined
// observation, rain graph, wind graph, alarm log / collections / consoles,
// rain download, wind download.
const Row kViewRows[] = {
    {"mnuViewStatus", "fcccccccc"},     {"mnuViewMea", "   f     "},       {"mnuViewRainMea", " f f     "},
    {"mnuViewLoad", " f     fn"},       {"mnuViewGraph", "fffffffff"},     {"mnuViewAnemoMea", "  ff     "},
    {"mnuViewAnemoLoad", "        f"},  {"mnuViewAnemoGraph", "fffffffff"}, {"mnuViewList", "ffnn  fff"},
    {"mnuViewDay", "ffffcffff"},        {"mnuViewWeek", "ffff ffff"},      {"mnuViewMonth", "ffff ffff"},
    {"mnuViewHour1", "ffffcffff"},      {"mnuViewHour24", "fffffffff"},    {"mnuViewSeki", "fcfcfffff"},
    {"mnuViewRen", "f f fffff"},        {"mnuViewPeak", "ffccfffff"},      {"mnuViewAve", "ff  fffff"},
    {"mnuViewBunpu", "ffccfcfff"},      {"mnuViewHindo", "ff  f fff"},
};

// Groups the kinds differently from fileColumn: the two graphs and the two downloads have their
// own columns here, while alarm log, collections and consoles share column 6.
int viewColumn(WindowKind k) {
  switch (k) {
    case WindowKind::Main: return 0;
    case WindowKind::RainObservation: return 1;
    case WindowKind::WindObservation: return 2;
    case WindowKind::CombinedObservation: return 3;
    case WindowKind::RainGraph: return 4;
    case WindowKind::WindGraph: return 5;
    case WindowKind::AlarmLog:
    case WindowKind::ErrLogCollection:
    case WindowKind::HeaderCollection:
    case WindowKind::Console: return 6;
    case WindowKind::RainDownload: return 7;
    case WindowKind::WindDownload: return 8;
    case WindowKind::Other: break;
  }
  return -1;
}

// Format menu. Columns: main, rain and wind graph, every other kind.
const Row kFormRows[] = {
    {"mnuFormCenter", "f  "}, {"mnuFormLeft", "f  "},  {"mnuFormAuto", "fcf"},
    {"mnuFormBig", "f f"},    {"mnuFormSmall", "f f"}, {"mnuFormView", "fff"},
};

// Takes the whole target instead of kindOf, because Other gets column 2 here. Only a graph or
// alarm log that is no longer current gives -1 and is left alone.
int formColumn(const MenuTarget& w) {
  if (w.kind == WindowKind::Main) return 0;
  if (!w.current) return -1;
  if (w.kind == WindowKind::RainGraph || w.kind == WindowKind::WindGraph) return 1;
  return 2;
}

// Model and maintenance routines. Columns: rain only, wind only, speed
// only, combined, maintenance.
const Row kModelRows[] = {
    {"mnuViewBar0", " h   "},       {"mnuViewMea", "hh  s"},         {"mnuViewRainMea", " h hs"},
    {"mnuViewLoad", " h  s"},       {"mnuViewGraph", " h  s"},       {"mnuViewBar1", "h   s"},
    {"mnuViewAnemoMea", "h  hs"},   {"mnuViewAnemoLoad", "h   s"},   {"mnuViewAnemoGraph", "h   s"},
    {"mnuViewBar2", " s   "},       {"mnuViewList", " s   "},
    {"mnuViewBar3", " h   "},       {"mnuViewDay", " h   "},         {"mnuViewWeek", " h   "},
    {"mnuViewMonth", " h   "},      {"mnuViewBar4", " h   "},        {"mnuViewHour1", " h   "},
    {"mnuViewHour24", " h   "},     {"mnuViewBar5", " h   "},        {"mnuViewSeki", " h   "},
    {"mnuViewRen", " h   "},        {"mnuViewBar6", "h    "},        {"mnuViewPeak", "h    "},
    {"mnuViewAve", "h    "},        {"mnuViewBar7", "h h  "},        {"mnuViewBunpu", "h h  "},
    {"mnuViewHindo", "h h  "},      {"mnuEditAlarm", " h  s"},       {"mnuEditAnemoAlarm", "h   s"},
    {"mnuEditOption", "hh  s"},     {"mnuEditRainOption", "Ch hh"},  {"mnuEditAnemoOption", "hC hh"},
    {"mnuEditBar2", "hhhh "},       {"mnuEditDoubleView", "hhhh "},  {"mnuEditReset", "hhhh "},
    {"mnuFormView", "hhhh "},
};

// The values are the character positions in the strings of kModelRows, so they must follow its
// column order.
enum ModelColumn { RainOnly = 0, AnemoOnly = 1, SpeedOnly = 2, WeatherSet = 3, MenteSet = 4 };

// Looks at neither kind nor current flag, so a window that is not the current one of its kind
// still follows the model.
void applyModel(const MenuTarget& w, ModelColumn c) {
  if (w.bar) applyColumn(*w.bar, kModelRows, c);
}

}  // namespace

// The target points into the window and its bar, so it must not outlive them.
MenuTarget menuTarget(ChildWindow& window) {
  MenuTarget t{&window.menus(), window.kind(), true, &window};
  // The stored reference may be the child window itself or the sub-window around it, so both are
  // compared. A cleared reference matches nothing, which makes the window not current.
  auto is = [&window](const QPointer<QWidget>& ref) {
    QWidget* w = ref.data();
    return w && (w == &window || (window.subWindow() && w == window.subWindow()));
  };
  const AppState& a = app();
  switch (window.kind()) {
    case WindowKind::RainGraph: t.current = is(a.GraphForm); break;
    case WindowKind::WindGraph: t.current = is(a.AnemoGraphForm); break;
    case WindowKind::AlarmLog: t.current = is(a.LogForm); break;
    default: break;
  }
  return t;
}

MenuTarget mainTarget() { return MenuTarget{&mainMenus(), WindowKind::Main, true}; }

void MenuFileSet(MenuTarget w) {
  if (w.bar) applyColumn(*w.bar, kFileRows, fileColumn(kindOf(w)));
}

void MenuViewSet(MenuTarget w) {
  if (!w.bar) return;
  const int column = viewColumn(kindOf(w));
  applyColumn(*w.bar, kViewRows, column);
  // Column 0 is the main window, whose own tick is the source, and -1 is a window to leave alone;
  // both skip the copy.
  if (column > 0) MenuToolChk(w);
}

void MenuEditSet(MenuTarget w) {
  if (!w.bar) return;
  w.bar->setEnabled(QStringLiteral("mnuEditDoubleView"), false);
  w.bar->setEnabled(QStringLiteral("mnuEditReset"), false);
  MenuRebootHide(w);
}

void MenuFormSet(MenuTarget w) {
  if (w.bar) applyColumn(*w.bar, kFormRows, formColumn(w));
}

void MenuWindowSet(MenuTarget w) {
  if (!w.bar || w.kind != WindowKind::Main) return;
  w.bar->setEnabled(QStringLiteral("mnuWindowCascade"), false);
  w.bar->setEnabled(QStringLiteral("mnuWindowIcon"), false);
}

// Below version 5 the two restart items keep the visibility they have.
void MenuRebootHide(MenuTarget w) {
  if (!w.bar || osVersionNumber() < 5) return;
  w.bar->setVisible(QStringLiteral("mnuFileReboot"), false);
  w.bar->setVisible(QStringLiteral("mnuEditRebootPro"), false);
}

void MenuToolChk(MenuTarget w) {
  if (!w.bar) return;
  w.bar->setChecked(QStringLiteral("mnuViewTool"), mainMenus().checked(QStringLiteral("mnuViewTool")));
}

void MenuMenteHide(MenuTarget w) {
  if (!w.bar) return;
  w.bar->setVisible(QStringLiteral("mnuMaintenance"), false);
  w.bar->setVisible(QStringLiteral("mnuMente"), false);
}

// mnuMente and mnuMaintenance are not in the model table, so this does not show them itself.
void MenuMenteSet(MenuTarget w) { applyModel(w, MenteSet); }

// The visibility of mnuMente in the bar serves as the flag that maintenance is on; MenuMenteHide
// clears it.
void MenuMenteChk(MenuTarget w) {
  if (w.bar && w.bar->visible(QStringLiteral("mnuMente"))) MenuMenteSet(w);
}

void MenuRainOnly(MenuTarget w) { applyModel(w, RainOnly); }
void MenuAnemoOnly(MenuTarget w) { applyModel(w, AnemoOnly); }
void MenuSpeedOnly(MenuTarget w) { applyModel(w, SpeedOnly); }
void MenuWeatherSet(MenuTarget w) { applyModel(w, WeatherSet); }

// Copies enabled states from the bar, so it has to follow any change to them. Button 19 is not
// touched here.
void ToolBarSet(MenuTarget active) {
  if (!active.bar) return;
  const MenuModel& bar = *active.bar;
  ToolBarModel& tb = toolBar();
  auto from = [&](int button, const char* item) { tb.setEnabled(button, bar.enabled(QString::fromLatin1(item))); };
  from(1, "mnuFileOpen");
  from(2, "mnuFileClose");
  from(3, "mnuFileRename");
  from(5, "mnuFilePrint");
  from(6, "mnuFilePrintView");
  // Buttons 8, 15 and 16 start disabled, so nothing carries over from the window shown before; the
  // switch turns on those its kind uses.
  tb.setEnabled(8, false);
  from(9, "mnuViewList");
  from(11, "mnuFormAuto");
  from(12, "mnuFormBig");
  from(13, "mnuFormSmall");
  tb.setEnabled(15, false);
  tb.setEnabled(16, false);
  from(18, "mnuHelpOnLine");
  switch (kindOf(active)) {
    case WindowKind::RainObservation:
      // MenuViewSet disables mnuViewGraph in each of its columns, so button 8 stays off until the
      // item is enabled again after that.
      from(8, "mnuViewGraph");
      tb.setEnabled(15, true);
      tb.setToolTip(15, QStringLiteral("観測停止"));
      break;
    case WindowKind::RainDownload:
      // Has to come after the switch, since it overrides buttons 8 and 15 set there. Buttons 1, 2,
      // 16 and 18 keep their state during the load.
      from(8, "mnuViewGraph");
      tb.setEnabled(16, true);
      break;
    case WindowKind::ErrLogCollection:
    case WindowKind::HeaderCollection:
      tb.setEnabled(16, true);
      break;
    case WindowKind::WindObservation:
      tb.setEnabled(15, true);
      break;
    case WindowKind::WindDownload:
      from(8, "mnuViewAnemoGraph");
      tb.setEnabled(16, true);
      break;
    case WindowKind::CombinedObservation:
      from(8, "mnuViewGraph");
      tb.setEnabled(15, true);
      break;
    default:
      break;
  }
  // The keys that act on the window's data wait for its load to end.
  if (active.window && active.window->isLoading())
    for (int i : {3, 5, 6, 8, 9, 11, 12, 13, 15}) tb.setEnabled(i, false);
}

// Needs no bar: 1, 18 and 19 stay usable whatever the menus say.
void ToolBarOff() {
  ToolBarModel& tb = toolBar();
  tb.setEnabled(1, true);
  for (int i : {2, 3, 5, 6, 8, 9, 11, 12, 13, 15, 16}) tb.setEnabled(i, false);
  tb.setEnabled(18, true);
  tb.setEnabled(19, true);
}


void MenuInit(MenuModel& bar) {
  MenuTarget w{&bar, WindowKind::Main, true};
  MenuFileSet(w);
  MenuViewSet(w);
  MenuEditSet(w);
  MenuFormSet(w);
  MenuWindowSet(w);
  MenuMenteHide(w);
  // May run before the model routines, because their columns only hide, show or caption items and
  // leave the enabled states alone.
  ToolBarSet(w);
  // The tests are not exclusive and their effects add up. Model 1 gets the wind-only and the
  // speed-only column; model 9 gets speed-only, then combined, which leaves the mnuViewBunpu and
  // mnuViewHindo hidden before. Model 4 meets no test and keeps the full menus.
  const int16_t model = app().ModelCode;
  if (model == 8) MenuRainOnly(w);
  if (model <= 2) MenuAnemoOnly(w);
  if (model % 2 != 0) MenuSpeedOnly(w);
  if (model > 8) MenuWeatherSet(w);
}

}  // namespace tv

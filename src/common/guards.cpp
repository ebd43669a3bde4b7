/*
 * Decides whether a command may run now, from the three observation screens' flags, the load state
 * and the record counts in the app state. MeaChk drives the File menu items. LoadEndChk and
 * MeaStopChk show their own message before they return false, so the caller only has to leave.
 */
#include "common/guards.h"

#include "common/app_state.h"
#include "common/child_window.h"
#include "common/menu_model.h"
#include "common/msgbox.h"
#include "common/screens.h"

namespace tv {

bool MeaChk() {
  Screens& s = screens();
  if (s.rain->MeaFlag()) return true;
  if (s.anemo->MeaFlag()) return true;
  return s.weather->MeaFlag() != 0;
}

void FileItemsEnable(MenuModel& menus, const QString& fileName) {
  const bool observing = MeaChk();
  for (const char* item : {"mnuFileOpen", "mnuFileOpenLog", "mnuFileSave", "mnuFileRename", "mnuFileAria",
                           "mnuFilePrint", "mnuFilePrintSet", "mnuFilePrintView"})
    menus.setEnabled(QString::fromLatin1(item), !observing);
  // This has to follow the loop, which would otherwise switch the save on again.
  if (fileName.isEmpty()) menus.setEnabled(QStringLiteral("mnuFileSave"), false);
}

bool LoadEndChk(const QString& title) {
  if (!loadRunning()) return true;
  MsgDisp(QStringLiteral("ﾌｧｲﾙの読み込み中です。読み込みが終わってから行って下さい。"), MsgIconStop, title);
  return false;
}

bool MeaStopChk(const QString& title) {
  Screens& s = screens();
  const AppState& a = app();
  bool refuse = false;
  // Rain data is looked at first, so the wind count matters only without rain records; with
  // neither loaded nothing is refused.
  if (a.RainDataCnt != 0) {
    refuse = s.rain->MeaFlag() || s.weather->MeaFlag() != 0;
  } else if (a.AnemoDataCnt != 0) {
    refuse = s.anemo->MeaFlag() || s.weather->MeaFlag() != 0;
  }
  if (refuse) {
    MsgDisp(QStringLiteral("観測を停止してから行って下さい。"), MsgIconStop, title);
    return false;
  }
  return true;
}

}  // namespace tv

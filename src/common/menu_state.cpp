/*
 * Holds one toolbar model and one main menu model for the whole program, each built on first use
 * and handed out by reference. Changes made through the toolbar setters are reported to onChange
 * by button index. The reset functions assign a fresh model to the same object, so references held
 * by callers stay valid.
 */
#include "common/menu_state.h"

#include <QLabel>

namespace tv {

namespace {
ToolBarModel makeToolBar() {
  ToolBarModel t;
  // Key and tool tip of each button; null for a separator.
  const char* keys[20][2] = {{nullptr, nullptr},
                             {"開く", "開く"},
                             {"閉じる", "閉じる"},
                             {"保存", "名前を付けて保存"},
                             {nullptr, nullptr},
                             {"印刷", "印刷"},
                             {"印刷ﾌﾟﾚﾋﾞｭｰ", "印刷ﾌﾟﾚﾋﾞｭｰ"},
                             {nullptr, nullptr},
                             {"ｸﾞﾗﾌ表示", "ｸﾞﾗﾌ表示"},
                             {"ﾘｽﾄ表示", "ﾘｽﾄ表示"},
                             {nullptr, nullptr},
                             {"自動", "自動表示"},
                             {"拡大", "拡大表示"},
                             {"縮小", "縮小表示"},
                             {nullptr, nullptr},
                             {"観測開始", "観測開始"},
                             {"ﾃﾞｰﾀ吸い上げ", "ﾃﾞｰﾀ吸い上げ"},
                             {nullptr, nullptr},
                             {"ｵﾝﾗｲﾝ", "問い合わせ"},
                             {"ﾍﾙﾌﾟ", "ﾍﾙﾌﾟ"}};
  // Starts at 1: index 0 stays a default button, neither keyed nor marked as a separator.
  for (int i = 1; i < 20; ++i) {
    if (keys[i][0]) {
      t.buttons[i].key = QString::fromUtf8(keys[i][0]);
      t.buttons[i].toolTip = QString::fromUtf8(keys[i][1]);
    } else {
      t.buttons[i].separator = true;
    }
  }
  return t;
}
ToolBarModel& toolBarState() {
  static ToolBarModel t = makeToolBar();
  return t;
}
MenuModel& mainMenuState() {
  static MenuModel m = MenuModel::standardBar();
  return m;
}
}  // namespace

// An index outside 1 to 19 is ignored without a callback; a value that doesn't change is still
// reported.
void ToolBarModel::setEnabled(int index, bool on) {
  if (index < 1 || index > 19) return;
  buttons[index].enabled = on;
  if (onChange) onChange(index);
}

void ToolBarModel::setToolTip(int index, const QString& tip) {
  if (index < 1 || index > 19) return;
  buttons[index].toolTip = tip;
  if (onChange) onChange(index);
}

ToolBarModel& toolBar() { return toolBarState(); }
// The assignment replaces onChange and visible along with the buttons, so a listener has to set
// its callback again.
void resetToolBar() { toolBarState() = makeToolBar(); }
MenuModel& mainMenus() { return mainMenuState(); }
void resetMainMenus() { mainMenuState() = MenuModel::standardBar(); }

// Does nothing without a window or when the window has no status panel.
void StatusTextSet(ChildWindow* window, const QString& text) {
  if (window && window->statusPanel()) window->statusPanel()->setText(text);
}

}  // namespace tv

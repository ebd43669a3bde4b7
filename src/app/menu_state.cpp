/*
 * Holds one toolbar model and one main menu model, each built on first use and handed out by
 * reference, so every caller changes the same object. A reset assigns a fresh model into that
 * object: references stay good, but the toolbar's onChange is dropped and must be set again.
 */
#include "app/menu_state.h"

#include <QLabel>

#include "app/app_state.h"

namespace tv {

namespace {
ToolBarModel makeToolBar() {
  ToolBarModel t;
  const char* keys[20] = {nullptr, "開く", "閉じる", "保存", nullptr, "印刷", "印刷ﾌﾟﾚﾋﾞｭｰ", nullptr, "ｸﾞﾗﾌ表示",
                          "ﾘｽﾄ表示", nullptr, "自動", "拡大", "縮小", nullptr, "観測開始", "ﾃﾞｰﾀ吸い上げ", nullptr,
                          "ｵﾝﾗｲﾝ", "ﾍﾙﾌﾟ"};
  // The array index is the button number, and a null key makes a separator: 4 separates 保存 (3)
  // from 印刷 (5).
  for (int i = 1; i < 20; ++i) {
    if (keys[i]) {
      t.buttons[i].key = QString::fromUtf8(keys[i]);
      t.buttons[i].toolTip = t.buttons[i].key;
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

void ToolBarModel::setEnabled(int index, bool on) {
  // An index outside 1 to 19 is ignored. onChange runs after the store, so it reads the new value.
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
void resetToolBar() { toolBarState() = makeToolBar(); }
MenuModel& mainMenus() { return mainMenuState(); }
void resetMainMenus() { mainMenuState() = MenuModel::standardBar(); }

void MenuFileSet(MenuTarget) {}
void MenuViewSet(MenuTarget) {}
void MenuEditSet(MenuTarget) {}
void MenuFormSet(MenuTarget) {}
void MenuWindowSet(MenuTarget) {}
void MenuRebootHide(MenuTarget) {}
void MenuToolChk(MenuTarget) {}
void MenuMenteHide(MenuTarget) {}
void MenuMenteSet(MenuTarget) {}
void MenuMenteChk(MenuTarget) {}
void MenuRainOnly(MenuTarget) {}
void MenuAnemoOnly(MenuTarget) {}
void MenuSpeedOnly(MenuTarget) {}
void MenuWeatherSet(MenuTarget) {}
void ToolBarSet(MenuTarget) {}
void ToolBarOff() {}

void StatusTextSet(ChildWindow* window, const QString& text) {
  if (window && window->statusPanel()) window->statusPanel()->setText(text);
}

void MenuInit(MenuModel& bar) {
  MenuTarget w{&bar, WindowKind::Main, true};
  MenuFileSet(w);
  MenuViewSet(w);
  MenuEditSet(w);
  MenuFormSet(w);
  MenuWindowSet(w);
  MenuMenteHide(w);
  ToolBarSet(w);
  const int16_t model = app().ModelCode;
  // These tests are independent, not exclusive: model 1 passes both <= 2 and odd, 13 both odd and
  // > 8, 14 only > 8. The default 0 passes <= 2.
  if (model == 8) MenuRainOnly(w);
  if (model <= 2) MenuAnemoOnly(w);
  if (model % 2 != 0) MenuSpeedOnly(w);
  if (model > 8) MenuWeatherSet(w);
}

}  // namespace tv

/*
 * Keeps a menu bar as one flat list in which an entry names its parent menu, and finds items by a
 * folded form of their names. A setter finds the item, writes one field and hands the item to
 * onChange; an unknown name changes nothing and calls nobody. The getters use the same lookup.
 * standardBar builds the whole bar by adding menus and their entries in sequence, so the order of
 * its calls is the order of the items.
 */
#include "common/menu_model.h"

namespace tv {

// Lower-cases first, because the literal below is in lower case, then folds one spelling into the
// other: "mnuWiondowCascade" and "MNUWINDOWCASCADE" both give "mnuwindowcascade". The result is
// for comparing only; items keep the name they were added with.
QString MenuModel::canonical(const QString& name) {
  QString n = name.toLower();
  if (n == u"mnuwiondowcascade") return QStringLiteral("mnuwindowcascade");
  return n;
}

// Folds both sides and returns the first match, or -1. Of two items with the same folded name, the
// later can't be reached by name.
int MenuModel::indexOf(const QString& name) const {
  const QString c = canonical(name);
  for (int i = 0; i < items_.size(); ++i)
    if (canonical(items_[i].name) == c) return i;
  return -1;
}

// The pointer leads into items_, so don't keep it across add or remove. A write through it doesn't
// reach onChange, unlike the setters.
MenuItem* MenuModel::find(const QString& name) {
  int i = indexOf(name);
  return i < 0 ? nullptr : &items_[i];
}

const MenuItem* MenuModel::find(const QString& name) const {
  int i = indexOf(name);
  return i < 0 ? nullptr : &items_[i];
}

// Needs a valid index, and must run after the field is written, because the callback reads the new
// state from the item itself.
void MenuModel::changed(int index) {
  if (onChange) onChange(items_[index]);
}

// Calls onChange even when the flag already had this value. The entries of a menu keep their own
// flags.
void MenuModel::setEnabled(const QString& name, bool on) {
  int i = indexOf(name);
  if (i < 0) return;
  items_[i].enabled = on;
  changed(i);
}

void MenuModel::setVisible(const QString& name, bool on) {
  int i = indexOf(name);
  if (i < 0) return;
  items_[i].visible = on;
  changed(i);
}

void MenuModel::setChecked(const QString& name, bool on) {
  int i = indexOf(name);
  if (i < 0) return;
  items_[i].checked = on;
  changed(i);
}

void MenuModel::setCaption(const QString& name, const QString& caption) {
  int i = indexOf(name);
  if (i < 0) return;
  items_[i].caption = caption;
  changed(i);
}

// False means disabled or not in the bar; has() tells the two apart. The state of the parent menu
// isn't considered.
bool MenuModel::enabled(const QString& name) const {
  const MenuItem* it = find(name);
  return it && it->enabled;
}
bool MenuModel::visible(const QString& name) const {
  const MenuItem* it = find(name);
  return it && it->visible;
}
bool MenuModel::checked(const QString& name) const {
  const MenuItem* it = find(name);
  return it && it->checked;
}
// An unknown name and a separator from standardBar both give an empty string.
QString MenuModel::caption(const QString& name) const {
  const MenuItem* it = find(name);
  return it ? it->caption : QString();
}

QStringList MenuModel::topLevel() const {
  QStringList out;
  for (const auto& it : items_)
    if (it.parent.isEmpty()) out << it.name;
  return out;
}

// Gives direct entries only, hidden ones and separators included. The test for an empty parent
// keeps children("") from returning the top-level menus.
QStringList MenuModel::children(const QString& menu) const {
  QStringList out;
  const QString c = canonical(menu);
  for (const auto& it : items_)
    if (!it.parent.isEmpty() && canonical(it.parent) == c) out << it.name;
  return out;
}

void MenuModel::add(const MenuItem& item) { items_.push_back(item); }

// Doesn't call onChange. Entries that name a removed menu as their parent stay in the list.
void MenuModel::remove(const QString& name) {
  int i = indexOf(name);
  if (i >= 0) items_.remove(i);
}

MenuModel MenuModel::standardBar() {
  MenuModel m;
  // Shared by the three lambdas: top stores its own name here, item and sep read it. An entry
  // therefore belongs to the last top called before it.
  QString parent;
  auto top = [&](const char* name, const QString& caption) {
    m.add(MenuItem{QString::fromLatin1(name), caption, QString()});
    parent = QString::fromLatin1(name);
  };
  auto item = [&](const char* name, const QString& caption) {
    m.add(MenuItem{QString::fromLatin1(name), caption, parent});
  };
  auto sep = [&](const char* name) {
    // A separator has a name too, so setVisible can hide it like other items.
    MenuItem it{QString::fromLatin1(name), QString(), parent};
    it.separator = true;
    m.add(it);
  };

  top("mnuFile", QStringLiteral("ﾌｧｲﾙ(&F)"));
  item("mnuFileOpen", QStringLiteral("開く(&O)"));
  item("mnuFileOpenLog", QStringLiteral("警報ﾛｸﾞﾌｧｲﾙを開く(&G)"));
  item("mnuFileClose", QStringLiteral("閉じる(&C)"));
  // canonical folds only the cascade entry, so a lookup of this separator must use the spelling
  // given here, apart from case.
  sep("mnuFaileBar0");
  item("mnuFileSave", QStringLiteral("上書き保存(&S)"));
  item("mnuFileRename", QStringLiteral("名前を付けて保存(&R)..."));
  item("mnuFileAria", QStringLiteral("範囲を指定して保存(&A)..."));
  sep("mnuFileBar1");
  item("mnuFilePrint", QStringLiteral("印刷(&P)..."));
  item("mnuFilePrintSet", QStringLiteral("ﾌﾟﾘﾝﾀの設定(&U)..."));
  item("mnuFilePrintView", QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ(&V)"));
  sep("mnuFileBar2");
  item("mnuFileMeaStart", QStringLiteral("観測開始(&D)"));
  item("mnuFileMeaStop", QStringLiteral("観測停止(&T)"));
  sep("mnuFileBar3");
  item("mnuFileLog", QStringLiteral("ﾛｶﾞｰﾃﾞｰﾀ吸い上げ(&L)"));
  item("mnuFileLogStop", QStringLiteral("吸い上げ中止(&M)"));
  sep("mnuFileBar4");
  item("mnuFileReboot", QStringLiteral("再起動(&B)"));
  item("mnuFileExit", QStringLiteral("終了(&X)"));

  top("mnuView", QStringLiteral("表示(&V)"));
  item("mnuViewTool", QStringLiteral("ﾂｰﾙﾊﾞｰ(&T)"));
  item("mnuViewStatus", QStringLiteral("ｽﾃｰﾀｽﾊﾞｰ(&S)"));
  sep("mnuViewBar0");
  item("mnuViewMea", QStringLiteral("気象観測画面表示(&E)"));
  item("mnuViewRainMea", QStringLiteral("雨量観測画面表示(&E)"));
  item("mnuViewLoad", QStringLiteral("雨量ﾃﾞｰﾀ収集画面表示(&R)"));
  item("mnuViewGraph", QStringLiteral("雨量ｸﾞﾗﾌ表示(&G)..."));
  sep("mnuViewBar1");
  item("mnuViewAnemoMea", QStringLiteral("風速観測画面表示(&N)"));
  item("mnuViewAnemoLoad", QStringLiteral("風速ﾃﾞｰﾀ収集画面表示(&Q)"));
  item("mnuViewAnemoGraph", QStringLiteral("風速ｸﾞﾗﾌ表示(&G)..."));
  sep("mnuViewBar2");
  item("mnuViewList", QStringLiteral("ﾘｽﾄ表示(&L)"));
  sep("mnuViewBar3");
  item("mnuViewDay", QStringLiteral("1日表示(&D)"));
  item("mnuViewWeek", QStringLiteral("1週間表示(&W)"));
  item("mnuViewMonth", QStringLiteral("1ヶ月表示(&M)"));
  sep("mnuViewBar4");
  item("mnuViewHour1", QStringLiteral("1時間雨量表示(&H)"));
  item("mnuViewHour24", QStringLiteral("24時間雨量表示(&F)"));
  sep("mnuViewBar5");
  item("mnuViewSeki", QStringLiteral("積算雨量表示(&C)"));
  item("mnuViewRen", QStringLiteral("連続雨量表示(&B)"));
  sep("mnuViewBar6");
  item("mnuViewPeak", QStringLiteral("瞬間風速ｸﾞﾗﾌ表示(&F)"));
  item("mnuViewAve", QStringLiteral("平均風速ｸﾞﾗﾌ表示(&H)"));
  sep("mnuViewBar7");
  item("mnuViewBunpu", QStringLiteral("風向分布表示(&B)"));
  item("mnuViewHindo", QStringLiteral("風向頻度表示(&C)"));

  top("mnuEdit", QStringLiteral("編集(&E)"));
  item("mnuEditAlarm", QStringLiteral("雨量警報設定(&A)"));
  item("mnuEditAnemoAlarm", QStringLiteral("風速警報設定(&F)"));
  sep("mnuEditBar0");
  item("mnuEditOption", QStringLiteral("ｵﾌﾟｼｮﾝ(&O)..."));
  item("mnuEditRainOption", QStringLiteral("雨量ｵﾌﾟｼｮﾝ(&O)..."));
  item("mnuEditAnemoOption", QStringLiteral("風速ｵﾌﾟｼｮﾝ(&P)..."));
  sep("mnuEditBar1");
  item("mnuEditPropaty", QStringLiteral("ﾒｰﾙﾌﾟﾛﾊﾟﾃｨ(&M)..."));
  sep("mnuEditBar3");
  item("mnuEditAutoPrint", QStringLiteral("印刷ﾌﾟﾛﾊﾟﾃｨ(&T)..."));
  item("mnuEditRebootPro", QStringLiteral("再起動ﾌﾟﾛﾊﾟﾃｨ(&B)"));
  sep("mnuEditBar2");
  item("mnuEditDoubleView", QStringLiteral("雨量ｸﾞﾗﾌと合成(&D)"));
  item("mnuEditReset", QStringLiteral("合成解除(&R)"));

  top("mnuForm", QStringLiteral("書式(&O)"));
  item("mnuFormCenter", QStringLiteral("ﾌｫｰﾑの中央に配置(&C)"));
  item("mnuFormLeft", QStringLiteral("ﾌｫｰﾑの左上に配置(&L)"));
  item("mnuFormView", QStringLiteral("ﾌｫｰﾑを並べて表示(&P)"));
  sep("mnuFormBar0");
  item("mnuFormAuto", QStringLiteral("ｸﾞﾗﾌ 自動表示(&A)"));
  item("mnuFormBig", QStringLiteral("ｸﾞﾗﾌ 拡大表示(&B)"));
  item("mnuFormSmall", QStringLiteral("ｸﾞﾗﾌ 縮小表示(&S)"));

  top("mnuWindow", QStringLiteral("ｳｲﾝﾄﾞｳ(&W)"));
  item("mnuWiondowCascade", QStringLiteral("重ねて表示(&C)"));
  item("mnuWindowIcon", QStringLiteral("ｱｲｺﾝの整列(&A)"));

  top("mnuHelp", QStringLiteral("ﾍﾙﾌﾟ(&H)"));
  item("mnuHelpContents", QStringLiteral("目次(&C)..."));
  item("mnuHelpTopic", QStringLiteral("ﾄﾋﾟｯｸの検索(&S)..."));
  sep("mnuHelpBar0");
  item("mnuHelpOnLine", QStringLiteral("ｵﾝﾗｲﾝ問い合わせ(&O)..."));
  sep("mnuHelpBar1");
  item("mnuHelpVersion", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."));

  // Has no entries, so children() is empty for it. Its caption equals that of mnuMente; only the
  // names differ.
  top("mnuMaintenance", QStringLiteral("ﾒﾝﾃﾅﾝｽ(&M)"));

  top("mnuMente", QStringLiteral("ﾒﾝﾃﾅﾝｽ(&M)"));
  item("mnuMenteErrLog", QStringLiteral("ｴﾗｰﾛｸﾞ収集(&E)"));
  item("mnuMenteHeader", QStringLiteral("ﾍｯﾀﾞ収集(&H)"));
  sep("mnuMenteBar0");
  item("mnuMenteCommand", QStringLiteral("共通ｺﾏﾝﾄﾞ(&C)"));
  item("mnuMenteRain", QStringLiteral("雨量ｺﾏﾝﾄﾞ(&R)"));
  item("mnuMenteAnemo", QStringLiteral("風速ｺﾏﾝﾄﾞ(&A)"));

  // The item was added above, so find can't return null here; a new name there must be repeated
  // here.
  m.find(QStringLiteral("mnuViewTool"))->checked = true;
  return m;
}

}  // namespace tv

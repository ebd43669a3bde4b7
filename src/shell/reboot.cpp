/*
 * Works out when the computer is next to be restarted, asks for that restart when the time comes,
 * and lets the operator edit the schedule. The settings variables are the shared state: the dialog
 * writes the flag, time and ticks, RebootNextCalcFromSettings turns them into the next instant,
 * and the trigger compares that instant with the clock on each tick. Flag 0 means no schedule and
 * stops the trigger at its first test. The next instant is recomputed after an Apply and after a
 * restart is asked for, in both cases from the program clock's day.
 */
#include "shell/reboot.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/app_state.h"
#include "common/dialog_registry.h"
#include "common/frame.h"
#include "common/helpers.h"
#include "common/screens.h"
#include "common/placement.h"
#include "platform/seams.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"

namespace tv {

std::optional<DateTime> RebootNextInstant(int16_t flag, const DateTime& time, const std::array<int16_t, 8>& week,
                                          const std::array<int16_t, 31>& date, const DateTime& today) {
  const DateTime base = today.datePart();
  const int64_t timeOfDay = time.secOfDay();
  // The day is always a midnight, so adding the seconds of the day gives the instant: 03:00:30
  // adds 10830.
  auto at = [&](const DateTime& day) { return day.addSecs(timeOfDay); };
  switch (flag) {
    case 1:
      return at(base.addDays(1));
    case 2:
      // Seven steps reach today's own weekday again, a week ahead. On a Wednesday with only Monday
      // ticked, the steps pass 4, 5, 6 and 0 and stop at i = 5, where the weekday is 1.
      for (int i = 1; i <= 7; ++i) {
        const DateTime d = base.addDays(i);
        if (week[d.dayOfWeek()] == 1) return at(d);
      }
      return std::nullopt;
    case 3: {
      bool any = false;
      // With no day ticked the search below could find nothing, so it is left out.
      for (int n = 1; n <= 30; ++n) any = any || date[n] == 1;
      if (!any) return std::nullopt;
      // Day by day from tomorrow: the earliest ticked day that exists. A
      // day that a month lacks is simply never met in it.
      for (int i = 1; i <= 400; ++i) {
        const DateTime d = base.addDays(i);
        const int n = d.day();
        // The array ends at index 30, so the range test must come before the read: on the 31st,
        // date[n] would lie outside it. With only 30 ticked, a search from 30 January in a common
        // year passes all of February and stops at 30 March, i = 59.
        if (n <= 30 && date[n] == 1) return at(d);
      }
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

void RebootNextCalcFromSettings() {
  SettingVars& v = vars();
  const auto next = RebootNextInstant(v.RebootFlag, v.RebootTime, v.RebootWeek, v.RebootDate, ClockDate());
  if (!next) {
    // A schedule without a next instant is switched off, which keeps tick from comparing the clock
    // with an empty instant.
    v.RebootFlag = 0;
    fileVars().RebootNext = DateTime();
    return;
  }
  fileVars().RebootNext = *next;
}

void installRebootSchedule() { setRebootNextCalc(RebootNextCalcFromSettings); }

bool RebootMayGo() {
  Screens& s = screens();
  // A rain screen that is observing decides alone; the combined screen is asked only when it
  // isn't. There only the value 1 counts as observing.
  if (s.rain->MeaFlag()) return s.rain->UryouChk();
  if (s.weather->MeaFlag() == 1) return s.weather->UryouChk();
  return true;
}

bool RebootTrigger::tick(const DateTime& now) {
  if (vars().RebootFlag == 0) return false;
  // The instant itself is still too early: one of 03:00:30 is due from the first later tick.
  if (!(fileVars().RebootNext < now)) return false;
  // A restart held back keeps its instant, so each later tick asks again until it may go. If that
  // happens after midnight, the next instant is sought from the new day onward, and a daily
  // schedule skips that day.
  if (!RebootMayGo()) return false;
  // Asked once per scheduled instant, whatever the answer.
  RebootNextCalcFromSettings();
  // The next instant is already set when the callback runs, so nothing the callback does can make
  // the same instant due again.
  if (reboot) reboot();
  return true;
}

// ---- restart properties dialog ----------------------------------------------

RebootDialog::RebootDialog(QWidget* parent) : SettingsDialog(parent) {
  setWindowTitle(QStringLiteral("再起動ﾌﾟﾛﾊﾟﾃｨ"));
  FormCenter(this, 6270, 6420);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(new QLabel(QStringLiteral("再起動設定"), this));
  picReboot = new QWidget(this);
  picReboot->setObjectName(QStringLiteral("picReboot"));
  addPanel(picReboot);
  outer->addWidget(picReboot);
  auto* v = new QVBoxLayout(picReboot);
  v->addWidget(new QLabel(QStringLiteral("再起動の日時を設定します。"), picReboot));
  v->addWidget(new QLabel(QStringLiteral("ここでは、定期的に再起動する日時を設定します。"), picReboot));
  chkReboot = new QCheckBox(QStringLiteral("定期的に再起動を行う。"), picReboot);
  chkReboot->setObjectName(QStringLiteral("chkReboot"));
  v->addWidget(chkReboot);
  const QString opts[3] = {QStringLiteral("1日1回再起動を行う。"), QStringLiteral("曜日指定で再起動を行う。"),
                           QStringLiteral("日付け指定で再起動を行う。")};
  for (int i = 0; i < 3; ++i) {
    optReboot[i] = new QRadioButton(opts[i], picReboot);
    optReboot[i]->setObjectName(QStringLiteral("optReboot%1").arg(i));
    optReboot[i]->setEnabled(false);
    v->addWidget(optReboot[i]);
    // The index is captured by value, because the loop variable is gone when the click arrives.
    connect(optReboot[i], &QRadioButton::clicked, this, [this, i] { optReboot_Click(i); });
    track(optReboot[i]);
  }
  auto* timeRow = new QHBoxLayout;
  auto* timeLabel = new QLabel(QStringLiteral("再起動時刻："), picReboot);
  // chkReboot_Click finds the label by this name to enable it along with the time box, so the two
  // names must agree.
  timeLabel->setObjectName(QStringLiteral("lblReboot"));
  timeLabel->setEnabled(false);
  txtReboot = new QLineEdit(QStringLiteral("00:00"), picReboot);
  txtReboot->setObjectName(QStringLiteral("txtReboot"));
  txtReboot->setEnabled(false);
  timeRow->addWidget(timeLabel);
  timeRow->addWidget(txtReboot);
  v->addLayout(timeRow);
  track(txtReboot);

  picWeek = new QWidget(picReboot);
  auto* hw = new QHBoxLayout(picWeek);
  hw->addWidget(new QLabel(QStringLiteral("曜日指定："), picWeek));
  const QString days[7] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
                           QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土")};
  for (int i = 0; i < 7; ++i) {
    chkWeek[i] = new QCheckBox(days[i], picWeek);
    chkWeek[i]->setObjectName(QStringLiteral("chkWeek%1").arg(i));
    connect(chkWeek[i], &QCheckBox::clicked, this, [this] { markChanged(); });
    track(chkWeek[i]);
    hw->addWidget(chkWeek[i]);
  }
  picWeek->hide();
  v->addWidget(picWeek);
  picDate = new QWidget(picReboot);
  auto* gd = new QGridLayout(picDate);
  gd->addWidget(new QLabel(QStringLiteral("日付け指定："), picDate), 0, 0, 1, 6);
  // The boxes are indexed by day number, so chkDate[0] stays null and loops over the array must
  // start at 1.
  for (int n = 1; n <= 30; ++n) {
    chkDate[n] = new QCheckBox(QStringLiteral("%1日").arg(n), picDate);
    chkDate[n]->setObjectName(QStringLiteral("chkDate%1").arg(n));
    connect(chkDate[n], &QCheckBox::clicked, this, [this] { markChanged(); });
    track(chkDate[n]);
    // Six days to a row below the caption in row 0: day 8 goes to row 2, column 1.
    gd->addWidget(chkDate[n], 1 + (n - 1) / 6, (n - 1) % 6);
  }
  picDate->hide();
  v->addWidget(picDate);
  v->addWidget(new QLabel(QStringLiteral("（但し、１時間以上の無降雨量があった時に実行されます。）"), picReboot));

  auto* buttons = new QHBoxLayout;
  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), this);
  cmdApply = new QPushButton(QStringLiteral("適用(&A)"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addWidget(cmdApply);
  outer->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  // Cancel only closes the dialog; what an earlier Apply stored stays in force.
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(chkReboot, &QCheckBox::clicked, this, [this] { chkReboot_Click(); });
  track(chkReboot);
  // Loading comes last because it sets the controls and runs their handlers, which need all of
  // them to exist.
  load();
}

void RebootDialog::load() {
  const SettingVars& v = vars();
  if (v.RebootFlag != 0) {
    chkReboot->setChecked(true);
    // setChecked doesn't emit clicked, so the handlers are called by hand. This one selects the
    // first option, so it must run before the stored option is set.
    chkReboot_Click();
    // Flags 1 to 3 become indexes 0 to 2; a flag outside that range is drawn to the nearest
    // option, 5 to index 2.
    const int i = std::clamp<int>(v.RebootFlag - 1, 0, 2);
    optReboot[i]->setChecked(true);
    optReboot_Click(i);
    txtReboot->setText(v.RebootTime.format(QStringLiteral("HH:mm")));
  }
  if (v.RebootFlag == 2)
    for (int n = 0; n < 7; ++n) chkWeek[n]->setChecked(v.RebootWeek[n] == 1);
  if (v.RebootFlag == 3)
    for (int n = 1; n <= 30; ++n) chkDate[n]->setChecked(v.RebootDate[n] == 1);
  // The handlers called above end in markChanged, so the button and the flag are reset after them,
  // and a freshly opened dialog counts as unchanged.
  cmdApply->setEnabled(false);
  ChangeFlag = false;
}

void RebootDialog::chkReboot_Click() {
  const bool on = chkReboot->isChecked();
  // An exclusive group won't let its checked button be unchecked, so exclusivity is lifted while
  // the options are set and restored afterwards.
  for (QRadioButton* o : optReboot) o->setAutoExclusive(false);
  optReboot[0]->setChecked(on);
  optReboot[1]->setChecked(false);
  optReboot[2]->setChecked(false);
  for (QRadioButton* o : optReboot) {
    o->setAutoExclusive(true);
    o->setEnabled(on);
  }
  if (auto* l = findChild<QLabel*>(QStringLiteral("lblReboot"))) l->setEnabled(on);
  txtReboot->setEnabled(on);
  // Either way no extra panel is needed: the options are cleared, or the daily one is selected.
  picWeek->hide();
  picDate->hide();
  markChanged();
}

void RebootDialog::optReboot_Click(int index) {
  picWeek->setVisible(index == 1);
  picDate->setVisible(index == 2);
  markChanged();
}

void RebootDialog::normaliseTime() {
  auto t = DateTime::parse(txtReboot->text().trimmed());
  // Text that can't be read as a time is replaced by the time of a default DateTime.
  const DateTime time = t ? t->timePart() : DateTime();
  txtReboot->setText(time.format(QStringLiteral("HH:mm")));
}

void RebootDialog::fieldGotFocus(QWidget* field) {
  if (field == txtReboot) txtReboot->selectAll();
  SettingsDialog::fieldGotFocus(field);
}

void RebootDialog::fieldLostFocus(QWidget* field) {
  // The text is normalised first, so the base class handles the field with its final content.
  if (field == txtReboot) normaliseTime();
  SettingsDialog::fieldLostFocus(field);
}

QWidget* RebootDialog::enterTarget(QWidget* from) const {
  // Enter walks from the check box to the selected option, the time box, the first box of the open
  // panel and then OK, passing over what is disabled or hidden.
  if (from == chkReboot) {
    if (!chkReboot->isChecked()) return cmdOK;
    for (QRadioButton* o : optReboot)
      if (o->isChecked()) return o;
    return cmdOK;
  }
  for (QRadioButton* o : optReboot)
    if (from == o) return txtReboot;
  if (from == txtReboot) {
    // isVisibleTo asks whether the panel itself is hidden, so the answer holds even while the
    // dialog isn't on screen.
    if (picWeek->isVisibleTo(picReboot)) return chkWeek[0];
    if (picDate->isVisibleTo(picReboot)) return chkDate[1];
    return cmdOK;
  }
  return cmdOK;
}

void RebootDialog::cmdApply_Click() {
  if (readOnly()) return;
  // The time box's edit counts even when the box still has the focus.
  if (focusWidget() == txtReboot) fieldLostFocus(txtReboot);
  normaliseTime();
  SettingVars& v = vars();
  // Switching the schedule off changes only the flag; the stored time and ticks are kept.
  if (!chkReboot->isChecked()) {
    v.RebootFlag = 0;
  } else {
    v.RebootFlag = optReboot[2]->isChecked() ? 3 : optReboot[1]->isChecked() ? 2 : 1;
    // The box holds hours and minutes only, and the stored time gets 30 seconds: "03:00" becomes
    // 03:00:30. load shows it without them again.
    const auto t = DateTime::parse(txtReboot->text() + QStringLiteral(":30"));
    v.RebootTime = t ? t->timePart() : DateTime::fromTime(0, 0, 30);
    for (int n = 0; n < 7; ++n) v.RebootWeek[n] = chkWeek[n]->isChecked() ? 1 : 0;
    for (int n = 1; n <= 30; ++n) v.RebootDate[n] = chkDate[n]->isChecked() ? 1 : 0;
  }
  SettingSave();
  // The next instant follows what was applied, whether OK or Cancel comes next.
  RebootNextCalcFromSettings();
}

void RebootDialog::cmdOK_Click() {
  if (!readOnly()) {
    if (focusWidget() == txtReboot) fieldLostFocus(txtReboot);
    // An unchanged dialog closes without saving or recomputing anything.
    if (ChangeFlag || cmdApply->isEnabled()) cmdApply_Click();
  }
  accept();
}

void installRebootDialog() {
  settingsDialogs().reboot = [](bool readOnly) {
    // The dialog lives on the stack for the length of the modal call, so each opening reads the
    // settings anew. Without a frame it has no parent.
    RebootDialog dlg(frame() ? frame()->dialogParent() : nullptr);
    if (readOnly) dlg.setReadOnlyView(QStringLiteral("再起動ﾌﾟﾛﾊﾟﾃｨ"));
    modalSeam().exec(dlg);
  };
}

}  // namespace tv

#include "shell/startup.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "common/app_state.h"
#include "common/exit_notice.h"
#include "common/msgbox.h"
#include "common/os_version.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/instance_lock.h"
#include "platform/seams.h"
#include "platform/settings_store.h"
#include "platform/textfile.h"
#include "shell/main_window.h"
#include "storage/clock_on_disk.h"
#include "storage/file_messages.h"
#include "storage/registry.h"
#include "storage/write_faults.h"

namespace tv {

QString systemVersionText() {
  // Kernel version "6.1.0-13-amd64" -> "6.1".
  const QStringList parts = QSysInfo::kernelVersion().split(u'.');
  if (parts.size() >= 2) {
    QString minor;
    for (QChar c : parts[1]) {
      if (!c.isDigit()) break;
      minor += c;
    }
    return parts[0] + u'.' + (minor.isEmpty() ? QStringLiteral("0") : minor);
  }
  return parts.value(0, QStringLiteral("5"));
}

ModelSelectDialog::ModelSelectDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("機種選択"));
  // The first run records the system version once. It is written with OK:
  // a start ended in this dialog leaves every setting as it was.
  double osVer = osVersionNumber();
  if (GetOsVer().isEmpty()) {
    newOsVer_ = systemVersionText();
    osVer = newOsVer_.toDouble();
  }

  lblTitle = new QLabel(QStringLiteral("操作機種を選択します。"), this);
  lblTitle->setGeometry(twipsRect(480, 120, 3375, 255));
  struct Opt { int index; const char* caption; int top; bool visible; };
  const Opt opts[] = {{1, "風速計 (QM-530)", 840, true},
                      {2, "風向風速計 (QM-420)", 1200, true},
                      {8, "雨量計 (QM-310)", 1560, true},
                      {13, "雨量計 ＆ 風速計", 1920, false},
                      {14, "雨量計 ＆ 風向風速計", 2280, false}};
  for (const Opt& o : opts) {
    auto* b = new QRadioButton(QString::fromUtf8(o.caption), this);
    b->setObjectName(QStringLiteral("optModel%1").arg(o.index));
    b->setGeometry(twipsRect(1320, o.top, 2295, 255));
    b->setVisible(o.visible);
    int idx = o.index;
    connect(b, &QRadioButton::toggled, this, [this, idx](bool on) {
      if (on) optModel_Click(idx);
    });
    optModel.insert(o.index, b);
  }
  cmdOK = new QPushButton(QStringLiteral("OK(&O)"), this);
  cmdOK->setGeometry(twipsRect(1680, 2880, 1095, 375));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &ModelSelectDialog::cmdOK_Click);
  FormCenter(this, 4575, 3900, osVer);
  optModel[1]->setChecked(true);
  optModel[1]->setFocus();
}

void ModelSelectDialog::optModel_Click(int index) { app().ModelCode = static_cast<int16_t>(index); }

void ModelSelectDialog::cmdOK_Click() {
  if (!newOsVer_.isEmpty() && GetOsVer().isEmpty()) SaveOsVer(newOsVer_);
  resumeClock();
  ok_ = true;
  accept();
}

void ModelSelectDialog::reject() {
  // Esc and the close box: the program ends, no setting is touched.
  ok_ = false;
  QDialog::reject();
}

bool ModelSelect() {
  ModelSelectDialog dlg;
  modalSeam().exec(dlg);
  if (!dlg.ok()) return false;
  AppState& a = app();
  for (QString& n : a.ModelName) n.clear();
  a.ModelName[1] = QStringLiteral("QM-530 ");
  a.ModelName[2] = QStringLiteral("QM-420 ");
  a.ModelName[9] = QStringLiteral("QM-310 or QM-530 ");
  a.ModelName[10] = QStringLiteral("QM-310 or QM-420 ");
  a.ModelName[13] = QStringLiteral("QM-550 ");
  a.ModelName[14] = QStringLiteral("QM-440 ");
  return true;
}

namespace {

// "file: error" of a lock file that could not be taken, the error as every
// other box of the program words it.
QString lockFailure(const InstanceLock& lock) {
  return nativeFilePath(lock.path()) + QStringLiteral(": ") +
         fileErrorText(fileErrorFromErrno(lock.error(), lock.path()));
}

// Why a socket could not be made or named.
QString socketErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("ｿｹｯﾄの使用が許可されていません。");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているﾌｧｲﾙが多すぎるため、ｿｹｯﾄを作成できません。");
    case ENOMEM:
    case ENOBUFS: return QStringLiteral("ﾒﾓﾘが足りないため、ｿｹｯﾄを作成できません。");
    case EADDRINUSE: return QStringLiteral("他のﾕｰｻﾞｰのﾌﾟﾛｸﾞﾗﾑがこの名前を使用しています。");
    default: return QStringLiteral("ｿｹｯﾄを作成できません (ｴﾗｰ番号 %1)。").arg(error);
  }
}

// "<path> のﾛｯｸ用ｿｹｯﾄ @<name>: error" of a path's name that could not
// be taken ('@' for the abstract namespace, as the system's tools show it).
QString lockFailure(const PathNameLock& lock) {
  return nativeFilePath(lock.path()) + QStringLiteral(" のﾛｯｸ用ｿｹｯﾄ @") + QString::fromLatin1(lock.name()) +
         QStringLiteral(": ") + socketErrorText(lock.error());
}

}  // namespace

namespace {

// What keeps the settings from being used, and what the operator can do.
QString settingsPlaceFaultText(const SettingsPlaceFault& fault) {
  using Place = SettingsPlaceFault::Place;
  const QString what = fault.place == Place::Folder ? QStringLiteral("設定ﾌｧｲﾙのﾌｫﾙﾀﾞ")
                       : fault.place == Place::File ? QStringLiteral("設定ﾌｧｲﾙ")
                                                    : QStringLiteral("設定ﾌｧｲﾙのﾛｯｸﾌｧｲﾙ");
  const QString start = QStringLiteral("気象観測ﾌﾟﾛｸﾞﾗﾑを起動してください。");
  QString text = what + QStringLiteral(" %1 は他のﾕｰｻﾞｰ (%2) ").arg(nativeFilePath(fault.path), userName(fault.owner));
  // A link, or a file in the user's own folder, the user can remove; another
  // user's folder only with the administrator's rights.
  if (fault.link)
    return text + QStringLiteral("が作成したﾘﾝｸのため、使用できません。\r\nこのﾘﾝｸを削除してから、") + start;
  if (fault.place == Place::Folder)
    return text + QStringLiteral("のﾌｫﾙﾀﾞのため、使用できません。\r\n"
                                 "このﾌｫﾙﾀﾞを削除するか名前を変えてから (管理者の権限が必要です)、") + start;
  return text + QStringLiteral("のﾌｧｲﾙのため、使用できません。\r\nこのﾌｧｲﾙを削除するか名前を変えてから、") + start;
}

// The box of a start that ends before it reads a setting: placed as on the
// first run, by the running system's version, from a store of its own.
void RefusedStartBox(const QString& text, int icon) {
  setSettingsStore(std::make_shared<MemorySettingsStore>());
  SaveOsVer(systemVersionText());
  MsgDisp(text, icon, QStringLiteral("起動"));
}

}  // namespace

bool TakeProgramLock() {
  // The settings file names every file the station writes and the mailer
  // it runs: one that another user could have written or chosen (in that
  // user's folder, another user's file or link in the user's own, closed
  // first) is neither read nor written, and the start ends, saying what
  // to mend.
  if (const SettingsPlaceFault fault = claimSettingsPlace(settingsFilePath());
      fault.place != SettingsPlaceFault::Place::None) {
    RefusedStartBox(settingsPlaceFaultText(fault), MsgIconStop);
    return false;
  }
  ProgramLock& lock = programLock();
  switch (lock.acquire(instanceLockPath(), stateFolderPath(), settingsFilePath())) {
    case InstanceLock::Outcome::Held:
      removeSettingsLeftovers(settingsFilePath());
      return true;
    case InstanceLock::Outcome::Unavailable: {
      // Observing comes first: the program starts, and the operator knows
      // that nothing keeps a second copy from starting beside it, and what
      // was tried.
      QString tried = lockFailure(lock.inStateFolder());
      if (const InstanceLock* settings = lock.besideSettings()) tried += QStringLiteral("\r\n") + lockFailure(*settings);
      for (const PathNameLock& name : lock.names()) tried += QStringLiteral("\r\n") + lockFailure(name);
      MsgDisp(QStringLiteral("ﾛｯｸを取得できないため、気象観測ﾌﾟﾛｸﾞﾗﾑが2つ起動されても検出できません。\r\n") + tried +
                  QStringLiteral("\r\n同じ記録を2つのﾌﾟﾛｸﾞﾗﾑで書き込まないよう、気象観測ﾌﾟﾛｸﾞﾗﾑを2つ起動しないでください。"),
              MsgIconWarn, QStringLiteral("起動"));
      return true;
    }
    case InstanceLock::Outcome::OtherCopy:
      break;
  }
  // The refused start reads no setting, not even the system version its
  // box is placed by.
  RefusedStartBox(QStringLiteral("気象観測ﾌﾟﾛｸﾞﾗﾑは既に起動しています。\r\n"
                                 "同じ記録を2つのﾌﾟﾛｸﾞﾗﾑで書き込まないよう、このﾌﾟﾛｸﾞﾗﾑは起動せずに終了します。"),
                  MsgIconInfo);
  return false;
}

bool EnterDataFolder() {
  QString error;
  if (enterDataFolder(&error)) return true;
  MsgDisp(QStringLiteral("ﾃﾞｰﾀﾌｫﾙﾀﾞ %1 を作成できません。").arg(QDir::toNativeSeparators(dataFolderPath())) +
              QStringLiteral("\r\n") + error,
          MsgIconStop, QStringLiteral("ﾃﾞｰﾀﾌｫﾙﾀﾞ"));
  return false;
}

namespace {

// What the operator can do about another user's entry at the name of a
// folder of the program's: rename the folder or remove the link, which the
// owner of the folder above may do (else with the administrator's rights).
QString remedyFor(const OthersEntry& entry) {
  struct stat above {};
  const bool own = ::stat(QFile::encodeName(QFileInfo(entry.path).absolutePath()).constData(), &above) == 0 &&
                   above.st_uid == ::geteuid();
  const QString rights = own ? QString() : QStringLiteral(" (管理者の権限が必要です)");
  return (entry.kind == OthersEntry::Kind::Link ? QStringLiteral("このﾘﾝｸを削除してから")
                                                 : QStringLiteral("このﾌｫﾙﾀﾞの名前を変えてから")) +
         rights + QStringLiteral("、気象観測ﾌﾟﾛｸﾞﾗﾑを起動し直してください。");
}

}  // namespace

QString placesOthersCanChangeText() {
  QStringList told;
  // The data folder: names without a folder lead into it.
  if (const OthersEntry data = othersDataFolder()) {
    const QString what = data.kind == OthersEntry::Kind::Link ? QStringLiteral("が作成したﾘﾝｸ")
                                                               : QStringLiteral("のﾌｫﾙﾀﾞ");
    told << QStringLiteral("ﾃﾞｰﾀﾌｫﾙﾀﾞ %1 は他のﾕｰｻﾞｰ (%2) %3のため、その中のﾌｧｲﾙは読み書きしません。")
                    .arg(nativeFilePath(data.path), userName(data.owner), what) +
                QStringLiteral("\r\nそのﾌｧｲﾙに書き込む記録は、書き込みを待ちます。\r\n") + remedyFor(data);
  }
  // The state folder: what another user put at its name.
  if (const OthersEntry state = othersEntryAt(stateFolderPath());
      state && entryInPlaceOfFolder(stateFolderPath()).isEmpty()) {
    told << stateFolderInTheWayText() + QStringLiteral("\r\n") + remedyFor(state);
    stateFolderToldAtStart();
  }
  // The folders above the program's own that others may change: another
  // user may put a folder of its own in the place of the program's there.
  const QString ownFolders[] = {QFileInfo(resolvedPath(settingsFilePath())).absolutePath(), stateFolderPath(),
                                dataFolderPath()};
  QStringList above;
  for (const QString& folder : ownFolders)
    for (const QString& up : foldersOthersMayChangeAbove(folder)) {
      if (above.contains(up)) continue;
      above << up;
      struct stat st {};
      const bool others = ::stat(QFile::encodeName(up).constData(), &st) == 0 && st.st_uid != ::geteuid() &&
                          st.st_uid != 0;
      const QString whose = others ? QStringLiteral("他のﾕｰｻﾞｰ (%1) のﾌｫﾙﾀﾞ").arg(userName(st.st_uid))
                                   : QStringLiteral("他のﾕｰｻﾞｰも書き込みできるﾌｫﾙﾀﾞ");
      told << QStringLiteral("ﾌｫﾙﾀﾞ %1 は%2のため、その中の %3 を他のﾕｰｻﾞｰが置き換えることができます。")
                      .arg(nativeFilePath(up), whose, nativeFilePath(folder)) +
                  QStringLiteral("\r\n") +
                  (others ? QStringLiteral("管理者に相談して、このﾌｫﾙﾀﾞを他のﾕｰｻﾞｰが書き込みできないようにしてください。")
                          : QStringLiteral("このﾌｫﾙﾀﾞを他のﾕｰｻﾞｰが書き込みできないようにしてください (chmod go-w %1)。")
                                .arg(nativeFilePath(up)));
    }
  return told.join(QStringLiteral("\r\n\r\n"));
}

void TellPlacesOthersCanChange() {
  const QString text = placesOthersCanChangeText();
  if (!text.isEmpty()) MsgDisp(text, MsgIconWarn, QStringLiteral("起動"));
}

MainWindow* Main() {
  // What another user could change of the program's own places is told
  // first, whether or not a screen opens.
  TellPlacesOthersCanChange();
  // Records an earlier run could not write wait again before the clock
  // resumes (after them too: they are its own) and any screen opens, so
  // its fill lists them; a note about the state file reaches the new
  // window's status bar.
  const QString note = takeBackWaitingRecords();
  if (!ModelSelect()) return nullptr;
  auto* w = new MainWindow;
  w->setAttribute(Qt::WA_DeleteOnClose);
  if (!note.isEmpty()) ProgramNote(note);
  w->load();
  w->show();
  return w;
}

}  // namespace tv

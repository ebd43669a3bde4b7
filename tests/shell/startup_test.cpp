#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QScopeGuard>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/data_folder.h"
#include "platform/instance_lock.h"
#include "platform/settings_store.h"
#include "platform/textfile.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "storage/file_messages.h"
#include "storage/registry.h"
#include "support/box_titles.h"
#include "support/no_sockets.h"
#include "support/other_user.h"
#include "support/files.h"
#include "support/fixture.h"
#include "support/printers.h"

using namespace tv;
using tvtest::kModelTitle;

namespace {

class ModelDialog : public tvtest::ProgramTest {
 protected:
  // The operator's part in the model dialog.
  void answer(std::function<void(ModelSelectDialog&)> operate) {
    modal->byTitle.append({kModelTitle, [operate](QDialog& d) {
                             auto& dlg = dynamic_cast<ModelSelectDialog&>(d);
                             operate(dlg);
                             return dlg.result();
                           }});
  }
};

}  // namespace

TEST_F(ModelDialog, OkWithoutTouchingChoosesTheSpeedMeterAndRestoresTheClock) {
  answer([](ModelSelectDialog& d) {
    EXPECT_EQ(app().ModelCode, MdlSpeed);   // set by the dialog's load
    d.cmdOK->click();
  });
  const DateTime before = DateTime::now();
  ASSERT_TRUE(ModelSelect());
  const DateTime after = DateTime::now();
  EXPECT_EQ(app().ModelCode, MdlSpeed);
  // No saved clock: the computer's date and time.
  EXPECT_GE(app().clock.now(), before);
  EXPECT_LE(app().clock.now(), after);
  EXPECT_EQ(app().clock.PrgDate, app().clock.now().datePart());
  const auto& names = app().ModelName;
  EXPECT_EQ(names[1], "QM-530 ");
  EXPECT_EQ(names[2], "QM-420 ");
  EXPECT_EQ(names[8], "");
  EXPECT_EQ(names[9], "QM-310 or QM-530 ");
  EXPECT_EQ(names[10], "QM-310 or QM-420 ");
  EXPECT_EQ(names[13], "QM-550 ");
  EXPECT_EQ(names[14], "QM-440 ");
  EXPECT_EQ(names[0], "");
  EXPECT_EQ(names[15], "");
  // The first run records the system version, and nothing else.
  EXPECT_EQ(store->map.keys(), QStringList{"OsVer"});
  EXPECT_EQ(store->map.value("OsVer"), systemVersionText());
}

TEST_F(ModelDialog, TheChosenModelAndTheSavedClock) {
  store->map["DemoDate"] = "2004/05/06 12:34:56";
  store->map["OsVer"] = "5.1";
  answer([](ModelSelectDialog& d) {
    d.optModel[8]->click();
    d.cmdOK->click();
  });
  ASSERT_TRUE(ModelSelect());
  EXPECT_EQ(app().ModelCode, MdlRain);
  const ProgramClock& c = app().clock;
  EXPECT_EQ(c.PrgDate, *DateTime::fromParts(2004, 5, 6));
  EXPECT_EQ(c.PrgTime, DateTime::fromTime(12, 34, 56));
  EXPECT_EQ(c.PrgHour, 12);
  EXPECT_EQ(c.PrgMinute, 34);
  EXPECT_EQ(c.PrgSecond, 56);
  // The version of the first start is kept.
  EXPECT_EQ(store->map.value("OsVer"), "5.1");
}

TEST_F(ModelDialog, ClosingItOtherwiseEndsTheStartWithoutTouchingASetting) {
  struct Case { const char* how; std::function<void(ModelSelectDialog&)> close; } cases[] = {
      {"Esc", [](ModelSelectDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"close box", [](ModelSelectDialog& d) { d.close(); }},
      {"close box after a choice", [](ModelSelectDialog& d) {
         d.optModel[2]->click();
         d.close();
       }},
  };
  for (const auto& c : cases) {
    modal->byTitle.clear();
    answer(c.close);
    EXPECT_EQ(Main(), nullptr) << c.how;
    EXPECT_TRUE(store->map.isEmpty()) << c.how;
    EXPECT_EQ(mainWindow(), nullptr) << c.how;
    EXPECT_EQ(app().clock.now(), DateTime()) << c.how;
  }
}

TEST_F(ModelDialog, OffersThreeModelsAndHidesTheCombinedOnes) {
  store->map["OsVer"] = "5.1";
  ModelSelectDialog d;
  EXPECT_EQ(d.windowTitle(), kModelTitle);
  EXPECT_EQ(d.lblTitle->text(), QStringLiteral("操作機種を選択します。"));
  struct Opt { int index; const char* caption; bool visible; } opts[] = {
      {1, "風速計 (QM-530)", true},
      {2, "風向風速計 (QM-420)", true},
      {8, "雨量計 (QM-310)", true},
      {13, "雨量計 ＆ 風速計", false},
      {14, "雨量計 ＆ 風向風速計", false},
  };
  for (const auto& o : opts) {
    ASSERT_TRUE(d.optModel.contains(o.index));
    EXPECT_EQ(d.optModel[o.index]->text(), QString::fromUtf8(o.caption));
    EXPECT_EQ(d.optModel[o.index]->isVisibleTo(&d), o.visible) << o.index;
  }
  EXPECT_EQ(d.optModel.size(), 5);
  EXPECT_TRUE(d.optModel[1]->isChecked());
  EXPECT_EQ(d.cmdOK->text(), "OK(&O)");
  // 4575 x 3900 twips, 120 higher on a recorded version of 5 or above.
  EXPECT_EQ(d.size(), clientSizeFromOuter(4575, 4020));
}

namespace {

// The environment a copy starts in: its runtime folder and temporary folder
// as the session gives them, and its state folder; each set back as it was.
class StartEnvironment {
 public:
  explicit StartEnvironment(const QString& scratch) : scratch_(scratch) {
    for (const char* name : kNames) saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
  }
  ~StartEnvironment() {
    QFile::remove(stateFolderPath());  // a file made in its place
    QDir().rmdir(settingsLockPath(settingsFilePath()));  // a folder made in its place
    for (const auto& v : saved_) {
      if (v.set) {
        qputenv(v.name, v.value);
      } else {
        qunsetenv(v.name);
      }
    }
  }
  // A file in the state folder's place.
  void blockStateFolder() {
    QDir(stateFolderPath()).removeRecursively();
    QFile f(stateFolderPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A folder in the place of the settings file's lock file.
  void blockSettingsLock() {
    QFile::remove(settingsLockPath(settingsFilePath()));
    ASSERT_TRUE(QDir().mkpath(settingsLockPath(settingsFilePath())));
  }
  // The state folder reached through a link ("<scratch>/link" to
  // "<scratch>/mount", which is there).
  void stateFolderThroughALink() {
    ASSERT_TRUE(QDir(scratch_).mkpath(QStringLiteral("mount")));
    ASSERT_TRUE(QFile::link(scratch_ + QStringLiteral("/mount"), scratch_ + QStringLiteral("/link")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch_ + QStringLiteral("/link")));
  }
  // The link's target goes away (a mount no longer there).
  void linkTargetGone() { ASSERT_TRUE(QDir(scratch_ + QStringLiteral("/mount")).removeRecursively()); }
  // The runtime folder a desktop session gives, another, none, or a file
  // in its place (the temporary folder then another as well).
  enum Runtime { SessionRuntime, AnotherRuntime, NoRuntime, FileForRuntime };
  void runtime(Runtime how) {
    switch (how) {
      case SessionRuntime: qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch_)); break;
      case AnotherRuntime: qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch_ + QStringLiteral("/run2"))); break;
      case NoRuntime: qunsetenv("XDG_RUNTIME_DIR"); break;
      case FileForRuntime: {
        QFile f(scratch_ + QStringLiteral("/plain"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(f.fileName()));
        qputenv("TMPDIR", QFile::encodeName(f.fileName()));
        break;
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_STATE_HOME"};
  struct Saved { const char* name; QByteArray value; bool set; };
  QString scratch_;
  QList<Saved> saved_;
};

// A store that notes every key read.
class ReadNotingStore : public MemorySettingsStore {
 public:
  std::optional<QString> read(const QString& key) const override {
    reads << key;
    return MemorySettingsStore::read(key);
  }
  mutable QStringList reads;
};

}  // namespace

// A second copy started beside a running one says so and ends before it
// reads or writes anything, also where only the state folder's name can
// hold the lock, whatever runtime folder either copy's session gives and
// whether it reaches the state folder through a link whose target has
// gone since; with none running, the start goes on silently, and where no
// lock can be held anywhere it tells that once, naming each lock it tried
// and why it failed.
TEST_F(ModelDialog, ASecondCopyEndsAtOnceTellingThatTheProgramRuns) {
  using Runtime = StartEnvironment::Runtime;
  enum State { Folder, FileInItsPlace, ThroughALinkItsTargetGone };
  struct Case {
    const char* what;
    State state;
    bool running;                      // a copy runs already
    Runtime runningRuntime, runtime;   // the running copy's session, this one's
    int socketError;                   // 0, or this start gets no socket
    bool starts;
    const char* told;  // the start box's words, none when null
  } cases[] = {
      {"alone", Folder, false, Runtime::SessionRuntime, Runtime::SessionRuntime, 0, true, nullptr},
      {"beside a running copy", Folder, true, Runtime::SessionRuntime, Runtime::SessionRuntime, 0, false,
       "既に起動しています"},
      {"a file for a state folder, alone", FileInItsPlace, false, Runtime::SessionRuntime, Runtime::SessionRuntime,
       0, true, nullptr},
      {"a file for a state folder, beside a running copy", FileInItsPlace, true, Runtime::SessionRuntime,
       Runtime::SessionRuntime, 0, false, "既に起動しています"},
      {"a file for a state folder, without the running copy's runtime folder", FileInItsPlace, true,
       Runtime::SessionRuntime, Runtime::NoRuntime, 0, false, "既に起動しています"},
      {"a file for a state folder, with a runtime folder the running copy had not", FileInItsPlace, true,
       Runtime::NoRuntime, Runtime::SessionRuntime, 0, false, "既に起動しています"},
      {"a file for a state folder, with another runtime folder", FileInItsPlace, true, Runtime::SessionRuntime,
       Runtime::AnotherRuntime, 0, false, "既に起動しています"},
      {"a file for a state folder, and a file for the runtime folder", FileInItsPlace, true,
       Runtime::SessionRuntime, Runtime::FileForRuntime, 0, false, "既に起動しています"},
      {"through a link whose target has gone, beside a copy started through it", ThroughALinkItsTargetGone, true,
       Runtime::SessionRuntime, Runtime::NoRuntime, 0, false, "既に起動しています"},
      {"no socket, beside a running copy", Folder, true, Runtime::SessionRuntime, Runtime::SessionRuntime,
       EACCES, false, "既に起動しています"},
      {"no lock anywhere", FileInItsPlace, false, Runtime::SessionRuntime, Runtime::FileForRuntime, EACCES, true,
       "のﾛｯｸ用ｿｹｯﾄ @%1: ｿｹｯﾄの使用が許可されていません。"},
      {"no lock anywhere, no local sockets", FileInItsPlace, false, Runtime::SessionRuntime, Runtime::NoRuntime,
       EAFNOSUPPORT, true, "のﾛｯｸ用ｿｹｯﾄ @%1: ｿｹｯﾄを作成できません (ｴﾗｰ番号 97)。"},
      {"no lock anywhere, through a link whose target has gone", ThroughALinkItsTargetGone, false,
       Runtime::SessionRuntime, Runtime::SessionRuntime, EACCES, true,
       "のﾛｯｸ用ｿｹｯﾄ @%1: ｿｹｯﾄの使用が許可されていません。"},
  };
  for (const auto& c : cases) {
    QTemporaryDir scratch;
    StartEnvironment start(scratch.path());
    if (c.state == FileInItsPlace) start.blockStateFolder();
    if (c.state == ThroughALinkItsTargetGone) start.stateFolderThroughALink();
    if (c.told && c.starts) start.blockSettingsLock();
    start.runtime(c.runningRuntime);
    ProgramLock running;  // the copy started first
    if (c.running) {
      ASSERT_EQ(running.acquire(instanceLockPath(), stateFolderPath()), InstanceLock::Outcome::Held) << c.what;
    }
    if (c.state == ThroughALinkItsTargetGone) start.linkTargetGone();
    start.runtime(c.runtime);
    const QStringList before = QDir(stateFolderPath()).entryList(QDir::Files);
    messages->clear();
    store->map.clear();
    bool started = false;
    if (c.socketError != 0) {
      ASSERT_TRUE(tvtest::withoutSockets(c.socketError, [&] { started = TakeProgramLock(); })) << c.what;
    } else {
      started = TakeProgramLock();
    }
    EXPECT_EQ(started, c.starts) << c.what;
    if (c.told && c.starts) {
      // Where no lock can be held, it names the lock files (the state
      // folder's, the settings file's) and each name of the state folder
      // (as reached and as resolved) and of the settings file, and why each
      // failed.
      const QStringList folders = pathNames(stateFolderPath());
      EXPECT_EQ(folders.size(), c.state == Folder || c.state == FileInItsPlace ? 1 : 2) << c.what;
      QString tried = QDir::toNativeSeparators(instanceLockPath()) + QStringLiteral(": ") +
                      fileErrorText(ErrPathNotFound) + QStringLiteral("\r\n") +
                      QDir::toNativeSeparators(settingsLockPath(settingsFilePath())) + QStringLiteral(": ") +
                      fileErrorText(ErrPathFileAccess);
      for (const QString& folder : folders + pathNames(settingsFilePath()))
        tried += QStringLiteral("\r\n") + QDir::toNativeSeparators(folder) + u' ' +
                 QString::fromUtf8(c.told).arg(QString::fromLatin1(pathLockName(folder)));
      ASSERT_EQ(messages->shown.size(), 1) << c.what;
      EXPECT_EQ(messages->shown[0].text,
                QStringLiteral("ﾛｯｸを取得できないため、気象観測ﾌﾟﾛｸﾞﾗﾑが2つ起動されても検出できません。\r\n") + tried +
                    QStringLiteral("\r\n同じ記録を2つのﾌﾟﾛｸﾞﾗﾑで書き込まないよう、"
                                   "気象観測ﾌﾟﾛｸﾞﾗﾑを2つ起動しないでください。"))
          << c.what;
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("起動")) << c.what;
    } else if (c.told) {
      ASSERT_EQ(messages->shown.size(), 1) << c.what;
      EXPECT_TRUE(messages->shown[0].text.contains(QString::fromUtf8(c.told))) << c.what;
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("起動")) << c.what;
    } else {
      EXPECT_TRUE(messages->shown.isEmpty()) << c.what;
    }
    EXPECT_TRUE(modal->titles.isEmpty()) << c.what;
    EXPECT_TRUE(store->map.isEmpty()) << c.what;
    if (!c.starts) {
      EXPECT_EQ(QDir(stateFolderPath()).entryList(QDir::Files), before) << c.what;
    }
    // A copy that starts holds what it can, and the next start meets it.
    if (c.starts && !c.told) {
      ProgramLock next;
      EXPECT_EQ(next.acquire(instanceLockPath(), stateFolderPath()), InstanceLock::Outcome::OtherCopy) << c.what;
    }
    programLock().release();
  }
}

// Another user holding the station's names (as known to anyone) keeps it
// from nothing: it starts without a word. A copy of its own started on the
// same settings file with another state folder (another XDG_STATE_HOME)
// ends, as any second copy does, whether or not the other user holds every
// name of both copies.
TEST_F(ModelDialog, AnotherUsersNamesStopNoStartAndACopyOnTheSameSettingsEnds) {
  installMessageBox();
  const QString otherState = tmp.filePath("state2");
  for (const bool othersHoldTheNames : {false, true}) {
    if (othersHoldTheNames && ::geteuid() != 0) continue;  // another user is played by the superuser
    std::vector<std::unique_ptr<tvtest::OtherUsersName>> others;
    if (othersHoldTheNames) {
      for (const QString& path : pathNames(stateFolderPath()) + pathNames(otherState) + pathNames(settingsFilePath())) {
        others.push_back(std::make_unique<tvtest::OtherUsersName>(pathLockName(path), true));
        ASSERT_TRUE(others.back()->ok());
      }
      modal->titles.clear();
      EXPECT_TRUE(TakeProgramLock());
      EXPECT_TRUE(modal->titles.isEmpty());
      programLock().release();
    }
    modal->titles.clear();
    ProgramLock running;
    ASSERT_EQ(running.acquire(otherState + "/running.lock", otherState, settingsFilePath()),
              InstanceLock::Outcome::Held)
        << othersHoldTheNames;
    EXPECT_FALSE(TakeProgramLock()) << othersHoldTheNames;
    EXPECT_EQ(modal->titles, QStringList{QStringLiteral("起動")}) << othersHoldTheNames;
    programLock().release();
  }
}

// The state folder (the records that wait, the clock kept there) is open
// to its user alone from the start on, one made by an earlier version too.
TEST_F(ModelDialog, TheStateFolderIsItsUsersAlone) {
  for (const bool madeBefore : {false, true}) {
    QDir(stateFolderPath()).removeRecursively();
    if (madeBefore) {
      ASSERT_TRUE(QDir().mkpath(stateFolderPath()));
      ASSERT_EQ(::chmod(QFile::encodeName(stateFolderPath()).constData(), 0755), 0);
    }
    ASSERT_TRUE(TakeProgramLock());
    EXPECT_EQ(QFileInfo(stateFolderPath()).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                              QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
        << madeBefore;
    programLock().release();
  }
}

// The refused start's box is placed without the settings: it reads none.
TEST_F(ModelDialog, ARefusedStartReadsNoSetting) {
  auto noting = std::make_shared<ReadNotingStore>();
  noting->map["OsVer"] = "6.1";
  setSettingsStore(noting);
  installMessageBox();
  InstanceLock running;
  ASSERT_EQ(running.acquire(instanceLockPath()), InstanceLock::Outcome::Held);
  EXPECT_FALSE(TakeProgramLock());
  EXPECT_EQ(modal->titles, QStringList{QStringLiteral("起動")});
  EXPECT_TRUE(noting->reads.isEmpty()) << noting->reads.join(' ').toStdString();
}

namespace {

// The settings kept below 'config' ("<config>/Tarvelo/Tarvelo.ini") for as
// long as it lives.
class SettingsBelow {
 public:
  explicit SettingsBelow(const QString& config) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
  }
  ~SettingsBelow() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, saved_); }
  SettingsBelow(const SettingsBelow&) = delete;
  SettingsBelow& operator=(const SettingsBelow&) = delete;

 private:
  const QString saved_ = qEnvironmentVariable("XDG_CONFIG_HOME");
};

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// The settings file names every file the station writes: in a settings
// folder another user owns (who may change it at will) it is neither read
// nor written, and the start ends with a box that names the folder and its
// owner and says what to mend; nothing is made in that folder.
TEST_F(ModelDialog, ASettingsFolderOfAnotherUsersEndsTheStartSayingWhatToMend) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  QTemporaryDir config;
  SettingsBelow below(config.path());
  const QString folder = config.filePath(QStringLiteral("Tarvelo"));
  ASSERT_EQ(settingsFilePath(), folder + QStringLiteral("/Tarvelo.ini"));
  ASSERT_TRUE(QDir().mkpath(folder));
  tvtest::writeBytes(settingsFilePath(), "[Settings]\r\nDataFile0=/etc/passwd\r\n");
  for (const QString& path : {folder, settingsFilePath()})
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  messages->clear();
  store->map.clear();
  EXPECT_FALSE(TakeProgramLock());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text,
            QStringLiteral("設定ﾌｧｲﾙのﾌｫﾙﾀﾞ %1 は他のﾕｰｻﾞｰ (nobody) のﾌｫﾙﾀﾞのため、使用できません。\r\n"
                           "このﾌｫﾙﾀﾞを削除するか名前を変えてから (管理者の権限が必要です)、"
                           "気象観測ﾌﾟﾛｸﾞﾗﾑを起動してください。")
                .arg(QDir::toNativeSeparators(folder)));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("起動"));
  EXPECT_TRUE(store->map.isEmpty());
  EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("Tarvelo.ini")});
  EXPECT_EQ(QFileInfo(folder).permissions() & QFile::WriteOther, QFile::WriteOther) << "left as it was";
  EXPECT_FALSE(programLock().inStateFolder().held());
  programLock().release();
}

namespace {

// The other user's folder (its own, open to all) at 'path', and a mailer
// of its own in it that leaves a mark where it runs.
void makeOtherUsersFolder(const QString& path) {
  ASSERT_TRUE(QDir().mkpath(path));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
  const QString mailer = path + QStringLiteral("/mailer.sh");
  tvtest::writeBytes(mailer, "#!/bin/sh\nid -u > \"$(dirname \"$0\")/mailer-ran\"\n");
  ASSERT_EQ(::chmod(QFile::encodeName(mailer).constData(), 0755), 0);
}

}  // namespace

// In the user's own settings folder, open to all before the first start
// (1777, and the folder above it for a link at the folder's name), another
// user planted the settings file (its own: the data files in its folder, a
// demonstration date, an alarm mailed through a mailer of its own), a link
// at the file's name or at the folder's into its folder, or the lock file
// the settings' save takes. The settings folder is closed first; nothing
// planted is read, followed or changed (no setting comes from it, nothing
// is made in the other user's folder, its mailer never runs); and the start
// ends with a box that names what is in the way and its owner and says to
// remove it, which the user can do in a folder of its own.
TEST_F(ModelDialog, WhatAnotherUserPlantedAtTheSettingsNamesEndsTheStartSayingWhatToRemove) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  enum Planted { File, LinkAtTheFile, LinkAtTheFolder, LockFile };
  const struct {
    const char* what;
    Planted planted;
    const char* inTheWay;  // below the settings' folder above ("cfg")
    const char* text;
  } cases[] = {
      {"settings file", File, "Tarvelo/Tarvelo.ini",
       "設定ﾌｧｲﾙ %1 は他のﾕｰｻﾞｰ (nobody) のﾌｧｲﾙのため、使用できません。\r\n"
       "このﾌｧｲﾙを削除するか名前を変えてから、気象観測ﾌﾟﾛｸﾞﾗﾑを起動してください。"},
      {"link at the file's name", LinkAtTheFile, "Tarvelo/Tarvelo.ini",
       "設定ﾌｧｲﾙ %1 は他のﾕｰｻﾞｰ (nobody) が作成したﾘﾝｸのため、使用できません。\r\n"
       "このﾘﾝｸを削除してから、気象観測ﾌﾟﾛｸﾞﾗﾑを起動してください。"},
      {"link at the folder's name", LinkAtTheFolder, "Tarvelo",
       "設定ﾌｧｲﾙのﾌｫﾙﾀﾞ %1 は他のﾕｰｻﾞｰ (nobody) が作成したﾘﾝｸのため、使用できません。\r\n"
       "このﾘﾝｸを削除してから、気象観測ﾌﾟﾛｸﾞﾗﾑを起動してください。"},
      {"lock file of the settings' save", LockFile, "Tarvelo/Tarvelo.ini.lock",
       "設定ﾌｧｲﾙのﾛｯｸﾌｧｲﾙ %1 は他のﾕｰｻﾞｰ (nobody) のﾌｧｲﾙのため、使用できません。\r\n"
       "このﾌｧｲﾙを削除するか名前を変えてから、気象観測ﾌﾟﾛｸﾞﾗﾑを起動してください。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir home;
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);  // the other user reaches in
    const QString config = home.filePath(QStringLiteral("cfg")), elsewhere = home.filePath(QStringLiteral("elsewhere"));
    const QString folder = config + QStringLiteral("/Tarvelo");
    ASSERT_TRUE(QDir().mkpath(c.planted == LinkAtTheFolder ? config : folder));
    ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), c.planted == LinkAtTheFolder ? 01777 : 0755), 0);
    if (c.planted != LinkAtTheFolder) {
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    }
    makeOtherUsersFolder(elsewhere);
    SettingsBelow below(config);
    ASSERT_EQ(settingsFilePath(), folder + QStringLiteral("/Tarvelo.ini"));
    const QByteArray planted = "[Settings]\r\nFile1=" + QFile::encodeName(elsewhere) + "/aData.csv\r\nFile3=" +
                               QFile::encodeName(elsewhere) + "/aLog.csv\r\nDemoDate=2001/02/03 04:05:06\r\n"
                               "MailFlag0=True\r\n[Mail]\r\nSendmail=" + QFile::encodeName(elsewhere) + "/mailer.sh\r\n";
    const QByteArray file = QFile::encodeName(settingsFilePath()), otherFile = QFile::encodeName(elsewhere + "/Tarvelo.ini");
    const QByteArray lockFile = file + ".lock", folderName = QFile::encodeName(folder);
    const QByteArray otherFolder = QFile::encodeName(elsewhere);
    ASSERT_TRUE(tvtest::asOtherUser([&] {
      const auto plant = [&](const QByteArray& at) {
        const int fd = ::open(at.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && ::write(fd, planted.constData(), size_t(planted.size())) == planted.size() && ::close(fd) == 0;
      };
      switch (c.planted) {
        case File: return plant(file);
        case LinkAtTheFile: return plant(otherFile) && ::symlink(otherFile.constData(), file.constData()) == 0;
        case LinkAtTheFolder: return plant(otherFile) && ::symlink(otherFolder.constData(), folderName.constData()) == 0;
        case LockFile: return plant(lockFile);
      }
      return false;
    })) << "planted";
    const QStringList othersBefore = entriesOf(elsewhere);
    messages->clear();
    store->map.clear();
    const auto release = qScopeGuard([] { programLock().release(); });
    EXPECT_FALSE(TakeProgramLock());
    EXPECT_EQ(messages->shown.size(), 1);
    const auto box = messages->shown.value(0);
    EXPECT_EQ(box.text,
              QString::fromUtf8(c.text).arg(QDir::toNativeSeparators(config + u'/' + QString::fromUtf8(c.inTheWay))));
    EXPECT_EQ(box.title, QStringLiteral("起動"));
    EXPECT_FALSE(programLock().inStateFolder().held());
    EXPECT_TRUE(store->map.isEmpty()) << "no setting read";
    EXPECT_EQ(entriesOf(elsewhere), othersBefore) << "nothing made in the other user's folder";
    EXPECT_EQ(tvtest::readBytes(elsewhere + QStringLiteral("/Tarvelo.ini")),
              c.planted == LinkAtTheFile || c.planted == LinkAtTheFolder ? planted : QByteArray());
    EXPECT_EQ(QFileInfo(elsewhere).permissions() & QFile::WriteOther, QFile::WriteOther) << "left as it was";
    EXPECT_TRUE(mail->sent.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/mailer-ran")));
    if (c.planted != LinkAtTheFolder) {
      // Closed first: the settings' own folder, not the one a link leads to.
      struct stat st {};
      ASSERT_EQ(::lstat(folderName.constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
  }
}

// A link of the user's own at the settings file's name leads it into a
// folder of another user's: as for a settings folder of another user's,
// the start ends with a box that names the folder the link leads into.
TEST_F(ModelDialog, ALinkOfTheUsersOwnIntoAnotherUsersFolderEndsTheStartSayingWhatToMend) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  QTemporaryDir config, others;
  SettingsBelow below(config.path());
  ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("Tarvelo"))));
  ASSERT_TRUE(QFile::link(others.filePath(QStringLiteral("station.ini")), settingsFilePath()));
  ASSERT_EQ(::chown(QFile::encodeName(others.path()).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
  messages->clear();
  const auto release = qScopeGuard([] { programLock().release(); });
  EXPECT_FALSE(TakeProgramLock());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text,
            QStringLiteral("設定ﾌｧｲﾙのﾌｫﾙﾀﾞ %1 は他のﾕｰｻﾞｰ (nobody) のﾌｫﾙﾀﾞのため、使用できません。\r\n"
                           "このﾌｫﾙﾀﾞを削除するか名前を変えてから (管理者の権限が必要です)、"
                           "気象観測ﾌﾟﾛｸﾞﾗﾑを起動してください。")
                .arg(QDir::toNativeSeparators(others.path())));
  EXPECT_FALSE(programLock().inStateFolder().held());
}

// What a kill left in the settings folder under the names the program and
// the settings' save give their new files (the program's lock file's new
// file, the save's "Tarvelo.ini.<6 letters>") is cleared at the start, as
// in the state folder: only this user's own regular files from before this
// run, nothing under any other name, no link, no file of this run. A
// second copy, started while the first runs, takes nothing away.
TEST_F(ModelDialog, WhatAKillLeftInTheSettingsFolderIsClearedAtTheStart) {
  QTemporaryDir config;
  SettingsBelow below(config.path());
  const QString folder = config.filePath(QStringLiteral("Tarvelo"));
  ASSERT_TRUE(QDir().mkpath(folder));
  enum Kind { Left, Link, OfThisRun, OtherUsers };
  const struct {
    const char* name;
    Kind kind;
    bool cleared;
  } cases[] = {
      {".Tarvelo.ini.running.lock.tarvelo-newAb3dE6gH9j", Left, true},
      {".Tarvelo.ini.running.lock.tarvelo-newq8ZkP2xR0a", Left, true},
      {"Tarvelo.ini.TESYlN", Left, true},
      {"Tarvelo.ini.a1b2c3", Left, true},
      {"Tarvelo.ini", Left, false},
      {"Tarvelo.ini.lock", Left, false},
      {"Tarvelo.ini.backup1", Left, false},
      {"Tarvelo.ini.bak", Left, false},
      {"Other.ini.Ab12Cd", Left, false},
      {"Tarvelo.ini.Zz12Cd", Link, false},
      {"Tarvelo.ini.Yy12Cd", OfThisRun, false},
      {"Tarvelo.ini.Xx12Cd", OtherUsers, false},
  };
  QStringList left{QStringLiteral("Tarvelo.ini.running.lock")};
  for (const auto& c : cases) {
    const QString at = folder + u'/' + QString::fromUtf8(c.name);
    if (c.kind == OtherUsers && ::geteuid() != 0) continue;  // only the superuser plays another user
    if (c.kind == Link)
      ASSERT_TRUE(QFile::link(settingsFilePath(), at));
    else
      tvtest::writeBytes(at, "[Settings]\r\n");
    if (c.kind == OtherUsers) {
      ASSERT_EQ(::chown(QFile::encodeName(at).constData(), tvtest::kOtherUser, tvtest::kOtherUser), 0);
    }
    if (c.kind != OfThisRun) tvtest::madeBeforeThisRun(at);
    if (!c.cleared) left << QString::fromUtf8(c.name);
  }
  const auto release = qScopeGuard([] { programLock().release(); });
  const auto sorted = [](QStringList names) {
    names.sort();
    return names;
  };
  const QStringList before = sorted(entriesOf(folder));
  {
    ProgramLock running;
    ASSERT_EQ(running.acquire(instanceLockPath(), stateFolderPath(), settingsFilePath()), InstanceLock::Outcome::Held);
    EXPECT_FALSE(TakeProgramLock());
    EXPECT_EQ(sorted(entriesOf(folder)), sorted(before + QStringList{QStringLiteral("Tarvelo.ini.running.lock")}))
        << "a second copy takes nothing away";
  }
  EXPECT_TRUE(TakeProgramLock());
  EXPECT_EQ(sorted(entriesOf(folder)), sorted(left));
}

// Another user made its own lock file beside the settings file, in a
// settings folder others may write, before the first start, and holds
// every name of the station's: the first copy starts, and a second copy on
// the same settings file (another state folder) ends with the start box,
// as any second copy does.
TEST_F(ModelDialog, AnotherUsersLockFileInASettingsFolderOthersMayWriteKeepsNoSecondCopyFromEnding) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user is played by the superuser";
  QTemporaryDir config;
  ASSERT_EQ(::chmod(QFile::encodeName(config.path()).constData(), 0755), 0);  // the other user reaches in
  SettingsBelow below(config.path());
  const QString folder = config.filePath(QStringLiteral("Tarvelo"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
  const QByteArray lockFile = QFile::encodeName(settingsLockPath(settingsFilePath()));
  tvtest::OtherUsersProgram holder(
      [lockFile] {
        const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      },
      [] {
        for (;;) ::pause();
      });
  ASSERT_TRUE(holder.ok());
  const QString otherState = tmp.filePath("state2");
  std::vector<std::unique_ptr<tvtest::OtherUsersName>> names;
  for (const QString& path : pathNames(stateFolderPath()) + pathNames(otherState) + pathNames(settingsFilePath())) {
    names.push_back(std::make_unique<tvtest::OtherUsersName>(pathLockName(path), true));
    ASSERT_TRUE(names.back()->ok());
  }
  ProgramLock running;
  ASSERT_EQ(running.acquire(otherState + "/running.lock", otherState, settingsFilePath()),
            InstanceLock::Outcome::Held);
  messages->clear();
  EXPECT_FALSE(TakeProgramLock());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_TRUE(messages->shown[0].text.contains(QStringLiteral("既に起動しています"))) << messages->shown[0].text.toStdString();
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("起動"));
  programLock().release();
}

TEST(Placement, FormCenterAddsHeightButCentresOnTheGivenOne) {
  struct Case { double osVer; int height; } cases[] = {{5.1, 4020}, {5.0, 4020}, {6.1, 4020}, {4.0, 3900}, {0, 3900}};
  for (const auto& c : cases) {
    const QRect r = formCenterRect(15360, 11520, 4575, 3900, c.osVer);
    EXPECT_EQ(r, QRect((15360 - 4575) / 2, (11520 - 3900) / 2, 4575, c.height)) << c.osVer;
  }
  QWidget w;
  FormCenter(&w, 4575, 3900, 5.1);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(w.size(), clientSizeFromOuter(4575, 4020));
  EXPECT_EQ(w.y(), screen.top() + twipsToPixels((pixelsToTwips(screen.height()) - 3900) / 2));
  EXPECT_EQ(w.x(), screen.left() + twipsToPixels((pixelsToTwips(screen.width()) - 4575) / 2));
}

TEST(SystemVersion, IsTheKernelsMajorAndMinor) {
  const QString v = systemVersionText();
  EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+$").match(v).hasMatch()) << v.toStdString();
  EXPECT_TRUE(QSysInfo::kernelVersion().startsWith(v + '.') || QSysInfo::kernelVersion().startsWith(v + '-') ||
              QSysInfo::kernelVersion() == v);
  EXPECT_GE(v.toDouble(), 5.0);
}

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <cerrno>

#include "common/app_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "platform/colors.h"
#include "platform/data_folder.h"
#include "platform/instance_lock.h"
#include "platform/textfile.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "storage/file_messages.h"
#include "storage/registry.h"
#include "support/box_titles.h"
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

// Where a start cannot lock: the state folder with a file in its place, the
// runtime folder's lock file a link to a place that cannot be made.
class LockPlaces {
 public:
  explicit LockPlaces(const QString& scratch) : scratch_(scratch) {}
  ~LockPlaces() {
    QFile::remove(stateFolderPath());
    QFile::remove(runtimeLockPath());
  }
  void blockStateFolder() {
    QDir(stateFolderPath()).removeRecursively();
    QFile f(stateFolderPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void blockRuntimeFolder() {
    QFile f(scratch_ + QStringLiteral("/plain"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(f.fileName() + QStringLiteral("/lock"), runtimeLockPath()));
  }

 private:
  QString scratch_;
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
// reads or writes anything, also where only the runtime folder can hold
// the lock; with none running, the start goes on silently, and where no
// lock can be held anywhere it tells that once, naming the lock files.
TEST_F(ModelDialog, ASecondCopyEndsAtOnceTellingThatTheProgramRuns) {
  struct Case {
    const char* what;
    bool stateBlocked, runtimeBlocked, running;
    bool starts;
    const char* told;  // the start box's words, none when null
  } cases[] = {
      {"alone", false, false, false, true, nullptr},
      {"beside a running copy", false, false, true, false, "既に起動しています"},
      {"a file for a state folder, alone", true, false, false, true, nullptr},
      {"a file for a state folder, beside a running copy", true, false, true, false, "既に起動しています"},
      {"no runtime lock, beside a running copy", false, true, true, false, "既に起動しています"},
      {"no lock anywhere", true, true, false, true, "2つ起動されても検出できません"},
  };
  for (const auto& c : cases) {
    LockPlaces places(tmp.path());
    if (c.stateBlocked) places.blockStateFolder();
    if (c.runtimeBlocked) places.blockRuntimeFolder();
    ProgramLock running;  // the copy started first
    if (c.running) {
      ASSERT_EQ(running.acquire(instanceLockPath(), runtimeLockPath()), InstanceLock::Outcome::Held);
    }
    const QStringList before = QDir(stateFolderPath()).entryList(QDir::Files);
    messages->clear();
    store->map.clear();
    EXPECT_EQ(TakeProgramLock(), c.starts) << c.what;
    if (c.told) {
      ASSERT_EQ(messages->shown.size(), 1) << c.what;
      EXPECT_TRUE(messages->shown[0].text.contains(QString::fromUtf8(c.told))) << c.what;
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("起動")) << c.what;
      // Where no lock can be held, it names each lock file and why.
      for (const QString& file : {instanceLockPath(), runtimeLockPath()}) {
        const QString why = QStringLiteral(": ") + fileErrorText(fileErrorFromErrno(ENOTDIR, file));
        EXPECT_EQ(messages->shown[0].text.contains(file + why), c.starts) << c.what;
      }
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
      EXPECT_EQ(next.acquire(instanceLockPath(), runtimeLockPath()), InstanceLock::Outcome::OtherCopy) << c.what;
    }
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

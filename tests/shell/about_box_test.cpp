// The About box: texts by model, size and place, OK, the system
// information button, and Help > version from every window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "common/placement.h"
#include "menu_windows.h"
#include "platform/colors.h"
#include "shell/about_box.h"
#include "shell/startup.h"
#include "support/printers.h"

using namespace tv;
using namespace tvtest;

namespace {

using K = WindowKind;

const QString kAboutCaption = QStringLiteral("気象観測データ処理ソフトのﾊﾞｰｼﾞｮﾝ情報");

// PATH set for one scope.
class ScopedPath {
 public:
  // The initializer saves the old value before the body overwrites it, so the order of these two
  // steps matters.
  explicit ScopedPath(const QString& value) : old_(qgetenv("PATH")) { qputenv("PATH", value.toLocal8Bit()); }
  ~ScopedPath() { qputenv("PATH", old_); }

 private:
  QByteArray old_;
};

// A system whose program start fails.
class RefusingSystem : public RecordingSystem {
 public:
  // The base call still runs, so the attempt goes through the recording path; its result is
  // dropped and false is returned instead.
  bool startProgram(const QString& program, const QStringList& args) override {
    RecordingSystem::startProgram(program, args);
    return false;
  }
};

class AboutBoxTest : public FrameTest {
 protected:
  // Runs the model dialog as the operator does at start.
  void chooseModel(int code) {
    // The handler stands in for the operator while the dialog is modal. The cast relies on
    // ModelSelect() opening a ModelSelectDialog, and code indexes optModel directly, so it must be
    // a valid index there.
    modal->handler = [code](QDialog& d) {
      auto& dlg = static_cast<ModelSelectDialog&>(d);
      dlg.optModel[code]->setChecked(true);
      dlg.cmdOK_Click();
      return int(QDialog::Accepted);
    };
    // In a helper, ASSERT_TRUE leaves only this function; the calling test carries on.
    ASSERT_TRUE(ModelSelect());
    // Both are reset so that a later dialog is not cast to ModelSelectDialog and a later check of
    // titles sees only its own dialogs.
    modal->handler = nullptr;
    modal->titles.clear();
  }

  // An executable (or plain) file in a folder of the scratch dir.
  QString tool(const QString& folder, const QString& name, bool executable = true) {
    // The folder must exist first, because opening a QFile for writing does not create missing
    // directories.
    QDir().mkpath(path(folder));
    QFile f(path(folder + "/" + name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return f.fileName();
  }
};

}  // namespace

TEST_F(AboutBoxTest, TitleNamesTheChosenModel) {
  // The trailing space is part of each expected title, whether or not a model name precedes it.
  struct Case { int model; const char* title; } cases[] = {
      {1, "気象観測データ処理ソフト for QM-530 "},
      {2, "気象観測データ処理ソフト for QM-420 "},
      {8, "気象観測データ処理ソフト for "},   // the rain gauge has no name entry
      {13, "気象観測データ処理ソフト for QM-550 "},
      {14, "気象観測データ処理ソフト for QM-440 "},
  };
  for (const Case& c : cases) {
    chooseModel(c.model);
    // The box is built after the model is chosen and is never shown, so the labels must be filled
    // by construction alone.
    AboutBox box;
    EXPECT_EQ(box.lblTitle->text(), QString::fromUtf8(c.title)) << c.model;
    EXPECT_EQ(box.lblVersion->text(), aboutVersionText(programVersion())) << c.model;
  }
  // A model code outside the name table gives no name rather than a fault.
  app().ModelCode = 99;
  EXPECT_EQ(aboutTitleText(app().ModelCode), QStringLiteral("気象観測データ処理ソフト for "));
}

TEST_F(AboutBoxTest, VersionTextWritesTheRevisionAfterTheMinorNumber) {
  // Minor and revision are joined without padding or a separator: 0 and 5 give "2.05", while 12
  // and 7 give "3.127".
  struct Case { ProgramVersion v; const char* text; } cases[] = {
      {{1, 0, 0}, "HDLQX-204  Version 1.00"},
      {{2, 0, 5}, "HDLQX-204  Version 2.05"},
      {{3, 12, 7}, "HDLQX-204  Version 3.127"},
  };
  for (const Case& c : cases) EXPECT_EQ(aboutVersionText(c.v), QString::fromUtf8(c.text));
  // The build passes its own version in.
  EXPECT_GE(programVersion().major, 1);
}

TEST_F(AboutBoxTest, FixedTexts) {
  AboutBox box;
  EXPECT_EQ(box.windowTitle(), kAboutCaption);
  EXPECT_EQ(box.lblEdition->text(), QStringLiteral(" ﾃﾞﾓ版"));
  EXPECT_FALSE(box.lblDisclaimer->text().isEmpty());
  EXPECT_EQ(box.cmdOK->text(), QStringLiteral("OK"));
  EXPECT_EQ(box.cmdSysInfo->text(), QStringLiteral("ｼｽﾃﾑ情報(&S)..."));
  EXPECT_TRUE(box.cmdOK->isDefault());
  EXPECT_FALSE(box.picIcon->pixmap().isNull());
}

TEST_F(AboutBoxTest, SizedAndCentredOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Sizes are in twips. Versions 5.0 and 6.1 expect the taller box, 4.0 the lower one.
  struct Case { const char* osVer; int height; } cases[] = {{"6.1", 4155}, {"5.0", 4155}, {"4.0", 4035}};
  for (const Case& c : cases) {
    // Set before the box is built, since size and position are checked without showing it.
    store->map["OsVer"] = c.osVer;
    AboutBox box;
    EXPECT_EQ(box.size(), clientSizeFromOuter(5985, c.height)) << c.osVer;
    // Equal minimum and maximum sizes mean the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << c.osVer;
    // The centring height is 4035 for every case, even where the box itself is 4155 high.
    const QRect r = formCenterRect(pixelsToTwips(screen.width()), pixelsToTwips(screen.height()), 5985, 4035,
                                   QString::fromLatin1(c.osVer).toDouble());
    // The rectangle is computed from the screen's size alone, so the origin of the available area
    // is added; a panel 40 pixels high at the top moves the box down by 40.
    EXPECT_EQ(box.pos(), screen.topLeft() + QPoint(twipsToPixels(r.left()), twipsToPixels(r.top()))) << c.osVer;
  }
}

TEST_F(AboutBoxTest, OkClosesTheBox) {
  // Starts false, so the test also fails if the handler never runs.
  bool closed = false;
  modal->handler = [&closed](QDialog& d) {
    auto& box = static_cast<AboutBox&>(d);
    EXPECT_TRUE(box.isVisible());
    box.cmdOK->click();
    closed = !box.isVisible();
    return box.result();
  };
  ShowAboutBox(nullptr);
  EXPECT_EQ(modal->titles, QStringList{kAboutCaption});
  EXPECT_TRUE(closed);
}

TEST_F(AboutBoxTest, SystemInformationButtonStartsTheFirstToolFoundOrSaysItCannot) {
  struct Case {
    const char* what;
    QStringList onPath;      // files put on the search path
    bool executable;
    bool startWorks;
    const char* started;     // the tool started, "" for none
  } cases[] = {
      {"nothing on the path", {}, true, true, ""},
      {"one tool", {"gnome-system-monitor"}, true, true, "gnome-system-monitor"},
      {"the first known tool wins", {"xfce4-taskmanager", "hardinfo"}, true, true, "hardinfo"},
      {"a file that cannot run", {"hardinfo"}, false, true, ""},
      {"the start fails", {"ksysguard"}, true, false, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh folder per case (bin0, bin1, ...) keeps the files of earlier cases off the search
    // path.
    const QString folder = QStringLiteral("bin%1").arg(n++);
    // Needed for the case with no files, where tool() is never called to create the folder.
    QDir().mkpath(path(folder));
    QString expected;
    for (const QString& name : c.onPath) {
      const QString file = tool(folder, name, c.executable);
      // The full path is expected, not the bare name. With both xfce4-taskmanager and hardinfo
      // present, only the hardinfo path is kept, although it was created second.
      if (name == QString::fromLatin1(c.started)) expected = file;
    }
    // Both branches become a pointer to RecordingSystem, so programs can be read either way while
    // the virtual startProgram decides the outcome.
    auto sys = c.startWorks ? std::make_shared<RecordingSystem>() : std::make_shared<RefusingSystem>();
    seams().system = sys;
    messages->clear();
    // PATH is replaced, not extended, so tools installed on the test machine do not count. The old
    // value returns at the end of each pass.
    ScopedPath scoped(path(folder));

    AboutBox box;
    // Shown without a modal loop, so the button can be clicked directly and visibility checked
    // afterwards.
    box.show();
    box.cmdSysInfo->click();
    // An empty name means no start is expected, and exactly one message must appear instead.
    if (*c.started) {
      EXPECT_EQ(sys->programs, QStringList{expected}) << c.what;
      EXPECT_TRUE(messages->shown.isEmpty()) << c.what;
    } else {
      ASSERT_EQ(messages->shown.size(), 1) << c.what;
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません")) << c.what;
      EXPECT_EQ(messages->shown[0].style, 0) << c.what;
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("ｼｽﾃﾑ情報")) << c.what;
      // A refused start is still an attempt, so the empty list is required only where no runnable
      // tool was found.
      if (c.startWorks) {
        EXPECT_TRUE(sys->programs.isEmpty()) << c.what;
      }
    }
    // The box stays open either way.
    EXPECT_TRUE(box.isVisible()) << c.what;
  }
}

TEST_F(AboutBoxTest, VersionItemOfTheMainWindowShowsTheBoxModallyOwnedByIt) {
  // A marker that is never dereferenced. It differs from both null and the frame, so the final
  // comparison proves the handler ran.
  QWidget* owner = reinterpret_cast<QWidget*>(1);
  modal->handler = [&owner](QDialog& d) {
    owner = d.parentWidget();
    return int(QDialog::Accepted);
  };
  QAction* item = frame->action(QStringLiteral("mnuHelpVersion"));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isEnabled());
  item->trigger();
  EXPECT_EQ(modal->titles, QStringList{kAboutCaption});
  EXPECT_EQ(owner, frame.get());
}

TEST_F(AboutBoxTest, VersionItemOfEveryChildWindowShowsTheBoxWithoutOwner) {
  const K kinds[] = {K::RainObservation, K::WindObservation, K::CombinedObservation, K::RainGraph,
                     K::WindGraph,       K::AlarmLog,        K::RainDownload,        K::WindDownload,
                     K::ErrLogCollection, K::HeaderCollection, K::Console};
  for (K kind : kinds) {
    auto* child = open(kind);
    ASSERT_EQ(frame->activeChild(), child);
    // Starts as the frame, so a null owner at the end can only have come from the handler.
    QWidget* owner = frame.get();
    // Cleared in each pass, because the check below expects exactly one title.
    modal->titles.clear();
    modal->handler = [&owner](QDialog& d) {
      owner = d.parentWidget();
      return int(QDialog::Accepted);
    };
    QAction* item = child->action(QStringLiteral("mnuHelpVersion"));
    // The pointer is tested before isEnabled(), and a failure ends the test before trigger() could
    // use a null item.
    ASSERT_TRUE(item && item->isEnabled()) << int(kind);
    item->trigger();
    EXPECT_EQ(modal->titles, QStringList{kAboutCaption}) << int(kind);
    EXPECT_EQ(owner, nullptr) << int(kind);
    // The click returns with the box closed and the window still active.
    EXPECT_EQ(frame->activeChild(), child) << int(kind);
    // Each child is closed before the next kind is opened, so no window carries over between
    // passes.
    child->closeFor(CloseReason::Code);
    settle();
  }
}

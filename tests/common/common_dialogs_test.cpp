// File choosers, print dialogs, the colour palette and the busy state.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <functional>

#include "common/app_state.h"
#include "common/child_window.h"
#include "common/common_dialogs.h"
#include "common/msgbox.h"
#include "common/screens.h"
#include "shell/main_window.h"
#include "platform/data_folder.h"
#include "platform/seams.h"
#include "shell/menu_rules.h"
#include "support/fixture.h"

using namespace tv;
using namespace tvtest;

namespace {
// Checks the shared dialogs without putting them on screen: a test queues answers or sets a
// handler on the fixture's seams, calls the function, then compares its result with the requests
// and messages recorded. Several tests also change program-wide state, such as the tool bar, the
// screens or the ending flag. The last name chosen in a file chooser carries over to the next
// call, so the order of calls matters there. The final test turns this round and calls the real
// seams directly, to see that they show nothing once the program is ending.
class CommonDialogsTest : public ProgramTest {};
}  // namespace

// ---------------------------------------------------------------- palette

TEST(Palette, ColoursByIndex) {
  // Colours are 0xBBGGRR, so 0x0000FF is red. From index 9 on, a column takes seven indices in the
  // order grey, red, yellow, green, cyan, blue, magenta: 26 = 9 + 2 * 7 + 3 is the green of column
  // 2. Index 1 is a system colour, not an RGB value.
  struct Case {
    int index;
    OleColor color;
  };
  const Case cases[] = {
      {0, 0xFFFFFF}, {1, 0x8000000F}, {2, 0x000000}, {3, 0x0000FF}, {4, 0x00FFFF},  {5, 0x00FF00},
      {6, 0xFFFF00}, {7, 0xFF0000},   {8, 0xFF00FF},
      {9, 0xF0F0F0},   // column 0: grey
      {10, 0xF0F0FF},  // red tint
      {11, 0xF0FFFF},  // yellow tint
      {26, 0xC0FFC0},  // column 2, green tint
      {42, 0xFF8080},  // column 4, blue tint
      {44, 0x909090},  // column 5: grey
      {45, 0x0000F0},  // red shade
      {48, 0xF0F000},  // cyan shade
      {72, 0x505050},  // column 9: grey
      {76, 0x808000},  // cyan shade
      {78, 0x800080},  // magenta shade
  };
  for (const auto& c : cases) EXPECT_EQ(paletteColor(c.index), c.color) << c.index;
  // Every box has its own colour, so a start colour selects one box.
  QSet<OleColor> seen;
  // The set drops duplicates, so two equal colours would make it smaller than the palette.
  for (int i = 0; i < kPaletteSize; ++i) seen.insert(paletteColor(i));
  EXPECT_EQ(seen.size(), kPaletteSize);
}

TEST_F(CommonDialogsTest, ColorSelectStartsAtTheColourAndReturnsTheChoice) {
  struct Case {
    const char* name;
    OleColor start;
    int selectedAtOpen;   // -1: no box selected
    std::vector<int> clicks;
    bool ok;
    // 64 bits keep 0x8000000F positive and allow a cancel value outside the range of the colours.
    int64_t result;
  };
  const Case cases[] = {
      {"palette colour kept", 0xC0FFC0, 26, {}, true, 0xC0FFC0},
      {"button face", 0x8000000F, 1, {}, true, 0x8000000F},
      {"unknown start colour", 0x123456, -1, {}, true, 0xFFFFFF},
      {"click then OK", 0xC0FFC0, 26, {45}, true, 0x0000F0},
      {"two clicks", 0x123456, -1, {78, 3}, true, 0x0000FF},
      {"cancel", 0xC0FFC0, 26, {}, false, kColorCancelled},
      {"click then cancel", 0xC0FFC0, 26, {45}, false, kColorCancelled},
  };
  for (const auto& c : cases) {
    // Runs in place of the modal loop, inside ColorSelect(), so the reference to the current case
    // stays valid.
    modal->handler = [&](QDialog& dlg) {
      // A cast to a reference throws if some other dialog arrives, which fails the test at once.
      auto& p = dynamic_cast<ColorPaletteDialog&>(dlg);
      EXPECT_EQ(p.windowTitle(), QStringLiteral("パレット"));
      for (int i = 0; i < kPaletteSize; ++i) EXPECT_EQ(p.isSelectedBox(i), i == c.selectedAtOpen) << c.name << i;
      // With an unknown start colour no box is marked, but the index is still 0. That is why OK
      // without a click then returns white, the colour of index 0.
      EXPECT_EQ(p.selectedIndex(), std::max(0, c.selectedAtOpen)) << c.name;
      // The last click counts: 78 and then 3 gives 0x0000FF, the colour of index 3.
      for (int i : c.clicks) p.picColor_Click(i);
      if (c.ok) p.cmdOK_Click();
      else p.cmdCancel_Click();
      return p.result();
    };
    EXPECT_EQ(ColorSelect(c.start), c.result) << c.name;
  }
  // Closed otherwise than with its buttons: a cancel.
  modal->handler = nullptr;
  // 0xFF is a palette colour, so handing back the start colour would look like a choice; the
  // cancel value must come instead.
  EXPECT_EQ(ColorSelect(0xFF), kColorCancelled);
}

TEST_F(CommonDialogsTest, AClickOnABoxMovesTheSelection) {
  ColorPaletteDialog p(0xC0FFC0);
  // Shown without a modal loop, so the test itself can send the mouse event to the box and look at
  // the dialog in between.
  p.show();
  QTest::mouseClick(p.picColor[45], Qt::LeftButton);
  EXPECT_TRUE(p.isSelectedBox(45));
  EXPECT_FALSE(p.isSelectedBox(26));
  EXPECT_EQ(p.selectedIndex(), 45);
  // Box 45 is the red shade 0x0000F0. The sample must follow the click at once, before OK.
  EXPECT_EQ(p.sampleColor(), 0xF0u);
  // toQColor() turns the blue-first value into Qt's colour, so the sample is compared as it is
  // painted.
  EXPECT_EQ(p.picReal->palette().color(QPalette::Window), toQColor(0xF0));
  p.cmdOK->click();
  EXPECT_EQ(p.Color, 0xF0);
}

// ---------------------------------------------------------------- files

TEST_F(CommonDialogsTest, FileOpenFilterByKind) {
  struct Case {
    const char* kind;
    const char* filter;
  };
  // A known kind puts its own filter before the one for all files; other kinds, the empty one
  // included, get only the latter.
  const Case cases[] = {{"csv", "csvﾌｧｲﾙ(*.csv);;すべてのﾌｧｲﾙ (*)"},
                        {"wav", "wavﾌｧｲﾙ(*.wav);;すべてのﾌｧｲﾙ (*)"},
                        {"CSV", "すべてのﾌｧｲﾙ (*)"},   // kinds compare exactly
                        {"log", "すべてのﾌｧｲﾙ (*)"},
                        {"", "すべてのﾌｧｲﾙ (*)"}};
  for (const auto& c : cases) {
    files->answers = {QStringLiteral("/tmp/a.csv")};
    EXPECT_EQ(FileOpenDlg(QString::fromUtf8(c.kind)), QStringLiteral("/tmp/a.csv"));
    ASSERT_FALSE(files->requests.isEmpty());
    // The requests pile up over the loop, so the last one belongs to this case.
    EXPECT_EQ(files->requests.last().filter, QString::fromUtf8(c.filter)) << c.kind;
    EXPECT_EQ(files->requests.last().title, QStringLiteral("開く"));
    EXPECT_EQ(files->requests.last().mode, FileRequest::Open);
  }
  // An empty name stands for a cancelled chooser. It is passed on as it is, without a message.
  files->answers = {QString()};
  EXPECT_EQ(FileOpenDlg(QStringLiteral("csv")), QString());
  EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_F(CommonDialogsTest, TheOpenChooserTakesANameThatDoesNotExistYet) {
  for (FileRequest::Mode mode : {FileRequest::Open, FileRequest::Save}) {
    FileRequest r;
    r.mode = mode;
    r.title = QStringLiteral("開く");
    r.filter = QStringLiteral("csvﾌｧｲﾙ(*.csv);;すべてのﾌｧｲﾙ (*)");
    // Only set up and inspected, never run.
    QFileDialog dlg;
    setUpFileDialog(dlg, r);
    // AnyFile accepts a name that does not exist yet, where ExistingFile would refuse it, even for
    // opening.
    EXPECT_EQ(dlg.fileMode(), QFileDialog::AnyFile) << mode;
    EXPECT_EQ(dlg.acceptMode(), mode == FileRequest::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("開く"));
    // FileSaveDlg() asks about overwriting itself; with Qt's own question left on, the operator
    // would be asked twice.
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontConfirmOverwrite));
  }
}

TEST_F(CommonDialogsTest, ChoosersOpenInTheFolderOfTheirFileWithTheLastName) {
  // The working folder of the tests is their data folder, as in the program.
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("station")));
  const QString data = dataFolderPath();
  // The expected folder is absolute although the name given is relative, so the chooser must be
  // handed the resolved path.
  const QString relativeFolder = QDir::current().absoluteFilePath(QStringLiteral("station"));
  struct Case {
    const char* name;
    std::function<QString()> choose;
    QString answer;      // what the operator picks, "" = cancelled
    QString directory;   // the folder the chooser opened in
    QString fileName;    // the name it proposed
  };
  // The rows depend on their order, because a chosen name is proposed next time. Row 1 picks
  // rain.csv; row 2 proposes it and is cancelled, which keeps it for row 3. Row 3 picks alarm.wav,
  // which rows 4 and 5 then propose. Only the name carries over: the folder comes from the file
  // passed in, or is the data folder if there is none or its folder is gone.
  const Case cases[] = {
      {"open beside the data file", [&] { return FileOpenDlg(QStringLiteral("csv"), path("rData.csv")); },
       QStringLiteral("/elsewhere/2024/rain.csv"), tmp.path(), QString()},
      {"a file in a folder that is gone", [] { return FileOpenDlg(QStringLiteral("wav"), "/no/such/folder/a.wav"); },
       QString(), data, QStringLiteral("rain.csv")},
      {"no file: the data folder", [] { return FileSaveDlg(); }, QStringLiteral("/snd/alarm.wav"), data,
       QStringLiteral("rain.csv")},
      {"a relative name counts from the working folder",
       [] { return FileOpenDlg(QStringLiteral("csv"), QStringLiteral("station/rLog.csv")); }, QString(),
       relativeFolder, QStringLiteral("alarm.wav")},
      {"save beside the log", [&] { return FileSaveDlg(path("rLog.csv")); }, QString(), tmp.path(),
       QStringLiteral("alarm.wav")},
  };
  for (const Case& c : cases) {
    // Emptied for each row so that the size check below counts this call alone. The remembered
    // name is kept elsewhere and survives this.
    files->requests.clear();
    files->answers = {c.answer};
    EXPECT_EQ(c.choose(), c.answer) << c.name;
    ASSERT_EQ(files->requests.size(), 1) << c.name;
    EXPECT_EQ(files->requests[0].directory, c.directory) << c.name;
    EXPECT_EQ(files->requests[0].fileName, c.fileName) << c.name;
  }
}

TEST_F(CommonDialogsTest, SavingOverAnExistingFileAsksFirst) {
  const QString existing = path(QStringLiteral("old.csv"));
  {
    // Opening for writing creates the file, and the end of the block closes it before the chooser
    // test begins.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString fresh = path(QStringLiteral("new.csv"));
  struct Case {
    const char* name;
    QString chosen;
    // Serves twice: as the button to press, and as the mark of whether a question is expected at
    // all.
    int answer;   // 0: no question expected
    QString result;
  };
  const Case cases[] = {
      {"new file", fresh, 0, fresh},
      {"existing, No", existing, MsgNo, QString()},
      {"existing, Yes", existing, MsgYes, existing},
      // The name is tested without its blanks and returned as chosen.
      {"existing with a blank, Yes", existing + u' ', MsgYes, existing + u' '},
      {"cancelled", QString(), 0, QString()},
  };
  for (const auto& c : cases) {
    messages->clear();
    files->answers = {c.chosen};
    // Queued only where a question is due, so no unused answer is left for the next case.
    if (c.answer) messages->answers = {c.answer};
    EXPECT_EQ(FileSaveDlg(), c.result) << c.name;
    EXPECT_EQ(files->requests.last().title, QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(files->requests.last().filter, QStringLiteral("csvﾌｧｲﾙ (*.csv)"));
    // Must stop the test on failure, since the lines below read the first message.
    ASSERT_EQ(messages->shown.size(), c.answer ? 1 : 0) << c.name;
    if (c.answer) {
      // The question quotes the name as chosen, with its trailing blank, although the file was
      // looked up without it.
      EXPECT_EQ(messages->shown[0].text,
                c.chosen + QStringLiteral("ﾌｧｲﾙはすでに存在します。\r\n上書きしますか?"));
      EXPECT_EQ(messages->shown[0].style, 52);
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("雨量ﾃﾞｰﾀの保存"));
    }
  }
}

// ---------------------------------------------------------------- printing

namespace {
// Takes the place of the system's print dialogs: it counts the calls and gives 'answer' to both,
// so one object can play the operator who accepts and the one who cancels.
class RecordingPrint : public PrintDialogSeam {
 public:
  bool printDialog(QPrinter&) override {
    ++prints;
    return answer;
  }
  bool pageSetup(QPrinter&) override {
    ++setups;
    return answer;
  }
  bool answer = true;
  int prints = 0, setups = 0;
};

// A rain screen that always reports a running observation, without one having to be started.
class ObservingRain : public RainScreen {
 public:
  bool MeaFlag() const override { return true; }
};
}  // namespace

TEST_F(CommonDialogsTest, PrintDialogAndPrinterSetUp) {
  // The test keeps its own pointer to the seam, to change the answer and read the counts after
  // handing it over.
  auto print = std::make_shared<RecordingPrint>();
  seams().print = print;
  QPrinter printer;
  EXPECT_TRUE(PrintDlg(printer));
  print->answer = false;
  EXPECT_FALSE(PrintDlg(printer));
  PrinterSet([&printer] { return &printer; });
  // 'answer' is still false here: the page setup counts as shown even when cancelled, and
  // cancelling brings no message.
  EXPECT_EQ(print->setups, 1);
  EXPECT_TRUE(messages->shown.isEmpty());

  // Refused while the observation that owns the loaded data runs.
  screens().rain = std::make_shared<ObservingRain>();
  // Together with the running screen above, this loaded data makes up the state in which the
  // set-up is refused.
  app().RainDataCnt = 24;
  PrinterSet([&printer] { return &printer; });
  // Still 1 from the earlier call: the refusal comes before the page setup opens, and a message
  // takes its place.
  EXPECT_EQ(print->setups, 1);
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾌﾟﾘﾝﾀ設定"));
}

// ---------------------------------------------------------------- busy state

TEST_F(CommonDialogsTest, BusyStateOfACollectionWindow) {
  // The tool bar is shared by the whole program, so it is put into its starting state before the
  // test and again after it.
  resetToolBar();
  // BusyOn() is given only the child window but changes the main window's cursor, so a main window
  // has to exist.
  MainWindow main;
  ChildWindow window(WindowKind::ErrLogCollection);
  // Switched off beforehand to tell whether BusyOff() restores the old state or simply enables
  // everything.
  window.menus().setEnabled(QStringLiteral("mnuFileRename"), false);
  window.progressBar()->setVisible(true);

  BusyOn(&window);
  EXPECT_FALSE(window.menus().enabled(QStringLiteral("mnuFileRename")));
  EXPECT_FALSE(window.menus().enabled(QStringLiteral("mnuFileLog")));
  EXPECT_FALSE(toolBar().buttons[3].enabled);
  EXPECT_FALSE(toolBar().buttons[16].enabled);
  EXPECT_EQ(main.cursor().shape(), Qt::WaitCursor);

  BusyOff(&window);
  // On again, even what was off before.
  EXPECT_TRUE(window.menus().enabled(QStringLiteral("mnuFileRename")));
  EXPECT_TRUE(window.menus().enabled(QStringLiteral("mnuFileLog")));
  EXPECT_TRUE(toolBar().buttons[3].enabled);
  EXPECT_TRUE(toolBar().buttons[16].enabled);
  // The window is never shown, so isVisible() would be false in any case; isVisibleTo() tells
  // whether the bar itself was hidden.
  EXPECT_FALSE(window.progressBar()->isVisibleTo(&window));
  EXPECT_EQ(main.cursor().shape(), Qt::ArrowCursor);
  resetToolBar();
}

TEST_F(CommonDialogsTest, NoRealDialogShowsOnceTheProgramEnds) {
  // A dialog that did show is closed again at once, so the test cannot hang.
  QStringList shown;
  // The zero timer fires only when an event loop runs. If a dialog does start one, its title is
  // noted and it is rejected, which ends that loop.
  auto closeShown = [&shown] {
    QTimer::singleShot(0, [&shown] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        shown << w->windowTitle();
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      }
    });
  };
  // Must be set before the calls below, as the real seams are expected to refuse because of it.
  setProgramEnding(true);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("設定"));
  closeShown();
  // Called directly, since the fixture's seam would answer in its place. The refusal looks like a
  // cancel to the caller.
  EXPECT_EQ(RealModalSeam().exec(dialog), QDialog::Rejected);
  FileRequest r;
  r.title = QStringLiteral("開く");
  closeShown();
  // An empty name, the same as a cancelled chooser, so callers need no separate case for the
  // ending program.
  EXPECT_EQ(RealFileDialogSeam().choose(r), QString());
  // Lets timers that are still waiting fire now, while 'shown', which they hold by reference,
  // still exists.
  QApplication::processEvents();
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
}

/*
 * Checks the dialog that names the data and log files: its layout for each model, and what OK,
 * Escape, Enter and the browse button do. Some tests reach it through the first-run load, where a
 * handler queued under the dialog's title plays the operator while the load waits, and the outcome
 * is read from vars() after the load returns. The others set the model code and build the dialog
 * directly. The model decides which half, rain or wind, is on view.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/app_state.h"
#include "platform/colors.h"
#include "storage/file_set_dialog.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"
#include "support/fixture.h"
#include "support/printers.h"

using namespace tv;

namespace {

const QString kTitle = QStringLiteral("ファイル名の設定");

class FileSet : public tvtest::ProgramTest {
 protected:
  // Runs the first-run load-all for a model; 'operate' plays the operator.
  void firstRun(int16_t model, std::function<void(FileSetDialog&)> operate) {
    app().ModelCode = model;
    // Queued before the load starts, because the dialog opens and closes inside SettingLoad(). The
    // cast to a reference throws if another kind of dialog comes up under this title.
    modal->byTitle.append({kTitle, [operate](QDialog& d) {
                             auto& dlg = dynamic_cast<FileSetDialog&>(d);
                             operate(dlg);
                             return dlg.result();
                           }});
    SettingLoad();
  }
  // Positions are compared in twips, so the expected numbers do not depend on the pixel scale.
  int top(QWidget* w) const { return pixelsToTwips(w->y()); }
};

}  // namespace

TEST_F(FileSet, ShowsTheFramesOfTheModelsInstruments) {
  // Frames follow each other every 1200 twips from 120. Two frames put the work folder at 120 + 2
  // * 1200 = 2520, four put it at 120 + 4 * 1200 = 4920.
  struct Case { int16_t model; bool rain, wind; int firstTop; int workTop; } cases[] = {
      {MdlRain, true, false, 120, 2520},
      {MdlSpeed, false, true, 120, 2520},
      {MdlWind, false, true, 120, 2520},
      {MdlRainSpeed, true, true, 120, 4920},
      {MdlRainWind, true, true, 120, 4920},
  };
  for (const auto& c : cases) {
    app().ModelCode = c.model;
    FileSetDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), kTitle);
    // The dialog is never shown here, so isVisible() would be false throughout; isVisibleTo()
    // tells what would appear if it were.
    EXPECT_EQ(dlg.fraFileName[0]->isVisibleTo(&dlg), c.rain) << c.model;
    EXPECT_EQ(dlg.fraLogFile[0]->isVisibleTo(&dlg), c.rain) << c.model;
    EXPECT_EQ(dlg.fraFileName[1]->isVisibleTo(&dlg), c.wind) << c.model;
    EXPECT_EQ(dlg.fraLogFile[1]->isVisibleTo(&dlg), c.wind) << c.model;
    EXPECT_TRUE(dlg.fraWorkAria->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.fraFileName[0]->title(), QStringLiteral("雨量保存ﾃﾞｰﾀ ﾌｧｲﾙ名"));
    EXPECT_EQ(dlg.fraLogFile[1]->title(), QStringLiteral("風速保存警報ﾛｸﾞﾌｧｲﾙ名"));
    EXPECT_EQ(dlg.fraWorkAria->title(), QStringLiteral("作業ﾌｫﾙﾀﾞ"));
    // A model without rain starts with the wind frames, which must move up to the top and leave no
    // gap.
    QGroupBox* first = c.rain ? dlg.fraFileName[0] : dlg.fraFileName[1];
    QGroupBox* second = c.rain ? dlg.fraLogFile[0] : dlg.fraLogFile[1];
    EXPECT_EQ(top(first), c.firstTop) << c.model;
    EXPECT_EQ(top(second), 1320) << c.model;
    EXPECT_EQ(top(dlg.fraWorkAria), c.workTop) << c.model;
    // The OK button stays inside the dialog.
    EXPECT_LE(dlg.cmdOK->geometry().bottom(), dlg.height()) << c.model;
    EXPECT_EQ(dlg.cmdOK->text(), "OK(&O)");
  }
}

TEST_F(FileSet, OkWithoutChangesKeepsTheDefaultNamesAndSwitches) {
  firstRun(MdlRainSpeed, [](FileSetDialog& d) {
    EXPECT_EQ(d.txtFileName[0]->text(), vars().DataFile[0]);
    EXPECT_TRUE(d.chkAuto[3]->isChecked());
    d.cmdOK->click();
  });
  const SettingVars& v = vars();
  EXPECT_TRUE(v.DataFile[0].endsWith("/rData.csv"));
  EXPECT_TRUE(v.LogFile[0].endsWith("/rLog.csv"));
  EXPECT_TRUE(v.DataFile[1].endsWith("/aData.csv"));
  EXPECT_TRUE(v.LogFile[1].endsWith("/aLog.csv"));
  EXPECT_EQ(v.AutoSave, (std::array<int16_t, 4>{1, 1, 1, 1}));
  // The load asked once and showed no other dialog.
  EXPECT_EQ(modal->titles, QStringList{kTitle});
}

TEST_F(FileSet, OkStoresTheTextsAsTheyAreAndTheHiddenHalfUnchanged) {
  // The wind half is boxes 2 and 3: box 2 goes to DataFile[1], box 3 to LogFile[1]. The switches
  // keep the box numbers, so unticking box 3 clears AutoSave[3].
  firstRun(MdlWind, [](FileSetDialog& d) {
    d.txtFileName[2]->setText("/station/wind.csv");
    d.txtFileName[3]->clear();
    d.chkAuto[3]->setChecked(false);
    d.txtFileName[4]->setText("ignored");
    QTest::keyClick(d.cmdOK, Qt::Key_Return);   // Enter on OK presses it
  });
  const SettingVars& v = vars();
  EXPECT_EQ(v.DataFile[1], "/station/wind.csv");
  EXPECT_EQ(v.LogFile[1], "");
  EXPECT_EQ(v.AutoSave, (std::array<int16_t, 4>{0, 0, 1, 0}));
  // The rain half has no names under this model, and OK must not fill any in.
  EXPECT_EQ(v.DataFile[0], "");
  EXPECT_EQ(v.LogFile[0], "");
}

TEST_F(FileSet, ClosingWithoutOkChangesNothing) {
  firstRun(MdlRain, [](FileSetDialog& d) {
    d.txtFileName[0]->setText("/elsewhere.csv");
    d.chkAuto[0]->setChecked(false);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_TRUE(vars().DataFile[0].endsWith("/rData.csv"));
  EXPECT_EQ(vars().AutoSave[0], 1);
}

TEST_F(FileSet, EnterWalksTheVisibleFieldsAndEndsOnOk) {
  struct Case { int16_t model; std::vector<int> boxes; } cases[] = {
      {MdlRain, {0, 1}},
      {MdlWind, {2, 3}},
      {MdlRainWind, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    app().ModelCode = c.model;
    FileSetDialog d;
    d.show();
    // Name k, its check box, the next name ... and OK last.
    QList<QWidget*> chain;
    for (int k : c.boxes) chain << d.txtFileName[k] << d.chkAuto[k];
    chain << d.cmdOK;
    // Stops before OK, since Enter there would press it. For the rain model the chain has five
    // widgets, so four steps are checked.
    for (int i = 0; i + 1 < chain.size(); ++i) {
      QTest::keyClick(chain[i], Qt::Key_Return);
      // Asks the dialog for its own focus widget, which holds even when the window is not the
      // active one.
      EXPECT_EQ(d.focusWidget(), chain[i + 1]) << c.model << " after step " << i;
    }
    // Enter never ticks or unticks a box on its way.
    for (int k : c.boxes) EXPECT_TRUE(d.chkAuto[k]->isChecked() == (vars().AutoSave[k] == 1));
    d.hide();
  }
}

TEST_F(FileSet, BrowseReplacesTheNameOnlyWhenAFileWasChosen) {
  // The answers are used in order; the empty one stands for a cancelled file dialog.
  files->answers = {"", "/chosen/rain.csv"};
  firstRun(MdlRain, [](FileSetDialog& d) {
    const QString before = d.txtFileName[0]->text();
    d.cmdDirFile[0]->click();   // cancelled
    EXPECT_EQ(d.txtFileName[0]->text(), before);
    QTest::keyClick(d.cmdDirFile[0], Qt::Key_Return);
    EXPECT_EQ(d.txtFileName[0]->text(), "/chosen/rain.csv");
    d.cmdOK->click();
  });
  // Stops the test here if a request is lacking, as the next line indexes the list.
  ASSERT_EQ(files->requests.size(), 2);
  EXPECT_TRUE(files->requests[0].filter.contains("*.csv"));
  EXPECT_EQ(vars().DataFile[0], "/chosen/rain.csv");
}

TEST_F(FileSet, ANameBoxSelectsItsWholeTextWhenItGetsTheFocus) {
  app().ModelCode = MdlRain;
  vars().DataFile[0] = "/station/rData.csv";
  FileSetDialog d;
  d.show();
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  // The event is sent straight to the box, so the test needs no active window. The events are then
  // processed so that a selection put off until after the focus change has been made before it is
  // read.
  QCoreApplication::sendEvent(d.txtFileName[0], &in);
  QCoreApplication::processEvents();
  EXPECT_EQ(d.txtFileName[0]->selectedText(), "/station/rData.csv");
  EXPECT_TRUE(d.txtFileName[4]->isReadOnly());
}

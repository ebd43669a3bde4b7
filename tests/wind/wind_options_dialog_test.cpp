// The wind options dialog, driven offscreen.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "common/app_state.h"
#include "common/color_field.h"
#include "common/common_dialogs.h"
#include "common/dialog_registry.h"
#include "platform/commport.h"
#include "storage/registry.h"
#include "storage/settings_io.h"
#include "storage/settings_vars.h"
#include "support/dialog_driver.h"
#include "support/fixture.h"
#include "support/memory_port.h"
#include "wind/wind_dialogs.h"
#include "wind/wind_options_dialog.h"

using namespace tv;
using namespace tvtest;

namespace {

// Each test starts with a wind line on port 2 and a rain line on port 1, both in memory. Index 1
// of the paired settings is the wind side. The ports stay reachable as members, so a test can
// alter them before a dialog opens and read afterwards what the dialog did to them.
class WindOptionsDialogTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    app().ModelCode = MdlWind;
    port = std::make_shared<MemoryPort>(2, QStringLiteral("19200,n,8,1"));
    rain = std::make_shared<MemoryPort>(1, QStringLiteral("9600,e,7,1"));
    app().AnemoComm = port;
    app().RainComm = rain;
    SettingVars& v = vars();
    v.DataTitle[1] = QStringLiteral("風速データ");
    v.AveTime = 5;
    v.DataPrint = 60;
    v.DataFile[1] = QStringLiteral("/data/wData.csv");
    v.LogFile[1] = QStringLiteral("/data/wLog.csv");
    // Only the third entry is set. The dialog must then show chkAuto[0] ticked and chkAuto[1]
    // clear, so reading the first two entries by mistake would show up.
    v.AutoSave = {0, 0, 1, 0};
    v.WaveFile = {QStringLiteral("/snd/w1.wav"), QStringLiteral("/snd/w2.wav")};
    // -1 is sound on and 0 is sound off; the dialog stores the same two values.
    v.WaveSet = -1;
    // Six different colours, so a swatch wired to the wrong setting fails the load test. Red is in
    // the low byte: 0x0000FF is red and 0xFF0000 is blue.
    v.BarColor[1] = 0x00FF00;
    v.BackColor[1] = 0x000000;
    v.GraphBarColor[1] = 0xFF0000;
    v.GraphBackColor[1] = 0xFFFFFF;
    v.DotColor = 0x0000FF;
    v.PrnBackColor[1] = 0xC0C0C0;
  }
  std::shared_ptr<MemoryPort> port, rain;
};

// Fixes the dialog type so that a test passes just a lambda. The return value is the dialog's
// result, Accepted or Rejected.
int runDialog(const std::function<void(WindOptionsDialog&)>& body) { return tvtest::runDialog<WindOptionsDialog>(body); }

// A change the dialog registers (so OK applies).
void touch(WindOptionsDialog& d) { editText(d.txtTitle, d.txtTitle->text() + QStringLiteral("!"), d.cmdOK); }

}  // namespace

// The dialog is constructed but not run, so the values checked here come from filling the fields
// alone.
TEST_F(WindOptionsDialogTest, LoadFillsTheListsAndShowsTheSettings) {
  WindOptionsDialog d;
  EXPECT_EQ(d.windowTitle(), QStringLiteral("風速ｵﾌﾟｼｮﾝ"));
  const char* tabs[] = {"表示設定", "通信設定", "ﾌｧｲﾙ指定", "色設定", "警報設定"};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(d.tbsOptions->tabText(k), QString::fromUtf8(tabs[k]));
  // ASSERT rather than EXPECT, because the next line reads item 15 and needs all sixteen entries.
  ASSERT_EQ(d.cmbPort->count(), 16);
  EXPECT_EQ(d.cmbPort->itemText(15), QStringLiteral("Com16"));
  EXPECT_EQ(d.cmbSpeed->count(), 4);
  EXPECT_EQ(d.cmbParity->itemText(2), QStringLiteral("None"));
  ASSERT_EQ(d.cmbAve->count(), 3);
  EXPECT_FALSE(d.cmbAve->isEditable());
  // "19200,n,8,1" on port 2.
  EXPECT_EQ(shown(d.cmbPort), QStringLiteral("Com2"));
  EXPECT_EQ(shown(d.cmbSpeed), QStringLiteral("19200"));
  EXPECT_EQ(shown(d.cmbDataBits), QStringLiteral("8"));
  EXPECT_EQ(shown(d.cmbParity), QStringLiteral("None"));
  EXPECT_EQ(shown(d.cmbStopBits), QStringLiteral("1"));
  EXPECT_EQ(d.txtTitle->text(), QStringLiteral("風速データ"));
  EXPECT_EQ(shown(d.cmbAve), QStringLiteral("5"));
  EXPECT_EQ(d.txtFileName[0]->text(), QStringLiteral("/data/wData.csv"));
  EXPECT_EQ(d.txtFileName[1]->text(), QStringLiteral("/data/wLog.csv"));
  EXPECT_EQ(d.txtFileName[3]->text(), QStringLiteral("/snd/w2.wav"));
  EXPECT_TRUE(d.chkAuto[0]->isChecked());
  EXPECT_FALSE(d.chkAuto[1]->isChecked());
  EXPECT_TRUE(d.chkAlm->isChecked());
  // Colours and previews: backgrounds fill their box, the others draw the lines.
  const OleColor colors[6] = {0x00FF00, 0x000000, 0xFF0000, 0xFFFFFF, 0x0000FF, 0xC0C0C0};
  // The swatch order is BarColor, BackColor, GraphBarColor, GraphBackColor, DotColor,
  // PrnBackColor. Odd numbers are therefore backgrounds, and picGraph and linBar are indexed by
  // the same numbers.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d.lblColor[i]->backColor(), colors[i]) << i;
  EXPECT_EQ(d.picGraph[1]->backColor(), 0x000000u);
  EXPECT_EQ(d.picGraph[3]->backColor(), 0xFFFFFFu);
  EXPECT_EQ(d.picGraph[5]->backColor(), 0xC0C0C0u);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(d.linBar[0][b]->borderColor(), 0x00FF00u);
    EXPECT_EQ(d.linBar[2][b]->borderColor(), 0xFF0000u);
    EXPECT_EQ(d.linBar[4][b]->borderColor(), 0x0000FFu);
    // Swatch 5 is a background, so the lines drawn over it take no setting and keep this fixed
    // colour.
    EXPECT_EQ(d.linBar[5][b]->borderColor(), 0x00FFFF00u);
  }
  // Filling the fields must not register as a change, or Apply would be on from the start.
  EXPECT_FALSE(d.cmdApply->isEnabled());
  // All five panes exist at once. The current one sits at its place and the others are parked far
  // to the left.
  EXPECT_EQ(d.picOptions[0]->pos(), QPoint(twipsToPixels(240), twipsToPixels(480)));
  for (int k = 1; k < 5; ++k) EXPECT_EQ(d.picOptions[k]->x(), twipsToPixels(-20000));
}

// Port 20 lies beyond Com16, and neither 115200, parity m, 1.5 stop bits nor an averaging time of
// 3 is in its list, so those lists open with no selection. OK must then fall back on the old value
// for each empty list instead of writing a blank or the first entry.
TEST_F(WindOptionsDialogTest, ValuesTheListsDoNotOfferAreKept) {
  port->number = 20;
  port->text = QStringLiteral("115200,m,8,1.5");
  vars().AveTime = 3;
  runDialog([](WindOptionsDialog& d) {
    EXPECT_EQ(d.cmbPort->currentIndex(), -1);
    EXPECT_EQ(d.cmbSpeed->currentIndex(), -1);
    EXPECT_EQ(d.cmbParity->currentIndex(), -1);
    EXPECT_EQ(d.cmbStopBits->currentIndex(), -1);
    EXPECT_EQ(d.cmbAve->currentIndex(), -1);
    // Without a registered change OK stores nothing, and the values would survive without the
    // fallback being tried.
    touch(d);
    d.cmdOK->click();
  });
  EXPECT_EQ(port->number, 20);
  EXPECT_EQ(port->text, QStringLiteral("115200,m,8,1.5"));
  EXPECT_EQ(vars().AveTime, 3);
  EXPECT_TRUE(messages->shown.isEmpty());
}

// Choosing 10 minutes also brings the print interval from 60 down to 10, while 1 and 5 leave it
// reading 60.
TEST_F(WindOptionsDialogTest, TheAveragingTimeAndThePrintInterval) {
  const struct {
    const char* chosen;
    int16_t aveTime, dataPrint;
  } cases[] = {{"10", 10, 10}, {"1", 1, 60}, {"5", 5, 60}};
  // The settings outlive each dialog, so both values are put back before the next row; otherwise
  // the 10 from the first row would carry over.
  for (const auto& c : cases) {
    vars().AveTime = 5;
    vars().DataPrint = 60;
    runDialog([&](WindOptionsDialog& d) {
      chooseText(d.cmbAve, QString::fromUtf8(c.chosen), d.cmdOK);
      // The row "5" picks the value already set, which alone need not count as a change. The
      // edited title makes OK store in all three rows.
      touch(d);
      d.cmdOK->click();
    });
    EXPECT_EQ(vars().AveTime, c.aveTime) << c.chosen;
    EXPECT_EQ(vars().DataPrint, c.dataPrint) << c.chosen;
  }
}

// One dialog sends settings twice: Apply with the lists untouched, then OK after five choices. The
// port gets the parity letter in upper case, and its text reads back in lower case.
TEST_F(WindOptionsDialogTest, PortListsGiveTheWindPortItsNumberAndSettingsText) {
  runDialog([](WindOptionsDialog& d) {
    touch(d);
    d.cmdApply->click();
    d.tbsOptions->setCurrentIndex(1);
    chooseText(d.cmbPort, QStringLiteral("Com3"), d.cmdOK);
    chooseText(d.cmbSpeed, QStringLiteral("9600"), d.cmdOK);
    chooseText(d.cmbDataBits, QStringLiteral("7"), d.cmdOK);
    chooseText(d.cmbParity, QStringLiteral("Even"), d.cmdOK);
    chooseText(d.cmbStopBits, QStringLiteral("2"), d.cmdOK);
    d.cmdOK->click();
  });
  // Apply without a change of the lists gives the same text with the letter in upper case.
  EXPECT_EQ(port->applied, (QStringList{"19200,N,8,1", "9600,E,7,2"}));
  // Com3 becomes port number 3: the number is set apart from the settings text, which does not
  // contain it.
  EXPECT_EQ(port->number, 3);
  EXPECT_EQ(port->text, QStringLiteral("9600,e,7,2"));
  // A second dialog reads the port afresh, which shows that the stored text can be matched to the
  // lists again.
  WindOptionsDialog again;
  EXPECT_EQ(shown(again.cmbPort), QStringLiteral("Com3"));
  EXPECT_EQ(shown(again.cmbParity), QStringLiteral("Even"));
}

// On the wind-only models the rain port follows the wind port in number and text. On the two
// models with rain it must keep its own line, here port 1 with 9600,e,7,1.
TEST_F(WindOptionsDialogTest, TheRainPortNamesTheSameLineOnlyOnTheWindOnlyModels) {
  for (int16_t model : {MdlSpeed, MdlWind, MdlRainSpeed, MdlRainWind}) {
    app().ModelCode = model;
    rain->number = 1;
    rain->text = QStringLiteral("9600,e,7,1");
    runDialog([](WindOptionsDialog& d) {
      chooseText(d.cmbPort, QStringLiteral("Com4"), d.cmdOK);
      d.cmdOK->click();
    });
    // This relies on the order of the model constants: MdlSpeed and MdlWind come before the two
    // rain models.
    const bool windOnly = model <= MdlWind;
    EXPECT_EQ(rain->number, windOnly ? 4 : 1) << model;
    EXPECT_EQ(rain->text, windOnly ? QStringLiteral("19200,n,8,1") : QStringLiteral("9600,e,7,1")) << model;
    // Back to 2, so that Com4 is a real change on the next pass too.
    port->number = 2;
  }
}

// Moving an open port means closing it, renumbering it and opening it again. If the new line
// refuses, the dialog returns to the old number, opens that and shows the message. A closed port
// is just renumbered, so a refusal goes unnoticed: the last row ends on 3 without a message.
TEST_F(WindOptionsDialogTest, AFailedPortChangeRollsBackAndReopens) {
  const struct {
    const char* name;
    bool open, refuseNew;
    int number;
    bool openAfter, told;
  } cases[] = {
      {"closed: only renumbered", false, false, 3, false, false},
      {"open: closed, renumbered, opened again", true, false, 3, true, false},
      {"open, new line refused: back on the old one, open", true, true, 2, true, true},
      {"closed, new line refused: nothing to open", false, true, 3, false, false},
  };
  for (const auto& c : cases) {
    // Run once per row, so that each row begins with new ports, the wind one on number 2.
    SetUp();
    port->isOpen = c.open;
    // Only number 3 refuses to open, so going back to 2 can succeed.
    if (c.refuseNew) port->refuseOpen.insert(3);
    runDialog([](WindOptionsDialog& d) {
      chooseText(d.cmbPort, QStringLiteral("Com3"), d.cmdOK);
      // The new speed shows whether the settings step is reached: after a rollback nothing is
      // applied, so 4800 never gets to the port.
      chooseText(d.cmbSpeed, QStringLiteral("4800"), d.cmdOK);
      d.cmdOK->click();
    });
    EXPECT_EQ(port->number, c.number) << c.name;
    EXPECT_EQ(port->isOpen, c.openAfter) << c.name;
    // After a rollback the settings text is left and nothing goes to the rain port.
    EXPECT_EQ(port->applied.size(), c.told ? 0 : 1) << c.name;
    // The model is MdlWind, so after a successful change the rain port takes number 3 as well;
    // after a rollback it stays on 1.
    EXPECT_EQ(rain->number, c.told ? 1 : c.number) << c.name;
    ASSERT_EQ(messages->shown.size(), c.told ? 1 : 0) << c.name;
    if (c.told) {
      EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄの設定"));
      EXPECT_EQ(messages->shown[0].style, 48);
      EXPECT_EQ(messages->shown[0].text, QStringLiteral("port 3 is held by another program"));
    }
    TearDown();
  }
}

// A refused settings text does not end the storing. The port step comes first and reports its
// error, then the colours are stored; if it stopped there, DotColor would still be 0x0000FF.
TEST_F(WindOptionsDialogTest, ARefusedSettingsTextIsToldAndTheColoursAreStoredAnyway) {
  port->refuseSettings = true;
  answerPalette(*modal, 26);
  runDialog([](WindOptionsDialog& d) {
    // Picking the colour is also the change that lets OK apply.
    d.lblColor_DblClick(4);
    d.cmdOK->click();
  });
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾎﾟｰﾄの設定"));
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("settings refused"));
  EXPECT_EQ(vars().DotColor, 0xC0FFC0u);   // after the port step
}

TEST_F(WindOptionsDialogTest, ColourSwatchesRepaintTheirPreviews) {
  const OleColor red = 0x0000FF, mark = 0x123456;
  // SetUp gives DotColor the same red that the palette returns here, so it gets another value
  // first to make swatch 4 change as well.
  vars().DotColor = mark;
  answerPalette(*modal, 3);
  for (int i = 0; i < 6; ++i) {
    // A new dialog for each swatch, so that Apply starts disabled and each enabling comes from
    // this one colour. Apply stores it, and after six passes all six settings are red.
    WindOptionsDialog d;
    d.lblColor_DblClick(i);
    EXPECT_EQ(d.lblColor[i]->backColor(), red) << i;
    EXPECT_TRUE(d.cmdApply->isEnabled()) << i;
    // Odd swatches fill the preview box; even ones colour the lines in it.
    if (i % 2 == 1) {
      EXPECT_EQ(d.picGraph[i]->backColor(), red) << i;
    } else {
      for (LineShape* l : d.linBar[i]) EXPECT_EQ(l->borderColor(), red) << i;
    }
    for (LineShape* l : d.linBar[5]) EXPECT_EQ(l->borderColor(), 0x00FFFF00u);
    d.cmdApply_Click();
  }
  const SettingVars& v = vars();
  for (OleColor c : {v.BarColor[1], v.BackColor[1], v.GraphBarColor[1], v.GraphBackColor[1], v.DotColor,
                     v.PrnBackColor[1]})
    EXPECT_EQ(c, red);
  EXPECT_EQ(v.BarColor[0], 0u);   // the rain colours are not touched
}

// Switching the sound off stores 0 and greys the two file fields but leaves their paths in the
// settings. The second dialog therefore opens with the sound off and can bring the fields back.
TEST_F(WindOptionsDialogTest, TheAlarmSoundSwitchGreysTheSoundFiles) {
  runDialog([](WindOptionsDialog& d) {
    d.tbsOptions->setCurrentIndex(4);
    EXPECT_EQ(focused(), d.chkAlm);
    tick(d.chkAlm, false, d.cmdOK);
    // Entries 2 and 3 are the sound files; 0 and 1 are the data and log files on another tab.
    for (int n = 2; n < 4; ++n) {
      EXPECT_FALSE(d.txtFileName[n]->isEnabled());
      EXPECT_FALSE(d.cmdDirFile[n]->isEnabled());
      EXPECT_EQ(d.txtFileName[n]->palette().color(QPalette::Base), toQColor(kButtonFace));
    }
    EXPECT_TRUE(d.ChangeFlag);
    d.cmdOK->click();
  });
  EXPECT_EQ(vars().WaveSet, 0);
  EXPECT_EQ(vars().WaveFile[0], QStringLiteral("/snd/w1.wav"));
  runDialog([](WindOptionsDialog& d) {
    d.tbsOptions->setCurrentIndex(4);
    tick(d.chkAlm, true, d.cmdOK);
    EXPECT_TRUE(d.txtFileName[3]->isEnabled());
    EXPECT_EQ(d.txtFileName[3]->palette().color(QPalette::Base), toQColor(kWindowBackground));
    d.cmdOK->click();
  });
  EXPECT_EQ(vars().WaveSet, -1);
}

// Only a path that differs from the field counts as a change. An empty answer stands for a
// cancelled file dialog and leaves the text alone, and picking /snd/w2.wav again, already set for
// the second sound, leaves Apply off.
TEST_F(WindOptionsDialogTest, BrowsingOffersCsvOrWaveFiles) {
  const struct {
    int n;
    const char* answer;
    const char* filter;
    bool changed;
  } cases[] = {
      {0, "/data/other.csv", "csvﾌｧｲﾙ(*.csv);;すべてのﾌｧｲﾙ (*)", true},
      {1, "", "csvﾌｧｲﾙ(*.csv);;すべてのﾌｧｲﾙ (*)", false},
      {2, "/snd/new.wav", "wavﾌｧｲﾙ(*.wav);;すべてのﾌｧｲﾙ (*)", true},
      {3, "/snd/w2.wav", "wavﾌｧｲﾙ(*.wav);;すべてのﾌｧｲﾙ (*)", false},
  };
  for (const auto& c : cases) {
    files->requests.clear();
    files->answers = {QString::fromUtf8(c.answer)};
    runDialog([&](WindOptionsDialog& d) {
      d.tbsOptions->setCurrentIndex(c.n < 2 ? 2 : 4);
      const QString before = d.txtFileName[c.n]->text();
      d.cmdDirFile[c.n]->click();
      ASSERT_EQ(files->requests.size(), 1);
      EXPECT_EQ(files->requests[0].filter, QString::fromUtf8(c.filter));
      // A first character of zero means an empty answer, in which case the old text is expected.
      EXPECT_EQ(d.txtFileName[c.n]->text(), *c.answer ? QString::fromUtf8(c.answer) : before);
      EXPECT_EQ(d.ChangeFlag, c.changed) << c.n;
      EXPECT_EQ(d.cmdApply->isEnabled(), c.changed) << c.n;
      EXPECT_TRUE(d.cmdOK->isEnabled());
      d.cmdOK->click();
    });
  }
  // Each row ended with OK, so the two changed rows have reached the settings.
  EXPECT_EQ(vars().DataFile[1], QStringLiteral("/data/other.csv"));
  EXPECT_EQ(vars().WaveFile[0], QStringLiteral("/snd/new.wav"));
}

TEST_F(WindOptionsDialogTest, TabsFocusTheirFirstFieldExceptTheColours) {
  runDialog([](WindOptionsDialog& d) {
    QWidget* first[] = {d.txtTitle, d.cmbPort, d.txtFileName[0], nullptr, d.chkAlm};
    // The dialog opens on tab 0, and selecting the current tab again emits no signal, so tab 0
    // comes after others. The colour tab has no field to focus; there the focus just must not be
    // inside the pane.
    for (int tab : {1, 2, 4, 0, 3}) {
      d.tbsOptions->setCurrentIndex(tab);
      EXPECT_TRUE(d.picOptions[tab]->isVisible()) << tab;
      if (first[tab]) {
        EXPECT_EQ(focused(), first[tab]) << tab;
      } else {
        EXPECT_FALSE(d.picOptions[tab]->isAncestorOf(focused())) << tab;
      }
    }
  });
}

TEST_F(WindOptionsDialogTest, EnterMovesAlongTheChain) {
  using D = WindOptionsDialog;
  // The widgets are given as functions because each case runs in its own dialog, whose pointers do
  // not exist yet when the table is built.
  const struct {
    int tab;
    std::function<QWidget*(D&)> from, to;
  } cases[] = {
      {0, [](D& d) { return d.txtTitle; }, [](D& d) { return d.cmbAve; }},
      {0, [](D& d) { return d.cmbAve; }, [](D& d) { return d.cmdOK; }},
      {1, [](D& d) { return d.cmbPort; }, [](D& d) { return d.cmbSpeed; }},
      {1, [](D& d) { return d.cmbDataBits; }, [](D& d) { return d.cmbParity; }},
      {1, [](D& d) { return d.cmbStopBits; }, [](D& d) { return d.cmdOK; }},
      {2, [](D& d) { return d.txtFileName[0]; }, [](D& d) { return d.txtFileName[1]; }},
      {2, [](D& d) { return d.txtFileName[1]; }, [](D& d) { return d.cmdOK; }},
      {4, [](D& d) { return d.chkAlm; }, [](D& d) { return d.txtFileName[2]; }},
      {4, [](D& d) { return d.txtFileName[2]; }, [](D& d) { return d.txtFileName[3]; }},
      {4, [](D& d) { return d.txtFileName[3]; }, [](D& d) { return d.cmdOK; }},
      {1, [](D& d) { return d.tbsOptions; }, [](D& d) { return d.cmbPort; }},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    runDialog([&](D& d) {
      d.tbsOptions->setCurrentIndex(c.tab);
      QWidget* from = c.from(d);
      // Focus is placed by hand, so each link of the chain is checked without depending on the one
      // before.
      focus(from);
      pressEnter(from);
      EXPECT_EQ(focused(), c.to(d)) << "case " << k;
    });
  }
  // With the sound off, Enter on the switch goes to OK.
  vars().WaveSet = 0;
  runDialog([](D& d) {
    d.tbsOptions->setCurrentIndex(4);
    pressEnter(d.chkAlm);
    EXPECT_EQ(focused(), d.cmdOK);
  });
}

// An OK without a change is still Accepted, but neither port is given settings and the wind port
// is neither opened nor closed. The second half follows the order Apply, edit, Cancel: the applied
// title stays and the later one is dropped.
TEST_F(WindOptionsDialogTest, OkWithoutAChangeStoresNothingAndTheFileWaitsForTheSaveAll) {
  const SettingVars before = vars();
  EXPECT_EQ(runDialog([](WindOptionsDialog& d) { d.cmdOK->click(); }), QDialog::Accepted);
  EXPECT_TRUE(port->applied.isEmpty());
  EXPECT_EQ(port->opens + port->closes, 0);
  EXPECT_TRUE(rain->applied.isEmpty());
  EXPECT_EQ(vars().DataTitle[1], before.DataTitle[1]);

  // Cancel after Apply keeps what Apply stored.
  EXPECT_EQ(runDialog([](WindOptionsDialog& d) {
              editText(d.txtTitle, "新しい題", d.cmdOK);
              chooseText(d.cmbAve, "10", d.cmdOK);
              d.cmdApply->click();
              editText(d.txtTitle, "取り消す題", d.cmdOK);
              d.cmdCancel->click();
            }),
            QDialog::Rejected);
  EXPECT_EQ(vars().DataTitle[1], QStringLiteral("新しい題"));
  EXPECT_EQ(vars().AveTime, 10);
  // Apply changed the settings in memory only; the registry is written by SettingSave.
  EXPECT_TRUE(counting->map.isEmpty());
  SettingSave();
  EXPECT_EQ(GetTitle(1), QStringLiteral("新しい題"));
  EXPECT_EQ(GetAveTime(), 10);
  // This 10 was not entered: it came with the averaging time of 10.
  EXPECT_EQ(GetRegDataPrint(), 10);
  EXPECT_EQ(GetCom(1), QStringLiteral("19200,n,8,1"));
}

// An access key presses its button without the focus leaving the field first. The pending edit
// must be taken over before OK or Apply runs, or the old title would be stored.
TEST_F(WindOptionsDialogTest, AccessKeysTakeTheFocusedFieldsEditFirst) {
  runDialog([](WindOptionsDialog& d) {
    focus(d.txtTitle);
    d.txtTitle->setText(QStringLiteral("題"));
    pressAccessKey(d.txtTitle, Qt::Key_O);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(vars().DataTitle[1], QStringLiteral("題"));
  runDialog([](WindOptionsDialog& d) {
    // Apply is disabled until a change is registered, so the title is edited before its key is
    // pressed.
    touch(d);
    d.tbsOptions->setCurrentIndex(4);
    focus(d.chkAlm);
    d.chkAlm->setChecked(false);
    pressAccessKey(d.chkAlm, Qt::Key_A);
    EXPECT_TRUE(d.isVisible());
  });
  EXPECT_EQ(vars().WaveSet, 0);
}

// The view is opened through the registered settings dialogs, as the program does, and the handler
// found by its title acts in place of the user.
TEST_F(WindOptionsDialogTest, TheReadOnlyViewDisablesEveryPaneAndOnlyCloses) {
  installWindSettingsDialogs();
  const SettingVars before = vars();
  bool ran = false;
  modal->byTitle.push_back({QStringLiteral("風速ｵﾌﾟｼｮﾝ (参照)"), [&](QDialog& dlg) {
                              ran = true;
                              auto& d = dynamic_cast<WindOptionsDialog&>(dlg);
                              for (QWidget* p : d.picOptions) EXPECT_FALSE(p->isEnabled());
                              for (QWidget* w : std::initializer_list<QWidget*>{
                                       d.chkAlm, d.txtFileName[2], d.txtFileName[3], d.cmdDirFile[2], d.cmdDirFile[3],
                                       d.txtTitle, d.cmbPort})
                                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
                              // Changing tabs still works in this view, but must not try to focus
                              // a field in a disabled pane.
                              QWidget* had = QApplication::focusWidget();
                              d.tbsOptions->setCurrentIndex(4);
                              EXPECT_TRUE(d.picOptions[4]->isVisible());
                              EXPECT_EQ(QApplication::focusWidget(), had);
                              // These handlers are called directly, past the disabled widgets, and
                              // ChangeFlag is forced on. They have to refuse by themselves: no
                              // file dialog, no stored title and no port change.
                              d.cmdDirFile_Click(0);
                              d.lblColor_DblClick(0);
                              d.cmbPort->setCurrentIndex(5);
                              d.txtTitle->setText("X");
                              d.ChangeFlag = true;
                              d.cmdOK_Click();
                              return d.result();
                            }});
  settingsDialogs().anemoOptions(true);
  // Guards against the handler not being called, which would skip the checks inside it unnoticed.
  EXPECT_TRUE(ran);
  EXPECT_EQ(modal->titles, QStringList{QStringLiteral("風速ｵﾌﾟｼｮﾝ (参照)")});
  EXPECT_EQ(vars().DataTitle[1], before.DataTitle[1]);
  EXPECT_EQ(port->number, 2);
  EXPECT_TRUE(port->applied.isEmpty());
  EXPECT_TRUE(files->requests.isEmpty());

  // The same entry point with false must give the editable dialog under its plain title.
  modal->handler = [](QDialog& dlg) {
    EXPECT_FALSE(dynamic_cast<WindOptionsDialog&>(dlg).readOnly());
    return 0;
  };
  settingsDialogs().anemoOptions(false);
  EXPECT_EQ(modal->titles.last(), QStringLiteral("風速ｵﾌﾟｼｮﾝ"));
}

// The maintenance windows against a scripted instrument on a pseudo-terminal:
// the header and error-log collections with their files, the consoles'
// commands and replies, and the silence that ends an exchange.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "common/app_state.h"
#include "common/screens.h"
#include "logger/consoles.h"
#include "logger/err_log.h"
#include "logger/header_log.h"
#include "logger/logger_windows.h"
#include "platform/cp932.h"
#include "support/fixture.h"
#include "support/instrument_sim.h"
#include "support/memory_port.h"

#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <functional>

using namespace tv;
using tvtest::InstrumentSim;
using tvtest::kAck;
using tvtest::MemoryPort;
using tvtest::SimAnswer;

namespace {

const QString kTimeout = QStringLiteral("通信ﾀｲﾑｱｳﾄ発生! 吸い上げを中止します。");

// Reads the file without text translation, so that the line ends and the CP932 encoding are
// compared as they lie on disk. A file that cannot be opened gives an empty array, which then
// fails the comparison.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
// The bytes a saved file must hold: each line in CP932 and ended with CR LF, the last one too.
QByteArray cp932Lines(const QStringList& lines) {
  QByteArray out;
  for (const QString& l : lines) out += tv::cp932::encode(l) + "\r\n";
  return out;
}

// Rain is on port 1 of the simulator and wind on port 2. Timers are not waited for: the tests call
// the tick handlers themselves, so the number of ticks in an exchange is exact.
class MaintenanceTest : public tvtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_TRUE(sim.isOpen());
    app().RainComm = sim.port(1);
    app().AnemoComm = sim.port(2);
  }
  template <class F>
  void run(F tick, int n = 1) {
    // The simulator is pumped before each tick, so that it has taken in what the program wrote and
    // its answer is on the line when the tick reads. What the last tick writes, usually an ACK, is
    // still unread when the loop ends; tests that compare sim.received therefore pump once more.
    for (int i = 0; i < n; ++i) {
      sim.pump();
      tick();
    }
  }
  InstrumentSim sim;
};

// Follows one header record from the line to the file and back. The record splits into 0103051420
// for 2001/03/05 14:20, then 15, and then three hexadecimal words, so 0A3F is shown as &h0A3F
// (2623). The two ACKs answer the record and the part that closes the transfer.
TEST_F(MaintenanceTest, HeaderKindZeroCollectsSavesAndReopens) {
  auto screen = std::make_shared<HeaderScreen>();
  screens().header = screen;
  screen->show();
  sim.answer("H0", SimAnswer::records({"0103051420150A3F10000FF0"}));
  // No option is preset; choosing kind 0 sets it.
  modal->handler = [](QDialog& d) {
    auto* dlg = static_cast<HeaderSelectDialog&>(d).option(0);
    EXPECT_FALSE(dlg->isChecked());
    dlg->click();
    return int(QDialog::Accepted);
  };
  screen->mnuFileLog_Click();
  EXPECT_EQ(screen->header.lstType, 0);
  EXPECT_TRUE(screen->Flag());
  EXPECT_TRUE(screen->timer.isActive());
  run([&] { screen->timer.timeout(); }, 4);
  sim.pump();
  EXPECT_EQ(sim.received, "H0\r" + kAck + kAck);
  EXPECT_FALSE(screen->Flag());
  EXPECT_FALSE(app().RainComm->portOpen());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("ﾍｯﾀﾞの吸い上げが終了しました。"));
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ﾍｯﾀﾞ収集"));
  const QStringList row{"1", "2001/03/05", "14:20", "15", "&h0A3F (2623)", "&h1000 (4096)", "&h0FF0 (4080)"};
  EXPECT_EQ(screen->header.cells()[0], row);
  EXPECT_EQ(screen->grid()->item(0, 3)->text(), QStringLiteral("&h0A3F (2623)"));

  const QString file = path("h.csv");
  ASSERT_TRUE(screens().header->HeaderWrite(file));
  // The first line carries the kind, and the rows are saved without their row number. The grid has
  // 27 rows, so one record is followed by 26 rows of five commas, which are six empty columns.
  QStringList lines{QStringLiteral("ﾍｯﾀﾞ, 0 "), QStringLiteral("2001/03/05,14:20,15,&h0A3F (2623),&h1000 (4096),&h0FF0 (4080)")};
  for (int i = 0; i < 26; ++i) lines << QStringLiteral(",,,,,");
  EXPECT_EQ(fileBytes(file), cp932Lines(lines));

  // Read back into a window set up for another kind.
  screen->header.lstType = 2;
  screen->header.msfListInit();
  ASSERT_TRUE(screens().header->HeaderRead(file));
  EXPECT_EQ(screen->header.lstType, 0);
  EXPECT_EQ(screen->header.cells().size(), 27);
  EXPECT_EQ(screen->header.cells()[0], row);
  EXPECT_EQ(screen->header.cells()[26][0], QStringLiteral("27"));
}

TEST_F(MaintenanceTest, HeaderDecodeTable) {
  struct Case { QByteArray text; int kind; std::optional<QStringList> cells; };
  // The kind decides how many fields follow the date and time: 15 and three words for kind 0, 05
  // and one word for kind 1, one word for kind 2. A word that is not hexadecimal, as 12G4, gives
  // an empty cell and keeps the row. A record beginning with 00 and an empty one give no row at
  // all.
  const Case cases[] = {
      {"0103051420150A3F10000FF0,", 0, QStringList{"2001/03/05", "14:20", "15", "&h0A3F (2623)", "&h1000 (4096)", "&h0FF0 (4080)"}},
      {"0103051420058000,", 1, QStringList{"2001/03/05", "14:20", "5", "&h8000 (32768)"}},
      {"010305142012G4,", 2, QStringList{"2001/03/05", "14:20", ""}},
      {"000305142012AB,", 2, std::nullopt},
      {"", 3, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderDecode(c.text, c.kind), c.cells) << c.text.constData();
}

TEST_F(MaintenanceTest, ErrorLogCollectsAndSavesWithOrWithoutBareCr) {
  // The last record may close the transfer itself, or a bare CR may follow it as a part of its
  // own. That part is acknowledged too, so two records cost two ACKs in the first case and three
  // in the second, but it must not become a row.
  const struct {
    bool bareCr;
    SimAnswer answer;
    QByteArray line;   // what the program puts on the line: the command, an ACK per part
  } cases[] = {
      {false, SimAnswer::records({"010305142008"}, "010306093001"), "E\r" + kAck + kAck},
      {true, SimAnswer::records({"010305142008", "010306093001"}), "E\r" + kAck + kAck + kAck},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bareCr);
    ErrLogCollection log;
    sim.answer("E", c.answer);
    // The simulator is shared by both cases, so the bytes of the first one have to go before the
    // second is compared.
    sim.received.clear();
    log.mnuFileLog_Click();
    run([&] { log.tick(); }, 5);
    sim.pump();
    EXPECT_EQ(sim.received, c.line);
    EXPECT_FALSE(log.Flag());
    ASSERT_EQ(log.rows().size(), 2);
    // The raw record keeps its separating comma. Its last two digits are the event code:
    // 010305142008 is 2001/03/05 14:20 with code 08, the printer error.
    EXPECT_EQ(log.rows()[0].data, QStringLiteral("010305142008,"));
    EXPECT_EQ(log.rows()[0].dateTime(), QStringLiteral("2001/03/05 14:20"));
    EXPECT_TRUE(log.saveEnabled());
    const QString file = path("e.csv");
    ASSERT_TRUE(log.ErrLogWrite(file));
    EXPECT_EQ(fileBytes(file), cp932Lines({QStringLiteral("ｴﾗｰﾛｸﾞ"), QStringLiteral("2001/03/05,14:20,ﾌﾟﾘﾝﾀｴﾗｰ"),
                                           QStringLiteral("2001/03/06,09:30,充電ON(通常充電)")}));
    ErrLogCollection back;
    ASSERT_TRUE(back.ErrLogRead(file));
    ASSERT_EQ(back.rows().size(), 2);
    // The file holds the date, the time and the event text but not the raw record, so rows read
    // back have an empty data field.
    EXPECT_TRUE(back.rows()[0].data.isEmpty());
    EXPECT_EQ(back.rows()[1].event, QStringLiteral("充電ON(通常充電)"));
  }
}

// No answer is set up and the simulator is not pumped, so each tick is a silent one. The exchange
// survives 100 of them and ends on the next with a single message. Nothing was collected, so
// saving stays disabled.
TEST_F(MaintenanceTest, ErrorLogTimesOutOnTheHundredAndFirstSilentTick) {
  ErrLogCollection log;
  log.mnuFileLog_Click();
  for (int i = 0; i < 100; ++i) log.tick();
  EXPECT_TRUE(log.Flag());
  EXPECT_TRUE(messages->shown.isEmpty());
  log.tick();
  EXPECT_FALSE(log.Flag());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, kTimeout);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("ｴﾗｰﾛｸﾞﾃﾞｰﾀ収集"));
  EXPECT_FALSE(log.saveEnabled());
}

TEST_F(MaintenanceTest, ErrorLogDecodeCodes) {
  EXPECT_EQ(ErrLogDecode("010305142008,").event, QStringLiteral("ﾌﾟﾘﾝﾀｴﾗｰ"));
  // Codes without an event text, and a code that is no number, give an empty text and not a
  // failure.
  for (const char* code : {"00", "10", "99", "AB"})
    EXPECT_EQ(ErrLogDecode(QByteArray("0103051420") + code).event, QString()) << code;
  // The code is no seconds: the time still reads.
  EXPECT_EQ(ErrLogDecode("010305142099").time, QStringLiteral("14:20"));
}

// The reply splits into 070401, 0950, 00, 0123, 0045 and 03. The speeds are in tenths, so 0123
// reads 12.3 and 0045 reads 4.5. The direction number 03 is shown by name and also kept as a
// number in ScpNo[0].
TEST_F(MaintenanceTest, WindConsoleAverageReply) {
  AnemoConsole c;
  sim.answer("R2", SimAnswer::line("0704010950000123004503"));
  // The wind console uses the wind port.
  app().AnemoComm = sim.port(1);
  // The rain side gets a port in memory, so whatever reaches the simulator must have come through
  // the wind port.
  app().RainComm = std::make_shared<MemoryPort>(5, QStringLiteral("19200,n,8,1"));
  c.cmdR_Click(2);
  EXPECT_TRUE(c.waiting());
  run([&] { c.tick(); }, 3);
  sim.pump();
  EXPECT_EQ(sim.received, "R2\r" + kAck);
  EXPECT_FALSE(c.waiting());
  EXPECT_FALSE(app().AnemoComm->portOpen());
  EXPECT_EQ(c.lblDate, QStringLiteral("2007/04/01"));
  EXPECT_EQ(c.lblTime, QStringLiteral("09:50-00"));
  EXPECT_EQ(c.lblAve, QStringLiteral("10分平均風速："));
  EXPECT_EQ(c.lblMaxDisp, QStringLiteral("12.3"));
  EXPECT_EQ(c.lblAveDisp, QStringLiteral("4.5"));
  EXPECT_EQ(c.lblAveScp, QStringLiteral("東北東"));
  EXPECT_EQ(c.ScpNo[0], 3);
}

TEST_F(MaintenanceTest, WindConsolePeakBufferAndInstantaneous) {
  auto port = std::make_shared<MemoryPort>();
  app().AnemoComm = port;
  app().RainComm = std::make_shared<MemoryPort>(5, QStringLiteral("19200,n,8,1"));
  AnemoConsole c;
  // The instantaneous reply 0156 08 holds a speed and a direction but no time. The date and time
  // shown with it come from this function, which is fixed here to make them comparable.
  c.computerNow = [] { return *DateTime::fromParts(2024, 5, 6, 7, 8, 9); };
  c.cmdP_Click(0);
  // The third record ends in a comma and a CR. The CR finishes the exchange and is left out of the
  // list. The peak lines are numbered from 0 and drop leading zeros, so 0005 becomes '1: .5'.
  for (const char* rec : {"0123,", "0005,", "0101,\r"}) {
    port->arrive(rec);
    c.tick();
  }
  EXPECT_EQ(port->written, "P0\r" + kAck + kAck + kAck);
  EXPECT_EQ(c.lstRecv, (QStringList{"0123,", "0005,", "0101,"}));
  EXPECT_EQ(c.lstPeak, (QStringList{"0: 12.3", "1: .5", "2: 10.1"}));
  EXPECT_FALSE(c.waiting());
  c.cmdR_Click(3);
  port->arrive("0156 08\r");
  c.tick();
  EXPECT_EQ(c.lblPeakDisp, QStringLiteral("15.6"));
  EXPECT_EQ(c.lblPeakDate, QStringLiteral("2024/05/06"));
  EXPECT_EQ(c.lblPeakTime, QStringLiteral("07:08:09"));
  EXPECT_EQ(c.ScpNo[1], 8);
}

// Data does not set the silence count back. There are 60 silent ticks, one tick with part of a
// reply, and 40 more silent ones, which makes 100 and still waits. The 101st silent tick ends the
// exchange and closes the port. The unfinished 0103 must leave the labels empty.
TEST_F(MaintenanceTest, ConsoleSilenceAddsUpOverTheExchange) {
  auto port = std::make_shared<MemoryPort>();
  app().RainComm = port;
  app().AnemoComm = std::make_shared<MemoryPort>(5, QStringLiteral("19200,n,8,1"));
  RainConsole c;
  c.cmdR_Click(0);
  for (int i = 0; i < 60; ++i) c.tick();
  port->arrive("0103");
  c.tick();
  for (int i = 0; i < 40; ++i) c.tick();
  EXPECT_TRUE(c.waiting());
  c.tick();
  EXPECT_FALSE(c.waiting());
  EXPECT_FALSE(port->isOpen);
  EXPECT_EQ(c.labels[0], RainConsole::Labels{});
}

TEST_F(MaintenanceTest, CommonAndRainConsoleCommands) {
  CommandConsole common;
  sim.answer("ID", SimAnswer::line("5061234567XYZ"));
  common.cmdModel_Click();
  run([&] { common.tick(); }, 3);
  // The first three digits of the reply give the model, 506, and the next seven the number
  // 1234567. The letters after them appear in neither label.
  EXPECT_EQ(common.lblModel, QStringLiteral("QM-506"));
  EXPECT_EQ(common.lblSilNo, QStringLiteral("1234567"));
  sim.answer("T", SimAnswer::line("010305 142030"));
  common.cmdTime_Click();
  run([&] { common.tick(); }, 3);
  EXPECT_EQ(common.lblDate, QStringLiteral("2001/03/05"));
  EXPECT_EQ(common.lblTime, QStringLiteral("14:20:30"));
  // The buzzer commands wait for no reply. They go out one straight after the other with no ACK
  // between them, and the port is closed again afterwards.
  common.cmdBeep_Click(1);
  common.cmdBeep_Click(0);
  sim.pump();
  EXPECT_EQ(sim.received, "ID\r" + kAck + "T\r" + kAck + "Z1\rZ0\r");
  EXPECT_FALSE(app().RainComm->portOpen());

  RainConsole rain;
  // The fields are separated by spaces and shown without their leading zeros: 0012 as 12, 003.5 as
  // 3.5 and 0045.0 as 45.0. R1 fills labels[1] and must leave labels[0] as it was.
  sim.answer("R1", SimAnswer::line("240315 1427 0012 003.5 0045.0"));
  rain.cmdR_Click(1);
  run([&] { rain.tick(); }, 3);
  EXPECT_EQ(rain.labels[1].date, QStringLiteral("2024/03/15"));
  EXPECT_EQ(rain.labels[1].time, QStringLiteral("14:27"));
  EXPECT_EQ(rain.labels[1].kyodo, QStringLiteral("12"));
  EXPECT_EQ(rain.labels[1].h1, QStringLiteral("3.5"));
  EXPECT_EQ(rain.labels[1].h24, QStringLiteral("45.0"));
  EXPECT_EQ(rain.labels[0], RainConsole::Labels{});
}

// Reports a running observation without starting one, which is what the consoles ask about before
// they use the port.
class ObservingRain : public RainScreen {
 public:
  bool MeaFlag() const override { return true; }
};

TEST_F(MaintenanceTest, ConsolesRefuseWhileObservingButTheBuzzerWorks) {
  auto rain = std::make_shared<ObservingRain>();
  screens().rain = rain;
  CommandConsole common;
  common.cmdModel_Click();
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].title, QStringLiteral("風速ｺﾏﾝﾄﾞ"));
  common.cmdBeep_Click(1);
  sim.pump();
  // Z1 is all that reached the line, so the refused model query sent nothing before its message
  // was shown.
  EXPECT_EQ(sim.received, "Z1\r");
  // The wind console is held back only by the wind screen.
  app().AnemoComm = std::make_shared<MemoryPort>(7, QStringLiteral("19200,n,8,1"));
  AnemoConsole wind;
  wind.cmdR_Click(3);
  EXPECT_TRUE(wind.waiting());
  wind.stop();
}

// The rain object holds the line while the wind object, closed itself, names the same one. The
// console must notice this and tell that the port is already open, as it would for its own port.
TEST_F(MaintenanceTest, OneLineHeldByTheOtherPortObjectCountsAsOpen) {
  // Both instruments on one line: the wind-side object names the same port.
  app().RainComm->open();
  app().AnemoComm = sim.port(1);
  AnemoConsole wind;
  wind.cmdR_Click(2);
  EXPECT_FALSE(wind.waiting());
  ASSERT_EQ(messages->shown.size(), 1);
  EXPECT_EQ(messages->shown[0].text, QStringLiteral("ﾎﾟｰﾄは既に開かれています。"));
  app().RainComm->close();
}

// A console waiting for its reply keeps the port open, so the collection is refused and its flag
// stays off. Stopping the console is what gives the port back.
TEST_F(MaintenanceTest, CollectionRefusedWhileAConsoleWaits) {
  CommandConsole common;
  common.cmdModel_Click();
  ErrLogCollection log;
  log.mnuFileLog_Click();
  EXPECT_FALSE(log.Flag());
  EXPECT_EQ(messages->shown.last().text, QStringLiteral("ﾎﾟｰﾄは既に開かれています。"));
  common.stop();
  EXPECT_FALSE(app().RainComm->portOpen());
}

}  // namespace

namespace {

TEST_F(MaintenanceTest, HeaderGridGrowsAtTheTwentyEighthRecordAndKeepsItInView) {
  auto screen = std::make_shared<HeaderScreen>();
  screen->show();
  QList<QByteArray> records;
  // Each record carries its own index in the hexadecimal word, so a lost or doubled record shows.
  // Row 26 holds 0x1000 + 26 = 0x101A, which is 4122.
  for (int i = 0; i < 28; ++i) records << QByteArray("0103051420") + QByteArray::number(0x1000 + i, 16).toUpper();
  sim.answer("H2", SimAnswer::records(records));
  modal->handler = [](QDialog& d) {
    static_cast<HeaderSelectDialog&>(d).option(2)->click();
    return int(QDialog::Accepted);
  };
  screen->mnuFileLog_Click();
  QTableWidget* g = screen->grid();
  // The whole row must lie inside the viewport; a row cut off at an edge does not count as in
  // view.
  auto inView = [g](int row) {
    const QRect r = g->visualItemRect(g->item(row, 0));
    return r.isValid() && r.top() >= 0 && r.bottom() < g->viewport()->height();
  };
  // One record per tick (each waits for its ACK).
  for (int n = 1; n <= 27; ++n) run([&] { screen->timer.timeout(); });
  EXPECT_EQ(screen->header.currentRow(), 27);
  EXPECT_FALSE(screen->header.grown());
  EXPECT_EQ(g->rowCount(), 27);
  EXPECT_EQ(g->item(26, 2)->text(), QStringLiteral("&h101A (4122)"));
  run([&] { screen->timer.timeout(); });
  EXPECT_TRUE(screen->header.grown());
  EXPECT_EQ(screen->header.cells().size(), 28);
  EXPECT_EQ(g->rowCount(), 28);
  EXPECT_EQ(g->verticalHeaderItem(27)->text(), QStringLiteral("28"));
  EXPECT_TRUE(inView(27));
  // With the first row out of view the grid must really have scrolled. Otherwise a window tall
  // enough for 28 rows would pass the check above without doing so.
  EXPECT_FALSE(inView(0));
  run([&] { screen->timer.timeout(); }, 2);
  EXPECT_FALSE(screen->Flag());
  EXPECT_EQ(g->rowCount(), 28);   // the closing CR adds no row
}

TEST_F(MaintenanceTest, ErrorLogListsKeepTheNewestRowsInViewTogether) {
  auto screen = std::make_shared<ErrLogScreen>();
  screen->show();
  QList<QByteArray> records;
  // The event codes run from 01 to 09 and start again, so each record has a code with two digits.
  for (int i = 0; i < 30; ++i) records << QByteArray("0103051420") + QByteArray::number(i % 9 + 1).rightJustified(2, '0');
  sim.answer("E", SimAnswer::records(records));
  screen->mnuFileLog_Click();
  // Thirty ticks for the records and one for the closing part; the other two are to spare.
  run([&] { screen->timer.timeout(); }, 33);
  EXPECT_FALSE(screen->Flag());
  for (int i = 0; i < 3; ++i) {
    QListWidget* l = screen->list(i);
    ASSERT_EQ(l->count(), 30);
    const QRect last = l->visualItemRect(l->item(l->count() - 1));
    EXPECT_TRUE(last.top() >= 0 && last.bottom() < l->viewport()->height()) << i;
    // The three lists show columns of the same rows, so they must stand at the same scroll
    // position or the columns would no longer match.
    EXPECT_EQ(l->verticalScrollBar()->value(), screen->list(0)->verticalScrollBar()->value()) << i;
  }
}

// Closes each of the five maintenance windows in the middle of its exchange. Closing must end the
// exchange, stop the timer and free the port at once, without a question or a message.
TEST_F(MaintenanceTest, ClosingAWindowDuringItsExchangeFreesThePort) {
  auto errLog = std::make_shared<ErrLogScreen>();
  auto header = std::make_shared<HeaderScreen>();
  auto command = std::make_shared<CommandScreen>();
  auto rain = std::make_shared<CommandRainScreen>();
  auto wind = std::make_shared<CommandAnemoScreen>();
  modal->handler = [](QDialog&) { return int(QDialog::Accepted); };
  // The screen pointers do not own anything. The shared pointers above keep the screens alive
  // until the test ends, which the captures by reference need as well.
  struct Case {
    const char* name;
    MaintenanceScreen* screen;
    std::function<void()> start;
    std::function<bool()> running;
    bool windPort;
  };
  const Case cases[] = {
      {"error log", errLog.get(), [&] { errLog->mnuFileLog_Click(); }, [&] { return errLog->Flag(); }, false},
      {"header", header.get(), [&] { header->mnuFileLog_Click(); }, [&] { return header->Flag(); }, false},
      {"common", command.get(), [&] { command->console.cmdTime_Click(); }, [&] { return command->console.waiting(); }, false},
      {"rain", rain.get(), [&] { rain->console.cmdR_Click(0); }, [&] { return rain->console.waiting(); }, false},
      {"wind", wind.get(), [&] { wind->console.cmdR_Click(2); }, [&] { return wind->console.waiting(); }, true},
  };
  app().AnemoComm = sim.port(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& port = c.windPort ? app().AnemoComm : app().RainComm;
    c.screen->show();
    c.start();
    ASSERT_TRUE(c.running());
    EXPECT_TRUE(port->portOpen());
    EXPECT_TRUE(c.screen->timer.isActive());
    ASSERT_TRUE(c.screen->window()->closeFor(CloseReason::User));
    EXPECT_FALSE(c.running());
    EXPECT_FALSE(port->portOpen());
    EXPECT_FALSE(c.screen->timer.isActive());
    // No event loop runs here, so the deferred deletion has to be delivered by hand before the
    // screen can be checked as no longer open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c.screen->isOpen());
  }
  EXPECT_TRUE(messages->shown.isEmpty());
  // The port is free for the next exchange.
  ErrLogCollection log;
  log.mnuFileLog_Click();
  EXPECT_TRUE(log.Flag());
  log.mnuFileLogStop_Click();
}

TEST_F(MaintenanceTest, MovingTotalAndSixtySecondBufferOverTheSimulator) {
  RainConsole rain;
  sim.answer("R0", SimAnswer::line("240315 1427 0012 003.5 0045.0"));
  rain.cmdR_Click(0);
  run([&] { rain.tick(); }, 3);
  EXPECT_EQ(rain.labels[0].date, QStringLiteral("2024/03/15"));
  EXPECT_EQ(rain.labels[0].time, QStringLiteral("14:27"));
  EXPECT_EQ(rain.labels[0].h24, QStringLiteral("45.0"));
  EXPECT_EQ(rain.labels[1], RainConsole::Labels{});
  sim.pump();
  EXPECT_EQ(sim.received, "R0\r" + kAck);

  // The wind console on its own line.
  InstrumentSim windSim;
  app().AnemoComm = windSim.port(2);
  AnemoConsole wind;
  windSim.answer("P1", SimAnswer::records({"0123", "0005"}));
  wind.cmdP_Click(1);
  for (int i = 0; i < 4; ++i) {
    windSim.pump();
    wind.tick();
  }
  windSim.pump();
  // Two records and the closing part make three ACKs, but the closing part is not added to the
  // received list.
  EXPECT_EQ(windSim.received, "P1\r" + kAck + kAck + kAck);
  EXPECT_EQ(wind.lstRecv, (QStringList{"0123,", "0005,"}));
  EXPECT_EQ(wind.lstPeak, (QStringList{"0: 12.3", "1: .5"}));
  EXPECT_FALSE(wind.waiting());
  EXPECT_FALSE(app().AnemoComm->portOpen());
}

}  // namespace

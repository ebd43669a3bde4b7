// The real printer seam against print systems the test stands in on the
// loopback: the computer's default printer, whether it can take a job, the
// queue's word before a job (admit), the print system's answer to the
// hand-over and its word on the job's document (taken) and the take-back of
// a job told failed (withdraw), each asked of the print system itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <thread>

#include "platform/seams.h"
#include "support/print_system.h"
#include "support/printers.h"

using namespace tv;
using tvtest::StandInPrintSystem;
using Kind = StandInPrintSystem::Kind;

namespace {

// What the seam made of one print, asked step by step as a job asks it.
struct Asked {
  bool found = false, usable = false, admitted = false, taken = false;
  int mark = 0;
  QString name, refusal, handOver;
};

// On a thread of its own, as a print beside the screens is: the print
// system's library keeps its choice of server per thread, and a new thread
// takes the one standing in.
Asked askEveryStep() {
  Asked a;
  std::thread([&a] {
    RealPrinterSeam seam;
    QPrinter printer(QPrinter::HighResolution);
    a.found = seam.useDefaultPrinter(printer);
    a.name = printer.printerName();
    a.usable = seam.usable(printer);
    a.admitted = seam.admit(printer, &a.refusal);
    if (!a.admitted || !seam.markJobs(printer, &a.mark, &a.refusal)) return;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    painter.drawText(100, 100, QStringLiteral("日報"));
    painter.end();
    a.taken = seam.taken(printer, a.mark, &a.handOver);
  }).join();
  return a;
}

TEST(RealPrinterSeam, AsksThePrintSystemWhetherItsQueueTakesTheJobBeforeAndAfterTheHandOver) {
  struct Case {
    Kind kind;
    bool found, admitted, taken;
    int documents;
    QString refusal, handOver;  // what the seam says, in part
  };
  const Case cases[] = {
      {Kind::Accepting, true, true, true, 1, {}, {}},
      {Kind::Refusing, true, false, false, 0, QStringLiteral("standin accepts no jobs"), {}},
      {Kind::RefusingAtHandOver, true, true, false, 0, {},
       QStringLiteral("The print system did not take the job on standin")},
      // Its library reads the hand-over as done (the status of the job's
      // making): the print system is asked for the job.
      {Kind::SilentAtTheDocument, true, true, false, 0, {},
       QStringLiteral("The print system did not confirm the document of job 7 on standin")},
      {Kind::Absent, false, false, false, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(tvtest::kindName(c.kind));
    StandInPrintSystem system(c.kind);
    const Asked a = askEveryStep();
    EXPECT_EQ(a.found, c.found);
    EXPECT_EQ(a.usable, c.found) << "a printer the print system has is one that can take a job";
    if (c.found) {
      EXPECT_EQ(a.name, QStringLiteral("standin"));
    }
    EXPECT_EQ(a.admitted, c.admitted) << a.refusal.toStdString();
    EXPECT_EQ(a.refusal.isEmpty(), c.admitted) << "a refusal says why";
    EXPECT_TRUE(a.refusal.contains(c.refusal)) << a.refusal.toStdString();
    EXPECT_EQ(a.taken, c.taken) << a.handOver.toStdString();
    EXPECT_TRUE(a.handOver.contains(c.handOver)) << a.handOver.toStdString();
    EXPECT_EQ(system.documentsTaken(), c.documents);
  }
}

// A take-back finds the job its own hand-over made by the mark taken just
// before it: a job of the same name from before (a print of the same
// window, told printed and held by a stopped queue) is never cancelled,
// and a hand-over that made no job takes nothing back.
TEST(RealPrinterSeam, TakesBackOnlyAJobThatItsOwnHandOverMade) {
  struct Case {
    const char* name;
    bool handedOver;          // a job of the same name since the mark
    QList<bool> cancelled;    // each job, in order
    bool withdrawn;
  } cases[] = {
      {"nothing handed over since the mark", false, {false}, false},
      {"a job of the same name handed over since the mark", true, {false, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInPrintSystem system(Kind::Accepting);
    bool marked = false, withdrawn = false;
    int mark = -1;
    QString error;
    std::thread([&] {
      RealPrinterSeam seam;
      QPrinter printer(QPrinter::HighResolution);
      if (!seam.useDefaultPrinter(printer)) return;
      printer.setDocName(QStringLiteral("rain.csvのｸﾞﾗﾌ"));
      auto handOver = [&] {
        QPainter painter;
        if (painter.begin(&printer)) painter.drawText(100, 100, QStringLiteral("日報"));
      };
      handOver();  // the earlier print, left in the queue
      marked = seam.markJobs(printer, &mark, &error);
      if (c.handedOver) handOver();
      withdrawn = seam.withdraw(printer, mark);
    }).join();
    EXPECT_TRUE(marked) << error.toStdString();
    EXPECT_GT(mark, 0) << "the earlier job is the user's newest on the queue";
    EXPECT_EQ(system.jobNames().size(), c.cancelled.size());
    EXPECT_EQ(system.cancelled(), c.cancelled);
    EXPECT_EQ(withdrawn, c.withdrawn);
  }
}

// The default printer is the print system's own: a variable naming the
// queue (LPDEST, then PRINTER), else the user's default (lpoptions), else
// the print server's, found by its name also where the print server's list
// of queues leaves it out; none of them: no printer.
TEST(RealPrinterSeam, TakesTheDefaultPrinterByThePrintSystemsOwnRule) {
  struct Case {
    const char* name;
    const char* variable;  // set to the queue's name
    bool userDefault, serverDefault, listed;
    bool found;
  } cases[] = {
      {"the server's default, listed", nullptr, false, true, true, true},
      {"PRINTER, the queue left out of the list", "PRINTER", false, false, false, true},
      {"LPDEST, the queue left out of the list", "LPDEST", false, false, false, true},
      {"the user's default, the queue left out of the list", nullptr, true, false, false, true},
      {"PRINTER, the queue listed", "PRINTER", false, false, true, true},
      {"no default anywhere", nullptr, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInPrintSystem system(Kind::Accepting);
    system.setServerDefault(c.serverDefault);
    system.setListed(c.listed);
    if (c.userDefault) {
      ASSERT_TRUE(QDir(system.home()).mkpath(QStringLiteral(".cups")));
      QFile options(system.home() + QStringLiteral("/.cups/lpoptions"));
      ASSERT_TRUE(options.open(QIODevice::WriteOnly));
      options.write("Default standin\n");
    }
    if (c.variable) qputenv(c.variable, "standin");
    bool found = false;
    QString name;
    std::thread([&] {
      RealPrinterSeam seam;
      QPrinter printer(QPrinter::HighResolution);
      found = seam.useDefaultPrinter(printer);
      name = printer.printerName();
    }).join();
    if (c.variable) qunsetenv(c.variable);
    EXPECT_EQ(found, c.found);
    if (c.found) {
      EXPECT_EQ(name, QStringLiteral("standin"));
    }
  }
}

}  // namespace


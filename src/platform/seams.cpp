#include "platform/seams.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QUrl>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/file_open.h"
#include "platform/started_program.h"

namespace tv {

Seams& seams() {
  static Seams s;
  return s;
}

Seams& fallbackSeams() {
  static Seams s;
  return s;
}

namespace {
template <typename T, typename Real>
std::shared_ptr<T>& sharedOr(std::shared_ptr<T> Seams::*member) {
  std::shared_ptr<T>& p = seams().*member;
  if (!p) p = fallbackSeams().*member;
  if (!p) p = std::make_shared<Real>();
  return p;
}

template <typename T, typename Real>
T& getOr(std::shared_ptr<T> Seams::*member) {
  return *sharedOr<T, Real>(member);
}

// Without a message box installed (a tool or a test that forgot one), a
// message is written to the error stream and answered with its first button.
class StderrMessageSeam : public MessageSeam {
 public:
  int show(const QString& text, int style, const QString& title) override {
    fprintf(stderr, "[%s] %s\n", title.toUtf8().constData(), text.toUtf8().constData());
    switch (style % 16) {
      case 2: return 3;  // Abort
      case 3:
      case 4: return 6;  // Yes
      case 5: return 4;  // Retry
      default: return 1; // OK
    }
  }
};
}  // namespace

ModalSeam& modalSeam() { return getOr<ModalSeam, RealModalSeam>(&Seams::modal); }
FileDialogSeam& fileDialogSeam() { return getOr<FileDialogSeam, RealFileDialogSeam>(&Seams::files); }
PrintDialogSeam& printDialogSeam() { return getOr<PrintDialogSeam, RealPrintDialogSeam>(&Seams::print); }
PrinterSeam& printerSeam() { return getOr<PrinterSeam, RealPrinterSeam>(&Seams::printers); }
std::shared_ptr<PrinterSeam> sharedPrinterSeam() { return sharedOr<PrinterSeam, RealPrinterSeam>(&Seams::printers); }
SoundSeam& soundSeam() { return getOr<SoundSeam, SilentSoundSeam>(&Seams::sound); }
MailSeam& mailSeam() { return getOr<MailSeam, NoMailSeam>(&Seams::mail); }
SystemSeam& systemSeam() { return getOr<SystemSeam, RealSystemSeam>(&Seams::system); }
MessageSeam& messageSeam() { return getOr<MessageSeam, StderrMessageSeam>(&Seams::message); }

namespace {
bool g_programEnding = false;
}  // namespace

void setProgramEnding(bool ending) { g_programEnding = ending; }
bool programEnding() { return g_programEnding; }

int RealModalSeam::exec(QDialog& dialog) {
  if (g_programEnding) return QDialog::Rejected;
  return dialog.exec();
}

void setUpFileDialog(QFileDialog& dlg, const FileRequest& r) {
  dlg.setWindowTitle(r.title);
  if (!r.directory.isEmpty()) dlg.setDirectory(r.directory);
  dlg.setNameFilter(r.filter);
  dlg.setAcceptMode(r.mode == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // No name has to exist: the name of a data file or log that the program
  // is to create (the first run) is chosen with the same dialog. Who reads
  // a file tells when it is missing.
  dlg.setFileMode(QFileDialog::AnyFile);
  // The program asks its own overwrite question.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
}

QString RealFileDialogSeam::choose(const FileRequest& r) {
  if (g_programEnding) return {};
  QFileDialog dlg(nullptr, r.title, r.directory, r.filter);
  setUpFileDialog(dlg, r);
  if (dlg.exec() != QDialog::Accepted) return {};
  const QStringList files = dlg.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

bool RealPrintDialogSeam::printDialog(QPrinter& printer) {
  if (g_programEnding) return false;
  QPrintDialog dlg(&printer);
  // Printing to a file and a selection range are not offered.
  dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
  dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
  return dlg.exec() == QDialog::Accepted;
}

bool RealPrintDialogSeam::pageSetup(QPrinter& printer) {
  if (g_programEnding) return false;
  QPageSetupDialog dlg(&printer);
  return dlg.exec() == QDialog::Accepted;
}

bool RealPrinterSeam::usable(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return printer.isValid() && !QPrinterInfo::availablePrinterNames().isEmpty();
}

namespace {
// The queue a printer names: "queue/instance", the instance a set of
// options of the queue.
QByteArray queueOf(const QPrinter& printer) {
  return printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}
}  // namespace

// The print system keeps a job handed to a stopped queue (it prints once the
// queue is started again) and refuses one while the queue accepts no jobs.
// Qt hands the job over when the painter ends and reports success either
// way: the queue is asked before the job starts, and the print system's
// answer to the hand-over is read after it.
bool RealPrinterSeam::admit(QPrinter& printer, QString* error) {
  auto refuse = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    if (printer.outputFileName().isEmpty()) return refuse(QStringLiteral("No file is named to print into."));
    return true;
  }
  const QString name = printer.printerName();
  const QByteArray queue = queueOf(printer);
  const QByteArray instance = name.section(QLatin1Char('/'), 1, 1).toLocal8Bit();
  if (queue.isEmpty()) return refuse(QStringLiteral("No printer is chosen."));
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
  if (!dest)
    return refuse(
        QStringLiteral("The printer %1 is not installed (%2).").arg(name, QString::fromUtf8(cupsLastErrorString())));
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool refusing = accepting && qstrcmp(accepting, "false") == 0;
  cupsFreeDests(1, dest);
  if (refusing) return refuse(QStringLiteral("The printer %1 accepts no jobs.").arg(name));
  return true;
}

bool PrinterSeam::markJobs(QPrinter&, int* mark, QString*) {
  if (mark) *mark = 0;
  return true;
}

bool PrinterSeam::withdraw(QPrinter& printer, int) {
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return false;
  return QFile::remove(printer.outputFileName());
}

namespace {
// The queue's address as the print system's library names it for a request.
QByteArray queueUri(const QByteArray& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   queue.constData());
  return QByteArray(uri);
}

// A job of the user's on a queue, as the print system lists it.
struct QueueJob {
  int id = 0;
  QByteArray name;
  int state = IPP_JSTATE_PENDING;
  bool incoming = false;  // made, and waiting for its document
};

// Every job of the user's on 'queue', done or not; false, with *error
// saying why, when the print system did not list them.
bool userJobs(const QByteArray& queue, std::vector<QueueJob>* jobs, QString* error) {
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queueUri(queue).constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  static const char* const wanted[] = {"job-id", "job-name", "job-state", "job-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  if (!response || cupsLastError() >= IPP_STATUS_REDIRECTION_OTHER_SITE) {
    ippDelete(response);
    if (error) *error = QString::fromUtf8(cupsLastErrorString());
    return false;
  }
  // Each job is a group of its own: a job's attributes end where another
  // group (or the separator between two jobs) begins.
  QueueJob job;
  auto close = [&] {
    if (job.id > 0) jobs->push_back(job);
    job = QueueJob();
  };
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    const char* name = ippGetName(a);
    if (ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
      close();
      continue;
    }
    if (qstrcmp(name, "job-id") == 0 && ippGetValueTag(a) == IPP_TAG_INTEGER) {
      job.id = ippGetInteger(a, 0);
    } else if (qstrcmp(name, "job-name") == 0) {
      job.name = ippGetString(a, 0, nullptr);
    } else if (qstrcmp(name, "job-state") == 0 && ippGetValueTag(a) == IPP_TAG_ENUM) {
      job.state = ippGetInteger(a, 0);
    } else if (qstrcmp(name, "job-state-reasons") == 0) {
      for (int i = 0; i < ippGetCount(a); ++i)
        if (qstrcmp(ippGetString(a, i, nullptr), "job-incoming") == 0) job.incoming = true;
    }
  }
  close();
  ippDelete(response);
  return true;
}

// The newest of 'jobs' that a hand-over of 'name' made after the mark was
// taken, that 'also' admits; null for none.
template <typename Admit>
const QueueJob* newestSince(const std::vector<QueueJob>& jobs, const QByteArray& name, int mark, Admit also) {
  const QueueJob* newest = nullptr;
  for (const QueueJob& j : jobs)
    if (j.id > mark && j.name == name && also(j) && (!newest || j.id > newest->id)) newest = &j;
  return newest;
}
}  // namespace

// The print system's library reads a hand-over that failed as such when
// the print system answered it so; one whose answer never came (the wait
// ran out, the connection dropped) leaves the status of the job's making,
// a success, and the job it made waits for its document for good. So a
// success is taken only once the print system shows the job with its
// document: a job of the hand-over's still waiting for its document is
// not taken, nor is one the print system will not say anything of.
bool RealPrinterSeam::taken(QPrinter& printer, int mark, QString* error) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return true;
  auto refuse = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // The hand-over is the last request to the print system on this thread:
  // its status is still the thread's last one.
  if (cupsLastError() >= IPP_STATUS_REDIRECTION_OTHER_SITE)
    return refuse(QStringLiteral("The print system did not take the job on %1 (%2).")
                      .arg(printer.printerName(), QString::fromUtf8(cupsLastErrorString())));
  std::vector<QueueJob> jobs;
  QString why;
  if (!userJobs(queueOf(printer), &jobs, &why))
    return refuse(QStringLiteral("The print system did not say whether it took the job on %1 (%2).")
                      .arg(printer.printerName(), why));
  // No job of the hand-over's listed: none was made, or it is done and
  // forgotten already.
  const QueueJob* job = newestSince(jobs, printer.docName().toUtf8(), mark, [](const QueueJob&) { return true; });
  if (job && job->incoming)
    return refuse(QStringLiteral("The print system did not confirm the document of job %1 on %2.")
                      .arg(job->id)
                      .arg(printer.printerName()));
  return true;
}

// The print system numbers its jobs upwards: a job the hand-over makes is
// newer than every job the user had on the queue before it, whatever became
// of those since (done, cancelled, held by a stopped queue).
bool RealPrinterSeam::markJobs(QPrinter& printer, int* mark, QString* error) {
  if (mark) *mark = 0;
  if (printer.outputFormat() == QPrinter::PdfFormat) return true;
  const QByteArray queue = queueOf(printer);
  if (queue.isEmpty()) return true;
  std::vector<QueueJob> jobs;
  QString why;
  if (!userJobs(queue, &jobs, &why)) {
    if (error)
      *error = QStringLiteral("The print system did not list its jobs on %1 (%2).").arg(printer.printerName(), why);
    return false;
  }
  int newest = 0;
  for (const QueueJob& j : jobs) newest = std::max(newest, j.id);
  if (mark) *mark = newest;
  return true;
}

bool RealPrinterSeam::withdraw(QPrinter& printer, int mark) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return PrinterSeam::withdraw(printer, mark);
  const QByteArray queue = queueOf(printer);
  const QByteArray name = printer.docName().toUtf8();
  if (queue.isEmpty() || name.isEmpty()) return false;
  // The user's job of that name on the queue not yet done that is newer
  // than the mark: the one the hand-over made, if it made one.
  std::vector<QueueJob> jobs;
  if (!userJobs(queue, &jobs, nullptr)) return false;
  const QueueJob* job =
      newestSince(jobs, name, mark, [](const QueueJob& j) { return j.state < IPP_JSTATE_CANCELED; });
  return job && cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job->id, 0) == IPP_STATUS_OK;
}

// The default printer by the print system's own rule, as its commands
// take it: the LPDEST or PRINTER variable, then the user's default
// (lpoptions), then the print server's. The printer list Qt reads its
// default from holds only the queues the print system lists, so a queue
// named by a variable may not be found there.
bool RealPrinterSeam::useDefaultPrinter(QPrinter& printer) {
  // Asked of the print system every time, never remembered.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return false;
  QString name = QString::fromLocal8Bit(dest->name);
  if (dest->instance) name += QLatin1Char('/') + QString::fromLocal8Bit(dest->instance);
  cupsFreeDests(1, dest);
  printer.setOutputFormat(QPrinter::NativeFormat);
  // Naming a printer asks the print system for its description again, even
  // when it is the one the printer has (a new printer starts on the default).
  if (printer.printerName() != name) printer.setPrinterName(name);
  return printer.printerName() == name && printer.isValid();
}

namespace {
// The restart command's failure as the system tells it: its own last words,
// else why it did not start or answer.
QString restartFailure(const ProgramOutcome& o) { return o.errorTail.isEmpty() ? o.errorString : o.errorTail; }
}  // namespace

void RealSystemSeam::rebootAsync(std::function<void(bool ok, const QString& error)> done) {
  // It lives until its answer, at most until the application ends.
  auto* p = new StartedProgram(restartProgram, restartArguments, QCoreApplication::instance());
  p->start({}, restartTimeoutMs, [p, done = std::move(done)](const ProgramOutcome& o) {
    p->deleteLater();
    if (done) done(o.ok(), o.ok() ? QString() : restartFailure(o));
  });
}

bool RealSystemSeam::setClock(const DateTime& local, QString* error) {
  QDateTime dt = local.toQDateTime();
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(dt.toSecsSinceEpoch());
  if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
    if (error) *error = systemErrorText(errno);
    return false;
  }
  return true;
}

bool RealSystemSeam::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl::fromUserInput(url)); }

bool RealSystemSeam::startProgram(const QString& program, const QStringList& args) {
  return QProcess::startDetached(program, args);
}

}  // namespace tv

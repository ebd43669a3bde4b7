#pragma once
// Every place where the program meets the operator or the system through a
// blocking window or a side effect goes through one of these seams. The
// program installs the real ones at start; tests install fakes that answer
// or record, so no test ever blocks on a window or touches the system.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/datetime.h"

class QDialog;
class QFileDialog;
class QPrinter;
class QWidget;

namespace tv {

// The program's message box (text, style, title) -> the button pressed.
class MessageSeam {
 public:
  virtual ~MessageSeam() = default;
  virtual int show(const QString& text, int style, const QString& title) = 0;
};

// Runs a modal dialog and returns its result code.
class ModalSeam {
 public:
  virtual ~ModalSeam() = default;
  virtual int exec(QDialog& dialog) = 0;
};

// File choosers. An empty result means cancelled.
struct FileRequest {
  enum Mode { Open, Save } mode = Open;
  QString title;
  QString filter;      // "CSV (*.csv);;..."
  QString directory;   // starting folder
  QString fileName;    // proposed name
};

class FileDialogSeam {
 public:
  virtual ~FileDialogSeam() = default;
  virtual QString choose(const FileRequest& request) = 0;
};

// Printer choice and page set-up; false when cancelled.
class PrintDialogSeam {
 public:
  virtual ~PrintDialogSeam() = default;
  virtual bool printDialog(QPrinter& printer) = 0;
  virtual bool pageSetup(QPrinter& printer) = 0;
};

// The printers of the computer, asked before a print job starts.
class PrinterSeam {
 public:
  virtual ~PrinterSeam() = default;
  // Whether 'printer' can take a job: an installed printer, or a named file
  // for a file printer.
  virtual bool usable(QPrinter& printer) = 0;
  // The last word before a job starts on 'printer': false refuses it, with
  // *error saying why (no such printer, a queue that accepts no jobs).
  virtual bool admit(QPrinter& printer, QString* error) = 0;
  // Asked once a job has been handed over on 'printer', with the mark
  // markJobs() gave before it: whether the print system took the job and
  // its document. The printer itself may report success for a job the
  // print system refused, or whose document it never confirmed (its
  // library takes a hand-over whose answer never came for one that went
  // through); false, with *error saying why, unless it took it.
  virtual bool taken(QPrinter& printer, int mark, QString* error) = 0;
  // Notes what the print system holds on the queue of 'printer' just
  // before a job is handed over there (*mark: the newest job of the user's
  // on it, 0 for none), so that withdraw() takes back only a job that
  // hand-over made. False, with *error saying why, when the print system
  // did not tell: the job is then not handed over.
  virtual bool markJobs(QPrinter& printer, int* mark, QString* error);
  // Takes back the job that the hand-over on 'printer' made after
  // markJobs() gave 'mark' (a job of its name, QPrinter::docName, newer
  // than the mark), told as failed after it came back: the print system
  // cancels it; a file printer's file is removed. A hand-over that made no
  // job takes nothing back, and no job from before the mark is touched.
  // False when nothing was taken back.
  virtual bool withdraw(QPrinter& printer, int mark);
  // Points 'printer' at the computer's default printer as it is now (the
  // operator may have chosen another since the program started); false
  // when the computer has none.
  virtual bool useDefaultPrinter(QPrinter& printer) = 0;
};

// Wave sound: one clip at a time. 'done' is called when a clip played to
// its end (or failed); stop() calls nothing.
class SoundSeam {
 public:
  virtual ~SoundSeam() = default;
  virtual bool play(const QString& file, std::function<void()> done) = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
};

// A complete mail message as handed to the mailer.
struct MailMessage {
  QString fromName;
  QString toName, toAddress;
  QStringList ccNames, ccAddresses;
  QString subject;
  QString body;
};

class MailSeam {
 public:
  virtual ~MailSeam() = default;
  // Hands the message over and reports the outcome through 'done' (ok, or
  // why not), possibly later from the event loop: a mailer that talks to a
  // server never holds up the caller.
  virtual void sendAsync(const MailMessage& message, std::function<void(bool ok, const QString& error)> done) = 0;
};

// The computer itself.
class SystemSeam {
 public:
  virtual ~SystemSeam() = default;
  // Asks the system to restart and reports its answer through 'done' (ok,
  // or why it refused), possibly later from the event loop: the request
  // never holds up the screens.
  virtual void rebootAsync(std::function<void(bool ok, const QString& error)> done) = 0;
  virtual bool setClock(const DateTime& local, QString* error) = 0;
  virtual bool openUrl(const QString& url) = 0;
  virtual bool startProgram(const QString& program, const QStringList& args) = 0;
};

struct Seams {
  std::shared_ptr<MessageSeam> message;
  std::shared_ptr<ModalSeam> modal;
  std::shared_ptr<FileDialogSeam> files;
  std::shared_ptr<PrintDialogSeam> print;
  std::shared_ptr<PrinterSeam> printers;
  std::shared_ptr<SoundSeam> sound;
  std::shared_ptr<MailSeam> mail;
  std::shared_ptr<SystemSeam> system;
};

// The seams in use. Unset members fall back to those of fallbackSeams(),
// and unset ones there to the real implementations (the message seam to the
// program's message box, installed by the shell).
Seams& seams();
// What stands in for an unset seam for the whole run: a program that must
// never reach a real dialog or printer (a test program) installs its own
// here once; resetting seams() leaves them in place.
Seams& fallbackSeams();

ModalSeam& modalSeam();
FileDialogSeam& fileDialogSeam();
PrintDialogSeam& printDialogSeam();
PrinterSeam& printerSeam();
// The printer seam in use, for work beside the screens: a thread of its own
// keeps the one it was handed (it never looks up seams()).
std::shared_ptr<PrinterSeam> sharedPrinterSeam();
SoundSeam& soundSeam();
MailSeam& mailSeam();
SystemSeam& systemSeam();
MessageSeam& messageSeam();

// Set once the program is ending: the real modal, file and print dialogs
// are no longer shown and answer as cancelled, so nothing waits for an
// operator while the windows close.
void setProgramEnding(bool ending);
bool programEnding();

// Real implementations.
class RealModalSeam : public ModalSeam {
 public:
  int exec(QDialog& dialog) override;
};
// The real chooser's set-up: "開く" (Open) or save by the request, with
// no must-exist rule.
void setUpFileDialog(QFileDialog& dialog, const FileRequest& request);
class RealFileDialogSeam : public FileDialogSeam {
 public:
  QString choose(const FileRequest& request) override;
};
class RealPrintDialogSeam : public PrintDialogSeam {
 public:
  bool printDialog(QPrinter& printer) override;
  bool pageSetup(QPrinter& printer) override;
};
class RealPrinterSeam : public PrinterSeam {
 public:
  bool usable(QPrinter& printer) override;
  bool admit(QPrinter& printer, QString* error) override;
  bool taken(QPrinter& printer, int mark, QString* error) override;
  bool markJobs(QPrinter& printer, int* mark, QString* error) override;
  bool withdraw(QPrinter& printer, int mark) override;
  bool useDefaultPrinter(QPrinter& printer) override;
};
// The restart goes through a started program (platform/started_program.h),
// "systemctl reboot" unless told otherwise; one that does not answer within
// its time-out is ended with everything it started.
class RealSystemSeam : public SystemSeam {
 public:
  void rebootAsync(std::function<void(bool ok, const QString& error)> done) override;
  QString restartProgram = QStringLiteral("systemctl");
  QStringList restartArguments{QStringLiteral("reboot")};
  int restartTimeoutMs = 10000;
  bool setClock(const DateTime& local, QString* error) override;
  bool openUrl(const QString& url) override;
  bool startProgram(const QString& program, const QStringList& args) override;
};
// Plays nothing and reports done at once (no sound back end installed).
class SilentSoundSeam : public SoundSeam {
 public:
  bool play(const QString&, std::function<void()> done) override {
    if (done) done();
    return false;
  }
  void stop() override {}
  bool isPlaying() const override { return false; }
};
// Refuses every message (no mailer installed).
class NoMailSeam : public MailSeam {
 public:
  void sendAsync(const MailMessage&, std::function<void(bool ok, const QString& error)> done) override {
    if (done) done(false, QStringLiteral("no mailer"));
  }
};

}  // namespace tv

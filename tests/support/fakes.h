#pragma once
// Test doubles of the seams: they answer or record, never block.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <deque>
#include <functional>

#include "platform/seams.h"

namespace tvtest {

struct ShownMessage {
  QString text;
  int style = 0;
  QString title;
};

// Answers message boxes: from a queue of answers, else by a responder, else
// with the first button of the box's set (OK, Abort, Yes, Retry).
class ScriptedMessages : public tv::MessageSeam {
 public:
  int show(const QString& text, int style, const QString& title) override;
  QVector<ShownMessage> shown;
  std::deque<int> answers;
  std::function<int(const ShownMessage&)> responder;
  int count(const QString& title) const;
  void clear() { shown.clear(); }
};

// Runs modal dialogs through a handler that can fill and press them; without
// one the dialog is recorded and answered Rejected. The dialog is shown
// (offscreen) while the handler runs, as the operator would see it.
class ScriptedModal : public tv::ModalSeam {
 public:
  int exec(QDialog& dialog) override;
  QStringList titles;   // window titles of the dialogs run, in order
  std::function<int(QDialog&)> handler;
  // Handlers by window title (tried before 'handler').
  QVector<QPair<QString, std::function<int(QDialog&)>>> byTitle;
};

class ScriptedFiles : public tv::FileDialogSeam {
 public:
  QString choose(const tv::FileRequest& request) override;
  QVector<tv::FileRequest> requests;
  std::deque<QString> answers;   // "" = cancelled
};

class RecordingSound : public tv::SoundSeam {
 public:
  bool play(const QString& file, std::function<void()> done) override;
  void stop() override;
  bool isPlaying() const override { return playing; }
  void finish();   // the clip ends
  QStringList played;
  int stops = 0;
  bool playing = false;
  bool failPlay = false;
  std::function<void()> onDone;
};

// Takes a mail at once, or fails it at once with failText.
class RecordingMail : public tv::MailSeam {
 public:
  void sendAsync(const tv::MailMessage& message, std::function<void(bool, const QString&)> done) override;
  QVector<tv::MailMessage> sent;
  bool fail = false;
  QString failText = QStringLiteral("mailer failed");
};

// Agrees to a restart at once, unless refuseReboot (then with rebootError).
class RecordingSystem : public tv::SystemSeam {
 public:
  void rebootAsync(std::function<void(bool, const QString&)> done) override;
  bool setClock(const tv::DateTime& local, QString* error) override;
  bool openUrl(const QString& url) override;
  bool startProgram(const QString& program, const QStringList& args) override;
  int reboots = 0;
  bool refuseReboot = false;
  QString rebootError = QStringLiteral("Failed to reboot: Access denied");
  QVector<tv::DateTime> clockSets;
  bool refuseClock = false;
  QStringList urls, programs;
};

}  // namespace tvtest

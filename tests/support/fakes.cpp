/*
 * Answers the program's message boxes, dialogs, file choices, sound, mail and system calls from a
 * test's script. Requests are noted in lists, except refused mail and clock settings, and replies
 * come from queues, handlers or flags set beforehand. Mail and reboot callbacks run before the
 * call returns; a sound's waits for finish().
 */
#include "support/fakes.h"

#include <QApplication>

namespace tvtest {

int ScriptedMessages::show(const QString& text, int style, const QString& title) {
  ShownMessage m{text, style, title};
  shown.push_back(m);
  // Queued answers are used up first, one a box; the responder is asked only when none is left.
  if (!answers.empty()) {
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  if (responder) return responder(m);
  // The remainder leaves the button set without the icon: style 52 gives 4, answered 6 (Yes).
  switch (style % 16) {
    case 2: return 3;
    case 3:
    case 4: return 6;
    case 5: return 4;
    default: return 1;
  }
}

int ScriptedMessages::count(const QString& title) const {
  int n = 0;
  for (const auto& m : shown)
    if (m.title == title) ++n;
  return n;
}

int ScriptedModal::exec(QDialog& dialog) {
  titles << dialog.windowTitle();
  dialog.show();
  QApplication::processEvents();
  int r = QDialog::Rejected;
  bool handled = false;
  // The first entry with the title wins; with no match and no general handler the result stays
  // Rejected.
  for (const auto& [title, h] : byTitle) {
    if (title == dialog.windowTitle()) {
      r = h(dialog);
      handled = true;
      break;
    }
  }
  if (!handled && handler) r = handler(dialog);
  if (dialog.isVisible()) dialog.hide();
  return r;
}

QString ScriptedFiles::choose(const tv::FileRequest& request) {
  requests.push_back(request);
  if (answers.empty()) return {};
  QString a = answers.front();
  answers.pop_front();
  return a;
}

bool RecordingSound::play(const QString& file, std::function<void()> done) {
  played << file;
  // The file is noted even so, but 'done' is dropped uncalled.
  if (failPlay) return false;
  playing = true;
  onDone = std::move(done);
  return true;
}

void RecordingSound::stop() {
  ++stops;
  playing = false;
  onDone = nullptr;
}

void RecordingSound::finish() {
  playing = false;
  // Taken out before the call, so a callback that plays the next sound keeps its new onDone.
  auto d = std::move(onDone);
  onDone = nullptr;
  if (d) d();
}

void RecordingMail::sendAsync(const tv::MailMessage& message, std::function<void(bool, const QString&)> done) {
  if (!fail) sent.push_back(message);
  if (done) done(!fail, fail ? failText : QString());
}

void RecordingSystem::rebootAsync(std::function<void(bool, const QString&)> done) {
  ++reboots;
  if (done) done(!refuseReboot, refuseReboot ? rebootError : QString());
}

bool RecordingSystem::setClock(const tv::DateTime& local, QString* error) {
  if (refuseClock) {
    if (error) *error = QStringLiteral("Operation not permitted");
    return false;
  }
  clockSets.push_back(local);
  return true;
}

bool RecordingSystem::openUrl(const QString& url) {
  urls << url;
  return true;
}

bool RecordingSystem::startProgram(const QString& program, const QStringList&) {
  programs << program;
  return true;
}

}  // namespace tvtest

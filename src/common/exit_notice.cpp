#include "common/exit_notice.h"

#include <cstdio>

#include "common/msgbox.h"

namespace tv {

namespace {
std::function<void(const QString&)>& noteSink() {
  static std::function<void(const QString&)> sink;
  return sink;
}
// The last end-of-run note, made once.
QString& lastExitNote() {
  static QString last;
  return last;
}
ProgramEnd g_end = ProgramEnd::None;
}  // namespace

void setProgramEnd(ProgramEnd end) { g_end = end; }
ProgramEnd programEnd() { return g_end; }

void setNoteSink(std::function<void(const QString&)> sink) {
  noteSink() = std::move(sink);
  lastExitNote().clear();
}

QString noteLine(const QString& title, const QString& text) {
  QString line = text;
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  line.replace(u'\n', u' ');
  return title + QStringLiteral(": ") + line;
}

void ProgramNote(const QString& text) {
  if (noteSink()) noteSink()(text);
  std::fputs((text + u'\n').toUtf8().constData(), stderr);
  std::fflush(stderr);
}

void ExitNotice(bool operatorThere, const QString& text, int style, const QString& title) {
  if (operatorThere) {
    MsgDisp(text, style, title);
    return;
  }
  const QString line = noteLine(title, text);
  // The end of a restart saves twice (before the restart is asked for and
  // as the windows close): the same failure is one note.
  if (line == lastExitNote()) return;
  lastExitNote() = line;
  ProgramNote(line);
}

}  // namespace tv

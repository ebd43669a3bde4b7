#include "common/exit_notice.h"

#include <QRegularExpression>
#include <QStringList>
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

QString noteText(const QString& text) {
  // A blank between a box's lines would run them together: the state
  // file's name followed by the next file's error would read as the state
  // file's error. The blank line between paragraphs is no item of its own.
  QStringList items;
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  for (const QString& line : text.split(lineEnd))
    if (!line.trimmed().isEmpty()) items << line;
  return items.join(QStringLiteral(" / "));
}

QString noteLine(const QString& title, const QString& text) { return title + QStringLiteral(": ") + noteText(text); }

void ProgramNote(const QString& text) {
  const QString line = noteText(text);
  if (noteSink()) noteSink()(line);
  std::fputs((line + u'\n').toUtf8().constData(), stderr);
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

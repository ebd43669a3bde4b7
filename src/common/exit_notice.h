#pragma once
// What the end of a run tells of what it could not do (settings not kept,
// and the like). An operator who ends the program is there to read a box;
// a run the program ends by itself (a scheduled restart) may have nobody
// at the station, and a box would hold the restart until someone answers
// it: the notice is noted instead.
#include <QString>
#include <functional>

namespace tv {

// How the program is ending. The frame says so once its close was agreed
// (the operator answered its question, or a restart it asked for ends the
// run) and takes it back when a window refuses to close; a new frame is a
// new run. Every window that closes meanwhile closes for the end of the
// program, and asks who is there before it tells anything.
enum class ProgramEnd {
  None,        // the program goes on
  Operator,    // the operator ends it: there to read a box
  Unattended,  // the program ends itself (a scheduled restart): notes only
};
void setProgramEnd(ProgramEnd end);
ProgramEnd programEnd();

// Tells the end of a run's notice: with an operator there, the program's
// message box (text, style, title); without, a note (the title and the
// text on one line). A note the run already made is not made again.
void ExitNotice(bool operatorThere, const QString& text, int style, const QString& title);

// A box's text as one line: its lines joined by " / ", so each still reads
// apart from the next (the file a box names from the error of the next
// file); a blank line between paragraphs is left out.
QString noteText(const QString& text);
// A box's title and text as one note line: "title: line / line".
QString noteLine(const QString& title, const QString& text);
// A note of something the program could not do with nobody asked: shown
// where the frame shows notes (its status bar) and written to the
// program's log (the error stream), on one line (noteText). Never waits.
void ProgramNote(const QString& text);
// Where notes are shown besides the log; the frame installs it while it
// lives (none: the log alone). A new frame is a new run: the notes of the
// end of a run are made again.
void setNoteSink(std::function<void(const QString&)> sink);

}  // namespace tv

#pragma once
// A frame that notes, as each record file is being written (the hourglass
// shows while the bytes go), what the program's clock on disk holds then:
// what a power cut at that moment would leave for the next start.
#include <QList>
#include <QString>

#include "common/frame.h"
#include "storage/clock_on_disk.h"
#include "storage/registry.h"
#include "support/files.h"

namespace tvtest {

// The frame while it lives, without windows: writeBegins() runs as each
// record file's write begins.
class AtEachWrite : public tv::Frame {
 public:
  AtEachWrite() { tv::setFrame(this); }
  ~AtEachWrite() override { tv::setFrame(nullptr); }
  QMdiSubWindow* addChild(tv::ChildWindow*, Show) override { return nullptr; }
  QList<tv::ChildWindow*> children() const override { return {}; }
  tv::ChildWindow* activeChild() const override { return nullptr; }
  QWidget* dialogParent() override { return nullptr; }
  void setFrameCursor(Qt::CursorShape shape) override {
    if (shape == Qt::WaitCursor) writeBegins();
  }
  virtual void writeBegins() = 0;
};

class WriteWatch : public AtEachWrite {
 public:
  void writeBegins() override {
    Seen s;
    s.recordsEnd = QString::fromUtf8(readBytes(tv::recordsEndFile())).trimmed();
    s.settingsClock = tv::GetDemoDateText();
    seen << s;
  }
  // At the start of each write, in order.
  struct Seen {
    QString recordsEnd;     // "" when none is kept
    QString settingsClock;  // the settings' DemoDate
  };
  QList<Seen> seen;
};

}  // namespace tvtest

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

class WriteWatch : public tv::Frame {
 public:
  WriteWatch() { tv::setFrame(this); }
  ~WriteWatch() override { tv::setFrame(nullptr); }
  QMdiSubWindow* addChild(tv::ChildWindow*, Show) override { return nullptr; }
  QList<tv::ChildWindow*> children() const override { return {}; }
  tv::ChildWindow* activeChild() const override { return nullptr; }
  QWidget* dialogParent() override { return nullptr; }
  void setFrameCursor(Qt::CursorShape shape) override {
    if (shape != Qt::WaitCursor) return;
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

#pragma once
// What the toolbar's print key uses of the rain graph, wind graph and
// alarm-log windows. Those windows implement these next to ChildWindow; the
// key prints the active window when it is the current one of its kind.
#include <QString>
#include <cstdint>

namespace tv {

class RainGraphPrint {
 public:
  virtual ~RainGraphPrint() = default;
  // The view shown: 0 day, 1 week, 2 month.
  virtual int16_t GraphType() const = 0;
  // The print engine's title of the next printed graph page.
  virtual void setPrintTitle(const QString& title) = 0;
  // Prints the shown view as one page; quiet 0 tells the operator when done.
  virtual void PrintOutGraph(int16_t gType, int16_t quiet) = 0;
};

class AnemoGraphPrint {
 public:
  virtual ~AnemoGraphPrint() = default;
  virtual void setPrintTitle(const QString& title) = 0;
  virtual void PrintOutGraph() = 0;
};

class AlarmLogPrint {
 public:
  virtual ~AlarmLogPrint() = default;
  // The title printed on the alarm-log pages.
  virtual void setLblTit(const QString& title) = 0;
  virtual void PrintOutLog() = 0;
};

}  // namespace tv

#pragma once
// What the rain screens use of a rain graph window: the real-time graph is
// a new rain graph window that copies an observation window's hourly list
// and follows its later rows. The graph window installs the factory; while
// none is installed no graph window can be made and the callers do nothing.
#include <QWidget>
#include <functional>

namespace tv {

class ListGrid;

class RainGraphLink {
 public:
  virtual ~RainGraphLink() = default;
  // The graph window itself (what GraphForm refers to).
  virtual QWidget* graphWindow() = 0;
  // Copies every row of 'source' into the graph's hourly list, captions the
  // window "ﾘｱﾙﾀｲﾑｸﾞﾗﾌ", selects the last row, sets GraphMode to 1 and
  // starts the real-time refresh, which appends later rows of 'source'.
  // The graph reports its own failures.
  virtual void GraphLoad(ListGrid& source) = 0;
};

// Creates and loads a new rain graph window, shown among the child windows;
// null when it could not be made.
using RainGraphFactory = std::function<RainGraphLink*()>;
RainGraphFactory& rainGraphFactory();

// Brings a child window (or a top-level window) to the front; a hidden or
// closed window is left alone.
void bringWindowForward(QWidget* window);

}  // namespace tv

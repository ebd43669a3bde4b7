#pragma once
// The wind screens' pictures: the speed graph and the direction
// distribution painted from their display lists (twips), and a direction
// scope. The wind and the combined screens' windows place them.
#include <QWidget>

#include "wind/wind_graphs.h"

namespace tv {

// picDraw: the speed graph.
class WindSpeedPicture : public QWidget {
 public:
  WindSpeedPicture(const WindGraphPicture& graph, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const WindGraphPicture& graph_;
};

// picScpGraph: the compass and the dots.
class WindCompassPicture : public QWidget {
 public:
  WindCompassPicture(const WindGraphPicture& graph, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const WindGraphPicture& graph_;
};

// A direction scope: an arrow pointing where the wind blows from; calm
// shows a ring.
class WindScope : public QWidget {
 public:
  explicit WindScope(QWidget* parent) : QWidget(parent) {}
  void setCode(int code);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int code_ = 16;
};

}  // namespace tv

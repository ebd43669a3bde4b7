#pragma once
// Small colour widgets of the settings dialogs: a field whose background is
// a setting's colour (double-click opens the palette), a box with a
// background colour, and a line drawn in a colour. Colours are the
// program's 0x00BBGGRR values, system colours included.
#include <QLabel>
#include <QWidget>

#include "platform/colors.h"

namespace tv {

// The tip of a colour field.
inline QString colorFieldTip() { return QStringLiteral("ﾀﾞﾌﾞﾙｸﾘｯｸで色ﾊﾟﾚｯﾄ参照"); }

class ColorLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ColorLabel(QWidget* parent = nullptr);
  OleColor backColor() const { return back_; }
  void setBackColor(OleColor c);

 Q_SIGNALS:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  OleColor back_ = 0xFFFFFF;
};

class ColorBox : public QWidget {
  Q_OBJECT
 public:
  explicit ColorBox(QWidget* parent = nullptr);
  OleColor backColor() const { return back_; }
  void setBackColor(OleColor c);

 private:
  OleColor back_ = 0xFFFFFF;
};

// A straight line from one corner of its rectangle: horizontal when the
// widget is wider than high, else vertical; as thick as the short side
// when 'bar' is set.
class LineShape : public QWidget {
  Q_OBJECT
 public:
  explicit LineShape(QWidget* parent = nullptr, bool bar = false);
  OleColor borderColor() const { return color_; }
  void setBorderColor(OleColor c);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  OleColor color_ = 0;
  bool bar_ = false;
};

}  // namespace tv

#pragma once
// The menu bar of a window as plain data: every item (separators included)
// by name with its caption and its enabled, visible and checked states.
// The menu-state rules change this model; the window's actions follow it
// through the change callback. Names are matched without regard to case,
// and "mnuWiondowCascade" and "mnuWindowCascade" name the same item.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace tv {

struct MenuItem {
  QString name;
  QString caption;
  QString parent;        // "" for a top-level menu
  bool separator = false;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

class MenuModel {
 public:
  // The bar of the main window, every item enabled and visible;
  // mnuViewTool checked.
  static MenuModel standardBar();

  // nullptr when the bar has no such item.
  MenuItem* find(const QString& name);
  const MenuItem* find(const QString& name) const;
  bool has(const QString& name) const { return find(name) != nullptr; }

  void setEnabled(const QString& name, bool on);
  void setVisible(const QString& name, bool on);
  void setChecked(const QString& name, bool on);
  void setCaption(const QString& name, const QString& caption);
  bool enabled(const QString& name) const;
  bool visible(const QString& name) const;
  bool checked(const QString& name) const;
  QString caption(const QString& name) const;

  // Items in bar order.
  const QVector<MenuItem>& items() const { return items_; }
  QStringList topLevel() const;
  QStringList children(const QString& menu) const;

  void add(const MenuItem& item);   // appended in order
  void remove(const QString& name);

  // Called after every change of an item.
  std::function<void(const MenuItem&)> onChange;

  static QString canonical(const QString& name);

 private:
  int indexOf(const QString& name) const;
  void changed(int index);
  QVector<MenuItem> items_;
};

}  // namespace tv

#pragma once
// A plain list box over a text list the window owns: the view is told of
// appended lines and of whole changes, never rebuilt per line.
#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

namespace tv {

class LinesModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit LinesModel(const QStringList& lines, QObject* parent = nullptr) : QAbstractListModel(parent), lines_(lines) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(shown_);
  }
  QVariant data(const QModelIndex& index, int role) const override;
  // Shows the lines added since the last call (or everything anew when the
  // list shrank or changed inside).
  void appendNew();
  void resetAll();

 private:
  const QStringList& lines_;
  qsizetype shown_ = 0;
};

class LinesView : public QListView {
  Q_OBJECT
 public:
  LinesView(const QStringList& lines, QWidget* parent = nullptr);
  LinesModel* lines() const { return model_; }
  // Top line (0-based) and selected line (-1 none).
  int topLine() const;
  void setTopLine(int line);
  int selectedLine() const;
  void selectLine(int line);

 Q_SIGNALS:
  void topLineChanged(int line);

 private:
  LinesModel* model_;
};

}  // namespace tv

#include "platform/end_of_run.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVector>

namespace tv {

namespace {
struct Entry {
  EndOfRunStep step;
  QPointer<QObject> owner;
  std::function<void()> action;
};

QVector<Entry>& entries() {
  static QVector<Entry> list;
  return list;
}

// One connection for the whole list, made again for a new application
// object.
void connectToApplication() {
  static QPointer<QCoreApplication> connected;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || connected == app) return;
  connected = app;
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { runEndOfRun(); });
}
}  // namespace

void atEndOfRun(EndOfRunStep step, QObject* owner, std::function<void()> action) {
  QVector<Entry>& list = entries();
  // Entries of owners that are gone are dropped as new ones come.
  list.removeIf([](const Entry& e) { return e.owner.isNull(); });
  list.push_back({step, owner, std::move(action)});
  connectToApplication();
}

void runEndOfRun() {
  for (int step = 0; step <= int(EndOfRunStep::StartedPrograms); ++step) {
    // A copy: an action may add to the list (what it adds runs at the next
    // run), and an owner may go while an earlier one acts.
    const QVector<Entry> now = entries();
    for (const Entry& e : now)
      if (int(e.step) == step && e.owner) e.action();
  }
}

}  // namespace tv

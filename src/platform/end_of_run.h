#pragma once
// What the program does once its event loop has ended (the application's
// aboutToQuit, before its exec() returns): one list of steps, run in the
// order of EndOfRunStep whoever added them and whenever. Every step is
// bounded: the end never hangs on the world outside.
//
//   1. MailInFlight     the alarm mail handed over last is let get out
//                       (alarm/sendmail_mailer.h: at most 10 s)
//   2. StartedPrograms  every started program still running is ended with
//                       everything in its group (platform/started_program.h)
//
// A further wait on something that runs beside the screens (print jobs
// being handed over, say) is a step of its own, put before StartedPrograms,
// with its own bound and documented here.
#include <QObject>
#include <functional>

namespace tv {

enum class EndOfRunStep {
  MailInFlight,
  StartedPrograms,   // last: what the waits before it let finish ends by itself
};

// Adds 'action' to 'step' for as long as 'owner' lives (after the actions
// added to the step before it). The first step added while an application
// object exists connects the list to its aboutToQuit.
void atEndOfRun(EndOfRunStep step, QObject* owner, std::function<void()> action);

// Runs every step in its order (the application's aboutToQuit does; each
// run runs all of them again).
void runEndOfRun();

}  // namespace tv

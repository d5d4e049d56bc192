// The hand-over from a second copy of the program to the first.
//
// The first copy's main window, once created, listens on a local socket named
// after its window class and caption (THandOverServer).  A second copy
// connects and asks it to restore and activate itself, then ends.  When
// nobody listens there is no window to find, and nothing happens.
//
// The conversation is one line each way: the caller sends a request, the main
// window answers when it has carried it out.
//   "activate"  restore the window to its normal size and bring it to the
//               front; answer "ok"
//   "state"     answer "visible=<0|1> minimized=<0|1> active=<0|1>"
//   "minimize"  minimise the window; answer "ok" (used by the tests)
#pragma once

#include <QString>

class THandOver {
 public:
  // The socket's path: in the per-user run-time directory, named after the
  // main window's class and caption and the user id.
  static QString SocketPath();

  // Sends |request| to the running copy and returns its answer, or an empty
  // string when nobody listens or nobody answers within |timeoutMs|.
  static QString Ask(const QString& request, int timeoutMs = 3000);

  // The second copy's part: ask the first copy's window to restore and
  // activate itself.  False when no window listens.
  static bool ActivateRunningCopy();
};

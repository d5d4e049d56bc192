/*
 * The client side of the hand-over. It builds the per-user socket path and holds a one-line
 * request and answer exchange with the running copy. Every wait is bounded by the timeout, and
 * every failure becomes an empty answer.
 */
#include "app/THandOver.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QLocalSocket>

#include "app/AppIdentity.h"
#include "platform/TInstanceLock.h"

QString THandOver::SocketPath() {
  return QString::fromStdString(TInstanceLock::RuntimeDir()) + QLatin1String(kMainWindowClass) +
         QLatin1Char('-') + QLatin1String(kMainWindowCaption) + QLatin1Char('-') +
         QString::number(getuid());
}

QString THandOver::Ask(const QString& request, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath());
  if (!socket.waitForConnected(timeoutMs)) return {};
  socket.write(request.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(timeoutMs)) return {};
  QElapsedTimer clock;
  clock.start();
  QByteArray answer;
  while (!answer.contains('\n')) {
    // The read deadline counts from after the write, so connecting, writing and reading may each
    // take up to |timeoutMs|; each partial read leaves less time.
    const int left = timeoutMs - static_cast<int>(clock.elapsed());
    if (left <= 0 || !socket.waitForReadyRead(left)) return {};
    answer += socket.readAll();
    // An answer over 256 bytes is refused even when its newline arrived in the same read.
    if (answer.size() > 256) return {};
  }
  // Only the text before the first newline counts; anything after it is dropped.
  return QString::fromUtf8(answer.left(answer.indexOf('\n')));
}

bool THandOver::ActivateRunningCopy() { return Ask(QStringLiteral("activate")) == QLatin1String("ok"); }

#include "app/THandOverServer.h"

#include <QLocalSocket>
#include <QWidget>

#include "app/THandOver.h"

namespace {

// Requests are single short words; anything longer is not one of ours.
constexpr qsizetype kMaxRequest = 64;

bool SomebodyListens(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  const bool connected = probe.waitForConnected(500);
  probe.abort();
  return connected;
}

}  // namespace

THandOverServer::THandOverServer(QWidget* window, QObject* parent)
    : QObject(parent), window_(window) {
  connect(&server_, &QLocalServer::newConnection, this, &THandOverServer::OnNewConnection);
}

bool THandOverServer::Listen(bool holdingLock) {
  const QString path = THandOver::SocketPath();
  // Connect first: a socket that answers belongs to a live copy and is never
  // deleted.
  if (SomebodyListens(path)) return false;
  if (holdingLock) QLocalServer::removeServer(path);
  // No access options: with them Qt makes the socket elsewhere and renames it
  // over whatever is at the path.  Plain bind refuses an existing file, and
  // the socket gets the permissions of the umask.
  server_.setSocketOptions(QLocalServer::NoOptions);
  return server_.listen(path);
}

void THandOverServer::OnNewConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void THandOverServer::OnReadyRead(QLocalSocket* socket) {
  while (socket->canReadLine()) {
    QByteArray request = socket->readLine(kMaxRequest + 1).trimmed();
    socket->write(Answer(request) + '\n');
  }
  if (socket->bytesAvailable() > kMaxRequest) socket->abort();
}

QByteArray THandOverServer::Answer(const QByteArray& request) {
  if (request == "activate") {
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
    return "ok";
  }
  if (request == "minimize") {
    window_->showMinimized();
    return "ok";
  }
  if (request == "state") {
    return "visible=" + QByteArray::number(window_->isVisible() ? 1 : 0) +
           " minimized=" + QByteArray::number(window_->isMinimized() ? 1 : 0) +
           " active=" + QByteArray::number(window_->isActiveWindow() ? 1 : 0);
  }
  return "unknown";
}

// The first copy's side of the hand-over (see THandOver): a local server that
// restores and activates the main window when a second copy asks.
#pragma once

#include <QLocalServer>
#include <QObject>

class QLocalSocket;
class QWidget;

class THandOverServer : public QObject {
  Q_OBJECT

 public:
  THandOverServer(QWidget* window, QObject* parent = nullptr);

  // Starts listening.  A socket left behind by a copy that died is removed
  // first, but only while |holdingLock| says that no other copy can be alive,
  // and only when nobody answers on it.  False when another process listens
  // or the socket cannot be made.
  bool Listen(bool holdingLock);
  bool IsListening() const { return server_.isListening(); }

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  QByteArray Answer(const QByteArray& request);

  QWidget* window_;
  QLocalServer server_;
};

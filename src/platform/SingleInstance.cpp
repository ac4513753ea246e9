#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "errors/Log.h"

#ifdef _WIN32
#include <QtGlobal>
#else
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace orlimo {

namespace {

// A file name is short; anything longer is no file name from us.
constexpr qint64 MaxMessageSize = 64 * 1024;
constexpr int ConnectTimeoutMs = 2000;

// The socket permissions already keep other users out; the peer's credentials are checked
// as well, because the fallback place (the temporary folder) is shared by everyone.
bool PeerIsSameUser([[maybe_unused]] const QLocalSocket& socket) {
#if defined(__linux__)
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return false;
  return credentials.uid == geteuid();
#elif defined(_WIN32)
  return true;  // the pipe's access list admits only this user
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (getpeereid(static_cast<int>(socket.socketDescriptor()), &uid, &gid) != 0) return false;
  return uid == geteuid();
#endif
}

}  // namespace

TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName() {
#ifdef _WIN32
  return "orlimo-" + qEnvironmentVariable("USERNAME");
#else
  const QString name = QString("orlimo-%1").arg(geteuid());
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(name);
  return name;
#endif
}

bool TSingleInstance::Start() {
  const QString name = ServerName();
  auto probe = std::make_unique<QLocalSocket>();
  probe->connectToServer(name);
  if (probe->waitForConnected(ConnectTimeoutMs)) {
    if (PeerIsSameUser(*probe)) {
      Running = std::move(probe);
      return false;
    }
    WriteLog("TSingleInstance", "The socket " + name.toStdString() + " belongs to another user");
    probe->abort();
  }
  Server = new QLocalServer(this);
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  // Nobody answered: a socket file left by a program that ended without removing it.
  if (!Server->listen(name) && Server->serverError() == QAbstractSocket::AddressInUseError &&
      QLocalServer::removeServer(name))
    Server->listen(name);
  if (!Server->isListening())
    WriteLog("TSingleInstance", "Cannot listen on " + name.toStdString() + ": " + Server->errorString().toStdString());
  connect(Server, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
  return true;
}

bool TSingleInstance::Send(const QString& fileName) {
  if (!Running || Running->state() != QLocalSocket::ConnectedState) return false;
  const QByteArray data = fileName.toUtf8();
  if (data.size() > MaxMessageSize) return false;
  Running->write(data);
  const bool written = Running->waitForBytesWritten(ConnectTimeoutMs) || Running->bytesToWrite() == 0;
  Running->disconnectFromServer();
  if (Running->state() != QLocalSocket::UnconnectedState) Running->waitForDisconnected(ConnectTimeoutMs);
  return written;
}

void TSingleInstance::Accept() {
  while (QLocalSocket* socket = Server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(*socket)) {
      socket->abort();
      continue;
    }
    auto received = std::make_shared<QByteArray>();
    const auto read = [socket, received] {
      received->append(socket->readAll());
      if (received->size() > MaxMessageSize) {
        received->clear();
        socket->abort();
      }
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    connect(socket, &QLocalSocket::disconnected, this, [this, read, received] {
      read();
      if (!received->isEmpty()) emit FileNameReceived(QString::fromUtf8(*received));
    });
  }
}

}  // namespace orlimo

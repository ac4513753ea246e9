#pragma once
// One running program per user: the first instance listens on a local socket that only its
// own user can reach; a later one hands it a file name and ends.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace orlimo {

class TSingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit TSingleInstance(QObject* parent = nullptr);
  ~TSingleInstance() override;

  // True when no other instance of this user runs: this one then listens for the others.
  // False when one runs; Send then reaches it.
  bool Start();
  // Hands a file name to the running instance; false when it could not be delivered.
  bool Send(const QString& fileName);

  // The socket's name: in the user's runtime folder when there is one, and always with the
  // user's id, so that users never meet.
  static QString ServerName();

 signals:
  void FileNameReceived(const QString& fileName);

 private:
  void Accept();

  QLocalServer* Server = nullptr;
  std::unique_ptr<QLocalSocket> Running;
};

}  // namespace orlimo

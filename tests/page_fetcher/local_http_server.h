// A small HTTP/1.0 server on 127.0.0.1 for tests that load real pages: fixed bodies by path,
// paths that never answer or wait until released, and a log of the paths asked for. Runs on the caller's event loop.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class LocalHttpServer final : public QObject {
 public:
  LocalHttpServer();
  ~LocalHttpServer() override;

  // Serves `body` with the content type at `path` (starting with '/').
  void Serve(const QString& path, const QByteArray& body,
             const QByteArray& contentType = "text/html; charset=utf-8");
  // Answers `path` with the status line's status (e.g. "404 Not Found"), the header lines given
  // (each ended by "\r\n") and the body.
  void Respond(const QString& path, const QByteArray& status, const QByteArray& headers,
               const QByteArray& body);
  // Requests for `path` are accepted and never answered.
  void NeverAnswer(const QString& path);
  // Requests for `path` wait unanswered until Release(path), then get what Serve gave.
  void Hold(const QString& path);
  void Release(const QString& path);

  quint16 Port() const;
  QString Url(const QString& path) const;
  // Paths asked for so far, in order (query strings included).
  QStringList Requests() const { return requests_; }

 private:
  void OnReadable(QTcpSocket* socket);
  void Answer(QTcpSocket* socket, const QString& path);

  QTcpServer* server_;
  QMap<QString, QPair<QByteArray, QByteArray>> pages_;
  QMap<QString, QByteArray> responses_;
  QSet<QString> silent_;
  QSet<QString> held_;
  QMultiMap<QString, QPointer<QTcpSocket>> waiting_;
  QStringList requests_;
};

/*
 * Answers each connection once, from tables the test fills by path. Incoming bytes gather on the
 * socket until the request head is complete; the target is then logged and the path is left
 * silent, parked or answered. Parked sockets go through the same answering step when released, so
 * they get whatever the tables hold at that moment. Everything runs in socket signals, so the test
 * must keep its event loop turning.
 */
#include "local_http_server.h"

#include <QTcpServer>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer() : server_(new QTcpServer(this)) {
  // Port 0 lets the system pick a free port, which Port() reads back.
  server_->listen(QHostAddress::LocalHost, 0);
  connect(server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

LocalHttpServer::~LocalHttpServer() = default;

void LocalHttpServer::Serve(const QString& path, const QByteArray& body,
                            const QByteArray& contentType) {
  pages_[path] = {body, contentType};
}

void LocalHttpServer::Respond(const QString& path, const QByteArray& status,
                              const QByteArray& headers, const QByteArray& body) {
  responses_[path] = "HTTP/1.0 " + status + "\r\n" + headers + "Content-Length: " +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void LocalHttpServer::NeverAnswer(const QString& path) { silent_.insert(path); }

void LocalHttpServer::Hold(const QString& path) { held_.insert(path); }

void LocalHttpServer::Release(const QString& path) {
  held_.remove(path);
  // A client may have hung up while parked; its socket is then deleted and the QPointer reads
  // null.
  for (const QPointer<QTcpSocket>& socket : waiting_.values(path)) {
    if (socket) Answer(socket, path);
  }
  waiting_.remove(path);
}

quint16 LocalHttpServer::Port() const { return server_->serverPort(); }

QString LocalHttpServer::Url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

void LocalHttpServer::OnReadable(QTcpSocket* socket) {
  // A request can arrive in several pieces, so the bytes so far are kept as a property of the
  // socket.
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
  // Set before the path is looked at, so further bytes on a silent or parked connection don't log
  // the request twice.
  socket->setProperty("answered", true);

  const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
  const QString target = words.size() > 1 ? QString::fromLatin1(words[1]) : QString("/");
  requests_.append(target);
  // "/a?x=1" is logged whole but looked up as "/a".
  const QString path = target.section('?', 0, 0);
  if (silent_.contains(path)) return;  // keep the connection open, say nothing
  if (held_.contains(path)) {
    waiting_.insert(path, socket);
    return;
  }
  Answer(socket, path);
}

void LocalHttpServer::Answer(QTcpSocket* socket, const QString& path) {
  QByteArray response;
  // A response given by Respond wins over a page given by Serve for the same path.
  if (auto given = responses_.constFind(path); given != responses_.constEnd()) {
    response = *given;
  } else if (auto page = pages_.constFind(path); page != pages_.constEnd()) {
    response = "HTTP/1.0 200 OK\r\nContent-Type: " + page->second +
               "\r\nContent-Length: " + QByteArray::number(page->first.size()) +
               "\r\nConnection: close\r\n\r\n" + page->first;
  } else {
    const QByteArray body = "<html><body>not found</body></html>";
    response = "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }
  socket->write(response);
  // Qt sends the bytes still waiting to be written before it closes the connection.
  socket->disconnectFromHost();
}

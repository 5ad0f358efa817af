/*
 * Serves a fixed set of files over a minimal HTTP exchange and builds the site that the capture
 * tests load. A connection carries one request: its bytes gather on the socket until the header is
 * complete, then the path is logged and looked up, and the connection closes after the answer. All
 * of this runs from Qt signals, so a test has to keep the event loop turning while a page loads.
 * The log keeps the order of arrival and shows what the browser asked for as well as what it left
 * alone.
 */
#include "tests/platform/html/capture/fixture_site.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTcpSocket>

namespace qbx::capture::test {

FixtureServer::FixtureServer(QHash<QString, SiteFile> files) : files_(std::move(files)) {
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
    // One signal can stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Answer(socket); });
      // Deletion is deferred because the socket is still inside its own signal at this point.
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

bool FixtureServer::Start() { return server_.listen(QHostAddress::LocalHost, 0); }

// Ends listening only, so later requests are refused while the files and the log stay readable.
void FixtureServer::Stop() { server_.close(); }

// Usable only between a successful Start and Stop: the system picks the port, and serverPort gives
// 0 when the server does not listen.
QString FixtureServer::Url(const QString& path) const {
  return QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void FixtureServer::Answer(QTcpSocket* socket) {
  // A request may arrive in pieces, so the part read so far is kept as a property of its socket
  // and goes away with it.
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  if (!request.contains("\r\n\r\n")) return;
  const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
  QString path = words.size() > 1 ? QString::fromUtf8(words[1]) : QString();
  // Logged with its query but looked up without it: /img/red.png?size=20&v=2 is recorded whole and
  // answered from /img/red.png. A request line without a second word gives an empty path and so a
  // 404.
  requests_.append(path);
  const qsizetype query = path.indexOf('?');
  if (query >= 0) path = path.left(query);
  QByteArray response;
  const auto found = files_.constFind(path);
  if (found == files_.constEnd()) {
    response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  } else {
    response = "HTTP/1.1 200 OK\r\nContent-Type: " + found->contentType +
               "\r\nContent-Length: " + QByteArray::number(found->body.size()) +
               "\r\nConnection: close\r\n\r\n" + found->body;
  }
  socket->write(response);
  // Closes only after the written bytes have gone out; an abort here could cut the answer short.
  socket->disconnectFromHost();
}

QByteArray SolidPng(Qt::GlobalColor colour) {
  // The capture test expects this width for its images, as in "main=20".
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray FixtureFont() {
  // Without the font file the result is empty. The capture test therefore also checks that the
  // bytes are not empty, or two empty arrays would count as a match.
  QFile font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
}

// Keys are paths as the browser resolves them: "../img/f2.png" in /sub/frame2.html asks for
// /img/f2.png. The ids, the dialog texts and the title are compared word for word in the capture
// test, so both must change together.
QHash<QString, SiteFile> FixtureSite() {
  const QByteArray html = "text/html; charset=utf-8";
  const QByteArray css = "text/css";
  const QByteArray png = "image/png";
  return {
      {"/index.html",
       {html, R"html(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Fixture page</title>
<link rel="stylesheet" href="style.css">
<style>.inline { background-image: url(img/inline.png); width: 20px; height: 20px; }</style>
<script>
alert('hello');
var answer = confirm('sure?');
document.title += answer ? ' yes' : ' no';
window.open('popup.html');
</script>
</head><body>
<p>Caf&eacute; text</p>
<img id="main" src="img/red.png?size=20&amp;v=2">
<div class="box">box</div>
<div class="inline"></div>
<picture><source srcset="img/wide.png" media="(min-width: 1px)"><img id="picture" src="img/narrow.png"></picture>
<iframe id="one" src="frame1.html"></iframe>
<iframe id="two" src="sub/frame2.html"></iframe>
<div style="height:8000px"></div>
<img id="lazy" loading="lazy" src="img/lazy.png">
<div style="height:3000px"></div>
<img id="scrolled" data-src="img/scrolled.png" width="20" height="20">
<script>
new IntersectionObserver(function (entries, observer) {
  entries.forEach(function (e) {
    if (e.isIntersecting) { e.target.src = e.target.dataset.src; observer.unobserve(e.target); }
  });
}).observe(document.getElementById('scrolled'));
</script>
</body></html>
)html"}},
      {"/style.css", {css, "@import url(\"extra.css\");\nbody { background-image: url(\"img/bg.png\"); }\n"
                           "@font-face { font-family: Fixture; src: url(\"fonts/fixture.ttf\"); }\n"
                           "p { font-family: Fixture, sans-serif; }\n"}},
      {"/fonts/fixture.ttf", {"font/ttf", FixtureFont()}},
      {"/extra.css", {css, ".box { background: url(img/box.png); width: 40px; height: 40px; }\n"}},
      {"/frame1.html", {html, "<html><body><img src=\"img/f1.png\"></body></html>"}},
      {"/sub/frame2.html", {html, "<html><body><img src=\"../img/f2.png\"></body></html>"}},
      {"/popup.html", {html, "<html><body>popup</body></html>"}},
      {"/img/red.png", {png, SolidPng(Qt::red)}},
      {"/img/bg.png", {png, SolidPng(Qt::green)}},
      {"/img/box.png", {png, SolidPng(Qt::blue)}},
      {"/img/f1.png", {png, SolidPng(Qt::yellow)}},
      {"/img/f2.png", {png, SolidPng(Qt::cyan)}},
      {"/img/lazy.png", {png, SolidPng(Qt::magenta)}},
      {"/img/wide.png", {png, SolidPng(Qt::darkRed)}},
      {"/img/scrolled.png", {png, SolidPng(Qt::darkGreen)}},
      {"/img/inline.png", {png, SolidPng(Qt::darkYellow)}},
      {"/img/narrow.png", {png, SolidPng(Qt::darkBlue)}},
  };
}

}  // namespace qbx::capture::test

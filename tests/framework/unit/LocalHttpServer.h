#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

// A one-file HTTP server on 127.0.0.1 (ephemeral port) for the update check's
// tests: it answers every GET with the body and status set, and keeps the
// request heads it received. It runs on the test's own event loop.
namespace ld::test {

class LocalHttpServer {
public:
  LocalHttpServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
          *received += socket->readAll();
          if (!received->contains("\r\n\r\n")) return;
          m_requests.append(received->left(received->indexOf("\r\n\r\n")));
          QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) +
                            (m_status == 200 ? " OK" : " Not Found") + "\r\nContent-Type: text/plain\r\n" +
                            "Content-Length: " + QByteArray::number(m_body.size()) +
                            "\r\nConnection: close\r\n\r\n";
          socket->write(head + m_body);
          socket->disconnectFromHost();
        });
      }
    });
  }

  bool isListening() const { return m_server.isListening(); }
  quint16 port() const { return m_server.serverPort(); }
  // "http://127.0.0.1:<port>": the site whose "/update/update.txt" this serves.
  QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

  void setBody(const QByteArray& body) { m_body = body; }
  void setStatus(int status) { m_status = status; }
  const QList<QByteArray>& requests() const { return m_requests; }
  void close() { m_server.close(); }

private:
  QTcpServer m_server;
  QByteArray m_body;
  int m_status = 200;
  QList<QByteArray> m_requests;
};

// Runs the event loop until `done` holds or the time is up; true when done.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

} // namespace ld::test

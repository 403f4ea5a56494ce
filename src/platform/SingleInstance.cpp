#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include "platform/Log.h"

namespace {
// A path longer than this is not a file name anybody handed us.
constexpr qint64 kMaxMessageBytes = 64 * 1024;
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), serverName(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerNameFor(const QString& dataFolder) {
    const QByteArray hash =
        QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("drumvolta-") + QString::fromLatin1(hash);
}

bool SingleInstance::HandOverToRunningInstance(const QString& path, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(path.toUtf8());
    socket.write("\n");
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::Listen(Receiver onPath) {
    receiver = std::move(onPath);
    server = new QLocalServer(this);
    // Only this user may hand files to the running app.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        // A crashed run can leave its socket behind.
        QLocalServer::removeServer(serverName);
        if (!server->listen(serverName)) {
            qCWarning(lcPlatform) << "cannot listen for other launches:" << server->errorString();
            return false;
        }
    }
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() > kMaxMessageBytes) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine()) {
                    return;
                }
                const QString path = QString::fromUtf8(socket->readLine()).trimmed();
                if (receiver) {
                    receiver(path);
                }
            });
        }
    });
    return true;
}

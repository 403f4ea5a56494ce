/*
 * Makes one launch the running app for a data folder and passes it the file path of a later
 * launch. ClaimFolder tries the folder's lock: the winner opens a local socket, while a loser
 * sends its path there and waits for an acknowledgement. Both sides derive the socket's path from
 * the folder, and both check the other's user id before a path is sent or read. A second,
 * short-lived lock spans taking the folder lock and opening the socket. Received paths arrive
 * through Qt signals, so they need a running event loop.
 */
#include "platform/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <optional>

#include "platform/Log.h"

namespace {

// A path longer than this is not a file name anybody handed us.
constexpr qint64 kMaxMessageBytes = 64 * 1024;
// A connection that says nothing for this long is dropped.
constexpr int kIdleConnectionMs = 10000;
constexpr int kConnectTimeoutMs = 1000;
// Attempts of a launch that finds the folder held but no socket: the app may be ending.
constexpr int kClaimAttempts = 3;
constexpr unsigned long kRetryDelayMs = 200;
const QByteArray kAcknowledgement = QByteArrayLiteral("ok\n");

// Asks the kernel who is at the other end of a connected local socket, so the answer does not
// depend on anything the peer sends. No value means the peer is unknown.
std::optional<uid_t> PeerUid(qintptr descriptor) {
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 ||
        ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return std::nullopt;
    }
    return credentials.uid;
}

bool IsOwnPeer(const QLocalSocket& socket) {
    const std::optional<uid_t> uid = PeerUid(socket.socketDescriptor());
    // An unknown peer counts as a stranger.
    return uid && *uid == ::geteuid();
}

// A folder only this user can enter: ours, a real directory (not a link), closed to others.
bool IsPrivateFolder(const QByteArray& path) {
    struct stat info = {};
    // The mask 077 picks the group and other permission bits: mode 0700 leaves 0 and passes, 0750
    // leaves 050 and is refused.
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

enum class SocketFile { Missing, Ours, NotOurs };

// The link itself is examined, not its target, so a symbolic link counts as NotOurs. A failed
// lookup of any kind counts as Missing.
SocketFile InspectSocketFile(const QString& path) {
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return SocketFile::Missing;
    }
    return S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid() ? SocketFile::Ours
                                                                : SocketFile::NotOurs;
}

}  // namespace

// The lock's path is built from the member dataFolder, since the parameter has been moved from by
// then; dataFolder must stay declared before lock. Nothing is locked until ClaimFolder.
SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent),
      dataFolder(std::move(folder)),
      lock(dataFolder + QLatin1Char('/') + LockFileName()) {
    // Only a lock whose process has gone is stale, however old it is.
    lock.setStaleLockTime(0);
}

// Left to QObject's cleanup of children, the server would outlive the lock, because members are
// destroyed before the base class.
SingleInstance::~SingleInstance() {
    // The socket goes before the lock, so a launch that gets the lock finds no live socket.
    delete server;
    server = nullptr;
}

QString SingleInstance::SocketFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && IsPrivateFolder(runtime)) {
        return QFile::decodeName(runtime);
    }
    const QByteArray own = QFile::encodeName(QDir::tempPath() + QStringLiteral("/drumvolta-") +
                                             QString::number(::geteuid()));
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST) {
        qCWarning(lcPlatform) << "cannot make a folder for the app's socket:" << own;
        return {};
    }
    // EEXIST only says that something has this name: it may be a file, a link or another user's
    // folder, so the result is checked either way.
    if (!IsPrivateFolder(own)) {
        qCWarning(lcPlatform) << "the socket folder" << own
                              << "is not this user's own private folder; no socket is made";
        return {};
    }
    return QFile::decodeName(own);
}

QString SingleInstance::SocketPathFor(const QString& folder, const QString& socketFolder) {
    if (socketFolder.isEmpty()) {
        return {};
    }
    // Sixteen hex digits keep the path well inside the short limit for Unix socket paths: under
    // /run/user/1000 it is 14 + 11 + 16 = 41 characters. The hash is of the text, so another
    // spelling of the same folder gives another socket.
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return socketFolder + QStringLiteral("/drumvolta-") + QString::fromLatin1(hash);
}

bool SingleInstance::IsListening() const {
    return server && server->isListening();
}

SingleInstance::Claim SingleInstance::ClaimFolder(const QString& path, Receiver onPath,
                                                  bool handOver) {
    // Stored before the lock is tried, because a launch without a receiver takes the folder but
    // opens no socket.
    receiver = std::move(onPath);
    socketPath = SocketPathFor(dataFolder, SocketFolder());
    // Launches take turns here, and the app lets go of this one only once it listens: a
    // launch that finds the folder held knows its app can already be reached.
    QLockFile starting(dataFolder + QStringLiteral("/.drumvolta-start.lock"));
    starting.setStaleLockTime(0);
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
        if (attempt > 0) {
            QThread::msleep(kRetryDelayMs);
        }
        if (!starting.tryLock(HAND_OVER_TIMEOUT_MS)) {
            return starting.error() == QLockFile::LockFailedError ? Claim::NotAnswering
                                                                  : Claim::Unlockable;
        }
        // Does not wait: a held folder is the normal sign of a running app.
        if (lock.tryLock(0)) {
            if (receiver && !Listen()) {
                qCWarning(lcPlatform) << "running without receiving other launches' files";
            }
            starting.unlock();
            return Claim::Running;
        }
        const QLockFile::LockError error = lock.error();
        // Released before the hand-over, so other launches are not held up while this one waits
        // for an answer.
        starting.unlock();
        // Only a lock held by someone else is worth a retry; other errors, such as missing
        // permission, end the claim.
        if (error != QLockFile::LockFailedError) {
            return Claim::Unlockable;
        }
        if (!handOver) {
            return Claim::NotAnswering;
        }
        switch (HandOver(path)) {
            case HandOverResult::Delivered:
                return Claim::HandedOver;
            case HandOverResult::Refused:
                return Claim::NotAnswering;
            // Leaves only the switch, so the loop pauses and tries the lock again; the app may
            // have ended meanwhile, and this launch then takes its place.
            case HandOverResult::NoServer:
                break;
        }
    }
    return Claim::NotAnswering;
}

SingleInstance::HandOverResult SingleInstance::HandOver(const QString& path) {
    if (socketPath.isEmpty()) {
        return HandOverResult::NoServer;
    }
    switch (InspectSocketFile(socketPath)) {
        case SocketFile::Missing:
            return HandOverResult::NoServer;
        case SocketFile::NotOurs:
            qCWarning(lcPlatform) << "the app's socket" << socketPath
                                  << "belongs to someone else; nothing is sent to it";
            return HandOverResult::Refused;
        case SocketFile::Ours:
            break;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        // A socket file without an answer may belong to an app that is ending or was killed, so
        // the caller may retry.
        return HandOverResult::NoServer;
    }
    // The earlier check covered the file; this one covers the process that actually answers.
    if (!IsOwnPeer(socket)) {
        qCWarning(lcPlatform) << "the app's socket" << socketPath
                              << "is answered by another user; nothing is sent to it";
        socket.abort();
        return HandOverResult::Refused;
    }
    // Base64 keeps a file name with a line break in it on one line.
    socket.write(path.toUtf8().toBase64() + '\n');
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    // An answer can arrive in pieces, so waits repeat against one clock: with a limit of 10000 ms
    // and 4000 gone, the next wait lasts at most 6000.
    while (!socket.canReadLine() && clock.elapsed() < handOverTimeoutMs &&
           socket.state() == QLocalSocket::ConnectedState) {
        socket.waitForReadyRead(int(handOverTimeoutMs - clock.elapsed()));
    }
    // A complete line still counts if the app has already closed the connection, as the bytes stay
    // buffered.
    const bool taken = socket.canReadLine() && socket.readLine() == kAcknowledgement;
    socket.abort();
    if (!taken) {
        qCWarning(lcPlatform) << "the running app did not take the file";
        // Refused rather than NoServer: once written, the path is not sent again by this claim.
        return HandOverResult::Refused;
    }
    return HandOverResult::Delivered;
}

// Call only while holding the folder lock; removing an old socket file relies on it. On failure
// server stays null and the app runs without a socket.
bool SingleInstance::Listen() {
    if (socketPath.isEmpty()) {
        return false;
    }
    switch (InspectSocketFile(socketPath)) {
        case SocketFile::NotOurs:
            qCWarning(lcPlatform) << "the app's socket" << socketPath
                                  << "belongs to someone else; it is left alone";
            return false;
        case SocketFile::Ours: {
            // Holding the lock, a socket of ours is what a killed run left behind, unless
            // something still answers on it.
            QLocalSocket probe;
            probe.connectToServer(socketPath);
            if (probe.waitForConnected(kConnectTimeoutMs)) {
                probe.abort();
                qCWarning(lcPlatform) << "something answers on the app's socket" << socketPath
                                      << "; it is left alone";
                return false;
            }
            // Listening fails while the old file is still there.
            QLocalServer::removeServer(socketPath);
            break;
        }
        case SocketFile::Missing:
            break;
    }
    server = new QLocalServer(this);
    // Only this user may hand files to the running app.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        qCWarning(lcPlatform) << "cannot listen for other launches:" << server->errorString();
        delete server;
        server = nullptr;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several connections, so the queue is emptied.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            Accept(socket);
        }
    });
    return true;
}

void SingleInstance::Accept(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!IsOwnPeer(*socket)) {
        qCWarning(lcPlatform) << "a launch of another user was turned away";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Arriving bytes do not restart this timer. The socket is its context, so deleting the socket
    // cancels it.
    QTimer::singleShot(kIdleConnectionMs, socket, [socket] { socket->abort(); });
    auto read = [this, socket] {
        // Checked before looking for a line, so a sender that never ends its line cannot fill
        // memory. In Base64, 65536 bytes carry about 49000 bytes of path.
        if (socket->bytesAvailable() > kMaxMessageBytes) {
            socket->abort();
            return;
        }
        if (!socket->canReadLine()) {
            // The line is incomplete; the next readyRead runs this again with the bytes kept in
            // the buffer.
            return;
        }
        const QByteArray line = socket->readLine().trimmed();
        const auto decoded =
            QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            socket->abort();
            return;
        }
        // Answered before the receiver runs, so the other launch need not wait for the file to be
        // handled. The acknowledgement means only that the path was decoded.
        socket->write(kAcknowledgement);
        socket->flush();
        socket->disconnectFromServer();
        if (receiver) {
            receiver(QString::fromUtf8(*decoded));
        }
    };
    connect(socket, &QLocalSocket::readyRead, socket, read);
    // Bytes that came before the connection was taken are already waiting.
    if (socket->bytesAvailable() > 0) {
        read();
    }
}

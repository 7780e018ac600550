/*
 * Carries 12-byte message frames over a per-user local socket. The constructor takes over the
 * socket path and listens. OnConnection rejects any peer whose kernel-reported user id differs,
 * and splits each connection's bytes into whole frames; the handler runs only for accepted
 * messages. On the client side, LocalEndpointExists only tests a connection, while
 * PostToLocalEndpoint connects, writes one frame and disconnects. Each wait there is bounded by
 * 500 ms, and both sides derive the path from the name in the same way.
 */
#include "platform/sys/LocalEndpoint.h"

#include "platform/sys/DesktopEntry.h"
#include "platform/sys/RuntimeFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kFrameSize = 12; // message, wParam, lParam: 32 bits each, little-endian
constexpr int kTimeoutMs = 500;

bool PeerIsSameUser(const QLocalSocket& socket)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // SO_PEERCRED yields the connecting process's credentials. A failed query counts as a
    // different user.
    if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

} // namespace

QString LocalEndpointPath(const QString& name)
{
    const QString dir = UserRuntimeFolder();
    return dir.isEmpty() ? QString() : dir + '/' + DesktopId(name) + QStringLiteral(".sock");
}

LocalEndpoint::LocalEndpoint(const QString& name, std::initializer_list<UINT> accepted, Handler handler,
                             QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_accepted(accepted), m_handler(std::move(handler))
{
    const QString path = LocalEndpointPath(name);
    // Removing the path first clears a stale socket file that would make listen fail. It also
    // unlinks the socket of any program still listening under that name.
    QLocalServer::removeServer(path);
    // The owner-only socket permission and the peer user check in OnConnection both have to pass.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(path);
    connect(m_server, &QLocalServer::newConnection, this, [this] { OnConnection(); });
}

LocalEndpoint::~LocalEndpoint()
{
    m_server->close();
}

bool LocalEndpoint::IsListening() const
{
    return m_server->isListening();
}

void LocalEndpoint::OnConnection()
{
    // Drains every pending connection on each signal, since one signal may stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Each connection gets its own buffer, held by its readyRead lambda, so partial frames
        // never mix between senders.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Frames may arrive split or joined. 20 bytes yield one frame and keep 8 bytes for the
            // next read.
            while (buffer->size() >= kFrameSize) {
                const auto* p = reinterpret_cast<const uchar*>(buffer->constData());
                const UINT message = qFromLittleEndian<quint32>(p);
                const WPARAM wParam = qFromLittleEndian<quint32>(p + 4);
                // lParam is read as signed 32 bits, matching how the sender packs it.
                const LPARAM lParam = qFromLittleEndian<qint32>(p + 8);
                buffer->remove(0, kFrameSize);
                // A frame with an unlisted message is still removed from the buffer, so framing
                // stays aligned.
                if (std::find(m_accepted.begin(), m_accepted.end(), message) != m_accepted.end() && m_handler)
                    m_handler(message, wParam, lParam);
            }
        });
        // The socket deletes itself on disconnect, which also destroys its lambda and buffer.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool LocalEndpointExists(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(LocalEndpointPath(name));
    const bool ok = socket.waitForConnected(kTimeoutMs);
    socket.abort();
    return ok;
}

bool PostToLocalEndpoint(const QString& name, UINT message, WPARAM wParam, LPARAM lParam)
{
    QLocalSocket socket;
    socket.connectToServer(LocalEndpointPath(name));
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    uchar frame[kFrameSize];
    qToLittleEndian<quint32>(quint32(message), frame);
    qToLittleEndian<quint32>(quint32(wParam), frame + 4);
    qToLittleEndian<qint32>(qint32(lParam), frame + 8);
    socket.write(reinterpret_cast<const char*>(frame), kFrameSize);
    // A true result means only that the frame was written out, not that the receiver handled it.
    const bool ok = socket.waitForBytesWritten(kTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return ok;
}

/*
 * Lets one process claim a name with a lock and listen on a local socket, where a process whose
 * Claim returned false can deliver its request through Send. On the listening side, Accept
 * connects each admitted socket to Receive, which waits until a whole request has arrived and then
 * queues its delivery. The reply that ends Send's wait is written after the slots of
 * RequestReceived have returned.
 */
#include "app/application/single_instance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>
#include <utility>

#include "aboutbox/about_library.h"
#include "app/application/command_line_info.h"

namespace tamsor {
namespace {

// The word is matched against the command line, while the identifier travels between the
// processes; both ends need the same identifiers to understand each other.
struct PushButtonCode {
    PushButton button;
    const char* word;
    const char* identifier;
};

constexpr PushButtonCode kPushButtons[] = {
    {PushButton::Start, "start", "{E5948EC2-3910-4286-B254-45283C73085C}"},
    {PushButton::Stop, "stop", "{7D91C124-CF41-4470-8387-6CB09AF981C2}"},
    {PushButton::Exit, "exit", "{1CDB5412-B57E-43b7-B83F-18C0C97E6828}"},
};

constexpr char kLockSuffix[] = "_YouCantHaveMoreThanOneInstanceForVariousReasons";

// A request is its kind and its length as little-endian words, then that many bytes of UTF-8.
constexpr qsizetype kWordSize = sizeof(quint32);
constexpr qsizetype kHeaderSize = 2 * kWordSize;
constexpr char kReply[] = "\1";
// Stopping a capture-only run writes out all that is buffered before the reply.
constexpr int kReplyPatienceMs = 120'000;

}  // namespace

RemoteRequest RemoteRequest::From(const CTamsorixCommandLineInfo& commandLine) {
    if (!commandLine.pushButton) {
        // The other process has its own working folder.
        const QString& file = commandLine.fileName;
        return {Kind::OpenFile, file.isEmpty() ? file : QFileInfo(file).absoluteFilePath()};
    }
    for (const PushButtonCode& code : kPushButtons) {
        if (commandLine.pushButton->compare(code.word, Qt::CaseInsensitive) == 0) {
            return {Kind::PushButton, code.identifier};
        }
    }
    // An unknown word is sent as empty text, which equals no identifier, so Button() yields
    // nothing on the other side.
    return {Kind::PushButton, {}};
}

std::optional<PushButton> RemoteRequest::Button() const {
    for (const PushButtonCode& code : kPushButtons) {
        if (kind == Kind::PushButton && text.trimmed().compare(code.identifier, Qt::CaseInsensitive) == 0) {
            return code.button;
        }
    }
    return std::nullopt;
}

CSingleInstance::CSingleInstance(QString name) : name_(std::move(name)) {
    connect(&server_, &QLocalServer::newConnection, this, &CSingleInstance::Accept);
}

bool CSingleInstance::Claim() {
    // The lock is settled before the socket is touched, because removeServer would otherwise cut
    // off an instance that is still running.
    if (Obx_CheckForMutex(name_ + kLockSuffix, lock_, true)) {
        return false;
    }
    const QString path = InstanceSocketPath(name_);
    // With the lock in hand, a socket can only be the remains of a crash.
    QLocalServer::removeServer(path);
    if (!server_.listen(path)) {
        qWarning("Later starts cannot reach this instance: %s", qPrintable(server_.errorString()));
    }
    return true;
}

// The limit counts UTF-8 bytes, not characters: 2048 two-byte characters make 4096 bytes and are
// refused before any connection. False after the wait has run out does not prove that the request
// was not carried out.
bool CSingleInstance::Send(const RemoteRequest& request) const {
    const QByteArray text = request.text.toUtf8();
    const auto socket =
        text.size() <= RemoteRequest::kMaxLength ? Obx_FindTheExistingInstance(name_) : nullptr;
    if (!socket) {
        return false;
    }
    QByteArray header(kHeaderSize, 0);
    qToLittleEndian(static_cast<quint32>(request.kind), header.data());
    qToLittleEndian(static_cast<quint32>(text.size()), header.data() + kWordSize);
    socket->write(header + text);
    socket->flush();
    return socket->waitForReadyRead(kReplyPatienceMs);
}

void CSingleInstance::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (IsPeerSameUser(*socket)) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Receive(socket); });
        } else {
            socket->abort();
        }
    }
}

// May run several times for one request, so the header is peeked and stays buffered until
// everything is there. With a 10-byte path the total is 8 + 10 = 18: a call that finds 12 bytes
// returns, and a later one reads the whole.
void CSingleInstance::Receive(QLocalSocket* socket) {
    const QByteArray header = socket->peek(kHeaderSize);
    if (header.size() < kHeaderSize) {
        return;
    }
    const qsizetype length = qFromLittleEndian<quint32>(header.data() + kWordSize);
    if (length > RemoteRequest::kMaxLength) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + length) {
        return;
    }
    socket->skip(kHeaderSize);
    const auto kind = static_cast<RemoteRequest::Kind>(qFromLittleEndian<quint32>(header.data()));
    const RemoteRequest request{kind, QString::fromUtf8(socket->read(length))};

    // Slots may run an event loop, in which the socket can go away; so they run outside its signal.
    const auto deliver = [this, request, sender = QPointer<QLocalSocket>(socket)] {
        // Directly connected slots finish before the reply is written; work that a slot queues for
        // later does not hold up the sender.
        emit RequestReceived(request);
        if (sender) {
            sender->write(kReply);
            sender->flush();
        }
    };
    QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
}

}  // namespace tamsor

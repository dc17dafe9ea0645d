#pragma once

#include <QObject>
#include <QStringList>
#include <vector>

namespace Firebird {
class IAttachment;
}

// Something that holds resources of a connection (transactions, prepared statements) and must
// let go of them before the connection closes.
class TIBDatabaseClient {
public:
    // Must not throw: the connection may be closing because its link is dead.
    virtual void DatabaseClosing() noexcept = 0;

protected:
    ~TIBDatabaseClient() = default;
};

// A connection to one Firebird database. A plain path opens it with the embedded engine;
// `host:path` or `host/port:path` reaches a server. The connection character set is UTF8.
class TIBDatabase : public QObject {
    Q_OBJECT
public:
    explicit TIBDatabase(QObject* owner = nullptr);
    ~TIBDatabase() override;

    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& name);
    // Connection parameters as "name=value" lines: user_name, password, lc_ctype, sql_role_name,
    // num_buffers (page cache of this connection), set_page_buffers (stored in the database).
    QStringList& Params() { return FParams; }
    const QStringList& Params() const { return FParams; }

    bool Connected() const { return FAttachment != nullptr; }
    void SetConnected(bool connected);
    void Open();
    // Rolls back every transaction still active on the connection, then detaches.
    void Close();
    // After the link to a server broke (`EIBConnectionLost`): lets go of everything that belonged
    // to the dead attachment (transactions discarded, statements freed) and attaches again with
    // the same name and parameters. While the server stays away it raises the attach error and
    // the connection stays lost, to be made again by the next call.
    void Reconnect();
    // True from a failed Reconnect until one succeeds.
    bool Lost() const { return FLost; }
    // Creates the database named by `DatabaseName` (default character set UTF8) and stays connected.
    // Forced writes off trades durability for speed: for scratch databases only.
    void CreateDatabase(bool forcedWrites = true);
    // Drops the connected database.
    void DropDatabase();

    Firebird::IAttachment* Handle() const;

    void AddClient(TIBDatabaseClient* client);
    void RemoveClient(TIBDatabaseClient* client);

private:
    QByteArray ParamBuffer(bool creating, bool forcedWrites) const;
    void NotifyClosing();
    // Ends the attachment without asking anything of a link that may be dead.
    void Drop() noexcept;

    QString FDatabaseName;
    QStringList FParams;
    Firebird::IAttachment* FAttachment = nullptr;
    bool FLost = false;
    std::vector<TIBDatabaseClient*> FClients;
};

#pragma once

#include "ib/IBDatabase.h"

#include <QPointer>

namespace Firebird {
class ITransaction;
}

// Something that keeps state inside a transaction (an open cursor) and must close it before
// the transaction ends.
class TIBTransactionClient {
public:
    virtual void TransactionEnding() = 0;

protected:
    ~TIBTransactionClient() = default;
};

// A transaction on one database. `Params` holds parameter words (concurrency, consistency,
// read_committed, rec_version, no_rec_version, nowait, wait, read, write); none means
// Firebird's default.
class TIBTransaction : public QObject, public TIBDatabaseClient {
    Q_OBJECT
public:
    explicit TIBTransaction(QObject* owner = nullptr);
    ~TIBTransaction() override;

    TIBDatabase* DefaultDatabase() const { return FDatabase; }
    void SetDefaultDatabase(TIBDatabase* database);
    QStringList& Params() { return FParams; }
    const QStringList& Params() const { return FParams; }

    bool InTransaction() const { return FTransaction != nullptr; }
    bool Active() const { return InTransaction(); }
    // Starts on the default database; a connection whose link to its server broke is made again
    // first (TIBDatabase::Reconnect), so work resumes once the server is back.
    void StartTransaction();
    void Commit();
    void Rollback();
    void CommitRetaining();
    void RollbackRetaining();
    // Ends the transaction without keeping its work, whatever state the link is in: rolled back
    // when the engine answers, otherwise its handle is dropped and the engine undoes the work
    // when the attachment goes. Never throws.
    void Discard() noexcept;

    Firebird::ITransaction* Handle() const;

    void AddClient(TIBTransactionClient* client);
    void RemoveClient(TIBTransactionClient* client);

    void DatabaseClosing() noexcept override;

private:
    QByteArray ParamBuffer() const;
    void Start();
    void NotifyEnding();
    template <class End>
    void Finish(End end, bool retaining);

    QPointer<TIBDatabase> FDatabase;
    QStringList FParams;
    Firebird::ITransaction* FTransaction = nullptr;
    std::vector<TIBTransactionClient*> FClients;
};

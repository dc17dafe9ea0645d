#pragma once

#include "ib/IBDatabase.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// A file of the source tree, e.g. SourcePath("db/archive.sql").
QString SourcePath(const QString& relative);

// The address of the private test server ("127.0.0.1/PORT") when the suites run through it:
// MORVANE_TEST_SERVER holds it, or MORVANE_TEST_SERVER_DIR names the folder where the
// server script left it. Empty for the embedded engine.
QString TestServerAddress();

// How a connection reaches a database file: through `server` ("127.0.0.1/PORT"), by default the
// test server when there is one, or embedded when it is empty.
QString ConnectionString(const QString& fileName, const QString& server = TestServerAddress());

// A private Firebird server of one test (the script tests/support/firebird-server), which the
// test can stop and start again on the same address while connections to it are open.
class TFirebirdServer {
public:
    TFirebirdServer();  // started
    ~TFirebirdServer(); // stopped
    TFirebirdServer(const TFirebirdServer&) = delete;
    TFirebirdServer& operator=(const TFirebirdServer&) = delete;

    const QString& Address() const { return FAddress; }
    void Stop();
    void Start(); // again, on the address it had

private:
    void Run(const QStringList& arguments) const;

    QTemporaryDir FFolder;
    QString FAddress;
};

// A connected database object with the system's login.
std::unique_ptr<TIBDatabase> Connect(const QString& connectionString);

// The first column of the first row of a query, run in a transaction of its own; invalid when
// there is no row.
QVariant QueryValue(TIBDatabase& database, const QString& select);

// Runs one statement as it stands (PSQL bodies with their ';' included) and commits.
void ExecuteStatement(TIBDatabase& database, const QString& statement);

// While it lives, the database refuses every commit of a transaction that sees `condition`
// true, with `message` (a commit trigger and its exception). Only connections made after its
// creation run the trigger.
class TRefusedCommit {
public:
    TRefusedCommit(TIBDatabase& database, const QString& condition, const QString& message);
    ~TRefusedCommit();
    TRefusedCommit(const TRefusedCommit&) = delete;
    TRefusedCommit& operator=(const TRefusedCommit&) = delete;

private:
    TIBDatabase& FDatabase;
};

// A fresh database in a temporary folder (or in `subfolder` of it), made from schema scripts;
// dropped at the end. Forced writes are off: these databases are scratch. It is reached through
// `server` ("127.0.0.1/PORT"), by default the test server when there is one, or embedded.
class TTestDatabase {
public:
    explicit TTestDatabase(const QString& name, const QStringList& scripts = {}, const QString& subfolder = {},
                           const QString& server = TestServerAddress());
    ~TTestDatabase();
    TTestDatabase(const TTestDatabase&) = delete;
    TTestDatabase& operator=(const TTestDatabase&) = delete;

    TIBDatabase& Database() { return *FDatabase; }
    const QString& FileName() const { return FFileName; }
    const QString& ConnectionString() const { return FConnectionString; }
    QString Folder() const { return FFolder.path(); }

    // Lets the system's connection routine, which reads "dati.ini" beside a database path, reach
    // the file the way the fixture does: through the test server when there is one, as a site
    // with a shared archive is configured. Nothing to do for the embedded engine.
    void WriteConnectionFile() const;

private:
    QTemporaryDir FFolder;
    QString FServer;
    QString FFileName;
    QString FConnectionString;
    std::unique_ptr<TIBDatabase> FDatabase;
};

// Base of suites that work on the system's two databases: a fresh user database and archive
// (schemas of db/) for each suite, both reachable through the system's connection routine.
// The user database lies where the host keeps it, "user/user.fdb" in HostFolder(), and the
// host executable's directory is that folder during the suite.
class DatabaseSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Fails the test when the objects under test left a transaction active on either database
    // (the fixture's own connection is not counted). Suites that override it call it.
    void TearDown() override;

    static TTestDatabase& UserDatabase() { return *FUser; }
    static TTestDatabase& Archive() { return *FArchive; }
    static QString HostFolder() { return FUser->Folder(); }

private:
    static inline std::unique_ptr<TTestDatabase> FUser;
    static inline std::unique_ptr<TTestDatabase> FArchive;
};

} // namespace testsupport

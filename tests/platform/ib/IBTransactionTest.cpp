/*
 * Tests how transactions behave against a test database holding one COUNTER row. The helpers run a
 * statement, or read the counter, through a given transaction, so several transactions can be
 * watched side by side; some run on a second connection from Connect. The tests cover state
 * errors, how parameter words change access and isolation, a commit the database refuses, a guard
 * that keeps only committed work, closing a database with work open, and connection errors.
 */
#include "TestDatabase.h"

#include "ib/IBScript.h"
#include "ib/IBSQL.h"
#include "ib/IBTransactionGuard.h"
#include "sys/Exceptions.h"

using namespace testsupport;

namespace {

class IBTransactionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDb = std::make_unique<TTestDatabase>(QStringLiteral("transactions"));
        ExecuteScript(FDb->Database(), QStringLiteral(R"(
            CREATE TABLE COUNTER (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER);
            INSERT INTO COUNTER VALUES (1, 0);
        )"));
    }
    static void TearDownTestSuite() { FDb.reset(); }

    // Runs through ExecuteStatement rather than a caller's transaction; used to reset the counter
    // between guard cases.
    static void Execute(TIBDatabase& database, const QString& text) { ExecuteStatement(database, text); }

    // Uses a fresh statement each call; the caller starts and ends the transaction.
    static void Execute(TIBTransaction& transaction, const QString& text)
    {
        TIBSQL sql;
        sql.SetTransaction(&transaction);
        sql.SetSQL({text});
        sql.ExecQuery();
    }

    // Reads row 1's N as that transaction's isolation lets it see it.
    static int CounterIn(TIBTransaction& transaction)
    {
        TIBSQL sql;
        sql.SetTransaction(&transaction);
        sql.SetSQL({QStringLiteral("SELECT N FROM COUNTER WHERE ID = 1")});
        sql.ExecQuery();
        return sql.Fields(0).AsInteger();
    }

    static inline std::unique_ptr<TTestDatabase> FDb;
};

TEST_F(IBTransactionTest, StatesAndTheirErrors)
{
    TIBTransaction transaction;
    EXPECT_FALSE(transaction.InTransaction());
    // Starting needs a database, and committing needs an active transaction; both failures are
    // client errors.
    EXPECT_THROW(transaction.StartTransaction(), EIBClientError); // no database
    transaction.SetDefaultDatabase(&FDb->Database());
    EXPECT_THROW(transaction.Commit(), EIBClientError);
    transaction.StartTransaction();
    EXPECT_TRUE(transaction.Active());
    try {
        transaction.StartTransaction();
        FAIL() << "started twice";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Transaction is already active"));
    }
    EXPECT_TRUE(transaction.InTransaction());
    // CommitRetaining keeps the transaction active, unlike Rollback below.
    transaction.CommitRetaining();
    EXPECT_TRUE(transaction.InTransaction());
    transaction.Rollback();
    EXPECT_FALSE(transaction.InTransaction());

    // An unknown word makes the start fail on the client, and the transaction stays inactive.
    transaction.Params() = {QStringLiteral("read_committed"), QStringLiteral("bogus")};
    EXPECT_THROW(transaction.StartTransaction(), EIBClientError);
    EXPECT_FALSE(transaction.InTransaction());
}

TEST_F(IBTransactionTest, ParameterWordsReachFirebird)
{
    TIBTransaction readOnly;
    readOnly.SetDefaultDatabase(&FDb->Database());
    // "read" makes the transaction read-only, so the server refuses even an update that changes
    // nothing.
    readOnly.Params() = {QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                         QStringLiteral("nowait")};
    readOnly.StartTransaction();
    EXPECT_THROW(Execute(readOnly, QStringLiteral("UPDATE COUNTER SET N = N")), EIBInterBaseError);
    readOnly.Rollback();

    // A snapshot keeps seeing the row as it was; read committed sees the other's commit.
    auto other = Connect(FDb->ConnectionString());
    TIBTransaction snapshot, committed, writer;
    snapshot.SetDefaultDatabase(&FDb->Database());
    snapshot.Params() = {QStringLiteral("concurrency")};
    committed.SetDefaultDatabase(&FDb->Database());
    committed.Params() = {QStringLiteral("read_committed"), QStringLiteral("rec_version")};
    writer.SetDefaultDatabase(other.get());
    snapshot.StartTransaction();
    committed.StartTransaction();
    // The counter is shared across tests, so its starting value is read rather than assumed.
    const int before = CounterIn(snapshot);
    EXPECT_EQ(CounterIn(committed), before);
    writer.StartTransaction();
    Execute(writer, QStringLiteral("UPDATE COUNTER SET N = N + 1"));
    writer.Commit();
    // The concurrency snapshot still sees the old value, while read_committed with rec_version
    // sees before + 1.
    EXPECT_EQ(CounterIn(snapshot), before);
    EXPECT_EQ(CounterIn(committed), before + 1);
    snapshot.Rollback();
    committed.Rollback();
}

TEST_F(IBTransactionTest, NowaitConflictIsReportedAtOnce)
{
    auto other = Connect(FDb->ConnectionString());
    TIBTransaction holder, contender;
    holder.SetDefaultDatabase(&FDb->Database());
    holder.Params() = {QStringLiteral("concurrency"), QStringLiteral("nowait")};
    contender.SetDefaultDatabase(other.get());
    contender.Params() = {QStringLiteral("concurrency"), QStringLiteral("nowait")};
    holder.StartTransaction();
    // The no-op update still claims the row for holder until holder ends.
    Execute(holder, QStringLiteral("UPDATE COUNTER SET N = N WHERE ID = 1"));
    contender.StartTransaction();
    try {
        // With nowait the contender fails at once with -913 instead of waiting for holder.
        Execute(contender, QStringLiteral("UPDATE COUNTER SET N = N + 1 WHERE ID = 1"));
        FAIL() << "no conflict";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("deadlock\n-update conflicts with concurrent update"))) << e.what();
        EXPECT_EQ(e.SQLCode(), -913);
    }
    contender.Rollback();
    holder.Rollback();
}

TEST_F(IBTransactionTest, FailedCommitLeavesTheTransactionToRollBack)
{
    // While this object lives, a commit that leaves N negative is refused with the given text, as
    // the catch below shows.
    const TRefusedCommit refusal(FDb->Database(), QStringLiteral("EXISTS(SELECT 1 FROM COUNTER WHERE N < 0)"),
                                 QStringLiteral("commit refused"));
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&FDb->Database());
    transaction.StartTransaction();
    Execute(transaction, QStringLiteral("UPDATE COUNTER SET N = -1"));
    try {
        transaction.Commit();
        FAIL() << "committed";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("commit refused"))) << e.what();
    }
    // A refused commit leaves the transaction active, so the caller must still roll it back.
    EXPECT_TRUE(transaction.InTransaction());
    transaction.Rollback();
    EXPECT_FALSE(transaction.InTransaction());

    transaction.StartTransaction();
    // Rolling back discarded the -1, so the counter read afterwards is not negative.
    EXPECT_GE(CounterIn(transaction), 0);
    transaction.Rollback();
}

// Whatever ends the guard's scope, only a commit keeps the work, and the transaction is never
// left active: not after an exception, and not after a commit that the database refuses.
TEST_F(IBTransactionTest, AGuardKeepsOnlyWhatItCommits)
{
    // Only N = -7 triggers the refusal, so the cases writing 41 to 43 commit normally.
    const TRefusedCommit refusal(FDb->Database(), QStringLiteral("EXISTS(SELECT 1 FROM COUNTER WHERE N = -7)"),
                                 QStringLiteral("commit refused"));
    enum class TEnd { Commit, ScopeEnd, Exception };
    struct TCase {
        const char* Description;
        int Value;
        TEnd End;
        bool Kept;
    };
    const std::vector<TCase> cases = {
        {"committed", 41, TEnd::Commit, true},
        {"scope left without a commit", 42, TEnd::ScopeEnd, false},
        {"exception in the scope", 43, TEnd::Exception, false},
        {"commit refused by the database", -7, TEnd::Commit, false},
    };
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&FDb->Database());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Description);
        // Resets through the database directly, so every case starts from 0.
        Execute(FDb->Database(), QStringLiteral("UPDATE COUNTER SET N = 0"));
        try {
            // The guard has started the transaction by the next line; leaving the scope without a
            // commit that succeeded ends it with nothing kept.
            TIBTransactionGuard guard(transaction);
            EXPECT_TRUE(transaction.InTransaction());
            Execute(transaction, QStringLiteral("UPDATE COUNTER SET N = %1").arg(c.Value));
            if (c.End == TEnd::Exception)
                throw Exception(QStringLiteral("failed in the middle"));
            if (c.End == TEnd::Commit)
                guard.Commit();
        } catch (const Exception& e) {
            // A refused commit also lands in this catch, carrying its "commit refused" text.
            EXPECT_TRUE(c.End == TEnd::Exception || e.Message().contains(QStringLiteral("commit refused"))) << e.what();
        }
        EXPECT_FALSE(transaction.InTransaction());
        // Example: the last case writes -7, its commit is refused, the guard rolls back, and N
        // reads 0.
        EXPECT_EQ(QueryValue(FDb->Database(), QStringLiteral("SELECT N FROM COUNTER WHERE ID = 1")).toInt(),
                  c.Kept ? c.Value : 0);
    }
}

TEST_F(IBTransactionTest, ClosingTheDatabaseRollsBackWhatIsOpen)
{
    // Uses its own connection, so closing it leaves the suite's database open.
    auto database = Connect(FDb->ConnectionString());
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(database.get());
    TIBSQL sql;
    sql.SetTransaction(&transaction);
    transaction.StartTransaction();
    sql.SetSQL({QStringLiteral("UPDATE COUNTER SET N = 1000")});
    sql.ExecQuery();
    sql.SetSQL({QStringLiteral("SELECT N FROM COUNTER")});
    sql.ExecQuery();
    // Closing rolls back the open transaction and leaves the statement neither open nor prepared.
    database->Close();
    EXPECT_FALSE(transaction.InTransaction());
    EXPECT_FALSE(sql.Open());
    EXPECT_FALSE(sql.Prepared());

    TIBTransaction check;
    check.SetDefaultDatabase(&FDb->Database());
    check.StartTransaction();
    // The uncommitted 1000 never landed.
    EXPECT_NE(CounterIn(check), 1000);
    check.Rollback();
}

// A parameter the layer does not know is refused before any attach, and the connection stays
// closed (and, under the leak checker, nothing of the parameter block is left behind).
TEST_F(IBTransactionTest, UnknownConnectionParameterIsRefused)
{
    TIBDatabase database;
    database.SetDatabaseName(FDb->ConnectionString());
    // "bogus" is not a known parameter; it is refused before any attach, and the database stays
    // disconnected.
    database.Params() = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("bogus=1")};
    try {
        database.Open();
        FAIL() << "connected";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown connection parameter \"bogus\""));
    }
    EXPECT_FALSE(database.Connected());
}

TEST_F(IBTransactionTest, WrongPathGivesFirebirdsError)
{
    try {
        // The server's I/O error for a path that does not exist comes through with SQLCode -902.
        Connect(ConnectionString(QStringLiteral("/no/such/folder/x.fdb")));
        FAIL() << "connected";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("I/O error during \"open\" operation for file"))) << e.what();
        EXPECT_EQ(e.SQLCode(), -902);
    }
}

} // namespace

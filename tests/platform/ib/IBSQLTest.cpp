/*
 * Exercises the statement class against a real test database, built once per suite with one column
 * per supported type and a one-row ACCOUNT table. SetUp starts a fresh transaction for each test
 * and TearDown rolls it back, so rows written by one test never reach the next. The tests cover
 * values round-tripping through parameters and fields, null handling, parameter lookup by name,
 * raw ? text, cursor movement, and the server and client errors thrown.
 */
#include "TestDatabase.h"

#include "ib/IBScript.h"
#include "ib/IBSQL.h"
#include "sys/Exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace testsupport;

namespace {

class IBSQLTest : public ::testing::Test {
protected:
    // Builds the schema once; both tables stay as written because every test's own work is rolled
    // back.
    static void SetUpTestSuite()
    {
        FDb = std::make_unique<TTestDatabase>(QStringLiteral("ibsql"));
        ExecuteScript(FDb->Database(), QStringLiteral(R"(
            CREATE TABLE ALLTYPES (
              ID INTEGER NOT NULL PRIMARY KEY,
              T VARCHAR(20), C CHAR(5), SI SMALLINT, I INTEGER, BI BIGINT,
              F FLOAT, D DOUBLE PRECISION, N NUMERIC(15,2), DE DECIMAL(9,3),
              DT DATE, TM TIME, TS TIMESTAMP, M BLOB SUB_TYPE 1);
            CREATE TABLE ACCOUNT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30));
            INSERT INTO ACCOUNT VALUES (1, 'uno');
        )"));
    }
    static void TearDownTestSuite() { FDb.reset(); }

    void SetUp() override
    {
        // Order matters: the transaction gets its database before it starts, and the statement is
        // bound to it so Exec can run at once.
        FTransaction.SetDefaultDatabase(&FDb->Database());
        FTransaction.StartTransaction();
        FSQL.SetTransaction(&FTransaction);
    }
    void TearDown() override
    {
        // Guarded because a test may already have ended the transaction itself, as ClientErrors
        // does with Commit.
        if (FTransaction.InTransaction())
            FTransaction.Rollback();
    }

    // Sets a one-line statement and runs it; server errors propagate to the calling test.
    void Exec(const QString& text)
    {
        FSQL.SetSQL({text});
        FSQL.ExecQuery();
    }

    // Shared by every test in the suite; inline static, so it needs no definition outside the
    // class.
    static inline std::unique_ptr<TTestDatabase> FDb;
    TIBTransaction FTransaction;
    TIBSQL FSQL;
};

struct TRoundTrip {
    const char* Column;
    QVariant Value;
    QVariant Expected; // what comes back, when not the value itself
};

TEST_F(IBSQLTest, EveryTypeRoundTripsWithNull)
{
    // 40000 characters, each two bytes in UTF-8, give the memo 80000 bytes.
    const QString longText = QString(40000, QChar(u'è'));
    // CHAR(5) comes back padded with spaces to five characters, counted as characters rather than
    // bytes, so "è€" returns with three spaces. A null QString is expected to come back as null.
    const std::vector<TRoundTrip> cases = {
        {"T", QStringLiteral("l'acqua à 5 € 😀"), {}},
        {"T", QString(), {}},
        {"C", QStringLiteral("ab"), QStringLiteral("ab   ")},
        {"C", QStringLiteral("è€"), QStringLiteral("è€   ")},
        {"SI", -32768, {}},
        {"I", 2147483647, {}},
        {"BI", QVariant::fromValue<qint64>(9000000000000000000LL), {}},
        {"F", 1.5, {}},
        {"D", 3.141592653589793, {}},
        {"N", 12345.67, {}},
        {"N", -0.01, {}},
        {"DE", 123456.789, {}},
        {"DT", QDate(2026, 3, 5), {}},
        {"TM", QTime(19, 30, 15, 250), {}},
        {"TS", QDateTime(QDate(1899, 12, 30), QTime(0, 40)), {}},
        {"M", QStringLiteral("memo\r\nlungo à"), {}},
        {"M", longText, {}},
        {"I", QStringLiteral("42"), 42},   // Firebird converts text to the column's type
        {"T", 7, QStringLiteral("7")},
    };
    for (const TRoundTrip& c : cases) {
        SCOPED_TRACE(std::string(c.Column) + " = " + c.Value.toString().left(30).toStdString());
        // The table is cleared each round, so ID 1 can be reused and the SELECT sees only this
        // row.
        Exec(QStringLiteral("DELETE FROM ALLTYPES"));
        FSQL.SetSQL({QStringLiteral("INSERT INTO ALLTYPES (ID, %1) VALUES (1, :V)").arg(QLatin1String(c.Column))});
        // The lower-case lookup finds the :V marker, because names compare regardless of case.
        FSQL.ParamByName(QStringLiteral("v")).SetAsVariant(c.Value);
        FSQL.ExecQuery();
        EXPECT_EQ(FSQL.RowsAffected(), 1);
        Exec(QStringLiteral("SELECT %1 FROM ALLTYPES").arg(QLatin1String(c.Column)));
        ASSERT_FALSE(FSQL.Eof());
        const QVariant expected = c.Expected.isValid() ? c.Expected : c.Value;
        // Nullness is checked on its own; values are compared only when a non-null value is
        // expected.
        EXPECT_EQ(FSQL.Fields(0).IsNull(), expected.isNull());
        if (!expected.isNull()) {
            EXPECT_EQ(FSQL.Fields(0).AsVariant(), expected);
        }
    }
}

TEST_F(IBSQLTest, NullParametersStoreNullForEveryColumn)
{
    // No parameter is assigned, so each of the 13 markers is sent as null.
    FSQL.SetSQL({QStringLiteral("INSERT INTO ALLTYPES VALUES (2, :T, :C, :SI, :I, :BI, :F, :D, :N, :DE, :DT, :TM, :TS, :M)")});
    FSQL.ExecQuery();
    Exec(QStringLiteral("SELECT * FROM ALLTYPES WHERE ID = 2"));
    ASSERT_EQ(FSQL.FieldCount(), 14);
    // Starts at 1 to skip ID. A null field reads as an empty string and as 0.
    for (int i = 1; i < FSQL.FieldCount(); ++i) {
        EXPECT_TRUE(FSQL.Fields(i).IsNull()) << FSQL.Fields(i).Name().toStdString();
        EXPECT_EQ(FSQL.Fields(i).AsString(), QString());
        EXPECT_EQ(FSQL.Fields(i).AsInteger(), 0);
    }
}

TEST_F(IBSQLTest, RepeatedNameTakesOneValue)
{
    // :A appears twice and :b/:B three times, but ':B' in quotes, :C after -- and :D inside the
    // block comment are not parameters. Setting each name once fills all its places, giving "x" +
    // ":B" + "y" + "x" = "x:Byx".
    FSQL.SetSQL({QStringLiteral("SELECT CAST(:A AS VARCHAR(5)) || ':B' || CAST(:b AS VARCHAR(5)) || CAST(:A AS VARCHAR(5))"),
                 QStringLiteral("FROM RDB$DATABASE -- :C"), QStringLiteral("WHERE /* :D */ CAST(:B AS VARCHAR(5)) = :B")});
    // Counts distinct names, not the five placeholders in the text.
    EXPECT_EQ(FSQL.ParamCount(), 2);
    FSQL.ParamByName(QStringLiteral("A")).SetAsString(QStringLiteral("x"));
    FSQL.ParamByName(QStringLiteral("B")).SetAsString(QStringLiteral("y"));
    FSQL.ExecQuery();
    EXPECT_EQ(FSQL.Fields(0).AsString(), QStringLiteral("x:Byx"));
}

struct TParamNameCase {
    const char* Written; // in the statement
    std::vector<const char*> Lookups;
};

TEST_F(IBSQLTest, ParamsAreFoundByTheirNameInEitherCase)
{
    // A decomposed accent matches composed lookups and the reverse, ß matches SS, and a quoted
    // name keeps its space.
    const std::vector<TParamNameCase> cases = {
        {"città", {"città", "CITTÀ", "Città"}},
        {"straße", {"straße", "STRASSE", "Straße"}},
        {"citta\u0300", {"città", "CITTÀ", "citta\u0300"}}, // the accent typed as a separate mark
        {"\"Città Alta\"", {"Città Alta", "CITTÀ ALTA"}},
        {"Codice_1", {"CODICE_1", "codice_1"}},
    };
    for (const TParamNameCase& c : cases) {
        for (const char* lookup : c.Lookups) {
            SCOPED_TRACE(std::string(c.Written) + " as " + lookup);
            FSQL.SetSQL({QStringLiteral("SELECT CAST(:%1 AS VARCHAR(20)) FROM RDB$DATABASE").arg(QString::fromUtf8(c.Written))});
            ASSERT_EQ(FSQL.ParamCount(), 1);
            FSQL.ParamByName(QString::fromUtf8(lookup)).SetAsString(QStringLiteral("trovato"));
            FSQL.ExecQuery();
            EXPECT_EQ(FSQL.Fields(0).AsString(), QStringLiteral("trovato"));
        }
    }
    // FSQL still holds the last case's statement. FindParam answers nullptr for an absent name,
    // whereas ParamByName throws.
    EXPECT_EQ(FSQL.FindParam(QStringLiteral("CITTA")), nullptr);
}

TEST_F(IBSQLTest, ParamCheckOffSendsTextUnchanged)
{
    // With the check off the text reaches the server unchanged, yet its ? is still counted and
    // reachable by index.
    FSQL.SetParamCheck(false);
    FSQL.SetSQL({QStringLiteral("SELECT NAME FROM ACCOUNT WHERE ID = ?")});
    ASSERT_EQ(FSQL.ParamCount(), 1);
    FSQL.Params(0).SetAsInteger(1);
    FSQL.ExecQuery();
    EXPECT_EQ(FSQL.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("uno"));
}

TEST_F(IBSQLTest, CursorWalksRowsToEof)
{
    Exec(QStringLiteral("SELECT ID FROM ACCOUNT"));
    EXPECT_FALSE(FSQL.Eof());
    EXPECT_EQ(FSQL.RecordCount(), 1);
    // Moving past the only row sets Eof; a query that matches no rows is at Eof right after
    // executing.
    FSQL.Next();
    EXPECT_TRUE(FSQL.Eof());
    Exec(QStringLiteral("SELECT ID FROM ACCOUNT WHERE ID < 0"));
    EXPECT_TRUE(FSQL.Eof());
}

TEST_F(IBSQLTest, ErrorsCarryFirebirdTextAndCodes)
{
    try {
        Exec(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        FAIL() << "no error";
    } catch (const EIBInterBaseError& e) {
        // The message holds the server's lines, with each later line starting with "-".
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Dynamic SQL Error"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("-Table unknown"))) << e.what();
        EXPECT_EQ(e.SQLCode(), -204);
    }
    try {
        // ID 1 already exists, so the primary key rejects it with -803.
        Exec(QStringLiteral("INSERT INTO ACCOUNT VALUES (1, 'dup')"));
        FAIL() << "no error";
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.SQLCode(), -803);
    }
    try {
        FSQL.SetSQL({QStringLiteral("INSERT INTO ACCOUNT VALUES (9, :NAME)")});
        // 31 characters overflow NAME VARCHAR(30), which gives -802.
        FSQL.ParamByName(QStringLiteral("NAME")).SetAsString(QString(31, QLatin1Char('x')));
        FSQL.ExecQuery();
        FAIL() << "no error";
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("string right truncation"))) << e.what();
        EXPECT_EQ(e.SQLCode(), -802);
    }
    // After errors the statement object is still usable.
    Exec(QStringLiteral("SELECT COUNT(*) FROM ACCOUNT"));
    EXPECT_EQ(FSQL.Fields(0).AsInteger(), 1);
}

TEST_F(IBSQLTest, ClientErrors)
{
    // No SQL is set yet, so every name is unknown and the client throws.
    EXPECT_THROW(FSQL.ParamByName(QStringLiteral("X")), EIBClientError);
    Exec(QStringLiteral("SELECT ID FROM ACCOUNT"));
    EXPECT_THROW(FSQL.FieldByName(QStringLiteral("NOPE")), EIBClientError);
    // The commit closes the open cursor along with the transaction. The next ExecQuery is then
    // refused by the client before reaching the server.
    FTransaction.Commit();
    EXPECT_FALSE(FSQL.Open()); // the cursor closed with its transaction
    try {
        FSQL.ExecQuery();
        FAIL() << "executed outside a transaction";
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Transaction is not active"));
    }
}

} // namespace

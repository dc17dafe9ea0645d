/*
 * Checks the Firebird query, table and statement classes against a database that the suite builds
 * once. A script creates the tables and indexes, and one committed transaction fills ITEM with
 * KRows rows and SHIFT with KShifts rows. Each test then works in its own transaction bound to
 * FQuery, and TearDown rolls that back if it is still running, so what a test writes is undone
 * unless the test commits it. The cases cover chunked fetching and Locate, field descriptions,
 * parameters, edits through TIBUpdateSQL statements, closing when the transaction ends, decoding
 * of every column kind against a plain TIBSQL, TIBTable lookups and ordering by exact name, and
 * record filters that run while fetching.
 */
#include "TestDatabase.h"

#include "ib/IBQuery.h"
#include "ib/IBScript.h"
#include "ib/IBUpdateSQL.h"
#include "sys/Exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QSignalSpy>
#include <QTime>

using namespace testsupport;

namespace {

// Rows in ITEM, more than two chunks of the 1000 rows the first Open fetches, so the third chunk
// is partial: 2500 = 1000 + 1000 + 500.
constexpr int KRows = 2500;
// Rows in SHIFT. Read in chunks of 10, 20 of them are still unfetched when the insert case posts
// its row.
constexpr int KShifts = 30;

// Fixture with one database shared by the whole suite and a fresh transaction and query for each
// test.
class IBQueryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDb = std::make_unique<TTestDatabase>(QStringLiteral("ibquery"));
        // The quoted names "Pair", "Tabella Prova" and "Listino ""2026""" exercise exact,
        // case-sensitive lookup, and PAIR_UPPER_V is an index on an expression, which IndexDefs
        // must leave out.
        ExecuteScript(FDb->Database(), QStringLiteral(R"(
            CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10), NAME VARCHAR(40),
                               PRICE NUMERIC(9,2), GIORNO DATE, NOTE BLOB SUB_TYPE 1);
            CREATE TABLE PAIR (K1 INTEGER NOT NULL, K2 VARCHAR(5) NOT NULL, V VARCHAR(10),
                               CONSTRAINT PAIR_PK PRIMARY KEY (K1, K2));
            INSERT INTO PAIR VALUES (1, 'a', 'uno-a');
            INSERT INTO PAIR VALUES (1, 'b', 'uno-b');
            INSERT INTO PAIR VALUES (2, 'a', 'due-a');
            CREATE INDEX PAIR_V_K1 ON PAIR (V, K1);
            CREATE INDEX PAIR_UPPER_V ON PAIR COMPUTED BY (UPPER(V));
            CREATE TABLE "Pair" (K INTEGER NOT NULL, CONSTRAINT PAIR_MINUSCOLO_PK PRIMARY KEY (K));
            CREATE TABLE SHIFT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));
            CREATE TABLE MIXED (ID INTEGER NOT NULL PRIMARY KEY, SHORT_TEXT VARCHAR(10), LONG_TEXT VARCHAR(300),
                                CODE CHAR(3), RAW VARCHAR(255) CHARACTER SET OCTETS, SI SMALLINT, BI BIGINT,
                                AMOUNT NUMERIC(15,2), F FLOAT, D DOUBLE PRECISION, DAY_ DATE, HOUR_ TIME,
                                MOMENT TIMESTAMP, FLAG BOOLEAN, MEMO BLOB SUB_TYPE 1, DATA BLOB SUB_TYPE 0);
            CREATE TABLE "Tabella Prova" (ID INTEGER);
            INSERT INTO "Tabella Prova" VALUES (1);
            CREATE TABLE "Listino ""2026""" (ID INTEGER);
            INSERT INTO "Listino ""2026""" VALUES (1);
            INSERT INTO "Listino ""2026""" VALUES (2);
        )"));
        // A transaction of its own, committed before any test starts, so the fill survives every
        // test's rollback.
        TIBTransaction transaction;
        transaction.SetDefaultDatabase(&FDb->Database());
        transaction.StartTransaction();
        // One statement object serves every row: each pass only sets its parameters by name and
        // executes it.
        TIBSQL insert;
        insert.SetTransaction(&transaction);
        insert.SetSQL({QStringLiteral("INSERT INTO ITEM (ID, CODE, NAME, PRICE, GIORNO) VALUES (:ID, :CODE, :NAME, :PRICE, :GIORNO)")});
        for (int i = 1; i <= KRows; ++i) {
            insert.ParamByName(QStringLiteral("ID")).SetAsInteger(i);
            insert.ParamByName(QStringLiteral("CODE")).SetAsString(QStringLiteral("C%1").arg(i));
            insert.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Articolo %1").arg(i));
            // PRICE is i / 100, so ID 1 costs 0.01, and GIORNO is a fixed day plus i % 30 days, so
            // ID 1 falls one day after it.
            insert.ParamByName(QStringLiteral("PRICE")).SetAsDouble(i / 100.0);
            insert.ParamByName(QStringLiteral("GIORNO")).SetAsVariant(QDate(2026, 1, 1).addDays(i % 30));
            insert.ExecQuery();
        }
        // The same object gets new SQL, and its parameters are then looked up under the new
        // statement's names.
        insert.SetSQL({QStringLiteral("INSERT INTO SHIFT (ID, NAME) VALUES (:ID, :NAME)")});
        for (int i = 1; i <= KShifts; ++i) {
            insert.ParamByName(QStringLiteral("ID")).SetAsInteger(i);
            insert.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Turno %1").arg(i));
            insert.ExecQuery();
        }
        transaction.Commit();
    }
    static void TearDownTestSuite() { FDb.reset(); }

    void SetUp() override
    {
        FTransaction.SetDefaultDatabase(&FDb->Database());
        // With concurrency the transaction keeps one snapshot for its life, and with nowait a lock
        // conflict raises at once instead of waiting.
        FTransaction.Params() = {QStringLiteral("concurrency"), QStringLiteral("nowait")};
        FTransaction.StartTransaction();
        FQuery.SetTransaction(&FTransaction);
    }
    void TearDown() override
    {
        // A test that committed, as the close-on-commit case does, leaves no transaction to roll
        // back.
        if (FTransaction.InTransaction())
            FTransaction.Rollback();
    }

    static inline std::unique_ptr<TTestDatabase> FDb;
    TIBTransaction FTransaction;
    TIBQuery FQuery;
};

TEST_F(IBQueryTest, FetchesInChunksAsTheCursorMoves)
{
    // No SetBufferChunks here, so Open fetches the first chunk of 1000 rows.
    FQuery.SetSQL({QStringLiteral("SELECT ID, NAME FROM ITEM"), QStringLiteral("ORDER BY ID")});
    FQuery.Open();
    EXPECT_EQ(FQuery.FetchedRecordCount(), 1000);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    // Moving inside the fetched rows fetches nothing. Only the step past row 1000 brings the next
    // chunk, doubling the count.
    for (int i = 1; i < 1000; ++i)
        FQuery.Next();
    EXPECT_EQ(FQuery.RecNo(), 1000);
    EXPECT_EQ(FQuery.FetchedRecordCount(), 1000);
    FQuery.Next();
    EXPECT_EQ(FQuery.FetchedRecordCount(), 2000);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("ID")).AsInteger(), 1001);

    // The value lies beyond the fetched rows, so Locate reads on until it matches, comparing
    // without case, and ends with all 2500 rows fetched.
    ASSERT_TRUE(FQuery.Locate(QStringLiteral("NAME"), QStringLiteral("articolo 2345"), static_cast<int>(TLocateOption::loCaseInsensitive)));
    EXPECT_EQ(FQuery.RecNo(), 2345);
    EXPECT_EQ(FQuery.FetchedRecordCount(), KRows);
    EXPECT_EQ(FQuery.RecordCount(), KRows);
    // A Locate that finds nothing leaves the cursor on the record it was on.
    EXPECT_FALSE(FQuery.Locate(QStringLiteral("ID"), 99999));
    EXPECT_EQ(FQuery.RecNo(), 2345);

    // Last fetches the rest, stands on the final row and reports Eof.
    FQuery.Last();
    EXPECT_TRUE(FQuery.Eof());
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("ID")).AsInteger(), KRows);
}

TEST_F(IBQueryTest, FieldsDescribeTheirColumns)
{
    // The join on K1 = ID matches only items 1 and 2, so the first row is item 1. The second
    // column named ID is renamed ID_1.
    FQuery.SetSQL({QStringLiteral("SELECT I.ID, I.CODE AS CODICE, I.PRICE, I.GIORNO, I.NOTE, I.ID + 1 AS NEXT_ID, P.K1 AS ID"),
                   QStringLiteral("FROM ITEM I JOIN PAIR P ON P.K1 = I.ID")});
    FQuery.Open();
    struct TExpected {
        const char* Name;
        TFieldType Type;
        int Size;
        const char* Origin;
    };
    // Only the string column reports a size, and the computed NEXT_ID has no table.column origin.
    const std::vector<TExpected> expected = {
        {"ID", TFieldType::ftInteger, 0, "ITEM.ID"},
        {"CODICE", TFieldType::ftString, 10, "ITEM.CODE"},
        {"PRICE", TFieldType::ftBCD, 0, "ITEM.PRICE"},
        {"GIORNO", TFieldType::ftDate, 0, "ITEM.GIORNO"},
        {"NOTE", TFieldType::ftMemo, 0, "ITEM.NOTE"},
        {"NEXT_ID", TFieldType::ftLargeint, 0, ""},
        {"ID_1", TFieldType::ftInteger, 0, "PAIR.K1"},
    };
    ASSERT_EQ(FQuery.FieldCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < FQuery.FieldCount(); ++i) {
        const TField& f = FQuery.Fields(i);
        SCOPED_TRACE(f.FieldName().toStdString());
        EXPECT_EQ(f.FieldName(), QString::fromLatin1(expected[static_cast<size_t>(i)].Name));
        EXPECT_EQ(f.DataType(), expected[static_cast<size_t>(i)].Type);
        EXPECT_EQ(f.Size(), expected[static_cast<size_t>(i)].Size);
        EXPECT_EQ(f.Origin(), QString::fromLatin1(expected[static_cast<size_t>(i)].Origin));
        EXPECT_EQ(f.Index(), i);
    }
    // Item 1: a price of 1 / 100 and a GIORNO one day after the fill's base day.
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("PRICE")).AsFloat(), 0.01);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("GIORNO")).Value(), QVariant(QDate(2026, 1, 2)));

    // Moving GIORNO to position 0 shifts the fields before it down by one, and reading it by
    // position or by name gives the same field.
    FQuery.FieldByName(QStringLiteral("GIORNO")).SetIndex(0);
    EXPECT_EQ(FQuery.Fields(0).FieldName(), QStringLiteral("GIORNO"));
    EXPECT_EQ(FQuery.Fields(1).FieldName(), QStringLiteral("ID"));
    EXPECT_EQ(FQuery.Fields(0).AsDateTime(), FQuery.FieldByName(QStringLiteral("GIORNO")).AsDateTime());
}

TEST_F(IBQueryTest, ParametersAndCompositeLocate)
{
    // :K is set before Open. With K = 1, all three pairs match.
    FQuery.SetSQL({QStringLiteral("SELECT * FROM PAIR WHERE K1 >= :K ORDER BY K1, K2")});
    FQuery.ParamByName(QStringLiteral("K")).SetAsInteger(1);
    FQuery.Open();
    EXPECT_EQ(FQuery.RecordCount(), 3);
    // Several fields are named with semicolons and matched, in the same order, against the values
    // of a QVariantList.
    ASSERT_TRUE(FQuery.Locate(QStringLiteral("K1;K2"), QVariantList{1, QStringLiteral("b")}));
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("V")).AsString(), QStringLiteral("uno-b"));
    // Compared without case, "2" and "A" match K1 = 2 and K2 = 'a', the third row.
    EXPECT_TRUE(FQuery.Locate(QStringLiteral("K1;K2"), QVariantList{QStringLiteral("2"), QStringLiteral("A")},
                              static_cast<int>(TLocateOption::loCaseInsensitive)));
    EXPECT_EQ(FQuery.RecNo(), 3);
    // Two key fields with a single value is refused by the dataset itself.
    EXPECT_THROW(FQuery.Locate(QStringLiteral("K1;K2"), 1), EDatabaseError);
}

TEST_F(IBQueryTest, EditsThroughUpdateSQL)
{
    TIBUpdateSQL update;
    // The :OLD_ parameters carry the values the row had before the edit, so even the key can
    // change: (1, 'a') becomes (1, 'z').
    update.SetModifySQL({QStringLiteral("UPDATE PAIR SET K2 = :K2, V = :V WHERE K1 = :OLD_K1 AND K2 = :OLD_K2")});
    update.SetInsertSQL({QStringLiteral("INSERT INTO PAIR (K1, K2, V) VALUES (:K1, :K2, :V)")});
    update.SetDeleteSQL({QStringLiteral("DELETE FROM PAIR WHERE K1 = :OLD_K1 AND K2 = :OLD_K2")});
    FQuery.SetUpdateObject(&update);
    FQuery.SetSQL({QStringLiteral("SELECT * FROM PAIR ORDER BY K1, K2")});
    FQuery.Open();

    // The cursor stands on the first row after Open, (1, 'a').
    FQuery.Edit();
    FQuery.FieldByName(QStringLiteral("K2")).SetAsString(QStringLiteral("z"));
    FQuery.FieldByName(QStringLiteral("V")).SetAsString(QStringLiteral("cambiato"));
    FQuery.Post();
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("K2")).AsString(), QStringLiteral("z"));

    // The appended row follows the three fetched ones, so it is record 4. V stays NULL and reads
    // as empty, hence "3c=" below.
    FQuery.Append();
    FQuery.FieldByName(QStringLiteral("K1")).SetAsString(QStringLiteral("3"));
    FQuery.FieldByName(QStringLiteral("K2")).SetAsString(QStringLiteral("c"));
    FQuery.Post();
    EXPECT_EQ(FQuery.RecNo(), 4);

    ASSERT_TRUE(FQuery.Locate(QStringLiteral("K1;K2"), QVariantList{2, QStringLiteral("a")}));
    FQuery.Delete();

    // Reopening reads the table back, so the comparison sees what the three statements stored, not
    // the buffer.
    FQuery.Close();
    FQuery.Open();
    QStringList rows;
    for (FQuery.First(); !FQuery.Eof(); FQuery.Next())
        rows << FQuery.FieldByName(QStringLiteral("K1")).AsString() + FQuery.FieldByName(QStringLiteral("K2")).AsString() +
                    QLatin1Char('=') + FQuery.FieldByName(QStringLiteral("V")).AsString();
    EXPECT_EQ(rows, (QStringList{"1b=uno-b", "1z=cambiato", "3c="}));
}

TEST_F(IBQueryTest, FailedPostKeepsTheEditAndARowWithoutUpdateSQLIsReadOnly)
{
    FQuery.SetSQL({QStringLiteral("SELECT * FROM PAIR ORDER BY K1, K2")});
    FQuery.Open();
    FQuery.Edit();
    // No update object means no statement to post the edit, so Post raises EDatabaseError, and
    // Cancel leaves the edit.
    EXPECT_THROW(FQuery.Post(), EDatabaseError);
    FQuery.Cancel();

    TIBUpdateSQL update;
    update.SetInsertSQL({QStringLiteral("INSERT INTO PAIR (K1, K2, V) VALUES (:K1, :K2, :V)")});
    FQuery.SetUpdateObject(&update);
    FQuery.Append();
    FQuery.FieldByName(QStringLiteral("K1")).SetAsInteger(1);
    FQuery.FieldByName(QStringLiteral("K2")).SetAsString(QStringLiteral("a")); // duplicate key
    // The server refuses the duplicate key. The record stays in insert with its values, so the key
    // can be corrected and posted again.
    EXPECT_THROW(FQuery.Post(), EIBInterBaseError);
    EXPECT_EQ(FQuery.State(), TDataSetState::dsInsert);
    FQuery.FieldByName(QStringLiteral("K2")).SetAsString(QStringLiteral("q"));
    FQuery.Post();
    EXPECT_EQ(FQuery.RecordCount(), 4);
}

TEST_F(IBQueryTest, ClosesWhenItsTransactionEnds)
{
    std::vector<QString> events;
    // The two events record the order in which closing runs them.
    FQuery.SetBeforeClose([&](TDataSet&) { events.push_back(QStringLiteral("BeforeClose")); });
    FQuery.SetAfterClose([&](TDataSet&) { events.push_back(QStringLiteral("AfterClose")); });
    FQuery.SetSQL({QStringLiteral("SELECT * FROM ITEM")});
    FQuery.Open();
    // Committing the query's transaction closes it, running BeforeClose and then AfterClose, once
    // each.
    FTransaction.Commit();
    EXPECT_FALSE(FQuery.Active());
    EXPECT_EQ(events, (std::vector<QString>{"BeforeClose", "AfterClose"}));
}

TEST_F(IBQueryTest, BlobsAreReadWhileFetching)
{
    TIBSQL write;
    write.SetTransaction(&FTransaction);
    // The note is written in the same transaction the query reads through.
    write.SetSQL({QStringLiteral("UPDATE ITEM SET NOTE = :NOTE WHERE ID = 7")});
    write.ParamByName(QStringLiteral("NOTE")).SetAsString(QStringLiteral("nota €"));
    write.ExecQuery();
    FQuery.SetSQL({QStringLiteral("SELECT ID, NOTE FROM ITEM WHERE ID BETWEEN 6 AND 7 ORDER BY ID")});
    FQuery.Open();
    FQuery.Last();
    // CommitRetaining keeps the transaction going, and the note is expected to come from the row
    // as fetched.
    FTransaction.CommitRetaining();
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("NOTE")).AsString(), QStringLiteral("nota €"));
    FQuery.First();
    // Item 6 has no note, so its blob field reads as null.
    EXPECT_TRUE(FQuery.FieldByName(QStringLiteral("NOTE")).IsNull());
}

// Rows of every kind of column, with NULLs in different places, read through the query and
// through a plain statement, which decodes the Firebird message directly.
TEST_F(IBQueryTest, StoredRowsReadAsTheMessageDecodes)
{
    QByteArray raw;
    for (int i = 0; i < 255; ++i)
        raw.append(static_cast<char>(i)); // fills the VARCHAR(255): its length takes one byte
    QByteArray data(2 * 1024 * 1024, '\0'); // a row larger than any block
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    const QVariant null;
    // Row 1 fills every column, row 2 only the key, and row 3 mixes empty, zero and false values
    // with NULLs. Row 4 swaps which columns are null, so most columns are read both null and set.
    const std::vector<QVariantList> rows = {
        {1, QStringLiteral("à€😀"), QString(300, QChar(u'è')), QStringLiteral("è"), raw, -32768,
         QVariant::fromValue<qint64>(9000000000000000000LL), 12345.67, 1.5, 3.141592653589793, QDate(2026, 3, 5),
         QTime(19, 30, 15, 250), QDateTime(QDate(1899, 12, 30), QTime(0, 40)), true, QStringLiteral("nota €"), data},
        {2, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null},
        {3, QString(), null, QStringLiteral("ab"), null, 7, null, -0.01, null, 0.0, null, QTime(0, 0), null, false,
         QString(), null},
        {4, null, QStringLiteral("lungo"), null, QByteArray("\0\1", 2), null, QVariant::fromValue<qint64>(-1), null,
         -2.25, null, QDate(2000, 2, 29), null, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), null,
         QString(40000, QChar(u'é')), QByteArray("x")},
    };
    TIBSQL insert;
    insert.SetTransaction(&FTransaction);
    insert.SetSQL({QStringLiteral("INSERT INTO MIXED VALUES (:ID, :SHORT_TEXT, :LONG_TEXT, :CODE, :RAW, :SI, :BI, "
                                  ":AMOUNT, :F, :D, :DAY_, :HOUR_, :MOMENT, :FLAG, :MEMO, :DATA)")});
    // Params(i) is positional, so each list follows the column order of the INSERT.
    for (const QVariantList& row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.Params(i).SetAsVariant(row[i]);
        insert.ExecQuery();
    }

    const QString select = QStringLiteral("SELECT * FROM MIXED ORDER BY ID");
    // Chunks of 3 put row 4 in a second chunk, so decoding is also checked after a refill.
    FQuery.SetBufferChunks(3);
    FQuery.SetSQL({select});
    FQuery.Open();
    TIBSQL reference;
    reference.SetTransaction(&FTransaction);
    reference.SetSQL({select});
    int count = 0;
    // The plain statement and the query step together, and each field must agree in null-ness,
    // QVariant type and value.
    for (reference.ExecQuery(); !reference.Eof(); reference.Next(), FQuery.Next(), ++count) {
        ASSERT_FALSE(FQuery.Eof());
        for (int i = 0; i < reference.FieldCount(); ++i) {
            SCOPED_TRACE("row " + std::to_string(count + 1) + ", " + reference.Fields(i).Name().toStdString());
            const QVariant expected = reference.Fields(i).AsVariant();
            const QVariant value = FQuery.Fields(i).Value();
            EXPECT_EQ(value.isNull(), expected.isNull());
            EXPECT_EQ(value.typeId(), expected.typeId());
            EXPECT_EQ(value, expected);
        }
    }
    EXPECT_TRUE(FQuery.Eof());
    EXPECT_EQ(count, static_cast<int>(rows.size()));
    // Back on row 1 of the first chunk, the largest values are compared whole.
    FQuery.First();
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("RAW")).Value(), QVariant(raw));
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("DATA")).Value(), QVariant(data));
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("LONG_TEXT")).AsString(), QString(300, QChar(u'è')));
}

// A natural scan also brings rows its own transaction inserts while it is open: posting a new
// row reads the rest of the result first, so that the row is there once.
TEST_F(IBQueryTest, ARowInsertedBeforeTheEndOfTheResultIsThereOnce)
{
    // A natural scan, with no ORDER BY, fetched in chunks of 10, leaves 20 shifts unread when the
    // new row is posted.
    TIBUpdateSQL update;
    update.SetInsertSQL({QStringLiteral("INSERT INTO SHIFT (ID, NAME) VALUES (:ID, :NAME)")});
    update.SetDeleteSQL({QStringLiteral("DELETE FROM SHIFT WHERE ID = :OLD_ID")});
    FQuery.SetUpdateObject(&update);
    FQuery.SetBufferChunks(10);
    FQuery.SetSQL({QStringLiteral("SELECT * FROM SHIFT")});
    FQuery.Open();
    ASSERT_EQ(FQuery.FetchedRecordCount(), 10);
    // Counts the rows with ID 99 that the query shows, walking the whole result from the first
    // row.
    const auto copies = [&] {
        int found = 0;
        for (FQuery.First(); !FQuery.Eof(); FQuery.Next())
            found += FQuery.FieldByName(QStringLiteral("ID")).AsInteger() == 99;
        return found;
    };
    // Counts them in the table through the same transaction, which sees its own uncommitted
    // insert.
    const auto stored = [&] {
        TIBSQL count;
        count.SetTransaction(&FTransaction);
        count.SetSQL({QStringLiteral("SELECT COUNT(*) FROM SHIFT WHERE ID = 99")});
        count.ExecQuery();
        return count.Fields(0).AsInteger();
    };

    FQuery.Append();
    FQuery.FieldByName(QStringLiteral("ID")).SetAsInteger(99);
    FQuery.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Nuovo"));
    FQuery.Post();
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("ID")).AsInteger(), 99);
    // The new row is last of 31, and appears once, because the rest of the result was read before
    // it was added.
    EXPECT_EQ(FQuery.RecNo(), KShifts + 1);
    EXPECT_EQ(FQuery.RecordCount(), KShifts + 1);
    EXPECT_EQ(copies(), 1);
    EXPECT_EQ(stored(), 1);

    ASSERT_TRUE(FQuery.Locate(QStringLiteral("ID"), 99));
    // Delete removes the row both from the buffer and from the table.
    FQuery.Delete();
    EXPECT_EQ(FQuery.RecordCount(), KShifts);
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(stored(), 0);
}

// A table name and the number of rows it should open with.
struct TTableCase {
    const char* Name;
    int Rows; // -1: no such table
};

TEST_F(IBQueryTest, ATableIsFoundByItsNameExactly)
{
    // Names are taken exactly. PAIR and the quoted mixed-case names open, "pair" matches no table,
    // and a name carrying more SQL is only a name that no table has.
    const std::vector<TTableCase> cases = {
        {"PAIR", 3},
        {"Tabella Prova", 1},
        {"Listino \"2026\"", 2},
        {"pair", -1},
        {"PAIR; DELETE FROM PAIR", -1},
    };
    for (const TTableCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TIBTable table;
        table.SetTransaction(&FTransaction);
        table.SetTableName(QString::fromUtf8(c.Name));
        // TableName gives back the text as it was set, quotes included.
        EXPECT_EQ(table.TableName(), QString::fromUtf8(c.Name));
        if (c.Rows < 0) {
            EXPECT_THROW(table.Open(), EIBInterBaseError);
            continue;
        }
        table.Open();
        EXPECT_EQ(table.RecordCount(), c.Rows);
    }
}

// Index names with their columns in key order; an index on an expression has none and is left out.
TEST_F(IBQueryTest, IndexDefsListTheTablesIndexesWithTheirColumnsInKeyOrder)
{
    struct TCase {
        const char* Table;
        QStringList Indexes;
    };
    // PAIR lists only its key and PAIR_V_K1, since PAIR_UPPER_V is on an expression. "Pair" is a
    // table apart from PAIR, and Tabella Prova has no index.
    const std::vector<TCase> cases = {
        {"PAIR", {"PAIR_PK=K1;K2", "PAIR_V_K1=V;K1"}},
        {"Pair", {"PAIR_MINUSCOLO_PK=K"}},
        {"Tabella Prova", {}},
    };
    TIBTable table;
    table.SetTransaction(&FTransaction);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Table);
        table.SetTableName(QString::fromUtf8(c.Table));
        // The same table object is reused, so after a rename it must show no indexes until
        // UpdateIndexDefs reads the new table's.
        EXPECT_TRUE(table.IndexDefs().empty()) << "another table's indexes";
        table.UpdateIndexDefs();
        QStringList indexes;
        for (const TIndexDef& index : table.IndexDefs())
            indexes << index.Name + QLatin1Char('=') + index.Fields;
        EXPECT_EQ(indexes, c.Indexes);
    }
}

// Reads every row as K1 followed by K2, starting from the first, and leaves the cursor at Eof.
QStringList PairRows(TDataSet& pairs)
{
    QStringList rows;
    for (pairs.First(); !pairs.Eof(); pairs.Next())
        rows << pairs.FieldByName(QStringLiteral("K1")).AsString() + pairs.FieldByName(QStringLiteral("K2")).AsString();
    return rows;
}

// The order's columns become the statement's ORDER BY; an open table opens again in the new order,
// a closed one stays closed.
TEST_F(IBQueryTest, IndexFieldNamesOrderTheTable)
{
    struct TCase {
        const char* Names;
        const char* Statement;
        QStringList Rows; // empty: in no particular order
    };
    // Spaces around names are trimmed and an empty name between semicolons is skipped. An empty
    // order gives a statement without ORDER BY.
    const std::vector<TCase> cases = {
        {"K1;K2", R"(SELECT * FROM "PAIR" ORDER BY "K1", "K2")", {"1a", "1b", "2a"}},
        {" K2 ;; K1 ", R"(SELECT * FROM "PAIR" ORDER BY "K2", "K1")", {"1a", "2a", "1b"}},
        {"", R"(SELECT * FROM "PAIR")", {}},
    };
    TIBTable table;
    table.SetTransaction(&FTransaction);
    table.SetTableName(QStringLiteral("PAIR"));
    table.Open();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Names);
        // Steps off row 1, so that RecNo 1 below shows the table opened again in the new order.
        table.Next();
        table.SetIndexFieldNames(QString::fromUtf8(c.Names));
        EXPECT_EQ(table.IndexFieldNames(), QString::fromUtf8(c.Names));
        EXPECT_EQ(table.SQL(), QStringList{QString::fromUtf8(c.Statement)});
        ASSERT_TRUE(table.Active());
        EXPECT_EQ(table.RecNo(), 1);
        EXPECT_EQ(table.RecordCount(), 3);
        // Without ORDER BY, the row order is not checked.
        if (!c.Rows.isEmpty()) {
            EXPECT_EQ(PairRows(table), c.Rows);
        }
    }

    // A closed table takes the new order without opening, and Open then runs it, K2 before K1.
    table.Close();
    table.SetIndexFieldNames(QStringLiteral("K2;K1"));
    EXPECT_FALSE(table.Active());
    table.Open();
    EXPECT_EQ(PairRows(table), (QStringList{"1a", "2a", "1b"}));
}

// Column names are quoted identifiers: one Firebird does not know is refused with its error, and an
// open table stays open in its order.
TEST_F(IBQueryTest, AnOrderOnAColumnFirebirdDoesNotKnowIsRefused)
{
    TIBTable table;
    table.SetTransaction(&FTransaction);
    table.SetTableName(QStringLiteral("PAIR"));
    table.SetIndexFieldNames(QStringLiteral("K2;K1"));
    table.Open();
    table.Next();
    try {
        // The lower-case k1 is quoted, so it names no column of PAIR.
        table.SetIndexFieldNames(QStringLiteral("K2;k1"));
        ADD_FAILURE() << "an unknown column was taken";
    } catch (const EIBInterBaseError& e) {
        // The server's code and its message are passed on in the exception.
        EXPECT_EQ(e.SQLCode(), -206);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\n-Column unknown\n-k1\n"))) << e.what();
    }
    // The refused order changes nothing: the table stays open on row 2, in K2;K1 order.
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(table.IndexFieldNames(), QStringLiteral("K2;K1"));
    EXPECT_EQ(PairRows(table), (QStringList{"1a", "2a", "1b"}));

    table.Close();
    // On a closed table, a bad name only shows at Open, which leaves the table closed.
    table.SetIndexFieldNames(QStringLiteral("NESSUNA"));
    EXPECT_THROW(table.Open(), EIBInterBaseError);
    EXPECT_FALSE(table.Active());
}

// Builds a filter that accepts a row whose ID is a multiple of divisor. It reads the ID by record
// number through RowValue.
TIBQuery::TFilterRecordEvent MultipleOf(int divisor)
{
    return [divisor](TDataSet& dataSet, int record) {
        return dataSet.RowValue(record, dataSet.FieldByName(QStringLiteral("ID"))).toInt() % divisor == 0;
    };
}

// Fetched in chunks of 100 accepted rows, the filtered result holds exactly the matching rows,
// wherever the chunks end. Switching the filter, or giving a filtered dataset another one, runs
// the statement again in place: the record being edited is posted, the rows are replaced at once
// and the cursor stands on the first of them.
TEST_F(IBQueryTest, AFilterKeepsExactlyTheMatchingRowsAcrossChunks)
{
    const auto ids = [&] {
        QList<int> read;
        for (FQuery.First(); !FQuery.Eof(); FQuery.Next())
            read << FQuery.FieldByName(QStringLiteral("ID")).AsInteger();
        return read;
    };
    const auto multiples = [](int divisor) {
        QList<int> expected;
        for (int id = divisor; id <= KRows; id += divisor)
            expected << id;
        return expected;
    };
    TIBUpdateSQL update;
    update.SetModifySQL({QStringLiteral("UPDATE ITEM SET NAME = :NAME WHERE ID = :OLD_ID")});
    FQuery.SetUpdateObject(&update);
    // Chunks count accepted rows, so the first 100 multiples of 7 span IDs 7 to 700.
    FQuery.SetBufferChunks(100);
    FQuery.SetSQL({QStringLiteral("SELECT ID, NAME FROM ITEM ORDER BY ID")});
    FQuery.SetOnFilterRecord(MultipleOf(7));
    FQuery.SetFiltered(true);
    FQuery.Open();
    EXPECT_EQ(FQuery.FetchedCount(), 100);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("ID")).AsInteger(), 7);
    EXPECT_EQ(ids(), multiples(7));

    QSignalSpy resets(&FQuery, &TDataSet::RowsReset);
    QSignalSpy closes(&FQuery, &TDataSet::Closed);
    // Filtered record 50 is ID 350 (50 × 7).
    FQuery.SetRecNo(50);
    FQuery.Edit();
    FQuery.FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Cambiato"));
    // Switching the filter off posts the edit, resets the rows once and puts the cursor on record
    // 1.
    FQuery.SetFiltered(false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(FQuery.RecNo(), 1);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
    EXPECT_EQ(ids(), multiples(1));
    // The posted name stays on ID 350 in the unfiltered rows.
    ASSERT_TRUE(FQuery.Locate(QStringLiteral("ID"), 350));
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Cambiato"));

    FQuery.SetFiltered(true);
    EXPECT_EQ(FQuery.RecNo(), 1);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("ID")).AsInteger(), 7);
    // Giving a filtered dataset another filter runs it again too. Only 1000 and 2000 are multiples
    // of 1000 up to 2500.
    FQuery.SetOnFilterRecord(MultipleOf(1000));
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("ID")).AsInteger(), 1000);
    EXPECT_EQ(ids(), (QList<int>{1000, 2000}));
    // Three resets (off, on, new filter) and no Closed: each change ran the statement again in
    // place.
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(closes.count(), 0);
}

// A filter that raises leaves no half-fetched result: the exception goes on and the dataset is
// closed, ready to open again.
TEST_F(IBQueryTest, AFilterThatThrowsLeavesTheDatasetClosed)
{
    struct TCase {
        const char* Name;
        int FailingId;
        std::function<void(TIBQuery&)> Run;
    };
    // In the later-chunk case the filter accepts every row, so with chunks of 100, ID 1500 is
    // reached only by Last, in the fifteenth chunk.
    const std::vector<TCase> cases = {
        {"at open", 1, [](TIBQuery& q) { q.SetFiltered(true); q.Open(); }},
        {"in a later chunk", 1500, [](TIBQuery& q) { q.SetFiltered(true); q.Open(); q.Last(); }},
        {"when switched on", 2, [](TIBQuery& q) { q.Open(); q.SetFiltered(true); }},
    };
    FQuery.SetBufferChunks(100);
    FQuery.SetSQL({QStringLiteral("SELECT ID FROM ITEM ORDER BY ID")});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts unfiltered, so setting the new event runs nothing.
        FQuery.SetFiltered(false);
        FQuery.SetOnFilterRecord([&](TDataSet& dataSet, int record) {
            if (dataSet.RowValue(record, dataSet.FieldByName(QStringLiteral("ID"))).toInt() == c.FailingId)
                throw EAvviso(QStringLiteral("Filtro rotto"));
            return true;
        });
        // The spy starts while the dataset is closed, so it counts only the close the failure
        // causes.
        QSignalSpy closes(&FQuery, &TDataSet::Closed);
        // Wherever the filter throws, the exception passes through and the dataset closes once,
        // holding no rows.
        EXPECT_THROW(c.Run(FQuery), EAvviso);
        EXPECT_FALSE(FQuery.Active());
        EXPECT_EQ(FQuery.FetchedCount(), 0);
        EXPECT_EQ(closes.count(), 1);

        // The same query opens again unfiltered and reads every row.
        FQuery.SetFiltered(false);
        FQuery.Open();
        EXPECT_EQ(FQuery.RecordCount(), KRows);
        FQuery.Close();
    }
}

} // namespace

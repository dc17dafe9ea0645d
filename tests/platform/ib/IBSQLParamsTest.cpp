/*
 * Checks two text scanners against tables of expected output. ParseParams turns each :name marker
 * into a ? placeholder and returns the names upper-cased and in order. SplitScript cuts a script
 * into statements at semicolons. Both must ignore markers and semicolons that sit inside quoted
 * literals, quoted identifiers, line comments and block comments.
 */
#include "ib/IBScript.h"
#include "ib/IBSQLParams.h"

#include <gtest/gtest.h>

namespace {

// One case: the input SQL, the text expected to reach the server, and the names, one per ? in
// placeholder order.
struct TParseCase {
    QString Sql;
    QString Text;
    QStringList Names;
};

TEST(ParseParams, MapsNamesOutsideLiteralsAndComments)
{
    // A bare ? yields an empty name, which keeps names aligned with placeholders. An unterminated
    // literal swallows the rest of the text, and a lone trailing colon stays as it is. Names are
    // upper-cased with full case mapping, so ß becomes SS, and a decomposed accent comes out equal
    // to the composed form.
    const std::vector<TParseCase> cases = {
        {"SELECT * FROM T WHERE A=:A AND B=:b_1", "SELECT * FROM T WHERE A=? AND B=?", {"A", "B_1"}},
        {"UPDATE T SET X=:X WHERE X=:x", "UPDATE T SET X=? WHERE X=?", {"X", "X"}},
        {"SELECT ':NO', 'it''s :NO' FROM T WHERE A=:YES", "SELECT ':NO', 'it''s :NO' FROM T WHERE A=?", {"YES"}},
        {"SELECT \"A:B\" FROM T WHERE C=:C", "SELECT \"A:B\" FROM T WHERE C=?", {"C"}},
        {"SELECT 1 -- :NO\r\nFROM T WHERE A=:A", "SELECT 1 -- :NO\r\nFROM T WHERE A=?", {"A"}},
        {"SELECT /* :NO\n:NO */ :A FROM T", "SELECT /* :NO\n:NO */ ? FROM T", {"A"}},
        {"SELECT :\"Mixed Case\" FROM T", "SELECT ? FROM T", {"Mixed Case"}},
        {"SELECT ? FROM T WHERE A=:A", "SELECT ? FROM T WHERE A=?", {"", "A"}},
        {"SELECT x FROM T WHERE a = 'unterminated :A", "SELECT x FROM T WHERE a = 'unterminated :A", {}},
        {"SELECT 1 FROM T WHERE A=:", "SELECT 1 FROM T WHERE A=:", {}},
        {"SELECT :à FROM T", "SELECT ? FROM T", {"À"}},
        {"SELECT :straße FROM T", "SELECT ? FROM T", {"STRASSE"}},
        {"SELECT :citta\u0300, :città FROM T", "SELECT ?, ? FROM T", {"CITTÀ", "CITTÀ"}}, // a separate accent
    };
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.Sql.toStdString());
        const TParsedSQL parsed = ParseParams(c.Sql);
        EXPECT_EQ(parsed.Text, c.Text);
        EXPECT_EQ(parsed.Names, c.Names);
    }
}

TEST(SplitScript, SplitsAtSemicolonsOutsideLiteralsAndComments)
{
    const QString script = QStringLiteral(
        "-- header; with a semicolon\n"
        "CREATE TABLE T (A VARCHAR(5));\n"
        "INSERT INTO T VALUES ('a;b');  /* c; d */\n"
        "INSERT INTO \"T;\" VALUES (1)\n"
        ";\n"
        "  ;  -- only a comment;\n"
        "SELECT 1 FROM RDB$DATABASE");
    EXPECT_EQ(SplitScript(script), (QStringList{
                                       "-- header; with a semicolon\nCREATE TABLE T (A VARCHAR(5))",
                                       "INSERT INTO T VALUES ('a;b')",
                                       "/* c; d */\nINSERT INTO \"T;\" VALUES (1)",
                                       "-- only a comment;\nSELECT 1 FROM RDB$DATABASE",
                                   }));
}

} // namespace

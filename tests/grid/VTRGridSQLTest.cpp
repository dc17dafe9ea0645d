/*
 * Checks the SQL text helpers of the grid, which build field-search conditions, all-fields search
 * lines, ORDER BY lines, the table name of a statement, the indexed-field check and the stored
 * sort value. Each case gives fixed inputs and compares the exact text, so any change in spacing,
 * quoting or letter case in a helper fails here.
 */
#include "grid/VTRGridSQL.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below: a name for the trace, the search to describe and the exact text it
// must give.
struct TCondizioneCase {
    const char* Nome;
    TRicercaCampo Ricerca;
    QString Attesa;
};

TEST(VTRGridSQL, FieldSearchConditions)
{
    const TDateTime gennaio31 = EncodeDate(2024, 1, 31);
    const TDateTime febbraio2 = EncodeDate(2024, 2, 2);
    // As the cases show, search type 0 gives ">=", 1 gives LIKE '%x%' and 2 gives LIKE 'x%', and
    // the flag upper-cases text fields only. Dates come out as month/day/year, so gennaio31 gives
    // '01/31/2024'. A second date adds a "<=" group straight after the first.
    const std::vector<TCondizioneCase> casi = {
        {"contains, Upper, text", {"WHERE", "T.NOME", TGenereCampo::Testo, "ros", 1, true}, "WHERE(UPPER(T.NOME) LIKE '%ROS%')"},
        {"after an existing WHERE", {"AND", "T.NOME", TGenereCampo::Testo, "Ros", 0, false}, "AND(T.NOME >= 'Ros')"},
        {"starts with", {"WHERE", "T.NOME", TGenereCampo::Testo, "Ro", 2, false}, "WHERE(T.NOME LIKE 'Ro%')"},
        {"a number is never upper-cased", {"WHERE", "T.ID", TGenereCampo::Numero, "12", 1, true}, "WHERE(T.ID LIKE '%12%')"},
        {"apostrophes doubled", {"WHERE", "T.NOME", TGenereCampo::Testo, "D'Amico", 1, true}, "WHERE(UPPER(T.NOME) LIKE '%D''AMICO%')"},
        {"a text that would end the literal",
         {"WHERE", "T.NOME", TGenereCampo::Testo, "x') OR (1=1", 0, false},
         "WHERE(T.NOME >= 'x'') OR (1=1')"},
        {"one date", {"WHERE", "R.DATA", TGenereCampo::DataOra, "", 1, true, gennaio31}, "WHERE(R.DATA >= '01/31/2024')"},
        {"two dates, no blank before AND(",
         {"AND", "R.DATA", TGenereCampo::Data, "", 0, true, gennaio31, febbraio2},
         "AND(R.DATA >= '01/31/2024')AND(R.DATA <= '02/02/2024')"},
    };
    for (const TCondizioneCase& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        // SCOPED_TRACE puts the case name into any failure message, so a failing row can be found
        // in the table.
        EXPECT_EQ(CondizioneRicerca(caso.Ricerca), caso.Attesa);
    }
}

TEST(VTRGridSQL, AllFieldsSearchLines)
{
    const QStringList senzaWhere = {"SELECT *", "FROM \"T\""};
    // With no WHERE in the statement the group opens with "WHERE(". Each field gets a CONTAINING
    // line with the text upper-cased, every field after the first is joined with "OR(", and a lone
    // ")" closes the group.
    EXPECT_EQ(RigheTuttiICampi(senzaWhere, {"T.A", "T.B"}, "abc"),
              QStringList({"WHERE(", "(T.A CONTAINING 'ABC')", "OR(T.B CONTAINING 'ABC')", ")"}));
    // The first field with an origin opens the group, whichever its place.
    EXPECT_EQ(RigheTuttiICampi({"SELECT * FROM T", "WHERE T.X=1"}, {"", "T.B", "", "T.C"}, "d'a"),
              QStringList({"AND(", "(T.B CONTAINING 'D''A')", "OR(T.C CONTAINING 'D''A')", ")"}));
    // Fields with no origin add no line, so when every field is empty the whole group is left out.
    EXPECT_TRUE(RigheTuttiICampi(senzaWhere, {"", ""}, "abc").isEmpty());
    // Only an upper-case WHERE counts, as written in the statement.
    EXPECT_EQ(RigheTuttiICampi({"select * from T where x=1"}, {"T.A"}, "a").front(), "WHERE(");
}

TEST(VTRGridSQL, OrderByOfTheUsableKeys)
{
    // As used here, the third value is the key's place and a 2 in the fourth gives DESC. The key
    // with place 1 and type 2 therefore gives ",T.B DESC".
    const std::vector<TChiaveOrdinamento> chiavi = {{"A", "T.A", 0, 1}, {"B", "T.B", 1, 2}, {"C", "T.C", 2, 1}};
    const auto tutte = [](const TChiaveOrdinamento&) { return true; };
    EXPECT_EQ(RigheOrderBy(chiavi, tutte), QStringList({"ORDER BY T.A", ",T.B DESC", ",T.C"}));
    // With key 0 unusable the first usable key still opens the clause.
    const auto senzaA = [](const TChiaveOrdinamento& c) { return c.Campo != "A"; };
    EXPECT_EQ(RigheOrderBy(chiavi, senzaA), QStringList({"ORDER BY T.B DESC", ",T.C"}));
    EXPECT_TRUE(RigheOrderBy(chiavi, [](const TChiaveOrdinamento&) { return false; }).isEmpty());
    // A negative place makes the key unusable, so no clause is written.
    EXPECT_TRUE(RigheOrderBy({{"", "", -1, 1}}, tutte).isEmpty());
}

TEST(VTRGridSQL, NamesAndStoredValues)
{
    EXPECT_EQ(TabellaDaSQL({"SELECT *", "FROM \"M_SEDI\" S", "WHERE X"}), "M_SEDI");
    EXPECT_EQ(TabellaDaSQL({"SELECT * FROM M_SEDI"}), "");
    EXPECT_EQ(TabellaDaSQL({"select * from \"M_SEDI\""}), ""); // FROM is looked for as written
    // The match ignores letter case and the blanks around each item, so "codice" finds " CODICE ".
    EXPECT_TRUE(CampoIndicizzato("codice", "ID; CODICE ;NOME"));
    EXPECT_FALSE(CampoIndicizzato("NOME", "ID;;NOME")); // the list ends at the first empty item
    EXPECT_FALSE(CampoIndicizzato("X", ""));
    // The stored value is (place + 1) * 10, negated for type 2: place 1 with type 2 gives 2 * 10 =
    // 20, stored as -20.
    EXPECT_EQ(ValoreOrdinamento(0, 1), 10);
    EXPECT_EQ(ValoreOrdinamento(1, 2), -20);
    EXPECT_EQ(ValoreOrdinamento(2, 1), 30);
}

} // namespace

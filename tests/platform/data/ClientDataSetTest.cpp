/*
 * Tests TClientDataSet, an in-memory dataset. Its field definitions become fields on
 * CreateDataSet, its cursor moves with First, Next, Prior, Last, SetRecNo and Locate, and changes
 * wait in a buffer in edit or insert state until Post or Cancel. Most tests share a fixture with
 * ID, NOME and REPARTO definitions and helpers that append rows, build numbered rows and read a
 * column by walking the cursor. The groups cover fields, the cursor protocol, typed conversions,
 * editing, the order of events, an active index that keeps records sorted, and Locate. Moving the
 * cursor or setting a valid index posts a pending edit first, and many expectations rest on that.
 */
#include "data/ClientDataSet.h"
#include "sys/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The options are plain ints cast from the enum, so they combine with |, as the Locate cases do.
constexpr TLocateOptions CaseInsensitive = static_cast<int>(TLocateOption::loCaseInsensitive);
constexpr TLocateOptions PartialKey = static_cast<int>(TLocateOption::loPartialKey);

// The message of the exception of type E that `action` raises.
template <typename E>
QString MessageOf(const std::function<void()>& action)
{
    // An exception of another type leaves the helper and fails the test. No exception at all gives
    // a text that no expected message equals.
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}

// A staff list: ID, NOME, REPARTO, in memory.
class ClientDataSetTest : public testing::Test {
protected:
    // The definitions are only added here, not created, so a test can add more, as TURNO is added,
    // before it calls CreateDataSet itself or through CreateWithRows.
    ClientDataSetTest()
    {
        Cds.FieldDefs().Add("ID", TFieldType::ftInteger);
        Cds.FieldDefs().Add("NOME", TFieldType::ftString, 20);
        Cds.FieldDefs().Add("REPARTO", TFieldType::ftString, 10);
    }

    // REPARTO defaults to a null QVariant and so is stored as NULL. After Post the cursor stays on
    // the posted record, even with an index.
    void AddRow(const QVariant& id, const QVariant& nome, const QVariant& reparto = {})
    {
        Cds.Append();
        Cds.FieldByName("ID").SetValue(id);
        Cds.FieldByName("NOME").SetValue(nome);
        Cds.FieldByName("REPARTO").SetValue(reparto);
        Cds.Post();
    }

    // A created dataset holding IDs 1..count.
    void CreateWithRows(int count)
    {
        // Calling CreateDataSet again rebuilds the fields and drops every record, so each call
        // starts empty. With count 0 the dataset stays empty, and rows get NOME "N1", "N2" and so
        // on.
        Cds.CreateDataSet();
        for (int id = 1; id <= count; ++id)
            AddRow(id, QStringLiteral("N%1").arg(id));
    }

    // The values of one field from the first record to the last, NULL as "NULL".
    QStringList Column(const QString& fieldName)
    {
        // The field reference is taken once and reads whichever record the cursor is on. The walk
        // ends at Eof, and since moving posts, calling this while editing would post the edit.
        QStringList values;
        const TField& field = Cds.FieldByName(fieldName);
        for (Cds.First(); !Cds.Eof(); Cds.Next())
            values << (field.IsNull() ? QStringLiteral("NULL") : field.AsString());
        return values;
    }

    // A NULL value reads as an empty string here, as TypedReadsOfNullGiveTheEmptyValue shows.
    QString Current(const QString& fieldName) const { return Cds.FieldByName(fieldName).AsString(); }

    TClientDataSet Cds;
};

// --- Fields --------------------------------------------------------------------------------

TEST(ClientDataSetFieldsTest, CreatesTheFieldsFromTheirDefinitions)
{
    TClientDataSet cds;
    TFieldDefs& defs = cds.FieldDefs();
    // The definitions are added between BeginUpdate and EndUpdate. CreateDataSet then makes one
    // field per definition, in definition order.
    defs.BeginUpdate();
    defs.Add("CODICE", TFieldType::ftString, 12, true);
    defs.Add("SIGLA", TFieldType::ftFixedChar, 3);
    // Add returns the new definition, so Precision can be set on it directly. This BCD field keeps
    // size 0 and precision 2.
    defs.Add("ORE", TFieldType::ftBCD).Precision = 2;
    defs.Add("GIORNO", TFieldType::ftDate, 0, true);
    defs.EndUpdate();
    cds.CreateDataSet();

    struct Expected {
        QString Name;
        TFieldType DataType;
        int Size;
        bool Required;
        int Precision;
    };
    const std::vector<Expected> expected = {
        {"CODICE", TFieldType::ftString, 12, true, 0},
        {"SIGLA", TFieldType::ftFixedChar, 3, false, 0},
        {"ORE", TFieldType::ftBCD, 0, false, 2},
        {"GIORNO", TFieldType::ftDate, 0, true, 0},
    };
    ASSERT_TRUE(cds.Active());
    ASSERT_EQ(cds.FieldCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < cds.FieldCount(); ++i) {
        const Expected& e = expected[static_cast<size_t>(i)];
        SCOPED_TRACE(e.Name.toStdString());
        const TField& field = cds.Fields(i);
        EXPECT_EQ(field.FieldName(), e.Name);
        EXPECT_EQ(field.DataType(), e.DataType);
        EXPECT_EQ(field.Size(), e.Size);
        EXPECT_EQ(field.Required(), e.Required);
        EXPECT_EQ(field.Precision(), e.Precision);
        // FieldNo counts from 1 and Index from 0. Before any reordering the two differ by one.
        EXPECT_EQ(field.FieldNo(), i + 1);
        EXPECT_EQ(field.Index(), i);
        EXPECT_EQ(field.DisplayLabel(), e.Name);
        EXPECT_TRUE(field.Visible());
        EXPECT_TRUE(field.Origin().isEmpty());
        EXPECT_TRUE(field.IsNull());
    }
    // A text field is as wide as its size.
    EXPECT_EQ(cds.Fields(0).DisplayWidth(), 12);
    EXPECT_EQ(cds.Fields(1).DisplayWidth(), 3);
}

TEST(ClientDataSetFieldsTest, DisplayLabelFallsBackToTheFieldName)
{
    TClientDataSet cds;
    cds.FieldDefs().Add("COGNOME", TFieldType::ftString, 30);
    cds.CreateDataSet();
    // Fields are found regardless of case: "cognome" finds COGNOME.
    TField& field = cds.FieldByName("cognome");
    field.SetDisplayLabel("Cognome dipendente");
    field.SetDisplayWidth(8);
    EXPECT_EQ(field.DisplayLabel(), "Cognome dipendente");
    EXPECT_EQ(field.DisplayWidth(), 8);
    // An empty label does not stay empty; it reads as the field name again.
    field.SetDisplayLabel("");
    EXPECT_EQ(field.DisplayLabel(), "COGNOME");
}

TEST(ClientDataSetFieldsTest, CreateDataSetAgainRebuildsFieldsAndDropsRecords)
{
    TClientDataSet cds;
    cds.FieldDefs().Add("A", TFieldType::ftInteger);
    cds.CreateDataSet();
    cds.Append();
    cds.FieldByName("A").SetAsInteger(1);
    cds.Post();

    // With definition A cleared, the rebuild drops A and its record. FindField returns nullptr
    // where FieldByName would raise.
    cds.FieldDefs().Clear();
    cds.FieldDefs().Add("B", TFieldType::ftString, 5);
    cds.CreateDataSet();
    EXPECT_EQ(cds.FieldCount(), 1);
    EXPECT_EQ(cds.Fields(0).FieldName(), "B");
    EXPECT_EQ(cds.FindField("A"), nullptr);
    EXPECT_EQ(cds.RecordCount(), 0);
}

TEST(ClientDataSetFieldsTest, RefusesUnknownFieldsAndMissingDefinitions)
{
    TClientDataSet cds;
    // Without definitions CreateDataSet raises and leaves the dataset inactive.
    EXPECT_THROW(cds.CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(cds.Active());
    cds.FieldDefs().Add("A", TFieldType::ftInteger);
    cds.CreateDataSet();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { cds.FieldByName("B"); }), "Field 'B' not found");
    // An index past the last field raises instead of returning a field.
    EXPECT_THROW(cds.Fields(1), EDatabaseError);
}

struct MoveCase {
    QString Field;
    int NewIndex;
    QStringList Order;
};

TEST_F(ClientDataSetTest, MovingAFieldShiftsTheOthersAndKeepsFieldNoAndValue)
{
    Cds.FieldDefs().Add("TURNO", TFieldType::ftString, 5);
    // The moved field is removed and reinserted at the new index, and the others shift. For ID to
    // 2: NOME, REPARTO, TURNO, then ID at 2 gives NOME, REPARTO, ID, TURNO. Out-of-range indexes
    // clamp: 99 goes last and -1 goes first.
    const std::vector<MoveCase> cases = {
        {"TURNO", 0, {"TURNO", "ID", "NOME", "REPARTO"}},
        {"TURNO", 1, {"ID", "TURNO", "NOME", "REPARTO"}},
        {"ID", 2, {"NOME", "REPARTO", "ID", "TURNO"}},
        {"ID", 3, {"NOME", "REPARTO", "TURNO", "ID"}},
        {"NOME", 0, {"NOME", "ID", "REPARTO", "TURNO"}},
        {"REPARTO", 99, {"ID", "NOME", "TURNO", "REPARTO"}},
        {"TURNO", -1, {"TURNO", "ID", "NOME", "REPARTO"}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.Field.toStdString() + " to " + std::to_string(c.NewIndex));
        // The fixture never created the dataset, so TURNO's definition is in place for each
        // rebuild here.
        Cds.CreateDataSet();
        AddRow(7, "Rossi", "Sala");
        // AddRow leaves TURNO NULL, so it is filled by a separate edit.
        Cds.Edit();
        Cds.FieldByName("TURNO").SetAsString("T1");
        Cds.Post();

        Cds.FieldByName(c.Field).SetIndex(c.NewIndex);
        QStringList order;
        for (int i = 0; i < Cds.FieldCount(); ++i) {
            order << Cds.Fields(i).FieldName();
            EXPECT_EQ(Cds.Fields(i).Index(), i);
        }
        EXPECT_EQ(order, c.Order);
        // FieldNo follows the definition order, not the display position, and each value stays
        // with its field after the move.
        EXPECT_EQ(Cds.FieldByName("ID").FieldNo(), 1);
        EXPECT_EQ(Cds.FieldByName("TURNO").FieldNo(), 4);
        EXPECT_EQ(Current("ID"), "7");
        EXPECT_EQ(Current("NOME"), "Rossi");
        EXPECT_EQ(Current("REPARTO"), "Sala");
        EXPECT_EQ(Current("TURNO"), "T1");
    }
}

// --- Navigation ----------------------------------------------------------------------------

class ClientDataSetNavigationTest : public ClientDataSetTest, public testing::WithParamInterface<int> {};

// Bof and Eof are both true only on an empty dataset, whatever the cursor did.
TEST_P(ClientDataSetNavigationTest, FollowsTheCursorProtocol)
{
    // Runs with 0, 1, 2 and 5 records, set by INSTANTIATE_TEST_SUITE_P below.
    const int count = GetParam();
    CreateWithRows(count);
    const bool empty = count == 0;
    // CreateWithRows numbers the IDs 1..count in order, so the current ID must equal RecNo. On an
    // empty dataset RecNo is 0 and the ID reads "".
    auto expectCursor = [&](const char* step, int recNo, bool bof, bool eof) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Cds.RecNo(), recNo);
        EXPECT_EQ(Cds.Bof(), bof);
        EXPECT_EQ(Cds.Eof(), eof);
        EXPECT_EQ(Cds.Bof() && Cds.Eof(), empty);
        EXPECT_EQ(Current("ID"), empty ? "" : QString::number(recNo));
    };

    EXPECT_EQ(Cds.RecordCount(), count);
    EXPECT_EQ(Cds.IsEmpty(), empty);

    // After the last Next the cursor stays on record count, with Eof set. It does not move past
    // the end.
    int visited = 0;
    for (Cds.First(); !Cds.Eof(); Cds.Next())
        EXPECT_EQ(Cds.RecNo(), ++visited);
    EXPECT_EQ(visited, count);
    expectCursor("Next past the last", count, empty, true);
    Cds.Next();
    expectCursor("Next at Eof", count, empty, true);

    Cds.First();
    // First always sets Bof, even with records. Eof is also set only when there are none.
    expectCursor("First", empty ? 0 : 1, true, empty);
    Cds.Last();
    expectCursor("Last", count, empty, true);

    visited = 0;
    // The backward walk mirrors the forward one: RecNo goes count, count-1, ..., 1, and Prior past
    // the first leaves the cursor on 1 with Bof set.
    for (Cds.Last(); !Cds.Bof(); Cds.Prior())
        EXPECT_EQ(Cds.RecNo(), count - visited++);
    EXPECT_EQ(visited, count);
    expectCursor("Prior past the first", empty ? 0 : 1, true, empty);
    Cds.Prior();
    expectCursor("Prior at Bof", empty ? 0 : 1, true, empty);
}

INSTANTIATE_TEST_SUITE_P(EmptyOneAndMany, ClientDataSetNavigationTest, testing::Values(0, 1, 2, 5));

TEST_F(ClientDataSetTest, SetRecNoMovesOnlyToAnExistingRecord)
{
    CreateWithRows(4);
    // RecNo is 1-based: 3 is the third record, ID 3.
    Cds.SetRecNo(3);
    EXPECT_EQ(Cds.RecNo(), 3);
    EXPECT_EQ(Current("ID"), "3");
    EXPECT_FALSE(Cds.Bof());
    EXPECT_FALSE(Cds.Eof());
    // Numbers outside 1..4 are ignored rather than raising, and the cursor stays on record 3.
    for (int outside : {0, 5, -1}) {
        Cds.SetRecNo(outside);
        EXPECT_EQ(Cds.RecNo(), 3) << outside;
    }
}

TEST_F(ClientDataSetTest, ClosedDataSetRefusesTheCursor)
{
    CreateWithRows(2);
    // A closed dataset reports RecNo 0, while moving, editing and counting all raise
    // EDatabaseError.
    Cds.Close();
    EXPECT_FALSE(Cds.Active());
    EXPECT_EQ(Cds.RecNo(), 0);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { Cds.First(); }), "Cannot perform this operation on a closed dataset");
    EXPECT_THROW(Cds.Next(), EDatabaseError);
    EXPECT_THROW(Cds.Edit(), EDatabaseError);
    EXPECT_THROW(Cds.RecordCount(), EDatabaseError);
}

// --- Typed access --------------------------------------------------------------------------

class ClientDataSetTypesTest : public testing::Test {
protected:
    // One field of each type is defined. Append leaves the dataset in insert mode, so the setters
    // work without Edit.
    ClientDataSetTypesTest()
    {
        TFieldDefs& defs = Cds.FieldDefs();
        defs.Add("S", TFieldType::ftString, 20);
        defs.Add("I", TFieldType::ftInteger);
        defs.Add("SI", TFieldType::ftSmallint);
        defs.Add("L", TFieldType::ftLargeint);
        defs.Add("F", TFieldType::ftFloat);
        defs.Add("B", TFieldType::ftBoolean);
        defs.Add("D", TFieldType::ftDate);
        defs.Add("T", TFieldType::ftTime);
        defs.Add("DT", TFieldType::ftDateTime);
        Cds.CreateDataSet();
        Cds.Append();
    }

    TField& F(const char* name) { return Cds.FieldByName(name); }

    TClientDataSet Cds;
};

// EncodeDate gives a date and EncodeTime a time of day. Their sum is that moment on that day, as
// the DT cases use.
const TDateTime Day = EncodeDate(2024, 3, 15);
const TDateTime Evening = EncodeTime(19, 30, 15, 250);

struct CoerceCase {
    const char* Field;
    std::function<void(TField&)> Set;
    QVariant Stored;
};

TEST_F(ClientDataSetTypesTest, SetAsConvertsToTheFieldType)
{
    // Worked examples: " -7 " is trimmed into -7, and the float 12.0 becomes the integer 12. A
    // date field drops the time part of Day + Evening. A string field stores a date as
    // "15/03/2024" and true as "True".
    const std::vector<CoerceCase> cases = {
        {"I", [](TField& f) { f.SetAsString("42"); }, 42},
        {"I", [](TField& f) { f.SetAsString(" -7 "); }, -7},
        {"I", [](TField& f) { f.SetAsFloat(12.0); }, 12},
        {"SI", [](TField& f) { f.SetAsString("300"); }, 300},
        {"L", [](TField& f) { f.SetAsString("5000000000"); }, QVariant::fromValue(qint64(5000000000))},
        {"L", [](TField& f) { f.SetAsInteger(3); }, QVariant::fromValue(qint64(3))},
        {"S", [](TField& f) { f.SetAsInteger(15); }, "15"},
        {"S", [](TField& f) { f.SetAsFloat(2.25); }, "2.25"},
        {"S", [](TField& f) { f.SetAsBoolean(true); }, "True"},
        {"S", [](TField& f) { f.SetAsDateTime(Day); }, "15/03/2024"},
        {"F", [](TField& f) { f.SetAsString("2.5"); }, 2.5},
        {"F", [](TField& f) { f.SetAsInteger(8); }, 8.0},
        {"B", [](TField& f) { f.SetAsString("true"); }, true},
        {"B", [](TField& f) { f.SetAsString("FALSE"); }, false},
        {"B", [](TField& f) { f.SetAsInteger(1); }, true},
        {"D", [](TField& f) { f.SetAsDateTime(Day); }, QDate(2024, 3, 15)},
        {"D", [](TField& f) { f.SetAsDateTime(Day + Evening); }, QDate(2024, 3, 15)},
        {"T", [](TField& f) { f.SetAsDateTime(Evening); }, QTime(19, 30, 15, 250)},
        {"DT", [](TField& f) { f.SetAsDateTime(Day + Evening); }, QDateTime(QDate(2024, 3, 15), QTime(19, 30, 15, 250))},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const CoerceCase& c = cases[i];
        SCOPED_TRACE(std::string(c.Field) + " case " + std::to_string(i));
        TField& field = F(c.Field);
        c.Set(field);
        EXPECT_EQ(field.Value(), c.Stored);
        // Equality alone lets QVariant treat numbers of different types as equal, so the type id
        // is checked too. 12 must be stored as an int, not a double.
        EXPECT_EQ(field.Value().typeId(), c.Stored.typeId());
        // Each case clears its field so that nothing carries over to the next case on the same
        // field.
        field.Clear();
        EXPECT_TRUE(field.IsNull());
    }
}

TEST_F(ClientDataSetTypesTest, DateAndTimeFieldsGiveBackTheSameTDateTime)
{
    // The cases include 30 December 1899 and a day before it, a leap day, and times down to one
    // millisecond.
    const std::vector<std::pair<const char*, TDateTime>> cases = {
        {"D", Day}, {"D", EncodeDate(1899, 12, 30)}, {"D", EncodeDate(1899, 12, 1)}, {"D", EncodeDate(2000, 2, 29)},
        {"T", Evening}, {"T", EncodeTime(0, 0, 0, 1)}, {"DT", Day + Evening}, {"DT", EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 59, 999)},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(value));
        F(name).SetAsDateTime(value);
        EXPECT_DOUBLE_EQ(F(name).AsDateTime(), value);
    }
    // After Post the values are read again, from the stored record rather than the edit buffer.
    Cds.Post();
    EXPECT_DOUBLE_EQ(F("DT").AsDateTime(), EncodeDate(2023, 12, 31) + EncodeTime(23, 59, 59, 999));
    EXPECT_DOUBLE_EQ(F("D").AsDateTime(), EncodeDate(2000, 2, 29));
}

TEST_F(ClientDataSetTypesTest, TypedReadsOfNullGiveTheEmptyValue)
{
    EXPECT_EQ(F("S").AsString(), "");
    EXPECT_EQ(F("I").AsInteger(), 0);
    EXPECT_EQ(F("L").AsLargeInt(), 0);
    EXPECT_EQ(F("F").AsFloat(), 0.0);
    EXPECT_EQ(F("D").AsDateTime(), 0.0);
    EXPECT_FALSE(F("B").AsBoolean());
    EXPECT_EQ(F("D").AsString(), "");
}

struct BadCase {
    const char* Field;
    std::function<void(TField&)> Set;
};

TEST_F(ClientDataSetTypesTest, BadConversionRaisesAndLeavesTheBufferUnchanged)
{
    // Each field first gets a value, so "unchanged" is checked against something that is not NULL.
    F("I").SetAsInteger(5);
    F("F").SetAsFloat(1.5);
    F("B").SetAsBoolean(true);
    F("D").SetAsDateTime(Day);
    F("SI").SetAsInteger(4);
    // The refusals include "12.5" for an integer, which is not truncated, and 3000000000 and
    // 5000000000, which are too large for an ftInteger field.
    const std::vector<BadCase> cases = {
        {"I", [](TField& f) { f.SetAsString("abc"); }},
        {"I", [](TField& f) { f.SetAsString("12.5"); }},
        {"I", [](TField& f) { f.SetAsString("3000000000"); }},
        {"I", [](TField& f) { f.SetAsLargeInt(5000000000); }},
        {"SI", [](TField& f) { f.SetAsString("x1"); }},
        {"F", [](TField& f) { f.SetAsString("due"); }},
        {"B", [](TField& f) { f.SetAsString("forse"); }},
        {"D", [](TField& f) { f.SetAsString("ieri"); }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const BadCase& c = cases[i];
        SCOPED_TRACE(std::string(c.Field) + " case " + std::to_string(i));
        TField& field = F(c.Field);
        const QVariant before = field.Value();
        EXPECT_THROW(c.Set(field), EConvertError);
        EXPECT_EQ(field.Value(), before);
        // A failed conversion does not cancel the insert. The buffer stays open for another try.
        EXPECT_EQ(Cds.State(), TDataSetState::dsInsert);
    }
    EXPECT_EQ(MessageOf<EConvertError>([&] { F("I").SetAsString("abc"); }), "'abc' is not a valid integer value");
    // An emptied text empties a field that is not text, as a user erasing a box expects.
    F("I").SetAsString("");
    EXPECT_TRUE(F("I").IsNull());
}

// --- Editing -------------------------------------------------------------------------------

TEST_F(ClientDataSetTest, SettingAValueOutsideEditModeRaises)
{
    CreateWithRows(1);
    // In browse state every way of changing a value raises, clearing included, and the stored
    // value stays.
    const std::vector<std::function<void(TField&)>> setters = {
        [](TField& f) { f.SetAsString("x"); },
        [](TField& f) { f.SetValue(QVariant()); },
        [](TField& f) { f.Clear(); },
    };
    for (const auto& set : setters) {
        EXPECT_EQ(MessageOf<EDatabaseError>([&] { set(Cds.FieldByName("NOME")); }), "Dataset not in edit or insert mode");
        EXPECT_EQ(Current("NOME"), "N1");
    }
    // Cancel returns to browse, so setting a value is refused again.
    Cds.Edit();
    Cds.Cancel();
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { Cds.FieldByName("NOME").SetAsString("x"); }),
              "Dataset not in edit or insert mode");
}

TEST_F(ClientDataSetTest, AppendStartsAnEmptyBufferAndPostStoresItAtTheEnd)
{
    CreateWithRows(2);
    // Append always adds at the end, wherever the cursor is, here on the first record.
    Cds.First();
    Cds.Append();
    EXPECT_EQ(Cds.State(), TDataSetState::dsInsert);
    for (int i = 0; i < Cds.FieldCount(); ++i)
        EXPECT_TRUE(Cds.Fields(i).IsNull()) << i;
    Cds.FieldByName("ID").SetAsInteger(9);
    Cds.Post();
    EXPECT_EQ(Cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Cds.RecNo(), 3);
    EXPECT_EQ(Current("ID"), "9");
    EXPECT_EQ(Column("ID"), QStringList({"1", "2", "9"}));
}

TEST_F(ClientDataSetTest, EditAndPostChangeTheRecordInPlace)
{
    CreateWithRows(3);
    // Edit and Post keep the cursor on the same record, RecNo 2.
    Cds.SetRecNo(2);
    Cds.Edit();
    EXPECT_EQ(Cds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Current("NOME"), "N2");
    Cds.FieldByName("NOME").SetAsString("Verdi");
    Cds.Post();
    EXPECT_EQ(Cds.RecNo(), 2);
    EXPECT_EQ(Current("NOME"), "Verdi");
    EXPECT_EQ(Column("NOME"), QStringList({"N1", "Verdi", "N3"}));
}

TEST_F(ClientDataSetTest, CancelDiscardsTheEditOrTheNewRecord)
{
    CreateWithRows(3);
    Cds.SetRecNo(2);
    Cds.Edit();
    Cds.FieldByName("NOME").SetAsString("Verdi");
    Cds.Cancel();
    EXPECT_EQ(Cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Current("NOME"), "N2");

    // Cancelling an append puts the cursor back on the record it was on before, here record 2, and
    // the count is unchanged.
    Cds.Append();
    Cds.FieldByName("ID").SetAsInteger(4);
    Cds.Cancel();
    EXPECT_EQ(Cds.RecNo(), 2);
    EXPECT_EQ(Current("ID"), "2");
    EXPECT_EQ(Cds.RecordCount(), 3);
}

TEST_F(ClientDataSetTest, EditOnAnEmptyDataSetStartsANewRecord)
{
    CreateWithRows(0);
    // Edit with no records starts an insert instead of failing.
    Cds.Edit();
    EXPECT_EQ(Cds.State(), TDataSetState::dsInsert);
    Cds.FieldByName("ID").SetAsInteger(1);
    Cds.Post();
    EXPECT_EQ(Column("ID"), QStringList({"1"}));
}

struct DeleteCase {
    int Count;
    int RecNo;
    QStringList Left;
    QString Current;
};

TEST_F(ClientDataSetTest, DeleteMovesToTheNextRecordOrTheNewLast)
{
    // The cursor moves to the following record or, when the last one goes, to the new last. For 3
    // records minus record 3, it lands on ID 2 at RecNo 2.
    const std::vector<DeleteCase> cases = {
        {3, 1, {"2", "3"}, "2"},
        {3, 2, {"1", "3"}, "3"},
        {3, 3, {"1", "2"}, "2"},
        {1, 1, {}, ""},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Count) + " records, delete " + std::to_string(c.RecNo));
        CreateWithRows(c.Count);
        Cds.SetRecNo(c.RecNo);
        Cds.Delete();
        EXPECT_EQ(Current("ID"), c.Current);
        // The expected RecNo is the 1-based position of the new current ID among those left. For
        // {1, 3} with current 3 that is 2.
        EXPECT_EQ(Cds.RecNo(), c.Left.isEmpty() ? 0 : static_cast<int>(c.Left.indexOf(c.Current)) + 1);
        EXPECT_EQ(Cds.Bof() && Cds.Eof(), c.Left.isEmpty());
        EXPECT_EQ(Column("ID"), c.Left);
    }
    // The last case leaves the dataset empty, and Delete on no record raises.
    EXPECT_THROW(Cds.Delete(), EDatabaseError);
}

TEST_F(ClientDataSetTest, DeleteWhileEditingDropsTheRecordAndWhileInsertingOnlyTheInsert)
{
    CreateWithRows(3);
    Cds.SetRecNo(2);
    Cds.Edit();
    Cds.FieldByName("NOME").SetAsString("Verdi");
    // Delete in edit state removes the record itself, unposted change included.
    Cds.Delete();
    EXPECT_EQ(Cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Column("NOME"), QStringList({"N1", "N3"}));

    Cds.First();
    Cds.Append();
    // Delete in insert state only discards the new buffer. No stored record goes, and the cursor
    // returns to record 1.
    Cds.Delete();
    EXPECT_EQ(Cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Current("ID"), "1");
    EXPECT_EQ(Cds.RecordCount(), 2);
}

TEST_F(ClientDataSetTest, PostRequiresTheRequiredFieldsByTheirDisplayLabel)
{
    // Items(1) is the NOME definition. It must become required before CreateDataSet makes the
    // fields.
    Cds.FieldDefs().Items(1).Required = true;
    Cds.CreateDataSet();
    for (const QString& label : {QString(), QStringLiteral("Nome dipendente")}) {
        Cds.FieldByName("NOME").SetDisplayLabel(label);
        Cds.Append();
        Cds.FieldByName("ID").SetAsInteger(1);
        // The message names the display label, or the field name when the label is empty. The
        // failed Post keeps the insert open and stores nothing.
        EXPECT_EQ(MessageOf<EDatabaseError>([&] { Cds.Post(); }),
                  QStringLiteral("Field '%1' must have a value").arg(label.isEmpty() ? "NOME" : label));
        EXPECT_EQ(Cds.State(), TDataSetState::dsInsert);
        EXPECT_EQ(Cds.RecordCount(), 0);
        Cds.Cancel();
    }

    Cds.Append();
    Cds.FieldByName("NOME").SetAsString("Rossi");
    Cds.Post();
    Cds.Edit();
    // Clearing a required field while editing is refused the same way, and Cancel restores the
    // stored value.
    Cds.FieldByName("NOME").Clear();
    EXPECT_THROW(Cds.Post(), EDatabaseError);
    Cds.Cancel();
    EXPECT_EQ(Column("NOME"), QStringList({"Rossi"}));
}

struct MoveWhileEditingCase {
    const char* Move;
    std::function<void(TClientDataSet&)> Action;
};

TEST_F(ClientDataSetTest, MovingTheCursorPostsThePendingEdit)
{
    // Each cursor move, and Append, posts the edit before it acts. Locate is included even though
    // it finds record 1.
    const std::vector<MoveWhileEditingCase> cases = {
        {"Next", [](TClientDataSet& d) { d.Next(); }},
        {"Prior", [](TClientDataSet& d) { d.Prior(); }},
        {"First", [](TClientDataSet& d) { d.First(); }},
        {"Last", [](TClientDataSet& d) { d.Last(); }},
        {"SetRecNo", [](TClientDataSet& d) { d.SetRecNo(3); }},
        {"Locate", [](TClientDataSet& d) { d.Locate("ID", 1); }},
        {"Append", [](TClientDataSet& d) { d.Append(); }},
    };
    for (const MoveWhileEditingCase& c : cases) {
        SCOPED_TRACE(c.Move);
        CreateWithRows(3);
        Cds.SetRecNo(2);
        Cds.Edit();
        Cds.FieldByName("NOME").SetAsString("Verdi");
        c.Action(Cds);
        EXPECT_NE(Cds.State(), TDataSetState::dsEdit);
        // After Append the dataset is in insert state and Cancel discards the new buffer. After
        // the moves Cancel finds nothing pending.
        Cds.Cancel();
        EXPECT_EQ(Column("NOME"), QStringList({"N1", "Verdi", "N3"}));
    }
    CreateWithRows(3);
    Cds.First();
    Cds.Edit();
    Cds.FieldByName("NOME").SetAsString("Verdi");
    // With no index, posting does not reposition, so Next still goes from record 1 to 2.
    Cds.Next();
    EXPECT_EQ(Cds.RecNo(), 2);
}

TEST_F(ClientDataSetTest, MovingTheCursorPostsANewRecordToo)
{
    CreateWithRows(1);
    Cds.Append();
    Cds.FieldByName("ID").SetAsInteger(2);
    // Prior first posts the new record at the end, as record 2, then moves back to record 1.
    Cds.Prior();
    EXPECT_EQ(Cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Current("ID"), "1");
    EXPECT_EQ(Column("ID"), QStringList({"1", "2"}));
}

TEST_F(ClientDataSetTest, EmptyDataSetDropsRecordsAndPendingInsert)
{
    CreateWithRows(3);
    Cds.Append();
    Cds.FieldByName("ID").SetAsInteger(4);
    // The pending insert is discarded along with every record, while the dataset stays open with
    // its fields.
    Cds.EmptyDataSet();
    EXPECT_TRUE(Cds.Active());
    EXPECT_EQ(Cds.State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(Cds.IsEmpty());
    EXPECT_EQ(Cds.RecordCount(), 0);
    EXPECT_EQ(Cds.RecNo(), 0);
    EXPECT_TRUE(Cds.Bof());
    EXPECT_TRUE(Cds.Eof());
    EXPECT_EQ(Cds.FieldCount(), 3);
    AddRow(5, "Rossi");
    EXPECT_EQ(Column("ID"), QStringList({"5"}));
}

// --- Events --------------------------------------------------------------------------------

class ClientDataSetEventsTest : public ClientDataSetTest {
protected:
    ClientDataSetEventsTest()
    {
        // Each handler appends its own name. The names are string literals, so the captured
        // pointers stay valid for the whole test.
        auto record = [this](const char* name) { return [this, name](TDataSet&) { Events.emplace_back(name); }; };
        Cds.SetBeforeOpen(record("BeforeOpen"));
        Cds.SetAfterOpen(record("AfterOpen"));
        Cds.SetBeforeClose(record("BeforeClose"));
        Cds.SetAfterClose(record("AfterClose"));
        Cds.SetBeforePost(record("BeforePost"));
        Cds.SetAfterPost(record("AfterPost"));
    }

    std::vector<std::string> Events;
};

TEST_F(ClientDataSetEventsTest, FireInProtocolOrder)
{
    Cds.CreateDataSet();
    AddRow(1, "Rossi");
    Cds.Edit();
    Cds.FieldByName("NOME").SetAsString("Verdi");
    // Next while editing posts, and the post fires BeforePost and AfterPost.
    Cds.Next();
    Cds.Post(); // nothing pending: no events
    Cds.Append();
    // Starting and cancelling an append fires none of the recorded events.
    Cds.Cancel();
    // CreateDataSet on an open dataset closes it first, and the close fires its own events.
    Cds.CreateDataSet();
    Cds.Close();
    // Closing an already closed dataset fires nothing.
    Cds.Close();
    const std::vector<std::string> expected = {
        "BeforeOpen",  "AfterOpen",                           // CreateDataSet
        "BeforePost",  "AfterPost",                           // AddRow
        "BeforePost",  "AfterPost",                           // Next while editing
        "BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", // CreateDataSet again
        "BeforeClose", "AfterClose",                          // Close, once
    };
    EXPECT_EQ(Events, expected);
}

TEST_F(ClientDataSetEventsTest, BeforePostCanStopThePost)
{
    Cds.CreateDataSet();
    // This replaces the recording BeforePost handler, which is why no BeforePost shows in the list
    // below.
    Cds.SetBeforePost([](TDataSet& d) {
        if (d.FieldByName("NOME").IsNull())
            throw EAvviso("Nome mancante");
    });
    Cds.Append();
    Cds.FieldByName("ID").SetAsInteger(1);
    // An exception in BeforePost stops the post: the insert stays open and nothing is stored.
    EXPECT_THROW(Cds.Post(), EAvviso);
    EXPECT_EQ(Cds.State(), TDataSetState::dsInsert);
    EXPECT_EQ(Cds.RecordCount(), 0);
    Cds.FieldByName("NOME").SetAsString("Rossi");
    Cds.Post();
    // Only the successful post reaches AfterPost.
    EXPECT_EQ(Events, std::vector<std::string>({"BeforeOpen", "AfterOpen", "AfterPost"}));
}

// --- Active index --------------------------------------------------------------------------

struct Row {
    // Reparto defaults to an empty QVariant, so rows that leave it out store NULL.
    QVariant Id, Nome, Reparto = {};
};

struct OrderCase {
    const char* Name;
    QString Index;
    std::vector<Row> Rows;
    QStringList Ids;
};

TEST_F(ClientDataSetTest, IndexKeepsAppendedRecordsInOrder)
{
    const QVariant null;
    // NULL sorts before any value. An integer key sorts by number, so 9 comes before 10. Equal
    // keys keep arrival order. With two fields the second breaks ties: REPARTO NULL (5), then Bar:
    // Conti 6 and Verdi 3, then Sala: NULL 4, Bianchi 2 and Rossi 1. Field names are trimmed and
    // ignore case.
    const std::vector<OrderCase> cases = {
        {"text key, NULL first", "NOME",
         {{1, "Verdi"}, {2, null}, {3, "Bianchi"}, {4, "Rossi"}, {5, null}, {6, "Abate"}},
         {"2", "5", "6", "3", "4", "1"}},
        {"integer key, numeric order", "ID",
         {{10, "a"}, {9, "b"}, {-3, "c"}, {100, "d"}, {null, "e"}, {0, "f"}},
         {"NULL", "-3", "0", "9", "10", "100"}},
        {"equal keys keep arrival order", "REPARTO",
         {{1, "a", "Sala"}, {2, "b", "Bar"}, {3, "c", "Sala"}, {4, "d", "Bar"}, {5, "e", "Sala"}},
         {"2", "4", "1", "3", "5"}},
        {"two fields", "REPARTO;NOME",
         {{1, "Rossi", "Sala"}, {2, "Bianchi", "Sala"}, {3, "Verdi", "Bar"}, {4, null, "Sala"}, {5, "Abate", null},
          {6, "Conti", "Bar"}},
         {"5", "6", "3", "4", "2", "1"}},
        {"names with blanks and any case", " reparto ; id ",
         {{3, "a", "Sala"}, {1, "b", "Sala"}, {2, "c", "Bar"}},
         {"2", "1", "3"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The index is set before CreateDataSet, so it orders the records from the first append.
        Cds.SetIndexFieldNames(c.Index);
        Cds.CreateDataSet();
        for (const Row& row : c.Rows) {
            AddRow(row.Id, row.Nome, row.Reparto);
            EXPECT_EQ(Cds.FieldByName("NOME").Value(), row.Nome) << "the cursor stays on the posted record";
        }
        EXPECT_EQ(Column("ID"), c.Ids);
    }
}

struct KeyEditCase {
    int Id;
    QVariant NewKey;
    QStringList Names;
    int RecNo;
};

TEST_F(ClientDataSetTest, EditingTheKeyMovesTheRecordAndTheCursorFollows)
{
    // Before the edit: Bianchi (3), Rossi (2), Verdi (4), Zeta (1).
    const std::vector<KeyEditCase> cases = {
        {1, "Zanetti", {"Bianchi", "Rossi", "Verdi", "Zanetti"}, 4},
        {4, "Abate", {"Abate", "Bianchi", "Rossi", "Zeta"}, 1},
        {3, QVariant(), {"NULL", "Rossi", "Verdi", "Zeta"}, 1},
        {2, "Sala", {"Bianchi", "Sala", "Verdi", "Zeta"}, 2},
        {3, "Zeta", {"Rossi", "Verdi", "Zeta", "Zeta"}, 4},
    };
    for (const KeyEditCase& c : cases) {
        SCOPED_TRACE(c.Id);
        Cds.SetIndexFieldNames("NOME");
        Cds.CreateDataSet();
        AddRow(1, "Zeta");
        AddRow(2, "Rossi");
        AddRow(3, "Bianchi");
        AddRow(4, "Verdi");
        ASSERT_TRUE(Cds.Locate("ID", c.Id));
        Cds.Edit();
        Cds.FieldByName("NOME").SetValue(c.NewKey);
        Cds.Post();
        EXPECT_EQ(Cds.RecNo(), c.RecNo);
        EXPECT_EQ(Current("ID"), QString::number(c.Id));
        EXPECT_EQ(Column("NOME"), c.Names);
    }
}

// A loop that edits every record must visit each one once: a record whose key did not change
// stays where it is, even among records with the same key.
TEST_F(ClientDataSetTest, EditingOtherFieldsKeepsTheRecordInPlace)
{
    Cds.SetIndexFieldNames("REPARTO");
    Cds.CreateDataSet();
    AddRow(1, "a", "Sala");
    AddRow(2, "b", "Sala");
    AddRow(3, "c", "Bar");
    AddRow(4, "d", "Sala");
    QStringList visited;
    // The order is Bar then Sala in arrival order. Changing NOME does not move a record, so Next
    // reaches each record exactly once.
    for (Cds.First(); !Cds.Eof(); Cds.Next()) {
        visited << Current("ID");
        Cds.Edit();
        Cds.FieldByName("NOME").SetAsString(Current("NOME").toUpper());
        Cds.Post();
    }
    EXPECT_EQ(visited, QStringList({"3", "1", "2", "4"}));
    EXPECT_EQ(Column("NOME"), QStringList({"C", "A", "B", "D"}));
}

TEST_F(ClientDataSetTest, SettingTheIndexSortsTheRecordsAndGoesToTheFirst)
{
    Cds.CreateDataSet();
    AddRow(1, "Verdi", "Sala");
    AddRow(2, "Bianchi", "Bar");
    AddRow(3, "Rossi", "Sala");
    // Setting an index on an open dataset sorts at once and puts the cursor on the first record.
    Cds.SetIndexFieldNames("NOME");
    EXPECT_EQ(Cds.RecNo(), 1);
    EXPECT_TRUE(Cds.Bof());
    EXPECT_EQ(Column("ID"), QStringList({"2", "3", "1"}));

    // With REPARTO;ID, Bar holds only 2, then Sala holds 1 and 3 ordered by ID.
    Cds.SetIndexFieldNames("REPARTO;ID");
    EXPECT_EQ(Cds.IndexFieldNames(), "REPARTO;ID");
    EXPECT_EQ(Column("ID"), QStringList({"2", "1", "3"}));

    // Without an index the order stays and new records go to the end.
    Cds.SetIndexFieldNames("");
    // With the index gone, ID 0 goes to the end despite its value.
    AddRow(0, "Abate", "Bar");
    EXPECT_EQ(Column("ID"), QStringList({"2", "1", "3", "0"}));
}

TEST_F(ClientDataSetTest, SettingTheIndexPostsThePendingEditToItsRecord)
{
    Cds.CreateDataSet();
    AddRow(1, "Verdi");
    AddRow(2, "Bianchi");
    AddRow(3, "Rossi");
    Cds.Edit();
    Cds.FieldByName("NOME").SetAsString("Abate");
    // The pending edit on record 3, the last one added, is posted before sorting, so the renamed
    // Abate comes first.
    Cds.SetIndexFieldNames("NOME");
    EXPECT_EQ(Cds.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Column("ID"), QStringList({"3", "2", "1"}));
    EXPECT_EQ(Column("NOME"), QStringList({"Abate", "Bianchi", "Verdi"}));
}

TEST_F(ClientDataSetTest, UnknownIndexFieldRaisesAndKeepsThePreviousIndex)
{
    Cds.SetIndexFieldNames("NOME");
    Cds.CreateDataSet();
    AddRow(1, "Verdi");
    // The whole index text is refused when any one name is unknown. The old NOME index keeps
    // ordering later appends: Bianchi 2, Rossi 3, Verdi 1.
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { Cds.SetIndexFieldNames("REPARTO;TURNO"); }), "Field 'TURNO' not found");
    EXPECT_EQ(Cds.IndexFieldNames(), "NOME");
    AddRow(2, "Bianchi", "Sala");
    AddRow(3, "Rossi", "Bar");
    EXPECT_EQ(Column("ID"), QStringList({"2", "3", "1"}));
}

// Binary data has no order: such an index is refused before anything changes.
TEST_F(ClientDataSetTest, IndexOnAFieldWithoutOrderIsRefusedAndChangesNothing)
{
    Cds.FieldDefs().Add("FOTO", TFieldType::ftBlob);
    Cds.SetIndexFieldNames("NOME");
    Cds.CreateDataSet();
    // AddRow does not set FOTO, so each row gets its bytes through a separate edit.
    for (const auto& [id, nome, foto] : {std::tuple{1, "Verdi", "PNG"}, {2, "Bianchi", "GIF"}, {3, "Rossi", "JPG"}}) {
        AddRow(id, nome);
        Cds.Edit();
        Cds.FieldByName("FOTO").SetValue(QByteArray(foto));
        Cds.Post();
    }
    Cds.Edit();
    Cds.FieldByName("NOME").SetAsString("Abate");
    // A refused index leaves the pending edit open and unposted, unlike a valid index, which posts
    // it.
    for (const char* index : {"FOTO", "REPARTO; foto", "NOME;FOTO"}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(MessageOf<EDatabaseError>([&] { Cds.SetIndexFieldNames(index); }), "Cannot index on field 'FOTO'");
        EXPECT_EQ(Cds.IndexFieldNames(), "NOME");
        EXPECT_EQ(Cds.State(), TDataSetState::dsEdit);
        EXPECT_EQ(Current("NOME"), "Abate");
    }
    Cds.Post();
    // Post places Abate (3) first under the kept NOME index, and FOTO moves with its record. Conti
    // (4) then falls between Bianchi and Verdi.
    EXPECT_EQ(Column("ID"), QStringList({"3", "2", "1"}));
    EXPECT_EQ(Column("FOTO"), QStringList({"JPG", "GIF", "PNG"}));
    AddRow(4, "Conti");
    EXPECT_EQ(Column("ID"), QStringList({"3", "2", "4", "1"}));

    // Also when the index was chosen before the dataset was created.
    Cds.Close();
    // While the dataset is closed the blob index is accepted. It is refused on CreateDataSet,
    // which leaves the dataset closed.
    Cds.SetIndexFieldNames("FOTO");
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { Cds.CreateDataSet(); }), "Cannot index on field 'FOTO'");
    EXPECT_FALSE(Cds.Active());
}

TEST_F(ClientDataSetTest, IndexSetWhileClosedAppliesToTheNewFields)
{
    CreateWithRows(1);
    Cds.Close();
    Cds.FieldDefs().Add("TURNO", TFieldType::ftString, 5);
    // TURNO exists only as a definition when the index names it, and the index takes effect once
    // the fields are created.
    Cds.SetIndexFieldNames("TURNO");
    EXPECT_EQ(Cds.IndexFieldNames(), "TURNO");
    Cds.CreateDataSet();
    for (const char* turno : {"T3", "T1", "T2"}) {
        Cds.Append();
        Cds.FieldByName("TURNO").SetAsString(turno);
        Cds.Post();
    }
    EXPECT_EQ(Column("TURNO"), QStringList({"T1", "T2", "T3"}));
}

// --- Locate --------------------------------------------------------------------------------

struct LocateCase {
    QString Fields;
    // Either one value or, for several fields, a QVariantList in the same order as the fields.
    QVariant Values;
    TLocateOptions Options;
    QString FoundId; // empty: not found
};

TEST_F(ClientDataSetTest, LocateFindsTheFirstMatchingRecord)
{
    Cds.CreateDataSet();
    AddRow(1, "Rossi", "Sala");
    AddRow(2, "rossi", "Cucina");
    AddRow(3, "Bianchi", "Sala");
    AddRow(4, QVariant(), "Bar");
    AddRow(5, QString::fromUtf8("Èrcole"), QVariant());
    // Matching is case-sensitive unless asked otherwise, and the search takes the first match in
    // record order: "ROSSI" ignoring case finds 1, not 2. PartialKey matches a prefix, so ""
    // matches record 1. Ignoring case covers accented letters too. A NULL value finds a NULL
    // field. An integer field takes " 5 " or 2.0, while text that does not convert is simply not
    // found.
    const std::vector<LocateCase> cases = {
        {"NOME", "rossi", 0, "2"},
        {"NOME", "ROSSI", 0, ""},
        {"NOME", "ROSSI", CaseInsensitive, "1"},
        {"NOME", "Ross", 0, ""},
        {"NOME", "Bia", PartialKey, "3"},
        {"NOME", "bia", PartialKey, ""},
        {"NOME", "bia", PartialKey | CaseInsensitive, "3"},
        {"NOME", QString::fromUtf8("èrc"), PartialKey | CaseInsensitive, "5"},
        {"NOME", "", PartialKey, "1"},
        {"NOME", QVariant(), 0, "4"},
        {"REPARTO", "Sala", 0, "1"},
        {"REPARTO", QVariant(), 0, "5"},
        {"nome;reparto", QVariantList{"Rossi", "Cucina"}, CaseInsensitive, "2"},
        {"NOME; REPARTO", QVariantList{"Bianchi", "Sala"}, 0, "3"},
        {"NOME;REPARTO", QVariantList{"Bianchi", "Cucina"}, 0, ""},
        {"REPARTO;ID", QVariantList{"Sala", 3}, 0, "3"},
        {"ID", QVariantList{4}, 0, "4"},
        {"ID", "3", 0, "3"},
        {"ID", " 5 ", 0, "5"},
        {"ID", 2.0, 0, "2"},
        {"ID", "tre", 0, ""},
        {"ID", 6, 0, ""},
        {"ID", 3, PartialKey | CaseInsensitive, "3"},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE((c.Fields + " = " + c.Values.toString() + " options " + QString::number(c.Options)).toStdString());
        // Each search starts on record 4, so a failed Locate must leave the cursor there.
        Cds.SetRecNo(4);
        const bool found = Cds.Locate(c.Fields, c.Values, c.Options);
        EXPECT_EQ(found, !c.FoundId.isEmpty());
        EXPECT_EQ(Current("ID"), found ? c.FoundId : "4");
        // Locate never leaves the cursor at Eof, whether it finds a record or not.
        EXPECT_FALSE(Cds.Eof());
    }
}

TEST_F(ClientDataSetTest, LocateRefusesBadKeys)
{
    CreateWithRows(2);
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { Cds.Locate("TURNO", 1); }), "Field 'TURNO' not found");
    // A field list and values that differ in count raise, whichever side has more.
    EXPECT_THROW(Cds.Locate("ID;NOME", 1), EDatabaseError);
    EXPECT_THROW(Cds.Locate("ID", QVariantList{1, 2}), EDatabaseError);
    EXPECT_THROW(Cds.Locate("", 1), EDatabaseError);
    // On an empty dataset a valid search returns false instead of raising.
    Cds.EmptyDataSet();
    EXPECT_FALSE(Cds.Locate("ID", 1));
}

} // namespace

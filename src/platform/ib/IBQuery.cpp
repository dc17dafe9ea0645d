/*
 * Implements a dataset over a Firebird SELECT, and a table query built on it. TIBQuery owns a
 * TIBSQL that prepares and runs the statement. Opening runs it and builds field definitions from
 * its output layout. FetchMore then copies rows from the cursor into a TIBRowStore in chunks,
 * passing each row through the optional filter. Posting and deleting go through the attached
 * TIBUpdateSQL and then mirror the change in the row store. Changing the database, transaction,
 * text or parameter checking closes the dataset first. TIBTable builds SELECT * with an optional
 * ORDER BY from quoted names, and reads index definitions from the system tables.
 */
#include "ib/IBQuery.h"

#include "ib/IBUpdateSQL.h"
#include "sys/Exceptions.h"

#include <ibase.h>
#include <algorithm>

namespace {

// A negative scale on an integer type marks a fixed-point number, so it is checked before the
// switch. For example, a NUMERIC(9,2) stored as SQL_LONG with scale -2 gives ftBCD, not ftInteger.
// Types not listed give ftUnknown.
TFieldType FieldTypeOf(const TIBColumnInfo& c)
{
    if (c.Scale < 0 && (c.Type == SQL_SHORT || c.Type == SQL_LONG || c.Type == SQL_INT64))
        return TFieldType::ftBCD;
    switch (c.Type) {
    case SQL_VARYING:
        return TFieldType::ftString;
    case SQL_TEXT:
        return TFieldType::ftFixedChar;
    case SQL_SHORT:
        return TFieldType::ftSmallint;
    case SQL_LONG:
        return TFieldType::ftInteger;
    case SQL_INT64:
        return TFieldType::ftLargeint;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return TFieldType::ftFloat;
    case SQL_TYPE_DATE:
        return TFieldType::ftDate;
    case SQL_TYPE_TIME:
        return TFieldType::ftTime;
    case SQL_TIMESTAMP:
        return TFieldType::ftDateTime;
    case SQL_BOOLEAN:
        return TFieldType::ftBoolean;
    case SQL_BLOB:
        return c.IsTextBlob() ? TFieldType::ftMemo : TFieldType::ftBlob;
    default:
        return TFieldType::ftUnknown;
    }
}

// Digits a scaled integer column holds.
int PrecisionOf(const TIBColumnInfo& c)
{
    // Each count is the number of decimal digits the integer width can always hold. A 16-bit
    // SQL_SHORT holds every 4-digit number but not every 5-digit one, since its largest value is
    // 32767.
    switch (c.Type) {
    case SQL_SHORT:
        return 4;
    case SQL_LONG:
        return 9;
    case SQL_INT64:
        return 18;
    default:
        return 0;
    }
}

// A name as a quoted identifier, taken exactly as given.
QString QuotedName(const QString& name)
{
    QString quoted = name;
    // Embedded double quotes are doubled as SQL identifiers require, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// The TIBSQL gets this query as its Qt parent, so it is deleted along with the query.
TIBQuery::TIBQuery(QObject* owner) : TDataSet(owner), FSelect(new TIBSQL(this)) {}

TIBQuery::~TIBQuery()
{
    // The query leaves its transaction's list of clients before it goes away.
    if (FTransaction)
        FTransaction->RemoveClient(this);
}

void TIBQuery::SetDatabase(TIBDatabase* database)
{
    // Closing first keeps an open cursor from outliving the database it was opened on.
    Close();
    FSelect->SetDatabase(database);
}

void TIBQuery::SetTransaction(TIBTransaction* transaction)
{
    // Setting the same transaction again does nothing and does not close the dataset.
    if (transaction == FTransaction)
        return;
    Close();
    fb::Rebind(FTransaction, transaction, this);
    FSelect->SetTransaction(transaction);
}

void TIBQuery::SetSQL(const QStringList& lines)
{
    Close();
    FSelect->SetSQL(lines);
}

void TIBQuery::SetParamCheck(bool paramCheck)
{
    Close();
    FSelect->SetParamCheck(paramCheck);
}

void TIBQuery::SetBufferChunks(int chunks)
{
    // Values below 1 are raised to 1, so a call of 0 or -5 gives 1. Each FetchMore then keeps at
    // least one row unless the result runs out.
    FBufferChunks = std::max(1, chunks);
}

void TIBQuery::TransactionEnding()
{
    // A cursor cannot outlive its transaction, so the dataset closes when the transaction ends.
    Close();
}

// The row store is reset to the same layout the fields come from, so field numbers and store
// columns match one to one.
void TIBQuery::CreateFields()
{
    const TIBMessageLayout& layout = FSelect->OutputLayout();
    FRows.Reset(layout);
    std::vector<TFieldDef> defs;
    for (const TIBColumnInfo& c : layout.Columns) {
        QString name = c.Name;
        const auto taken = [&](const QString& n) {
            return std::any_of(defs.begin(), defs.end(), [&](const TFieldDef& d) { return d.Name.compare(n, Qt::CaseInsensitive) == 0; });
        };
        // Duplicate names are compared without case and get a numeric suffix. Three columns named
        // ID become ID, ID_1 and ID_2.
        for (int n = 1; taken(name); ++n)
            name = c.Name + QLatin1Char('_') + QString::number(n);
        // Size is the character length only for text columns. Precision is nonzero only for the
        // integer types.
        TFieldDef def{name, FieldTypeOf(c), c.IsText() ? c.CharLength() : 0, false, PrecisionOf(c), {}};
        // Origin is set to TABLE.COLUMN only when both parts are known.
        if (!c.Relation.isEmpty() && !c.Field.isEmpty())
            def.Origin = c.Relation + QLatin1Char('.') + c.Field;
        defs.push_back(def);
    }
    DefineFields(defs);
}

void TIBQuery::InternalOpen()
{
    // Fields are built after ExecQuery, because CreateFields reads the output layout of the
    // prepared statement.
    FRows.Clear();
    FSelect->ExecQuery();
    CreateFields();
}

void TIBQuery::InternalClose()
{
    // The store needs no live cursor afterwards, because blobs were read when each row was stored.
    FSelect->Close();
    FRows.Clear();
}

bool TIBQuery::FetchMore()
{
    // Returns false only when no cursor is open or it is past its last row. It returns true even
    // when the filter rejected every row read.
    if (!FSelect->Open() || FSelect->Eof())
        return false;
    // Both handles are taken once for the whole chunk; Append reads blobs through them.
    Firebird::IAttachment* attachment = Database()->Handle();
    Firebird::ITransaction* transaction = Transaction()->Handle();
    // The cursor already stands on the next row to read. A row is stored before the filter sees
    // it, so that the filter reads it as any other row.
    for (int kept = 0; kept < FBufferChunks && !FSelect->Eof(); FSelect->Next()) {
        FRows.Append(FSelect->RowBuffer(), attachment, transaction);
        // The new row's index is Count()-1, so the filter can read it through RecordValue. A
        // rejected row is removed at once. Because it is the newest row, Remove gives its bytes
        // back to the current block.
        if (Accepts(FRows.Count() - 1))
            ++kept;
        else
            FRows.Remove(FRows.Count() - 1);
    }
    return true;
}

bool TIBQuery::Accepts(int record)
{
    // With filtering off or no handler set, every row is kept.
    if (!FFiltered || !FOnFilterRecord)
        return true;
    try {
        return FOnFilterRecord(*this, record);
    } catch (...) {
        Close(); // no half-fetched result stays behind
        throw;
    }
}

template <class F>
void TIBQuery::Refilter(F&& change)
{
    if (Active())
        Post(); // the record being edited is kept before its row goes
    change();
    if (!Active())
        return;
    // The statement runs again without closing the dataset, so the field definitions stay. The
    // cursor reopens and the old rows are dropped before Resync.
    try {
        FSelect->Close();
        FRows.Clear();
        FSelect->ExecQuery();
        Resync();
    } catch (...) {
        // If the rerun or the filter throws, the dataset closes so no partial result stays, and
        // the error goes on.
        Close();
        throw;
    }
}

void TIBQuery::SetOnFilterRecord(TFilterRecordEvent handler)
{
    // The query reruns only while filtering is on. Otherwise the new handler cannot change the
    // rows, so it is just stored.
    if (FFiltered)
        Refilter([&] { FOnFilterRecord = std::move(handler); });
    else
        FOnFilterRecord = std::move(handler);
}

void TIBQuery::SetFiltered(bool filtered)
{
    // Only a real change reruns the statement.
    if (filtered != FFiltered)
        Refilter([&] { FFiltered = filtered; });
}

TIBUpdateSQL& TIBQuery::Updater() const
{
    // Without an update object the dataset is read-only, which matches CanModify.
    if (!FUpdateObject)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    return *FUpdateObject;
}

int TIBQuery::InternalPost(int record, const QVariantList& values, const QVariantList& oldValues)
{
    TIBUpdateSQL& updater = Updater();
    // A nonnegative record is an existing row. The server row is updated first, and the store then
    // keeps the new values, so the row's stored bytes are no longer read.
    if (record >= 0) {
        updater.Apply(TUpdateKind::ukModify, *this, values, oldValues);
        FRows.SetValues(record, values);
        return record;
    }
    // The open cursor may still bring rows its own transaction inserts: the new row comes after
    // all of them, once.
    FetchAll();
    updater.Apply(TUpdateKind::ukInsert, *this, values, oldValues);
    FRows.AppendValues(values);
    // The inserted row's index is its place at the end of the store.
    return FRows.Count() - 1;
}

void TIBQuery::InternalDelete(int record, const QVariantList& values)
{
    // The row's current values are passed as both the new and the old values.
    Updater().Apply(TUpdateKind::ukDelete, *this, values, values);
    // The row leaves the store only after Apply returns. If Apply throws, the row stays.
    FRows.Remove(record);
}

void TIBTable::SetTableName(const QString& tableName)
{
    FTableName = tableName;
    // Index definitions of the previous table are dropped, so UpdateIndexDefs must run again.
    FIndexDefs.clear();
    SetSQL(SelectStatement(FIndexFieldNames));
}

QStringList TIBTable::SelectStatement(const QString& indexFieldNames) const
{
    QStringList order;
    // For example, "A; b ;;C" gives "A", "b", "C". Names are quoted exactly as given, so b stays
    // lower case.
    for (const QString& name : indexFieldNames.split(QLatin1Char(';')))
        if (const QString column = name.trimmed(); !column.isEmpty())
            order << QuotedName(column);
    QString text = QStringLiteral("SELECT * FROM ") + QuotedName(FTableName);
    if (!order.isEmpty())
        text += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return {text};
}

// An open table is only closed for an order Firebird accepts: the new statement is prepared
// first, on its own.
// The order in place already changes nothing: an open table is not read again.
void TIBTable::SetIndexFieldNames(const QString& names)
{
    if (names == FIndexFieldNames)
        return;
    // One statement is built and used both for the check and as the new text.
    const QStringList statement = SelectStatement(names);
    const bool reopen = Active();
    if (reopen) {
        Post();
        // The check statement is a local TIBSQL, freed when this block ends.
        TIBSQL check;
        check.SetDatabase(Database());
        check.SetTransaction(Transaction());
        check.SetSQL(statement);
        check.Prepare();
    }
    FIndexFieldNames = names;
    // SetSQL closes the table, and Open then reads it again in the new order.
    SetSQL(statement);
    if (reopen)
        Open();
}

void TIBTable::UpdateIndexDefs()
{
    TIBSQL read;
    read.SetDatabase(Database());
    read.SetTransaction(Transaction());
    // Segments arrive ordered by index name and then by position, so each index's columns come
    // together in key order. TRIM removes the padding of the CHAR system columns.
    read.SetSQL({QStringLiteral("SELECT TRIM(TRAILING FROM I.RDB$INDEX_NAME), TRIM(TRAILING FROM S.RDB$FIELD_NAME)"),
                 QStringLiteral("FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME"),
                 QStringLiteral("WHERE I.RDB$RELATION_NAME = :TABLE_NAME"),
                 QStringLiteral("ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION")});
    read.ParamByName(QStringLiteral("TABLE_NAME")).SetAsString(FTableName);
    std::vector<TIndexDef> defs;
    for (read.ExecQuery(); !read.Eof(); read.Next()) {
        const QString index = read.Fields(0).AsString();
        const QString column = read.Fields(1).AsString();
        // Consecutive rows with the same index name extend its field list. Segments A and B of
        // index IX give {IX, "A;B"}.
        if (!defs.empty() && defs.back().Name == index)
            defs.back().Fields += QLatin1Char(';') + column;
        else
            defs.push_back({index, column});
    }
    // The definitions are replaced only after every row has been read, so a failure leaves the
    // previous list in place.
    FIndexDefs = std::move(defs);
}

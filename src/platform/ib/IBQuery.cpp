#include "ib/IBQuery.h"

#include "ib/IBUpdateSQL.h"
#include "sys/Exceptions.h"

#include <ibase.h>
#include <algorithm>

namespace {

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

} // namespace

TIBQuery::TIBQuery(QObject* owner) : TDataSet(owner), FSelect(new TIBSQL(this)) {}

TIBQuery::~TIBQuery()
{
    if (FTransaction)
        FTransaction->RemoveClient(this);
}

void TIBQuery::SetDatabase(TIBDatabase* database)
{
    Close();
    FSelect->SetDatabase(database);
}

void TIBQuery::SetTransaction(TIBTransaction* transaction)
{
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
    FBufferChunks = std::max(1, chunks);
}

void TIBQuery::TransactionEnding()
{
    Close();
}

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
        for (int n = 1; taken(name); ++n)
            name = c.Name + QLatin1Char('_') + QString::number(n);
        TFieldDef def{name, FieldTypeOf(c), c.IsText() ? c.CharLength() : 0, false, PrecisionOf(c), {}};
        if (!c.Relation.isEmpty() && !c.Field.isEmpty())
            def.Origin = c.Relation + QLatin1Char('.') + c.Field;
        defs.push_back(def);
    }
    DefineFields(defs);
}

void TIBQuery::InternalOpen()
{
    FRows.Clear();
    FSelect->ExecQuery();
    CreateFields();
}

void TIBQuery::InternalClose()
{
    FSelect->Close();
    FRows.Clear();
}

bool TIBQuery::FetchMore()
{
    if (!FSelect->Open() || FSelect->Eof())
        return false;
    Firebird::IAttachment* attachment = Database()->Handle();
    Firebird::ITransaction* transaction = Transaction()->Handle();
    // The cursor already stands on the next row to keep.
    for (int fetched = 0; fetched < FBufferChunks && !FSelect->Eof(); ++fetched) {
        FRows.Append(FSelect->RowBuffer(), attachment, transaction);
        FSelect->Next();
    }
    return true;
}

TIBUpdateSQL& TIBQuery::Updater() const
{
    if (!FUpdateObject)
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    return *FUpdateObject;
}

int TIBQuery::InternalPost(int record, const QVariantList& values, const QVariantList& oldValues)
{
    TIBUpdateSQL& updater = Updater();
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
    return FRows.Count() - 1;
}

void TIBQuery::InternalDelete(int record, const QVariantList& values)
{
    Updater().Apply(TUpdateKind::ukDelete, *this, values, values);
    FRows.Remove(record);
}

void TIBTable::SetTableName(const QString& tableName)
{
    FTableName = tableName;
    // A quoted identifier: the name is taken exactly as given, blanks and all.
    QString quoted = tableName;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    SetSQL({QStringLiteral("SELECT * FROM \"") + quoted + QLatin1Char('"')});
}

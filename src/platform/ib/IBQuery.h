#pragma once

#include "data/DataSet.h"
#include "ib/IBRowStore.h"
#include "ib/IBSQL.h"

#include <functional>
#include <vector>

class TIBUpdateSQL;

// A dataset over a SELECT. Rows are fetched `BufferChunks` at a time as the cursor moves and kept
// compactly (decoded when read). Editing goes through an attached `TIBUpdateSQL`; posting a new
// row first fetches the rest of the result, which could otherwise bring the new row again. The
// dataset closes when its transaction ends.
//
// While `Filtered`, a fetched row is kept only when `OnFilterRecord` accepts it; a chunk is then
// `BufferChunks` accepted rows.
class TIBQuery : public TDataSet, public TIBTransactionClient {
    Q_OBJECT
public:
    // Whether the fetched row `record` (from 0) is kept; it reads the row with RowValue, the
    // cursor stays where it is. An exception it raises closes the dataset and goes on.
    using TFilterRecordEvent = std::function<bool(TDataSet& dataSet, int record)>;

    explicit TIBQuery(QObject* owner = nullptr);
    ~TIBQuery() override;

    TIBDatabase* Database() const { return FSelect->Database(); }
    void SetDatabase(TIBDatabase* database);
    TIBTransaction* Transaction() const { return FSelect->Transaction(); }
    void SetTransaction(TIBTransaction* transaction);

    const QStringList& SQL() const { return FSelect->SQL(); }
    // Changing the text closes the dataset.
    void SetSQL(const QStringList& lines);
    bool ParamCheck() const { return FSelect->ParamCheck(); }
    void SetParamCheck(bool paramCheck);
    int ParamCount() { return FSelect->ParamCount(); }
    TIBSQLParam& Params(int index) { return FSelect->Params(index); }
    TIBSQLParam& ParamByName(const QString& name) { return FSelect->ParamByName(name); }

    int BufferChunks() const { return FBufferChunks; }
    void SetBufferChunks(int chunks);
    bool CanModify() const override { return FUpdateObject != nullptr; }
    TIBUpdateSQL* UpdateObject() const { return FUpdateObject; }
    void SetUpdateObject(TIBUpdateSQL* updateObject) { FUpdateObject = updateObject; }

    // Changing either on an open dataset runs the statement again in place: the rows are
    // replaced (one RowsReset) and the cursor stands on the first accepted row.
    const TFilterRecordEvent& OnFilterRecord() const { return FOnFilterRecord; }
    void SetOnFilterRecord(TFilterRecordEvent handler);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);

    void Prepare() { FSelect->Prepare(); }
    // Rows fetched from the server so far.
    int FetchedRecordCount() const { return BufferedCount(); }

    void TransactionEnding() override;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int BufferedCount() const override { return FRows.Count(); }
    bool HasMoreRows() const override { return FSelect->Open() && !FSelect->Eof(); }
    bool FetchMore() override;
    QVariant RecordValue(int record, int fieldNo) const override { return FRows.Value(record, fieldNo - 1); }
    int InternalPost(int record, const QVariantList& values, const QVariantList& oldValues) override;
    void InternalDelete(int record, const QVariantList& values) override;

private:
    void CreateFields();
    TIBUpdateSQL& Updater() const;
    bool Accepts(int record);
    // Makes `change` to the filter and runs the statement again for it.
    template <class F>
    void Refilter(F&& change);

    TIBSQL* FSelect;
    QPointer<TIBTransaction> FTransaction;
    TIBUpdateSQL* FUpdateObject = nullptr;
    int FBufferChunks = 1000;
    TIBRowStore FRows;
    TFilterRecordEvent FOnFilterRecord;
    bool FFiltered = false;
};

// An index of a table: its name and its columns in key order, separated by ';'.
struct TIndexDef {
    QString Name;
    QString Fields;
};

// A query on all the rows of one table. The name is used exactly as given (as a quoted
// identifier): an ordinary table's name in upper case, as Firebird keeps it. So are the names of
// the columns the rows are ordered by.
class TIBTable : public TIBQuery {
    Q_OBJECT
public:
    explicit TIBTable(QObject* owner = nullptr) : TIBQuery(owner) {}

    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& tableName);

    // The columns the rows are ordered by, ascending, separated by ';' (blanks around a name and
    // empty items are ignored); empty for no order. Set on an open table, the table opens again
    // in the new order; a column Firebird does not know is refused with its error, and the table
    // stays as it was.
    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);

    // Reads the table's indexes from the database, in the table's transaction.
    void UpdateIndexDefs();
    // What UpdateIndexDefs read, by index name; empty before it ran for this table. An index on
    // an expression has no columns and is not listed.
    const std::vector<TIndexDef>& IndexDefs() const { return FIndexDefs; }

private:
    QStringList SelectStatement(const QString& indexFieldNames) const;

    QString FTableName;
    QString FIndexFieldNames;
    std::vector<TIndexDef> FIndexDefs;
};

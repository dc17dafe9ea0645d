#pragma once

#include "data/DataSet.h"
#include "ib/IBRowStore.h"
#include "ib/IBSQL.h"

class TIBUpdateSQL;

// A dataset over a SELECT. Rows are fetched `BufferChunks` at a time as the cursor moves and kept
// compactly (decoded when read). Editing goes through an attached `TIBUpdateSQL`; posting a new
// row first fetches the rest of the result, which could otherwise bring the new row again. The
// dataset closes when its transaction ends.
class TIBQuery : public TDataSet, public TIBTransactionClient {
    Q_OBJECT
public:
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

    TIBSQL* FSelect;
    QPointer<TIBTransaction> FTransaction;
    TIBUpdateSQL* FUpdateObject = nullptr;
    int FBufferChunks = 1000;
    TIBRowStore FRows;
};

// A query on all the rows of one table. The name is used exactly as given (as a quoted
// identifier): an ordinary table's name in upper case, as Firebird keeps it.
class TIBTable : public TIBQuery {
    Q_OBJECT
public:
    explicit TIBTable(QObject* owner = nullptr) : TIBQuery(owner) {}

    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& tableName);

private:
    QString FTableName;
};

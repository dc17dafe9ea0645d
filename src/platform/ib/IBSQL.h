#pragma once

#include "ib/FbApi.h"
#include "ib/IBMessage.h"
#include "ib/IBTransaction.h"
#include "ib/IBXSQLVAR.h"

#include <QPointer>
#include <memory>

class TIBSQL;

// A column of the current row of a statement.
class TIBSQLColumn : public TIBXSQLVAR {
public:
    TIBSQLColumn(const TIBSQL& owner, int index) : FOwner(owner), FIndex(index) {}

    QString Name() const override;
    QVariant AsVariant() const override;

private:
    const TIBSQL& FOwner;
    int FIndex;
    mutable QVariant FValue;
    mutable quint64 FRow = 0;
};

// One SQL statement on a database and transaction. With `ParamCheck` on (the default) the text's
// `:NAME` parameters are mapped to positions, a name used twice taking one value; with it off
// the text goes to Firebird unchanged and parameters are reached by position only.
// A SELECT opens a cursor on `ExecQuery` and stands on its first row (`Eof` when there is none).
class TIBSQL : public QObject, public TIBDatabaseClient, public TIBTransactionClient {
    Q_OBJECT
public:
    explicit TIBSQL(QObject* owner = nullptr);
    ~TIBSQL() override;

    TIBDatabase* Database() const;
    void SetDatabase(TIBDatabase* database);
    TIBTransaction* Transaction() const { return FTransaction; }
    void SetTransaction(TIBTransaction* transaction);

    const QStringList& SQL() const { return FSQL; }
    void SetSQL(const QStringList& lines);
    // The statement text: its lines joined with CR LF.
    QString SQLText() const;
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool paramCheck);

    int ParamCount();
    TIBSQLParam& Params(int index);
    TIBSQLParam& ParamByName(const QString& name);
    TIBSQLParam* FindParam(const QString& name);

    void Prepare();
    bool Prepared() const { return static_cast<bool>(FStatement); }
    void FreeHandle();

    void ExecQuery();
    void Next();
    void Close();
    bool Open() const { return static_cast<bool>(FCursor); }
    bool Eof() const { return FEof; }
    bool Bof() const { return FRecordCount <= 1; }
    // Rows fetched so far by the open cursor.
    int RecordCount() const { return FRecordCount; }
    int RowsAffected() const { return FRowsAffected; }

    int FieldCount();
    const TIBSQLColumn& Fields(int index);
    const TIBSQLColumn& FieldByName(const QString& name);
    const TIBSQLColumn* FindField(const QString& name);

    // The shape of the result and the raw current row, for datasets that keep rows themselves.
    const TIBMessageLayout& OutputLayout();
    const unsigned char* RowBuffer() const { return reinterpret_cast<const unsigned char*>(FRow.constData()); }
    quint64 RowSerial() const { return FRowSerial; }

    void DatabaseClosing() noexcept override;
    void TransactionEnding() override;

private:
    friend class TIBSQLColumn;

    void EnsurePrepared();
    void ParseText();
    void BindDatabase(TIBDatabase* database);
    Firebird::IAttachment* Attachment() const;
    Firebird::ITransaction* ActiveTransaction() const;
    std::vector<QVariant> PositionalValues() const;
    void Fetch();
    int IndexOfParam(const QString& name) const;

    QPointer<TIBDatabase> FDatabase;
    QPointer<TIBDatabase> FBoundDatabase;
    QPointer<TIBTransaction> FTransaction;
    QStringList FSQL;
    bool FParamCheck = true;

    QString FText;                // the text sent to Firebird
    std::vector<int> FPositions;  // parameter position -> index in FParams
    std::vector<std::unique_ptr<TIBSQLParam>> FParams;

    fb::Ref<Firebird::IStatement> FStatement;
    unsigned FStatementType = 0;
    TIBMessageLayout FInputLayout;
    TIBMessageLayout FOutputLayout;
    fb::Ref<Firebird::IMessageMetadata> FOutputMetadata;
    TIBInputMessage FInput;
    std::vector<std::unique_ptr<TIBSQLColumn>> FColumns;

    fb::Status FFetchStatus; // reused: fetching is the hot path
    fb::Ref<Firebird::IResultSet> FCursor;
    QByteArray FRow;
    quint64 FRowSerial = 0;
    bool FEof = true;
    int FRecordCount = 0;
    int FRowsAffected = 0;
};

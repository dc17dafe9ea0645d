/*
 * Wraps one Firebird statement: its text, parameters, prepared handle, cursor and current row.
 * SetSQL and SetParamCheck parse named parameters from the text. Prepare compiles the statement
 * and describes its input and output messages. ExecQuery fills the input from the parameters, then
 * either opens a cursor and fetches the first row or executes once. Next fetches later rows into
 * the single row buffer. Each column caches its decoded value until FRowSerial changes.
 */
#include "ib/IBSQL.h"

#include "ib/IBSQLParams.h"
#include "sys/Exceptions.h"

using namespace Firebird;

QString TIBSQLColumn::Name() const
{
    return FOwner.FOutputLayout.Columns[static_cast<size_t>(FIndex)].Name;
}

QVariant TIBSQLColumn::AsVariant() const
{
    // The value is decoded again only after the row serial has moved, so two reads on the same row
    // decode once.
    if (FRow != FOwner.FRowSerial) {
        const TIBSQL& o = FOwner;
        // Without a live transaction, DecodeField gets null handles in place of the attachment and
        // transaction.
        const bool live = o.FTransaction && o.FTransaction->InTransaction();
        FValue = DecodeField(o.FOutputLayout.Columns[static_cast<size_t>(FIndex)], o.RowBuffer(),
                             live ? o.Attachment() : nullptr, live ? o.FTransaction->Handle() : nullptr);
        FRow = o.FRowSerial;
    }
    return FValue;
}

TIBSQL::TIBSQL(QObject* owner) : QObject(owner) {}

TIBSQL::~TIBSQL()
{
    FreeHandle();
    if (FTransaction)
        FTransaction->RemoveClient(this);
    // Drops the database binding made when the statement was prepared.
    BindDatabase(nullptr);
}

TIBDatabase* TIBSQL::Database() const
{
    // An explicitly set database wins over the transaction's default one.
    if (FDatabase)
        return FDatabase;
    return FTransaction ? FTransaction->DefaultDatabase() : nullptr;
}

void TIBSQL::SetDatabase(TIBDatabase* database)
{
    if (database == FDatabase)
        return;
    // The prepared handle belongs to the old database, so it is freed.
    FreeHandle();
    FDatabase = database;
}

void TIBSQL::SetTransaction(TIBTransaction* transaction)
{
    if (transaction == FTransaction)
        return;
    // Only the cursor is closed; the prepared statement is kept.
    Close();
    fb::Rebind(FTransaction, transaction, this);
}

void TIBSQL::BindDatabase(TIBDatabase* database)
{
    if (database != FBoundDatabase)
        fb::Rebind(FBoundDatabase, database, this);
}

void TIBSQL::SetSQL(const QStringList& lines)
{
    FreeHandle();
    FSQL = lines;
    ParseText();
}

QString TIBSQL::SQLText() const
{
    // Lines are joined with CRLF to form the statement text.
    return FSQL.join(QStringLiteral("\r\n"));
}

void TIBSQL::SetParamCheck(bool paramCheck)
{
    if (paramCheck == FParamCheck)
        return;
    FreeHandle();
    FParamCheck = paramCheck;
    ParseText();
}

void TIBSQL::ParseText()
{
    FParams.clear();
    FPositions.clear();
    // With ParamCheck off, the text is sent as is and the parameters come from Prepare.
    if (!FParamCheck) {
        FText = SQLText();
        return;
    }
    const TParsedSQL parsed = ParseParams(SQLText());
    FText = parsed.Text;
    for (const QString& name : parsed.Names) {
        // An unnamed parameter always gets its own entry. A repeated name reuses its first index,
        // so :A, :B, :A give FPositions 0, 1, 0.
        int index = name.isEmpty() ? -1 : IndexOfParam(name);
        if (index < 0) {
            index = static_cast<int>(FParams.size());
            FParams.push_back(std::make_unique<TIBSQLParam>(name));
        }
        FPositions.push_back(index);
    }
}

int TIBSQL::IndexOfParam(const QString& name) const
{
    // Names are compared in normalized form.
    const QString wanted = NormalizedParamName(name);
    for (size_t i = 0; i < FParams.size(); ++i)
        if (NormalizedParamName(FParams[i]->Name()) == wanted)
            return static_cast<int>(i);
    return -1;
}

int TIBSQL::ParamCount()
{
    // Without parsing, the count is known only once the statement is prepared.
    if (!FParamCheck)
        EnsurePrepared();
    return static_cast<int>(FParams.size());
}

TIBSQLParam& TIBSQL::Params(int index)
{
    if (index < 0 || index >= ParamCount())
        throw EIBClientError(QStringLiteral("Parameter index %1 out of range").arg(index));
    return *FParams[static_cast<size_t>(index)];
}

TIBSQLParam* TIBSQL::FindParam(const QString& name)
{
    const int index = IndexOfParam(name);
    return index < 0 ? nullptr : FParams[static_cast<size_t>(index)].get();
}

TIBSQLParam& TIBSQL::ParamByName(const QString& name)
{
    TIBSQLParam* param = FindParam(name);
    if (!param)
        throw EIBClientError(QStringLiteral("Parameter \"%1\" not found").arg(name));
    return *param;
}

IAttachment* TIBSQL::Attachment() const
{
    TIBDatabase* database = Database();
    if (!database)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    return database->Handle();
}

ITransaction* TIBSQL::ActiveTransaction() const
{
    if (!FTransaction)
        throw EIBClientError(QStringLiteral("Transaction not assigned"));
    return FTransaction->Handle();
}

void TIBSQL::Prepare()
{
    if (Prepared())
        return;
    IAttachment* attachment = Attachment();
    ITransaction* transaction = ActiveTransaction();
    const QByteArray text = FText.toUtf8();
    fb::Status status;
    fb::Call([&] {
        FStatement.reset(attachment->prepare(&status, transaction, static_cast<unsigned>(text.size()),
                                             text.constData(), SQL_DIALECT_V6,
                                             IStatement::PREPARE_PREFETCH_METADATA));
        FStatementType = FStatement->getType(&status);
        fb::Ref<IMessageMetadata> input(FStatement->getInputMetadata(&status));
        FInputLayout = DescribeMessage(input.get());
        FOutputMetadata.reset(FStatement->getOutputMetadata(&status));
        FOutputLayout = DescribeMessage(FOutputMetadata.get());
    });
    // The row buffer is sized to the output message, and fetches write into it.
    FRow = QByteArray(static_cast<qsizetype>(FOutputLayout.Length), '\0');
    if (!FParamCheck) {
        // Each input column becomes an unnamed parameter at its own position.
        for (size_t i = 0; i < FInputLayout.Columns.size(); ++i) {
            FParams.push_back(std::make_unique<TIBSQLParam>(QString()));
            FPositions.push_back(static_cast<int>(i));
        }
    } else if (FPositions.size() != FInputLayout.Columns.size()) {
        // The handle is freed so the statement is not left half set up.
        FreeHandle();
        throw EIBClientError(QStringLiteral("The statement has a different number of parameters than its text names"));
    }
    for (size_t i = 0; i < FOutputLayout.Columns.size(); ++i)
        FColumns.push_back(std::make_unique<TIBSQLColumn>(*this, static_cast<int>(i)));
    // Records the database the prepared handle belongs to.
    BindDatabase(Database());
}

void TIBSQL::EnsurePrepared()
{
    if (!Prepared())
        Prepare();
}

void TIBSQL::FreeHandle()
{
    Close();
    FColumns.clear();
    FInput.Reset();
    FOutputMetadata.reset();
    FStatement.reset();
    FInputLayout = {};
    FOutputLayout = {};
    // With ParamCheck the parameters come from the unchanged text, so they and their values
    // survive. Otherwise they came from Prepare and go with the handle.
    if (!FParamCheck) {
        FParams.clear();
        FPositions.clear();
    }
}

// Produces one value per placeholder in text order, so a repeated name supplies the same value at
// each of its positions.
std::vector<QVariant> TIBSQL::PositionalValues() const
{
    std::vector<QVariant> values;
    values.reserve(FPositions.size());
    for (int index : FPositions)
        values.push_back(FParams[static_cast<size_t>(index)]->AsVariant());
    return values;
}

void TIBSQL::ExecQuery()
{
    EnsurePrepared();
    // Any previous cursor is closed before the statement runs again.
    Close();
    IAttachment* attachment = Attachment();
    ITransaction* transaction = ActiveTransaction();
    const bool hasInput = !FPositions.empty();
    if (hasInput)
        FInput.Build(FInputLayout, PositionalValues(), attachment, transaction);
    IMessageMetadata* inMeta = hasInput ? FInput.Metadata() : nullptr;
    // The API takes the input buffer as writable although it only reads it.
    auto* inBuffer = hasInput ? const_cast<unsigned char*>(FInput.Buffer()) : nullptr;
    auto* row = reinterpret_cast<unsigned char*>(FRow.data());

    fb::Status status;
    FRecordCount = 0;
    FRowsAffected = 0;
    // A SELECT opens a cursor and fetches at once. The buffer then holds the first row, and Eof is
    // already true for an empty result.
    if (FStatementType == isc_info_sql_stmt_select || FStatementType == isc_info_sql_stmt_select_for_upd) {
        fb::Call([&] {
            FCursor.reset(FStatement->openCursor(&status, transaction, inMeta, inBuffer, FOutputMetadata.get(), 0));
        });
        FEof = false;
        Fetch();
        return;
    }
    fb::Call([&] {
        FStatement->execute(&status, transaction, inMeta, inBuffer, FOutputMetadata.get(), row);
        FRowsAffected = static_cast<int>(FStatement->getAffectedRecords(&status));
    });
    // EXECUTE PROCEDURE and RETURNING give one row.
    FEof = FOutputLayout.Columns.empty();
    FRecordCount = FEof ? 0 : 1;
    // The serial moves so that columns decode the new output row.
    ++FRowSerial;
}

void TIBSQL::Fetch()
{
    fb::Call([&] {
        // Each successful fetch counts one row and invalidates the cached column values.
        if (FCursor->fetchNext(&FFetchStatus, FRow.data()) == IStatus::RESULT_OK) {
            ++FRecordCount;
            ++FRowSerial;
        } else {
            FEof = true;
        }
    });
}

void TIBSQL::Next()
{
    if (!Open())
        throw EIBClientError(QStringLiteral("Cursor is not open"));
    // Past the end, Next does nothing.
    if (!FEof)
        Fetch();
}

void TIBSQL::Close()
{
    // Eof is set even when no cursor is open.
    FEof = true;
    if (!FCursor)
        return;
    fb::Status status;
    try {
        FCursor->close(&status);
        FCursor.release(); // close() released the interface
    } catch (const FbException&) {
        FCursor.reset(); // the cursor died with its transaction: just drop it
    }
}

int TIBSQL::FieldCount()
{
    EnsurePrepared();
    return static_cast<int>(FColumns.size());
}

const TIBSQLColumn& TIBSQL::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EIBClientError(QStringLiteral("Field index %1 out of range").arg(index));
    return *FColumns[static_cast<size_t>(index)];
}

const TIBSQLColumn* TIBSQL::FindField(const QString& name)
{
    EnsurePrepared();
    // Names are matched without case, and the first match wins.
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (FOutputLayout.Columns[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return FColumns[i].get();
    return nullptr;
}

const TIBSQLColumn& TIBSQL::FieldByName(const QString& name)
{
    const TIBSQLColumn* column = FindField(name);
    if (!column)
        throw EIBClientError(QStringLiteral("Field \"%1\" not found").arg(name));
    return *column;
}

const TIBMessageLayout& TIBSQL::OutputLayout()
{
    EnsurePrepared();
    return FOutputLayout;
}

void TIBSQL::DatabaseClosing() noexcept
{
    // A closing database makes the handle unusable, so it is freed and the binding dropped.
    FreeHandle();
    BindDatabase(nullptr);
}

void TIBSQL::TransactionEnding()
{
    Close();
}

#pragma once

#include "data/Field.h"

#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

// Something that edits the current record on its own (a bound control holding typed text): asked
// to write what it holds before the record is posted. It may raise to stop the post.
class TDataSetEditor {
public:
    virtual void UpdateRecord() = 0;

protected:
    ~TDataSetEditor() = default;
};

// A set of records with a cursor, fields, and editing of the current record. Subclasses keep the
// records (a query's fetched rows, an in-memory table); the base class owns the fields, the
// cursor and the edit buffer.
//
// What shows a dataset follows it through its signals and reads rows without moving the cursor
// (FetchedCount, RowValue, FetchRows): moving the cursor would post a pending edit.
class TDataSet : public QObject {
    Q_OBJECT
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    bool Active() const { return FState != TDataSetState::dsInactive; }
    void SetActive(bool active);
    void Open();
    void Close();
    TDataSetState State() const { return FState; }
    bool Editing() const { return FState == TDataSetState::dsEdit || FState == TDataSetState::dsInsert; }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // Number of the current record from 1; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount();
    bool IsEmpty();
    // Moves to the first record whose key fields (names separated by ';') match `keyValues`
    // (one value, or a list with one value per field); false, with the cursor unmoved, when none does.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);

    // Rows read so far, whether more may come, and reading the next chunk of them (the number of
    // new rows); none of these moves the cursor.
    int FetchedCount() const { return BufferedCount(); }
    bool CanFetchMore() const { return Active() && HasMoreRows(); }
    int FetchRows();
    // The value of `field` in row `row` (from 0) as shown: the edit buffer for the record being
    // edited, the stored value otherwise.
    QVariant RowValue(int row, const TField& field) const;
    // The row the cursor stands on, from 0; -1 when none (also while a new record is inserted).
    int CurrentRow() const { return FState == TDataSetState::dsInsert ? -1 : FRecord; }

    int FieldCount() const { return static_cast<int>(FFieldOrder.size()); }
    // The field at position `index` of the field order.
    TField& Fields(int index) const;
    TField* FindField(const QString& fieldName) const;
    TField& FieldByName(const QString& fieldName) const;

    // Whether records can be changed at all (a query needs its update statements).
    virtual bool CanModify() const { return true; }
    void Edit();
    void Append();
    // Asks every editor to write what it holds, then stores the record.
    void Post();
    void AddEditor(TDataSetEditor* editor);
    void RemoveEditor(TDataSetEditor* editor);
    void Cancel();
    void Delete();

    // The handlers, readable so that a component can chain its own after the owner's.
    const TDataSetNotifyEvent& BeforeOpen() const { return FBeforeOpen; }
    void SetBeforeOpen(TDataSetNotifyEvent handler) { FBeforeOpen = std::move(handler); }
    const TDataSetNotifyEvent& AfterOpen() const { return FAfterOpen; }
    void SetAfterOpen(TDataSetNotifyEvent handler) { FAfterOpen = std::move(handler); }
    const TDataSetNotifyEvent& BeforeClose() const { return FBeforeClose; }
    void SetBeforeClose(TDataSetNotifyEvent handler) { FBeforeClose = std::move(handler); }
    const TDataSetNotifyEvent& AfterClose() const { return FAfterClose; }
    void SetAfterClose(TDataSetNotifyEvent handler) { FAfterClose = std::move(handler); }
    const TDataSetNotifyEvent& BeforePost() const { return FBeforePost; }
    void SetBeforePost(TDataSetNotifyEvent handler) { FBeforePost = std::move(handler); }
    const TDataSetNotifyEvent& AfterPost() const { return FAfterPost; }
    void SetAfterPost(TDataSetNotifyEvent handler) { FAfterPost = std::move(handler); }

    // Used by TField.
    QVariant FieldValue(const TField& field) const;
    void SetFieldValue(TField& field, const QVariant& value);
    int IndexOfField(const TField* field) const;
    void MoveField(TField* field, int index);

signals:
    void Opened();
    void Closed();
    void StateChanged();
    // The cursor stands on another row.
    void RecordMoved();
    // The values of the current record changed as a whole (a cancelled edit, a record posted).
    void RecordChanged();
    // A field of the record being edited took a new value.
    void FieldChanged(TField* field);
    void RowsFetched(int first, int count);
    void RowInserted(int row);
    void RowRemoved(int row);
    void RowChanged(int row);
    // The rows changed beyond single inserts and removals (a new order, emptied).
    void RowsReset();
    // The fields were made anew: whoever held one finds it again by name.
    void FieldsRebuilt();
    // The field order changed.
    void FieldOrderChanged();

protected:
    // Opens the storage and defines the fields with DefineFields.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Records available now.
    virtual int BufferedCount() const = 0;
    // Whether FetchMore may still bring records.
    virtual bool HasMoreRows() const { return false; }
    // Makes more records available; false when there are no more.
    virtual bool FetchMore() { return false; }
    virtual QVariant RecordValue(int record, int fieldNo) const = 0;
    // Stores a posted record (`record` -1 for a new one) and returns its position.
    virtual int InternalPost(int record, const QVariantList& values, const QVariantList& oldValues) = 0;
    virtual void InternalDelete(int record, const QVariantList& values) = 0;

    // Gives the dataset these fields, in the order of the definitions. Fields that match the
    // current ones by name, type and size are kept with what was set on them (labels, widths,
    // visibility), so that whoever holds them goes on working after a reopen; otherwise the
    // fields are made anew and FieldsRebuilt is signalled.
    void DefineFields(const std::vector<TFieldDef>& defs);
    // Drops the cursor to the first record after the records changed under it.
    void Resync();
    // Brings the records up to `record`; false when there are fewer.
    bool EnsureRecord(int record);
    void FetchAll();

private:
    QVariantList RecordValues(int record) const;
    bool Fetch();
    void CheckActive() const;
    void CheckBrowseMode();
    void SetState(TDataSetState state);
    void MoveTo(int record, bool bof, bool eof, bool rowsChanged = false);
    static void Fire(const TDataSetNotifyEvent& handler, TDataSet& dataSet);
    bool Matches(int record, const std::vector<TField*>& fields, const QVariantList& values, TLocateOptions options) const;

    TDataSetState FState = TDataSetState::dsInactive;
    std::vector<std::unique_ptr<TField>> FFields; // by FieldNo
    std::vector<TField*> FFieldOrder;             // by Index
    int FRecord = -1;                             // current record, -1 when none
    bool FBof = true;
    bool FEof = true;
    QVariantList FEditValues;
    QVariantList FOldValues;
    std::vector<TDataSetEditor*> FEditors;

    TDataSetNotifyEvent FBeforeOpen, FAfterOpen, FBeforeClose, FAfterClose, FBeforePost, FAfterPost;
};

#pragma once

#include "data/DataSet.h"

class TFieldDefs {
public:
    TFieldDef& Add(const QString& name, TFieldType dataType, int size = 0, bool required = false);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TFieldDef& Items(int index) { return FItems[static_cast<size_t>(index)]; }
    const TFieldDef& Items(int index) const { return FItems[static_cast<size_t>(index)]; }
    int IndexOf(const QString& name) const;
    // Groups several additions; the definitions are read only when the dataset is created.
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate() { --FUpdating; }
    bool Updating() const { return FUpdating > 0; }

private:
    std::vector<TFieldDef> FItems;
    int FUpdating = 0;
};

// An in-memory dataset: an edit buffer with the shape given by its field definitions. With
// `IndexFieldNames` set, its records stay ordered by those fields (names separated by ';').
class TClientDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject* owner = nullptr);

    TFieldDefs& FieldDefs() { return FFieldDefs; }
    // Creates the fields from the definitions and opens the dataset empty.
    void CreateDataSet();
    void EmptyDataSet();

    const QString& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString& names);

protected:
    void InternalOpen() override;
    void InternalClose() override;
    int BufferedCount() const override { return static_cast<int>(FRecords.size()); }
    QVariant RecordValue(int record, int fieldNo) const override;
    int InternalPost(int record, const QVariantList& values, const QVariantList& oldValues) override;
    void InternalDelete(int record, const QVariantList& values) override;

private:
    // The fields of an index on `names` (separated by ';'); EDatabaseError for an unknown one
    // or one that cannot be ordered.
    std::vector<const TField*> IndexFieldsOf(const QString& names) const;
    // Whether record `a` comes before `b` by `fields`; by the active index.
    static bool Before(const std::vector<const TField*>& fields, const QVariantList& a, const QVariantList& b);
    bool Before(const QVariantList& a, const QVariantList& b) const;
    // Whether `values` can stand at `record` without breaking the order.
    bool FitsAt(int record, const QVariantList& values) const;
    void Sort(const std::vector<const TField*>& fields);

    TFieldDefs FFieldDefs;
    QString FIndexFieldNames;
    std::vector<const TField*> FIndexFields;
    std::vector<QVariantList> FRecords;
};

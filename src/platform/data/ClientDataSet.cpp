#include "data/ClientDataSet.h"

#include "data/VariantConv.h"
#include "sys/Exceptions.h"

#include <algorithm>
#include <numeric>

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType dataType, int size, bool required)
{
    FItems.push_back({name, dataType, size, required, 0, {}});
    return FItems.back();
}

int TFieldDefs::IndexOf(const QString& name) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

TClientDataSet::TClientDataSet(QObject* owner) : TDataSet(owner) {}

void TClientDataSet::CreateDataSet()
{
    Close();
    Open();
}

void TClientDataSet::InternalOpen()
{
    if (FFieldDefs.Count() == 0)
        throw EDatabaseError(QStringLiteral("Missing data provider or data packet"));
    FIndexFields.clear();
    std::vector<TFieldDef> defs;
    for (int i = 0; i < FFieldDefs.Count(); ++i)
        defs.push_back(FFieldDefs.Items(i));
    DefineFields(defs);
    FRecords.clear();
    FIndexFields = IndexFieldsOf(FIndexFieldNames);
}

void TClientDataSet::InternalClose()
{
    FRecords.clear();
}

void TClientDataSet::EmptyDataSet()
{
    Cancel();
    FRecords.clear();
    Resync();
}

QVariant TClientDataSet::RecordValue(int record, int fieldNo) const
{
    return FRecords[static_cast<size_t>(record)][fieldNo - 1];
}

namespace {

// Order of two values of one field: NULL first, then by value.
int Compare(const TField& field, const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (field.IsText())
        return VarToStr(a).compare(VarToStr(b));
    const double x = VarToFloat(a);
    const double y = VarToFloat(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

} // namespace

bool TClientDataSet::Before(const std::vector<const TField*>& fields, const QVariantList& a, const QVariantList& b)
{
    for (const TField* field : fields) {
        const int order = Compare(*field, a[field->FieldNo() - 1], b[field->FieldNo() - 1]);
        if (order != 0)
            return order < 0;
    }
    return false;
}

bool TClientDataSet::Before(const QVariantList& a, const QVariantList& b) const
{
    return Before(FIndexFields, a, b);
}

// The records are sorted by their positions and moved only once the order is known, so that a
// failing comparison leaves them as they were.
void TClientDataSet::Sort(const std::vector<const TField*>& fields)
{
    std::vector<size_t> order(FRecords.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return Before(fields, FRecords[a], FRecords[b]); });
    std::vector<QVariantList> sorted;
    sorted.reserve(FRecords.size());
    for (size_t at : order)
        sorted.push_back(std::move(FRecords[at]));
    FRecords = std::move(sorted);
}

// Binary data has no order: an index on it is refused.
std::vector<const TField*> TClientDataSet::IndexFieldsOf(const QString& names) const
{
    std::vector<const TField*> fields;
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const TField& field = FieldByName(name.trimmed());
        if (field.DataType() == TFieldType::ftBlob || field.DataType() == TFieldType::ftUnknown)
            throw EDatabaseError(QStringLiteral("Cannot index on field '%1'").arg(field.FieldName()));
        fields.push_back(&field);
    }
    return fields;
}

// A closed dataset only keeps the names: its fields are created when it opens. A refused index
// changes nothing.
void TClientDataSet::SetIndexFieldNames(const QString& names)
{
    if (Active()) {
        std::vector<const TField*> fields = IndexFieldsOf(names);
        Post();
        Sort(fields);
        FIndexFields = std::move(fields);
        Resync();
    }
    FIndexFieldNames = names;
}

bool TClientDataSet::FitsAt(int record, const QVariantList& values) const
{
    const size_t at = static_cast<size_t>(record);
    return (at == 0 || !Before(values, FRecords[at - 1])) &&
           (at + 1 == FRecords.size() || !Before(FRecords[at + 1], values));
}

int TClientDataSet::InternalPost(int record, const QVariantList& values, const QVariantList&)
{
    // An edited record still in order keeps its place, so that a loop editing every record
    // visits each once, also among records with equal keys.
    if (record >= 0 && FitsAt(record, values)) {
        FRecords[static_cast<size_t>(record)] = values;
        return record;
    }
    if (record >= 0)
        FRecords.erase(FRecords.begin() + record);
    // Keep the order of the index: the record goes after the last one that does not follow it
    // (at the end without an index).
    const auto at = std::upper_bound(FRecords.begin(), FRecords.end(), values,
                                     [this](const QVariantList& v, const QVariantList& r) { return Before(v, r); });
    const auto position = at - FRecords.begin();
    FRecords.insert(at, values);
    return static_cast<int>(position);
}

void TClientDataSet::InternalDelete(int record, const QVariantList&)
{
    FRecords.erase(FRecords.begin() + record);
}

#pragma once

#include "sys/DateTime.h"

#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;

enum class TFieldType {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBoolean,
    ftFloat,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftMemo,
    ftBlob,
};

// The description of a field to create.
struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    bool Required = false;
    int Precision = 0;
    QString Origin; // TABLE.COLUMN, empty for a computed column
};

// One column of a dataset: its description and typed access to its value in the current record
// (or in the edit buffer while the dataset is being edited). NULL reads as the empty value.
//
// As text, a value is shown and typed in the locale's form (FormatSettings): dates "dd/mm/yyyy"
// and times "hh:nn:ss" with the locale's separators, numbers with its decimal separator. Typed
// text is parsed by the field's type with the conversion messages of the platform; a text
// longer than a text field's size is refused at once.
class TField {
public:
    // Runs before a value is stored, with the value; raising refuses it.
    using TFieldValidateEvent = std::function<void(TField&, const QVariant&)>;
    // Runs after a value was stored.
    using TFieldNotifyEvent = std::function<void(TField&)>;

    TField(TDataSet& dataSet, QString fieldName, TFieldType dataType, int size, int fieldNo);

    TDataSet& DataSet() const { return FDataSet; }
    const QString& FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    // Characters for text fields, 0 for the others.
    int Size() const { return FSize; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int precision) { FPrecision = precision; }
    // Position of the value in the record, from 1; never changes.
    int FieldNo() const { return FFieldNo; }
    // Position among the dataset's fields, from 0; setting it moves the field.
    int Index() const;
    void SetIndex(int index);
    // The source column as TABLE.COLUMN, empty for a computed column.
    const QString& Origin() const { return FOrigin; }
    void SetOrigin(const QString& origin) { FOrigin = origin; }
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& label) { FDisplayLabel = label; }
    int DisplayWidth() const { return FDisplayWidth; }
    void SetDisplayWidth(int width) { FDisplayWidth = width; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    bool Required() const { return FRequired; }
    void SetRequired(bool required) { FRequired = required; }
    // A read-only field refuses every new value.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    const TFieldValidateEvent& OnValidate() const { return FOnValidate; }
    void SetOnValidate(TFieldValidateEvent handler) { FOnValidate = std::move(handler); }
    const TFieldNotifyEvent& OnChange() const { return FOnChange; }
    void SetOnChange(TFieldNotifyEvent handler) { FOnChange = std::move(handler); }

    QVariant Value() const;
    void SetValue(const QVariant& value);
    bool IsNull() const { return Value().isNull(); }
    void Clear() { SetValue(QVariant()); }

    // The value as shown; the same text is what editing starts from.
    QString DisplayText() const { return TextOf(Value()); }
    QString Text() const { return DisplayText(); }
    // Parses typed text by the field's type; an empty text clears a field that is not text.
    void SetText(const QString& text);
    // Any value of this field as shown (a row a view paints).
    QString TextOf(const QVariant& value) const;

    QString AsString() const;
    qint32 AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    // Text fields store the text; the others parse it as typed text (SetText).
    void SetAsString(const QString& value);
    void SetAsInteger(qint32 value) { SetValue(value); }
    void SetAsLargeInt(qint64 value) { SetValue(QVariant::fromValue(value)); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value) { SetValue(value); }

    bool IsText() const;
    // A value converted to the field's type (EConvertError when it cannot be, EDatabaseError
    // when a text is longer than the field's size).
    QVariant Coerce(const QVariant& value) const;
    // Used by the dataset: fills in what a field definition says of an existing field.
    void Describe(const TFieldDef& def);

private:
    TDataSet& FDataSet;
    QString FFieldName;
    TFieldType FDataType;
    int FSize;
    int FPrecision = 0;
    int FFieldNo;
    QString FOrigin;
    QString FDisplayLabel;
    int FDisplayWidth;
    bool FVisible = true;
    bool FRequired = false;
    bool FReadOnly = false;
    TFieldValidateEvent FOnValidate;
    TFieldNotifyEvent FOnChange;
};

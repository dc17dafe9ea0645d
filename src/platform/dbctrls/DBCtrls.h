#pragma once

#include "data/DataSource.h"
#include "ui/Graphics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

// The data-aware controls: each shows one field of the current record of a data source's
// dataset, follows the cursor, and writes into the field what the user changes, putting the
// dataset into edit state first. None reads the database or keeps rows of its own.

// What a bound control does for its link.
class TDataLinkClient {
public:
    // Show the field's current value.
    virtual void DataChange() = 0;
    // Write what the user changed into the field.
    virtual void UpdateData() = 0;
    // The dataset entered or left editing.
    virtual void EditingChange() {}

protected:
    ~TDataLinkClient() = default;
};

// Binds a control to a data source and a field name: finds the field again whenever the fields
// are made anew, tells the control what to show, and writes a pending change before the record
// is posted.
class TFieldDataLink : public QObject, public TDataSetEditor {
    Q_OBJECT
public:
    TFieldDataLink(TDataLinkClient& client, QObject* owner);
    ~TFieldDataLink() override;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* dataSource);
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& fieldName);
    TDataSet* DataSet() const;
    // The bound field; nullptr while the dataset is closed or has no such field.
    TField* Field() const { return FField; }

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool Editing() const;
    // Whether the user may change the field now or after an Edit.
    bool CanModify() const;
    // Puts the dataset into edit state for a change of the user; false when it cannot be changed.
    bool Edit();
    // The user changed the control's value: it is written on UpdateRecord.
    void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    // Writes a pending change into the field (the control's UpdateData).
    void UpdateRecord() override;

private:
    void Rebind();
    void Refresh();

    TDataLinkClient& FClient;
    QPointer<TDataSource> FDataSource;
    QPointer<TDataSet> FEditedDataSet; // where this link is registered as an editor
    QString FFieldName;
    TField* FField = nullptr;
    bool FReadOnly = false;
    bool FModified = false;
};

// What every bound control offers: its data source and field, read-only, background colour and
// whether Tab stops on it.
template <class TWidget>
class TDBControl : public TWidget, protected TDataLinkClient {
public:
    explicit TDBControl(QWidget* parent) : TWidget(parent), FDataLink(*this, this) {}

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* dataSource) { FDataLink.SetDataSource(dataSource); }
    const QString& DataField() const { return FDataLink.FieldName(); }
    void SetDataField(const QString& fieldName) { FDataLink.SetFieldName(fieldName); }
    TField* Field() const { return FDataLink.Field(); }

    bool ReadOnly() const { return FDataLink.ReadOnly(); }
    void SetReadOnly(bool readOnly)
    {
        FDataLink.SetReadOnly(readOnly);
        DataChange();
    }
    TColor Color() const { return FColor; }
    void SetColor(TColor color)
    {
        FColor = color;
        QPalette colori = this->palette();
        colori.setColor(QPalette::Base, ToQColor(color));
        colori.setColor(QPalette::Button, ToQColor(color));
        this->setPalette(colori);
    }
    bool TabStop() const { return this->focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool tabStop) { this->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }

protected:
    // Writes a pending change now (leaving the control); a refused text is shown to the user,
    // and the control keeps it and the focus so that it can be corrected.
    bool Commit();

    TFieldDataLink FDataLink;

private:
    TColor FColor = clWindow;
};

// Shows a refused change to the user (the dialogs of the platform).
void ShowRefusal(const QString& message);

template <class TWidget>
bool TDBControl<TWidget>::Commit()
{
    try {
        FDataLink.UpdateRecord();
        return true;
    } catch (const std::exception& e) {
        ShowRefusal(QString::fromUtf8(e.what()));
        this->setFocus();
        return false;
    }
}

// A one-line text box on a field: at most as many characters as a text field holds.
class TDBEdit : public TDBControl<QLineEdit> {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

protected:
    void DataChange() override;
    void UpdateData() override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A multi-line text box on a field.
class TDBMemo : public TDBControl<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

protected:
    void DataChange() override;
    void UpdateData() override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A check box on a field that stores `ValueChecked` when ticked and `ValueUnchecked` when clear
// ("1" and "0" unless set); any other stored value shows it partly ticked.
class TDBCheckBox : public TDBControl<QCheckBox> {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);

    const QString& ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString& value);
    const QString& ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString& value);

protected:
    void DataChange() override;
    void UpdateData() override;
    void nextCheckState() override;

private:
    QString FValueChecked = QStringLiteral("1");
    QString FValueUnchecked = QStringLiteral("0");
};

// A drop-down list on a text field: the user picks one of `Items` (no free text); the list is kept
// sorted when `Sorted` is set.
class TDBComboBox : public TDBControl<QComboBox> {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);

    QStringList Items() const;
    void SetItems(const QStringList& items);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);

protected:
    void DataChange() override;
    void UpdateData() override;

private:
    void Picked(int index);

    bool FSorted = false;
    bool FShowing = false; // the control, not the user, is changing the selection
};

// A drop-down list that shows a description and stores a code: the rows of `ListSource` give the
// choices, `ListField` what is shown and `KeyField` what is written into the bound field.
class TDBLookupComboBox : public TDBControl<QComboBox> {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);

    TDataSource* ListSource() const { return FListSource; }
    void SetListSource(TDataSource* listSource);
    const QString& KeyField() const { return FKeyField; }
    void SetKeyField(const QString& keyField);
    const QString& ListField() const { return FListField; }
    void SetListField(const QString& listField);
    // The key of the item shown; null when none.
    QVariant KeyValue() const;

protected:
    void DataChange() override;
    void UpdateData() override;

private:
    void LoadList();
    void Picked(int index);

    QPointer<TDataSource> FListSource;
    QString FKeyField;
    QString FListField;
    bool FShowing = false;
};

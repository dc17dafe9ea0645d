#pragma once

#include "data/DataSet.h"

#include <QObject>
#include <QPointer>

// The link between one dataset and the controls that show it. It forwards what the dataset
// signals, so that a control bound to it follows whichever dataset it is given, and it lets go
// of a dataset that is destroyed.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr);

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const { return FDataSet ? FDataSet->State() : TDataSetState::dsInactive; }

signals:
    // Another dataset (or none): everything shown must be read again.
    void DataSetChanged();
    void Opened();
    void Closed();
    void StateChanged();
    void RecordMoved();
    void RecordChanged();
    void FieldChanged(TField* field);
    void RowsFetched(int first, int count);
    void RowInserted(int row);
    void RowRemoved(int row);
    void RowChanged(int row);
    void RowsReset();
    void FieldsRebuilt();
    void FieldOrderChanged();

private:
    QPointer<TDataSet> FDataSet;
};

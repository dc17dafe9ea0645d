#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TEditData;
class TRadioGroup;

// The grid's search dialog. It only holds the controls: the grid that shows it sets its caption,
// rearranges it for the searched field and attaches its own handlers on every run.
class TRVTRGridForm : public QDialog {
    Q_OBJECT
public:
    explicit TRVTRGridForm(QWidget* AOwner);

    QLabel* Label1;
    QLineEdit* EditStringa;
    QLabel* Label2;
    TRadioGroup* EditTipoRicerca;
    QCheckBox* EditUpper;
    QToolButton* ButtonAggRete;
    TRadioGroup* EditOrdinamento;
    QCheckBox* EditGenerica;
    QToolButton* ButtonEsegui;
    TEditData* EditData1;
    TEditData* EditData2;
};

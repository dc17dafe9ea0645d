#pragma once

#include "entry/View.FormBase.h"
#include "sys/DateTime.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDatiOperator;
class TDatiSedi;
class TDelayedChange;
class TFrameVTRGrid;

// "Inserimento rapportino": the employee of a new report for one day and site, picked in the
// combo or found with the search box over the site's operators; refused when the employee has a
// report for that day and site already.
class TFormRapportiniIns : public TFormBase {
    Q_OBJECT
public:
    TFormRapportiniIns(QWidget* AOwner, TSessione* ASessione);
    ~TFormRapportiniIns() override;

    QPushButton* ButtonData;
    QLineEdit* EditData;
    QPushButton* ButtonSede;
    QLineEdit* EditSede;
    QPushButton* ButtonDipendente;
    QComboBox* ComboDipendente;
    QLabel* Label1;
    QLineEdit* EditRicerca;
    TFrameVTRGrid* FrameVTRGrid;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

    // Both are set before the dialog is shown; the site is not owned.
    void SetData(TDateTime AValue);
    void SetSede(const TDatiSedi* AValue);
    // The operator picked in the combo, or none.
    const TDatiOperator* Dipendente() const;
    TDelayedChange& RicercaChange() const { return *FRicercaChange; }

protected:
    void Inizializza() override;
    // The dialog opens on the employee combo.
    void showEvent(QShowEvent* Evento) override;
    // Enter and the arrows in the search box, Enter in the combo and in the grid.
    bool eventFilter(QObject* Oggetto, QEvent* Evento) override;

private:
    void CaricaDipendenti();
    void AggiornaRicerca();
    void SelezionaDipendente(qint32 ACodice);
    void PrendiDipendenteDaGriglia();
    void VerificaDipendente();
    void ButtonOkClick();
    bool EditRicercaKeyDown(int Tasto);

    TDateTime FData = 0;
    const TDatiSedi* FSede = nullptr;
    TDelayedChange* FRicercaChange;
    // The operators of the combo, in its order.
    std::vector<std::unique_ptr<TDatiOperator>> FDipendenti;
};

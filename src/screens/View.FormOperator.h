#pragma once

#include "screens/View.FormDataEntry.h"

#include <memory>

class QPushButton;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDatiOperator;
class TIBDAOOperator;

// The operators: the employees who clock in with a badge. Each one's site is picked from the
// sites and the job role from the job roles, both read once when the window opens; the badge of
// the operator under the cursor is printed on the label printer.
class TFormOperator : public TFormDataEntry {
    Q_OBJECT
public:
    TFormOperator(QWidget* AOwner, TSessione* ASessione);
    ~TFormOperator() override;

    QPushButton* ButtonCodice;
    TDBEdit* EditCodice;
    QPushButton* ButtonNome;
    TDBEdit* EditNome;
    QPushButton* ButtonCognome;
    TDBEdit* EditCognome;
    QPushButton* ButtonSoprannome;
    TDBEdit* EditSoprannome;
    QPushButton* ButtonNote;
    TDBMemo* MemoNote;
    QPushButton* ButtonSede;
    TDBLookupComboBox* LookupSede;
    QPushButton* ButtonMansione;
    TDBComboBox* ComboMansione;
    TDBCheckBox* CheckNonAttivo;
    TDBCheckBox* CheckStampaRicevuta;
    QPushButton* ButtonStampaBadge;
    // The sites offered by LookupSede, ordered by description.
    TClientDataSet* ClientDataSetSedi;
    TDataSource* SourceSedi;

protected:
    void ComandoNuovo() override;
    bool CaricaInControlli(const QVariant& Chiave) override;
    QVariant SalvaDaControlli() override;
    void EliminaChiave(const QVariant& Chiave) override;
    QWidget* PrimoCampo() const override;
    void CaricaListe() override;
    std::vector<QWidget*> ControlliModificabili() const override;

private:
    void CreaCampi();
    void CaricaSedi();
    void CaricaMansioni();
    void ComandoStampaBadge();
    // Reads the operator under the cursor while holding its row lock, which ends with the reading.
    void LeggiOperatoreCorrente(TDatiOperator& ADati);
    void DatiAControlli(const TDatiOperator& ADati);
    std::unique_ptr<TDatiOperator> DatiDaControlli();
    TIBDAOOperator& GetIBDAO();

    TIBDAOOperator* FIBDAO = nullptr;
};

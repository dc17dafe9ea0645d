#pragma once

#include "screens/View.FormDataEntry.h"

#include <memory>
#include <vector>

class QCalendarWidget;
class QComboBox;
class QFrame;
class QLabel;
class TDBMemo;
class TDatiRapportini;
class TDatiSedi;
class TIBDAORapportini;
struct TOreMinuti;

// The daily reports of one day at one site, picked in the filter panel: their shift times and
// note corrected by hand, a report added for an employee who missed the badge, the hours worked.
// Closing while editing is allowed: the edit and its row lock go with the window.
class TFormRapportini : public TFormDataEntry {
    Q_OBJECT
public:
    TFormRapportini(QWidget* AOwner, TSessione* ASessione);
    ~TFormRapportini() override;

    QFrame* PanelFiltro;
    QPushButton* ButtonSede;
    QComboBox* ComboSede;
    QCalendarWidget* CalendarView;
    QPushButton* ButtonDipendente;
    TDBEdit* EditCodiceDipendente;
    TDBEdit* EditDipendente;
    TDBEdit* EditMansione;
    QLabel* LabelPranzo;
    TDBEdit* EditInizioPranzo;
    TDBEdit* EditFinePranzo;
    QPushButton* ButtonInizioPranzo;
    QPushButton* ButtonFinePranzo;
    QLabel* LabelCena;
    TDBEdit* EditInizioCena;
    TDBEdit* EditFineCena;
    QPushButton* ButtonInizioCena;
    QPushButton* ButtonFineCena;
    QLabel* LabelOreLavorate;
    QLabel* TextOreLavorate;
    TDBMemo* MemoNote;
    QPushButton* ButtonNote;

    // The site picked in the filter, or none.
    const TDatiSedi* GetSedeSelezionata() const;
    TDateTime GetDataSelezionata() const;
    // Without reloading the grid.
    void SetDataSelezionata(TDateTime AData);

protected:
    void Inizializza() override;
    void ComandoNuovo() override;
    bool CaricaInControlli(const QVariant& Chiave) override;
    QVariant SalvaDaControlli() override;
    void EliminaChiave(const QVariant& Chiave) override;
    QWidget* PrimoCampo() const override;
    std::vector<QWidget*> ControlliModificabili() const override;
    void StatoCambiato() override;
    bool ChiudiInModifica() override;
    void ComandoMemorizza() override;
    // The time fields are normalised when the focus leaves them.
    bool eventFilter(QObject* Oggetto, QEvent* Evento) override;

private:
    void CaricaSedi();
    // The first site with the code; none for the character 0 or a code no site has.
    void SelezionaSede(QChar ACodice);
    void CheckFiltro() const;
    QStringList IstruzioneFiltro() const;
    void AggiornaFiltro();
    bool ChiediNuovoRapportino(TDatiRapportini& ADati);
    bool IsCampoOrario(const QObject* Oggetto) const;
    void UscitaOrario(TDBEdit* AEdit);
    void NormalizzaOrario(TDBEdit* AEdit);
    // The exit of a time field still holding the focus, so that what is being typed is normalised.
    void InviaUscitaControlloAttivo();
    TOreMinuti CalcolaOreLavorate() const;
    void MostraOreLavorate();
    // The shift times shown: the edits while editing, the grid's row while browsing.
    QString TestoOrario(const TDBEdit* AEdit) const;
    TIBDAORapportini& GetIBDAO();
    void DatiAControlli(const TDatiRapportini& ADati);
    std::unique_ptr<TDatiRapportini> DatiDaControlli();

    // The sites of the combo, in its order.
    std::vector<std::unique_ptr<TDatiSedi>> FSedi;
    TIBDAORapportini* FIBDAO = nullptr;
};

#pragma once

#include "entry/View.FormBase.h"
#include "model/Model.DatiOperator.h"
#include "model/Model.DatiRapportini.h"
#include "model/Model.DatiRicevutaCicloPresenza.h"
#include "sys/DateTime.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TIBDAOLogLetture;
class TIBDAOOperator;
class TIBDAORapportini;
class TIBTransaction;
class TStampaRicevutaCicloPresenza;

// The clocking terminal of a site. The badge reader types a code into `EditBarcode` and ends it
// with Enter: each read is one scan, which starts or ends a lunch or dinner shift in the day's
// report or is refused, is logged, and prints a receipt when a shift ends. One transaction per
// scan, committed also for refusals so that the log line stays.
class TFormLetturaPresenze : public TFormBase {
    Q_OBJECT
public:
    enum TTipoOperazione { toNonDefinita, toInizioPranzo, toFinePranzo, toInizioCena, toFineCena };

    // One scan being processed; its moment is fixed when it is created.
    class TScansione {
    public:
        explicit TScansione(const QString& ABarcode);

        TDateTime GetData() const;
        // Hour and minute of the scan, seconds and milliseconds dropped.
        TDateTime GetOra() const;

        void InizializzaRapportino(QChar ASede);
        void SetInizioPranzo();
        void SetFinePranzo();
        void SetInizioCena();
        void SetFineCena();

        void Ricevuta(TDateTime AInizio, TDateTime AGiornoFine, TDateTime AFine, bool ACena);

        TDateTime FDataOra;
        QString FBarcode;
        TDatiOperator FDatiOperator;
        TDatiRapportini FDatiRapportini;
        TTipoOperazione FTipoOperazione = toNonDefinita;
        TDatiRicevutaCicloPresenza FDatiRicevutaCicloPresenza;
    };

    TFormLetturaPresenze(QWidget* AOwner, TSessione* ASessione);
    ~TFormLetturaPresenze() override;

    QLabel* LabelCodiceOperatore;
    QLineEdit* EditBarcode;
    QLabel* TextMessaggio;
    QPushButton* ButtonChiudi;

protected:
    void Inizializza() override;

private:
    void EditBarcodeKeyDown();
    void ButtonChiudiClick();

    void CaricaImpostazioni();
    void ElaboraLettura();
    void ElaboraScansione(TScansione& AScansione);
    void FineCena(TScansione& AScansione, const QString& ANome);
    void InizioTurno(TScansione& AScansione, const QString& ANome, bool APranzo);
    bool IsOrarioPranzo(TDateTime ATime) const;
    void CheckScansioneDoppia(TDateTime AOraRegistrata, TDateTime AOraScansione, const QString& ANome) const;
    void RegistraLettura(const TScansione& AScansione, const QString& AMessaggio, bool AEsito);
    void StampaRicevuta(TScansione& AScansione);
    void MostraMessaggio(const QString& AMessaggio, bool AErrore);
    void AdattaCarattere();

    TIBTransaction& Transazione();
    TIBDAOOperator& DAOOperator();
    TIBDAORapportini& DAORapportini();
    TIBDAOLogLetture& DAOLogLetture();

    QChar FSedeCorrente;
    TDateTime FOrarioInizioPranzo = 0;
    TDateTime FOrarioInizioCena = 0;
    TIBTransaction* FTransaction = nullptr;
    TIBDAOOperator* FIBDAOOperator = nullptr;
    TIBDAORapportini* FIBDAORapportini = nullptr;
    TIBDAOLogLetture* FIBDAOLogLetture = nullptr;
    TStampaRicevutaCicloPresenza* FStampaRicevutaCicloPresenza = nullptr;
};

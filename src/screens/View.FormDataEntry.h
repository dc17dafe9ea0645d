#pragma once

#include "dbctrls/DBCtrls.h"
#include "entry/Control.Sessione.h"
#include "entry/View.FormBase.h"
#include "screens/DataEntryUtils.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class TClientDataSet;
class TDataSource;
class TFrameVTRGrid;
class TIBTransaction;
class TRecordLocker;

// What tells one data-entry screen from another.
struct TSchermataDataEntry {
    qint32 Situazione;       // the window's code
    QString Titolo;
    qint32 SituazioneGriglia; // the grid's layout code
    QString Tabella;
    int AltezzaControlli;    // of the controls panel above the grid
};

// The browse-and-edit protocol that the sites, job roles, operators and daily reports screens
// share, written once: the grid frame over the screen's table, the controls above it bound to the
// grid's row while browsing and to a one-row edit buffer while editing, the two button panels,
// the row lock in the screen's own transaction, the commands, the close query and the display of
// errors. A screen gives its fields, its new record and the three calls to its data access object.
class TFormDataEntry : public TFormBase {
    Q_OBJECT
public:
    TFormDataEntry(QWidget* AOwner, TSessione* ASessione, TSchermataDataEntry ASchermata);
    ~TFormDataEntry() override;

    QWidget* PanelControlli;
    // The screen's fields, placed in it by their positions.
    QWidget* PanelCampi;
    QWidget* PanelPulsantiConsultazione;
    QPushButton* ButtonNuovo;
    QPushButton* ButtonEdit;
    QPushButton* ButtonElimina;
    QPushButton* ButtonChiudi;
    QPushButton* ButtonAggiorna;
    QWidget* PanelPulsantiScrittura;
    QPushButton* ButtonMemorizza;
    QPushButton* ButtonAnnulla;
    TFrameVTRGrid* FrameVTRGrid;
    TClientDataSet* BufferControls;
    TDataSource* SourceControls;

    TStatoDataEntry StatoDataEntry() const { return FStatoDataEntry; }
    // The screen's transaction, made on first use; inactive while browsing.
    TIBTransaction& GetTransaction();

    // Refused while editing, with the warning.
    void done(int r) override;

protected:
    void Inizializza() override;

    // What each screen gives.
    virtual void ComandoNuovo() = 0;
    // Loads the row of `Chiave` (in the screen's transaction) into the buffer; false when the
    // row is gone.
    virtual bool CaricaInControlli(const QVariant& Chiave) = 0;
    // Stores the buffer's record (in the screen's transaction); returns its key, the one given
    // to a new record included.
    virtual QVariant SalvaDaControlli() = 0;
    virtual void EliminaChiave(const QVariant& Chiave) = 0;
    // The field that takes the focus when editing starts; none keeps it where it is.
    virtual QWidget* PrimoCampo() const { return nullptr; }
    // Lookup lists, filled once at initialisation.
    virtual void CaricaListe() {}
    // The controls editable while editing, in order; none for a screen without them.
    virtual std::vector<QWidget*> ControlliModificabili() const { return {}; }
    // Runs after every change of state, once the controls show the new state's data.
    virtual void StatoCambiato() {}
    // A close asked while editing: refused with the warning; a screen that lets it through drops
    // the edit here and returns true.
    virtual bool ChiudiInModifica();

    // The key of the grid's current row: text for a text key, an integer for an integer key.
    virtual QVariant GetChiaveCorrente() const;

    // The protocol, for the screens' own commands.
    void SetStatoDataEntry(TStatoDataEntry AStato);
    void CheckRecordAttivo() const;
    void BloccaRecordCorrente();
    void ComandoEdit();
    // A screen that checks the record first does so before the transaction starts.
    virtual void ComandoMemorizza();
    void ComandoAnnulla();
    void ComandoElimina();
    void ComandoAggiorna();
    // Empties the buffer and appends the row the controls will edit.
    void NuovaRigaBuffer();
    // Runs a command of a button: a notice is shown as not allowed, any other failure as failed.
    void Esegui(const std::function<void()>& Comando);
    // A button of the browsing panel, after the screen's others and before "Chiudi".
    QPushButton* AggiungiPulsante(const QString& Caption);
    // The screen's data access object, made on first use on the session's database and the
    // screen's transaction, owned by the screen.
    template <class TDAO>
    TDAO& DAO(TDAO*& Oggetto)
    {
        if (!Oggetto) {
            Oggetto = new TDAO(this);
            Oggetto->SetDatabase(FSessione->IBDatabase());
            Oggetto->SetTransaction(&GetTransaction());
        }
        return *Oggetto;
    }
    // A control of the fields panel bound to `Colonna` of the controls' source.
    template <class TControllo>
    TControllo* CampoLegato(const QString& Colonna, const QRect& Posizione)
    {
        auto* controllo = new TControllo(PanelCampi);
        controllo->SetDataSource(SourceControls);
        controllo->SetDataField(Colonna);
        controllo->setGeometry(Posizione);
        return controllo;
    }
    // A bound edit of a key column, or one the program fills: frozen in every state.
    TDBEdit* CampoFisso(const QString& Colonna, const QRect& Posizione);
    // The key of a new record typed by the user: the one-line input dialog, then `Verifica` on the
    // text (it raises to refuse it), both inside the screen's transaction, which is rolled back
    // whatever happens. An empty text is refused first. A refusal, a database failure included,
    // is shown as a plain warning and the dialog is not shown again. Empty when cancelled or
    // refused.
    std::optional<QString> ChiediNuovaChiave(const QString& Prompt, const std::function<void(const QString&)>& Verifica);
    // The push button that labels a field; while editing it moves the focus to `Campo` (none:
    // no action).
    QPushButton* PulsanteEtichetta(const QString& Caption, QWidget* Campo, const QRect& Posizione);

    TStatoDataEntry FStatoDataEntry = TStatoDataEntry::sdeConsultazione;
    std::unique_ptr<TFreezingList> FFreezingList;

private:
    TRecordLocker& GetRecordLocker();
    void AbilitaScrittura(bool Scrittura);
    void ButtonNuovoClick();

    TSchermataDataEntry FSchermata;
    TIBTransaction* FTransaction = nullptr;
    TRecordLocker* FRecordLocker = nullptr;
};

/*
 * Builds a data-entry window: a fixed-height panel of fields and a column of buttons, over a grid
 * of the table's rows. In browsing, the fields show the grid's current row and are frozen. In
 * editing, they are bound to a one-row in-memory buffer and unfrozen, and the browsing buttons
 * give way to Memorizza and Annulla. Every button runs its command through Esegui, which turns
 * warnings and failures into messages. Edit and delete lock the current row in one transaction,
 * created on first use and shared with the locker; storing writes under a savepoint and commits.
 * Inizializza must run before any command.
 */
#include "screens/View.FormDataEntry.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "entry/View.Dialogs.h"
#include "ib/IBQuery.h"
#include "persistence/Control.RecordLocker.h"
#include "persistence/IBDatabaseHelper.h"
#include "persistence/IBOperazione.h"
#include "screens/View.FrameVTRGrid.h"
#include "sys/Exceptions.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int KMargine = 8;
constexpr QSize KPulsante(100, 28);

// With auto-default off, a focused button does not become the dialog's default, so Enter in a
// field presses none of them.
QPushButton* Pulsante(const QString& Caption, QWidget* Panel)
{
    auto* pulsante = new QPushButton(Caption, Panel);
    pulsante->setFixedSize(KPulsante);
    pulsante->setAutoDefault(false);
    return pulsante;
}

// The writes of one store, undone when the store or its commit fails, so that storing again
// writes the record once; the lock taken before it stays.
class TSalvataggio {
public:
    // The savepoint is taken at once, so the transaction must already be active; ComandoMemorizza
    // starts it.
    explicit TSalvataggio(TIBTransaction& Transazione) : FTransazione(Transazione) { Esegui(QStringLiteral("SAVEPOINT MEMORIZZA")); }
    ~TSalvataggio()
    {
        // Without a Commit, or when Commit threw, only the writes after the savepoint are undone.
        // The transaction, and the lock in it, stays for another try.
        if (!FConcluso && FTransazione.InTransaction())
            try {
                Esegui(QStringLiteral("ROLLBACK TO SAVEPOINT MEMORIZZA"));
            } catch (const Exception&) {
                // The transaction itself is gone: nothing of it stays to undo.
            }
    }
    TSalvataggio(const TSalvataggio&) = delete;
    TSalvataggio& operator=(const TSalvataggio&) = delete;

    void Commit()
    {
        // FConcluso is set only after a commit that succeeded, so a failing commit still rolls
        // back to the savepoint.
        FTransazione.Commit();
        FConcluso = true;
    }

private:
    void Esegui(const QString& Istruzione)
    {
        TIBSQL sql;
        sql.SetTransaction(&FTransazione);
        sql.SetSQL({Istruzione});
        sql.ExecQuery();
    }

    TIBTransaction& FTransazione;
    bool FConcluso = false;
};

} // namespace

TFormDataEntry::TFormDataEntry(QWidget* AOwner, TSessione* ASessione, TSchermataDataEntry ASchermata)
    : TFormBase(AOwner, ASessione), PanelControlli(new QWidget(this)), PanelCampi(new QWidget(PanelControlli)),
      PanelPulsantiConsultazione(new QWidget(PanelControlli)), ButtonNuovo(Pulsante(QStringLiteral("&Nuovo"), PanelPulsantiConsultazione)),
      ButtonEdit(Pulsante(QStringLiteral("Edit &X"), PanelPulsantiConsultazione)),
      ButtonElimina(Pulsante(QStringLiteral("&Elimina"), PanelPulsantiConsultazione)),
      ButtonChiudi(Pulsante(QStringLiteral("Ch&iudi"), PanelPulsantiConsultazione)),
      ButtonAggiorna(new QPushButton(PanelPulsantiConsultazione)), PanelPulsantiScrittura(new QWidget(PanelControlli)),
      ButtonMemorizza(Pulsante(QStringLiteral("&Memorizza"), PanelPulsantiScrittura)),
      ButtonAnnulla(Pulsante(QStringLiteral("&Annulla"), PanelPulsantiScrittura)), FrameVTRGrid(new TFrameVTRGrid(this)),
      BufferControls(new TClientDataSet(this)), SourceControls(new TDataSource(this)), FSchermata(std::move(ASchermata))
{
    auto* finestra = new QVBoxLayout(this);
    finestra->setContentsMargins(KMargine, KMargine, KMargine, KMargine);
    finestra->addWidget(PanelControlli);
    finestra->addWidget(FrameVTRGrid, 1);
    // Fields are placed by coordinates inside PanelCampi, so the panel's height comes from the
    // screen description.
    PanelControlli->setFixedHeight(FSchermata.AltezzaControlli);
    auto* controlli = new QHBoxLayout(PanelControlli);
    controlli->setContentsMargins(0, 0, 0, 0);
    controlli->addWidget(PanelCampi, 1);
    controlli->addWidget(PanelPulsantiConsultazione);
    controlli->addWidget(PanelPulsantiScrittura);

    ButtonAggiorna->setFixedSize(28, 28);
    ButtonAggiorna->setAutoDefault(false);
    ButtonAggiorna->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    auto* consultazione = new QVBoxLayout(PanelPulsantiConsultazione);
    consultazione->setContentsMargins(0, 0, 0, 0);
    // Their order is the column's order; AggiungiPulsante inserts further buttons above
    // ButtonChiudi.
    for (QPushButton* pulsante : {ButtonNuovo, ButtonEdit, ButtonElimina, ButtonChiudi})
        consultazione->addWidget(pulsante);
    consultazione->addStretch();
    consultazione->addWidget(ButtonAggiorna, 0, Qt::AlignRight);
    auto* scrittura = new QVBoxLayout(PanelPulsantiScrittura);
    scrittura->setContentsMargins(0, 0, 0, 0);
    scrittura->addWidget(ButtonMemorizza);
    scrittura->addWidget(ButtonAnnulla);
    scrittura->addStretch();

    connect(ButtonNuovo, &QPushButton::clicked, this, &TFormDataEntry::ButtonNuovoClick);
    // Commands run inside Esegui, so an exception becomes a message instead of leaving the slot.
    connect(ButtonEdit, &QPushButton::clicked, this, [this] { Esegui([this] { ComandoEdit(); }); });
    connect(ButtonElimina, &QPushButton::clicked, this, [this] { Esegui([this] { ComandoElimina(); }); });
    connect(ButtonMemorizza, &QPushButton::clicked, this, [this] { Esegui([this] { ComandoMemorizza(); }); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, [this] { Esegui([this] { ComandoAnnulla(); }); });
    connect(ButtonAggiorna, &QPushButton::clicked, this, [this] { Esegui([this] { ComandoAggiorna(); }); });
    // Closing goes through done(), which keeps the window open while a row is edited.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::close);
}

TFormDataEntry::~TFormDataEntry()
{
    try {
        FrameVTRGrid->SalvaAspetto();
    } catch (const Exception&) {
        // A layout that cannot be stored is not worth keeping a window open for.
    }
}

void TFormDataEntry::Inizializza()
{
    FSituazione = FSchermata.Situazione;
    FTitolo = FSchermata.Titolo;
    TFormBase::Inizializza();
    FrameVTRGrid->SetSessione(FSessione);
    FrameVTRGrid->SetSituazione(FSchermata.SituazioneGriglia);
    FrameVTRGrid->SetNomeTabellaQuery(FSchermata.Tabella);
    FrameVTRGrid->Open();
    // The buffer takes the columns of the screen's table and starts as an empty data set.
    CopiaStrutturaTabella(*FSessione->IBDatabase(), *BufferControls, FSchermata.Tabella);
    BufferControls->CreateDataSet();
    CaricaListe();
    // Only a screen that reports editable controls gets a freezing list. Without one,
    // AbilitaScrittura leaves every control's look alone.
    if (const std::vector<QWidget*> controlli = ControlliModificabili(); !controlli.empty()) {
        FFreezingList = std::make_unique<TFreezingList>();
        for (QWidget* controllo : controlli)
            FFreezingList->Add(controllo);
    }
    SetStatoDataEntry(TStatoDataEntry::sdeConsultazione);
}

TIBTransaction& TFormDataEntry::GetTransaction()
{
    // Created on first use and then shared by the locker, edit, delete and store, so a lock taken
    // by Edit is still held when Memorizza commits.
    if (!FTransaction)
        FTransaction = NuovaTransazione(*FSessione->IBDatabase(), this);
    return *FTransaction;
}

TRecordLocker& TFormDataEntry::GetRecordLocker()
{
    if (!FRecordLocker) {
        FRecordLocker = new TRecordLocker(this);
        FRecordLocker->SetDatabase(FSessione->IBDatabase());
        FRecordLocker->SetTransaction(&GetTransaction());
        FRecordLocker->SetNomeTabella(FSchermata.Tabella);
    }
    return *FRecordLocker;
}

QVariant TFormDataEntry::GetChiaveCorrente() const
{
    // Only the first key column is read. Integer columns give an integer value, and any other type
    // gives its text.
    const TField& chiave = FrameVTRGrid->IBQuery->FieldByName(FrameVTRGrid->CampiChiave().value(0));
    switch (chiave.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return chiave.AsInteger();
    default:
        return chiave.AsString();
    }
}

void TFormDataEntry::SetStatoDataEntry(TStatoDataEntry AStato)
{
    FStatoDataEntry = AStato;
    const bool scrittura = InModifica(AStato);
    AbilitaScrittura(scrittura);
    if (!scrittura) {
        // Browsing shows the grid's current row in the fields. Editing shows the buffer that
        // CaricaInControlli or a new row filled.
        SourceControls->SetDataSet(FrameVTRGrid->IBQuery);
        FrameVTRGrid->VTRGrid->setFocus();
    } else {
        SourceControls->SetDataSet(BufferControls);
        if (QWidget* campo = PrimoCampo())
            campo->setFocus();
    }
    // StatoCambiato runs last, once the panels, the freezing and the focus already match the new
    // state.
    StatoCambiato();
}

void TFormDataEntry::AbilitaScrittura(bool Scrittura)
{
    // The grid is disabled while editing, so its current row cannot be changed by the user;
    // repaint draws the disabled look at once.
    FrameVTRGrid->VTRGrid->setEnabled(!Scrittura);
    FrameVTRGrid->VTRGrid->repaint();
    PanelPulsantiConsultazione->setVisible(!Scrittura);
    PanelPulsantiConsultazione->setEnabled(!Scrittura);
    PanelPulsantiScrittura->setVisible(Scrittura);
    PanelPulsantiScrittura->setEnabled(Scrittura);
    if (FFreezingList)
        Scrittura ? FFreezingList->UnFreeze() : FFreezingList->Freeze();
}

void TFormDataEntry::CheckRecordAttivo() const
{
    if (!FrameVTRGrid->IsRecordAttivo())
        throw EAvviso(KNessunRecordSelezionato);
}

void TFormDataEntry::BloccaRecordCorrente()
{
    TRecordLocker& locker = GetRecordLocker();
    locker.Lock(GetChiaveCorrente(), true);
    // rsNonTrovato means the row was deleted in another session, so the grid moves to the next row
    // before the warning. rsInUso means another session holds the row.
    switch (locker.Status()) {
    case TRecordStatus::rsNonTrovato:
        FrameVTRGrid->Refresh(TRelocateMode::rmRecordSuccessivo);
        throw EAvviso(KRecordEliminato);
    case TRecordStatus::rsInUso:
        throw EAvviso(KRecordInUso);
    default:
        break;
    }
}

// The lock stays in the transaction while the row is edited; a failure ends both.
void TFormDataEntry::ComandoEdit()
{
    CheckRecordAttivo();
    TIBTransactionGuard modifica(GetTransaction());
    BloccaRecordCorrente();
    // The row may vanish between the lock and the load; the grid then moves past it.
    if (!CaricaInControlli(GetChiaveCorrente())) {
        FrameVTRGrid->Refresh(TRelocateMode::rmRecordSuccessivo);
        throw EAvviso(KRecordNonTrovato);
    }
    // Keep is reached only after both the lock and the load succeed, and the state turns to
    // editing only after it, so a failed edit leaves the window browsing.
    modifica.Keep();
    SetStatoDataEntry(TStatoDataEntry::sdeEditazione);
}

void TFormDataEntry::NuovaRigaBuffer()
{
    // The buffer holds at most one row: it is emptied before the new row is appended.
    BufferControls->EmptyDataSet();
    BufferControls->Append();
}

void TFormDataEntry::ComandoMemorizza()
{
    TIBTransaction& transazione = GetTransaction();
    // A new row arrives with no transaction, while an edited row arrives inside the transaction
    // that holds its lock.
    if (!transazione.InTransaction())
        transazione.StartTransaction();
    TSalvataggio salvataggio(transazione);
    // SalvaDaControlli returns the key of the stored row, and the grid relocates to it once
    // browsing again. If this call or the commit throws, the savepoint is undone and the window
    // stays in editing.
    const QVariant chiave = SalvaDaControlli();
    salvataggio.Commit();
    SetStatoDataEntry(TStatoDataEntry::sdeConsultazione);
    FrameVTRGrid->Refresh(chiave);
}

void TFormDataEntry::ComandoAnnulla()
{
    // Rolling back ends the lock taken by Edit, along with any writes.
    if (GetTransaction().InTransaction())
        GetTransaction().Rollback();
    SetStatoDataEntry(TStatoDataEntry::sdeConsultazione);
    FrameVTRGrid->Refresh(TRelocateMode::rmRecordCorrente);
}

void TFormDataEntry::ComandoElimina()
{
    CheckRecordAttivo();
    TIBTransactionGuard eliminazione(GetTransaction());
    BloccaRecordCorrente();
    // Declining returns before Commit, as a failure does.
    if (!ChiediConferma(KConfermaEliminazione))
        return;
    EliminaChiave(GetChiaveCorrente());
    eliminazione.Commit();
    FrameVTRGrid->Refresh(TRelocateMode::rmRecordSuccessivo);
}

void TFormDataEntry::ComandoAggiorna()
{
    FrameVTRGrid->Refresh(TRelocateMode::rmRecordCorrente);
}

void TFormDataEntry::ButtonNuovoClick()
{
    Esegui([this] { ComandoNuovo(); });
}

void TFormDataEntry::Esegui(const std::function<void()>& Comando)
{
    // EAvviso is caught before Exception: a warning is shown as a refused operation, any other
    // Exception as a failure. Exceptions of other types pass on.
    try {
        Comando();
    } catch (const EAvviso& E) {
        MostraOperazioneNonConsentita(E);
    } catch (const Exception& E) {
        MostraOperazioneFallita(E);
    }
}

void TFormDataEntry::done(int r)
{
    // Refusing returns without calling the base, so the window stays open. ChiudiInModifica, as
    // shown here, always warns and refuses.
    if (InModifica(FStatoDataEntry) && !ChiudiInModifica())
        return;
    TFormBase::done(r);
}

bool TFormDataEntry::ChiudiInModifica()
{
    MostraAvviso(KModificheInCorso);
    return false;
}

QPushButton* TFormDataEntry::AggiungiPulsante(const QString& Caption)
{
    QPushButton* pulsante = Pulsante(Caption, PanelPulsantiConsultazione);
    // The cast relies on the column layout the constructor gave this panel. Inserting at
    // ButtonChiudi's index keeps Chiudi and the refresh button below every added button.
    auto* colonna = static_cast<QVBoxLayout*>(PanelPulsantiConsultazione->layout());
    colonna->insertWidget(colonna->indexOf(ButtonChiudi), pulsante);
    return pulsante;
}

TDBEdit* TFormDataEntry::CampoFisso(const QString& Colonna, const QRect& Posizione)
{
    auto* campo = CampoLegato<TDBEdit>(Colonna, Posizione);
    // The field is frozen once, through a list of its own that carries the default colours.
    TFreezingList fisso;
    fisso.Add(campo);
    fisso.Freeze();
    return campo;
}

std::optional<QString> TFormDataEntry::ChiediNuovaChiave(const QString& Prompt, const std::function<void(const QString&)>& Verifica)
{
    // The guard covers the transaction through which Verifica may query.
    TIBTransactionGuard verifica(GetTransaction());
    QString testo;
    // The prompt opens empty, and cancel returns nothing.
    if (!Dialogs().InputQuery(QStringLiteral("Nuovo record"), Prompt, testo))
        return std::nullopt;
    try {
        // An empty key is refused. Verifica refuses a key by throwing; its message is then shown
        // as a warning and nothing is returned.
        if (testo.isEmpty())
            throw EAvviso(QStringLiteral("E' obbligatorio inserire un valore"));
        Verifica(testo);
    } catch (const Exception& E) {
        MostraAvviso(E.Message());
        return std::nullopt;
    }
    return testo;
}

QPushButton* TFormDataEntry::PulsanteEtichetta(const QString& Caption, QWidget* Campo, const QRect& Posizione)
{
    auto* pulsante = new QPushButton(Caption, PanelCampi);
    pulsante->setGeometry(Posizione);
    // The button is placed by coordinates among the fields, and NoFocus keeps it out of the tab
    // order.
    pulsante->setFocusPolicy(Qt::NoFocus);
    pulsante->setAutoDefault(false);
    if (Campo)
        connect(pulsante, &QPushButton::clicked, this, [this, Campo] {
            // A click moves focus to the linked field only while editing; in browsing it does
            // nothing.
            if (InModifica(FStatoDataEntry))
                Campo->setFocus();
        });
    return pulsante;
}

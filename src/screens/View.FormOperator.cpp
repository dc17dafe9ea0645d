/*
 * The operators screen on the shared data-entry protocol, with an integer code as the key. The
 * constructor builds the in-memory site list and its source, then the bound fields and their label
 * buttons. It also adds the badge button. CaricaListe fills the site lookup and the role combo,
 * each from its table in a read-only transaction that is rolled back. Nuovo starts from an empty
 * TDatiOperator and leaves the code to Salva. Loading, storing and deleting go to the operator
 * DAO. Stampa badge runs through Esegui: it reads the current operator under its row lock,
 * prepares the printer, asks for confirmation and prints.
 */
#include "screens/View.FormOperator.h"

#include "data/ClientDataSet.h"
#include "data/DataSource.h"
#include "dbctrls/DBCtrls.h"
#include "entry/View.Dialogs.h"
#include "ib/IBTransaction.h"
#include "ib/IBTransactionGuard.h"
#include "labels/Control.StampaBadge.h"
#include "model/Control.IBDAOMansioni.h"
#include "model/Control.IBDAOOperator.h"
#include "model/Control.IBDAOSedi.h"
#include "model/Model.DatiMansioni.h"
#include "model/Model.DatiOperator.h"
#include "model/Model.DatiSedi.h"
#include "persistence/IBDatabaseHelper.h"
#include "screens/View.FrameVTRGrid.h"
#include "sys/Exceptions.h"

#include <QPushButton>

namespace {

// Asked only once the printer is prepared, so a printer fault never reaches the question.
const QString KConfermaStampaBadge = QStringLiteral("Effettuare la stampa del badge dell'operatore corrente?");

// Geometry of the fields: one row each, the label button on the left.
constexpr int KEtichetta = 85;
constexpr int KAltezza = 21;
// A step of 25 over a height of 21 leaves a 4-pixel gap: row 6 starts at y 150.
constexpr int KPasso = 25;
constexpr int KColonnaCampi = KEtichetta + 3;
// Check boxes share rows 5 and 6 with Sede and Mansione, right of those 200-wide fields, which end
// at x 288.
constexpr int KColonnaCaselle = 300;

// Etichetta(3) gives {0, 75, 85, 21}.
QRect Etichetta(int Riga)
{
    return {0, Riga * KPasso, KEtichetta, KAltezza};
}

// Campo(5, 140, KColonnaCaselle) gives {300, 125, 140, 21}.
QRect Campo(int Riga, int Larghezza, int Colonna = KColonnaCampi)
{
    return {Colonna, Riga * KPasso, Larghezza, KAltezza};
}

// A flag of the operator: "1" ticked, "0" clear (the box's own stored values), caption on the left.
TDBCheckBox* Casella(TDBCheckBox* casella, const QString& Caption)
{
    casella->setText(Caption);
    // Right-to-left puts the caption on the box's left, in line with the label buttons.
    casella->setLayoutDirection(Qt::RightToLeft);
    return casella;
}

// Every record of a lookup table, read in a transaction of its own that is rolled back.
template <class TDAO, class TRecord>
std::vector<std::unique_ptr<TRecord>> LeggiTabella(TIBDatabase& Database)
{
    const std::unique_ptr<TIBTransaction> transazione(NuovaTransazione(Database, nullptr));
    TDAO dao;
    dao.SetDatabase(&Database);
    dao.SetTransaction(transazione.get());
    const TIBTransactionGuard lettura(*transazione);
    // The list is filled while the guard holds, and returned once it ends.
    std::vector<std::unique_ptr<TRecord>> lista;
    dao.CaricaList(lista);
    return lista;
}

} // namespace

// Window code 3, grid layout 4, table M_OPERATOR, a 177-high panel. The site set and source are
// made in the initializers, before CreaCampi hands SourceSedi to the lookup.
TFormOperator::TFormOperator(QWidget* AOwner, TSessione* ASessione)
    : TFormDataEntry(AOwner, ASessione, {3, QStringLiteral("Operatori"), 4, QStringLiteral("M_OPERATOR"), 177}),
      ClientDataSetSedi(new TClientDataSet(this)), SourceSedi(new TDataSource(this))
{
    // CODICE holds a one-character site code; the lookup's key field.
    ClientDataSetSedi->FieldDefs().Add(QStringLiteral("CODICE"), TFieldType::ftString, 1);
    ClientDataSetSedi->FieldDefs().Add(QStringLiteral("DESCRIZIONE"), TFieldType::ftString, 20);
    // The active index: the lookup offers the sites by description.
    ClientDataSetSedi->SetIndexFieldNames(QStringLiteral("DESCRIZIONE"));
    SourceSedi->SetDataSet(ClientDataSetSedi);
    CreaCampi();
    // Placed by AggiungiPulsante after the other browsing buttons and before Chiudi.
    ButtonStampaBadge = AggiungiPulsante(QStringLiteral("&Stampa badge"));
    // Through Esegui a notice raised by the print shows as not allowed, any other failure as
    // failed.
    connect(ButtonStampaBadge, &QPushButton::clicked, this, [this] { Esegui([this] { ComandoStampaBadge(); }); });
}

// The combo box lets go of its data source before the window comes apart under it.
TFormOperator::~TFormOperator()
{
    ComboMansione->SetDataSource(nullptr);
}

void TFormOperator::CreaCampi()
{
    // Frozen: a new operator's code comes from Salva, never from the user.
    EditCodice = CampoFisso(QStringLiteral("CODICE"), Campo(0, 80));
    EditNome = CampoLegato<TDBEdit>(QStringLiteral("NOME"), Campo(1, 250));
    EditCognome = CampoLegato<TDBEdit>(QStringLiteral("COGNOME"), Campo(2, 250));
    EditSoprannome = CampoLegato<TDBEdit>(QStringLiteral("SOPRANNOME"), Campo(3, 250));
    MemoNote = CampoLegato<TDBMemo>(QStringLiteral("NOTE"), Campo(4, 400));
    LookupSede = CampoLegato<TDBLookupComboBox>(QStringLiteral("SEDE"), Campo(5, 200));
    LookupSede->SetKeyField(QStringLiteral("CODICE"));
    LookupSede->SetListField(QStringLiteral("DESCRIZIONE"));
    LookupSede->SetListSource(SourceSedi);
    ComboMansione = CampoLegato<TDBComboBox>(QStringLiteral("MANSIONE"), Campo(6, 200));
    ComboMansione->SetSorted(true);
    CheckNonAttivo = Casella(CampoLegato<TDBCheckBox>(QStringLiteral("NONATTIVO"), Campo(5, 140, KColonnaCaselle)), QStringLiteral("Non Attivo"));
    CheckStampaRicevuta =
        Casella(CampoLegato<TDBCheckBox>(QStringLiteral("STAMPARICEVUTA"), Campo(6, 140, KColonnaCaselle)),
                QStringLiteral("Stampa ricevuta"));

    // No focus target: the code field cannot be edited.
    ButtonCodice = PulsanteEtichetta(QStringLiteral("Codice"), nullptr, Etichetta(0));
    ButtonNome = PulsanteEtichetta(QStringLiteral("Nome"), EditNome, Etichetta(1));
    ButtonCognome = PulsanteEtichetta(QStringLiteral("Cognome"), EditCognome, Etichetta(2));
    ButtonSoprannome = PulsanteEtichetta(QStringLiteral("Soprannome"), EditSoprannome, Etichetta(3));
    ButtonNote = PulsanteEtichetta(QStringLiteral("Note"), MemoNote, Etichetta(4));
    ButtonSede = PulsanteEtichetta(QStringLiteral("Sede"), LookupSede, Etichetta(5));
    ButtonMansione = PulsanteEtichetta(QStringLiteral("Mansione"), ComboMansione, Etichetta(6));

    QWidget* const ordine[] = {EditNome, EditCognome, EditSoprannome, MemoNote, LookupSede,
                               CheckNonAttivo, CheckStampaRicevuta, ComboMansione};
    // Chains each pair of neighbours: eight controls, seven calls.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

void TFormOperator::CaricaListe()
{
    CaricaSedi();
    CaricaMansioni();
}

void TFormOperator::CaricaSedi()
{
    // The set is created from the field defs before the first Append.
    ClientDataSetSedi->CreateDataSet();
    for (const auto& sede : LeggiTabella<TIBDAOSedi, TDatiSedi>(*FSessione->IBDatabase())) {
        // Appended in the DAO's order; the DESCRIZIONE index keeps the set ordered by description.
        ClientDataSetSedi->Append();
        ClientDataSetSedi->FieldByName(QStringLiteral("CODICE")).SetAsString(sede->GetCodice());
        ClientDataSetSedi->FieldByName(QStringLiteral("DESCRIZIONE")).SetAsString(sede->Descrizione());
        ClientDataSetSedi->Post();
    }
}

// The empty item, first in the sorted list, leaves an operator without a role.
void TFormOperator::CaricaMansioni()
{
    // With SetSorted the empty text sorts ahead of every description.
    QStringList voci{QString()};
    for (const auto& mansione : LeggiTabella<TIBDAOMansioni, TDatiMansioni>(*FSessione->IBDatabase()))
        voci << mansione->Descrizione();
    ComboMansione->SetItems(voci);
}

std::vector<QWidget*> TFormOperator::ControlliModificabili() const
{
    return {EditNome, EditCognome, EditSoprannome, MemoNote, LookupSede, CheckNonAttivo, ComboMansione, CheckStampaRicevuta};
}

QWidget* TFormOperator::PrimoCampo() const
{
    return EditNome;
}

TIBDAOOperator& TFormOperator::GetIBDAO()
{
    return DAO(FIBDAO);
}

// Nothing is asked: Salva gives the new operator its code.
void TFormOperator::ComandoNuovo()
{
    // The empty record fills the buffer before the state changes, so the controls show blanks when
    // editing starts.
    DatiAControlli(TDatiOperator());
    SetStatoDataEntry(TStatoDataEntry::sdeEditazione);
}

bool TFormOperator::CaricaInControlli(const QVariant& Chiave)
{
    TDatiOperator dati;
    // The grid's integer key; false when the row is gone.
    if (!GetIBDAO().Carica(Chiave.toInt(), dati))
        return false;
    DatiAControlli(dati);
    return true;
}

QVariant TFormOperator::SalvaDaControlli()
{
    const std::unique_ptr<TDatiOperator> dati = DatiDaControlli();
    GetIBDAO().Salva(*dati);
    // Read after Salva, so a new operator returns the code Salva gave it.
    return dati->Codice();
}

void TFormOperator::EliminaChiave(const QVariant& Chiave)
{
    GetIBDAO().Elimina(Chiave.toInt());
}

// A new operator's code stays empty until it is stored.
void TFormOperator::DatiAControlli(const TDatiOperator& ADati)
{
    NuovaRigaBuffer();
    const auto campo = [this](const char* Nome) -> TField& { return BufferControls->FieldByName(QLatin1String(Nome)); };
    // A code of zero or below leaves CODICE null, so a new record's code edit shows empty.
    if (ADati.Codice() > 0)
        campo("CODICE").SetAsInteger(ADati.Codice());
    campo("NOME").SetAsString(ADati.Nome());
    campo("COGNOME").SetAsString(ADati.Cognome());
    campo("SOPRANNOME").SetAsString(ADati.Soprannome());
    campo("SEDE").SetAsString(ADati.GetSede());
    // Stored as an integer, matching the boxes' "1" and "0".
    campo("NONATTIVO").SetAsInteger(ADati.NonAttivo());
    campo("MANSIONE").SetAsString(ADati.Mansione());
    campo("NOTE").SetAsString(ADati.Note());
    campo("STAMPARICEVUTA").SetAsInteger(ADati.StampaRicevuta());
}

std::unique_ptr<TDatiOperator> TFormOperator::DatiDaControlli()
{
    // Commits any pending control change to the buffer row before reading it.
    BufferControls->Post();
    const auto campo = [this](const char* Nome) -> const TField& { return BufferControls->FieldByName(QLatin1String(Nome)); };
    auto dati = std::make_unique<TDatiOperator>();
    dati->SetCodice(campo("CODICE").AsInteger());
    dati->SetNome(campo("NOME").AsString());
    dati->SetCognome(campo("COGNOME").AsString());
    dati->SetSoprannome(campo("SOPRANNOME").AsString());
    dati->SetSede(campo("SEDE").AsString());
    dati->SetNonAttivo(static_cast<qint16>(campo("NONATTIVO").AsInteger()));
    dati->SetMansione(campo("MANSIONE").AsString());
    dati->SetNote(campo("NOTE").AsString());
    dati->SetStampaRicevuta(campo("STAMPARICEVUTA").AsInteger());
    return dati;
}

// Printing changes nothing, yet an operator being edited elsewhere is refused like any other
// command on the row.
void TFormOperator::ComandoStampaBadge()
{
    CheckRecordAttivo();
    TDatiOperator operatore;
    TStampaBadge stampa(nullptr, FSessione);
    // Read before the printer is prepared: a row that is gone fails first.
    LeggiOperatoreCorrente(operatore);
    try {
        stampa.Prepara();
    } catch (const Exception& E) {
        // A printer fault is shown as a notice, through Esegui, not as a failure.
        throw EAvviso(E.Message());
    }
    if (ChiediConferma(KConfermaStampaBadge))
        stampa.Stampa(operatore);
}

void TFormOperator::LeggiOperatoreCorrente(TDatiOperator& ADati)
{
    // The guard spans the lock and the read; both end with it.
    const TIBTransactionGuard lettura(GetTransaction());
    BloccaRecordCorrente();
    if (!GetIBDAO().Carica(GetChiaveCorrente().toInt(), ADati)) {
        // The grid moves to the next record so that it no longer shows the missing row, then the
        // notice is raised.
        FrameVTRGrid->Refresh(TRelocateMode::rmRecordSuccessivo);
        throw EAvviso(KRecordNonTrovato);
    }
}

/*
 * Shows one archive table in a grid wired as grid, data source, query and a transaction private to
 * the frame, with before-open and before-close hooks on the query. SetSessione must come before
 * the first Open, because initialisation reads the table's key columns through FSessione. Open
 * initialises once (key columns and a default SELECT), restarts the transaction when auto-refresh
 * is on, then opens. Opening sets the statement and restores the grid layout, and closing saves
 * it, unless a grid search is reopening. The Refresh overloads reopen and then restore the
 * selected column, or move to the current or next row by its key values.
 */
#include "screens/View.FrameVTRGrid.h"

#include "config/Control.Parametri.h"
#include "config/VTRDBUtility.h"
#include "config/VTRUser.h"
#include "entry/Control.Sessione.h"
#include "entry/View.FormBase.h"

#include <QMenu>
#include <QVBoxLayout>

TFrameVTRGrid::TFrameVTRGrid(QWidget* AOwner)
    : QWidget(AOwner), VTRGrid(new TVTRGrid(this)), DataSource(new TDataSource(this)), IBQuery(new TIBQuery(this)),
      IBTransaction(new TIBTransaction(this))
{
    QFont carattere(QStringLiteral("Tahoma"));
    carattere.setPixelSize(13);
    setFont(carattere);
    auto* area = new QVBoxLayout(this);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(VTRGrid);
    DataSource->SetDataSet(IBQuery);
    VTRGrid->SetDataSource(DataSource);
    VTRGrid->Loaded();
    IBQuery->SetTransaction(IBTransaction);
    IBQuery->SetBufferChunks(1000);
    // The hooks capture this; the destructor clears the close hook before the grid goes.
    IBQuery->SetBeforeOpen([this](TDataSet& DataSet) { IBQueryBeforeOpen(DataSet); });
    IBQuery->SetBeforeClose([this](TDataSet& DataSet) { IBQueryBeforeClose(DataSet); });
}

TFrameVTRGrid::~TFrameVTRGrid()
{
    // The grid goes first: the query must not call it back while it is being destroyed.
    IBQuery->SetBeforeClose({});
    delete VTRGrid;
}

void TFrameVTRGrid::SetSessione(TSessione* Value)
{
    FSessione = Value;
    IBQuery->SetDatabase(Value->IBDatabase());
    IBQuery->SetTransaction(IBTransaction);
    IBTransaction->SetDefaultDatabase(Value->IBDatabase());
    VTRGrid->SetUtente(Value->VTRUser()->CodiceUtente());
    VTRGrid->FDirectoryBin = Value->Parametri()->Get_BinDir();
    VTRGrid->SetNomeProgetto(Value->VTRUser()->DittaUtente());
}

void TFrameVTRGrid::InizializzaSeNecessario()
{
    // This runs once per frame. Key columns and the statement are filled only when empty, so
    // values a caller sets before the first open are kept.
    if (FFlagInitialize)
        return;
    if (FCampiChiave.isEmpty())
        CaricaCampiChiave();
    if (FSQL.isEmpty())
        FSQL = QStringList{QStringLiteral("SELECT * FROM ") + NomeTabellaQuery()};
    VTRGrid->SetCodiceProgetto(KCodiceProgetto);
    VTRGrid->SetSorgenteDati(IBQuery);
    VTRGrid->SetTabellaPiccola(true);
    VTRGrid->SetAbilitaRicercheF5(true);
    FFlagInitialize = true;
}

void TFrameVTRGrid::CaricaCampiChiave()
{
    TCampoSQLList campi;
    // Reads the table's field definitions and keeps, in their order, the names flagged as key.
    LeggiCampiTabella(NomeTabellaQuery(), *FSessione->IBDatabase(), campi);
    for (int i = 0; i < campi.Count(); ++i)
        if (campi.Items(i)->Chiave)
            FCampiChiave << campi.Items(i)->Nome;
}

void TFrameVTRGrid::Open()
{
    InizializzaSeNecessario();
    // A still-open transaction is rolled back before a new one starts, so the reopened query reads
    // a fresh snapshot.
    if (FTransactionAutoRefresh) {
        if (IBTransaction->InTransaction())
            IBTransaction->Rollback();
        IBTransaction->StartTransaction();
    }
    IBQuery->Open();
}

void TFrameVTRGrid::Close()
{
    IBQuery->Close();
}

bool TFrameVTRGrid::IsRecordAttivo() const
{
    // An open query with no rows has no current row to take a key or a column from.
    return IBQuery->Active() && !IBQuery->IsEmpty();
}

void TFrameVTRGrid::SalvaAspetto()
{
    if (IBQuery->Active())
        VTRGrid->SalvaAspettoSuStorico();
}

// A search of the grid writes the statement itself and stores nothing while it reopens.
void TFrameVTRGrid::IBQueryBeforeOpen(TDataSet&)
{
    if (VTRGrid->RicercaInCorso())
        return;
    IBQuery->SetSQL(FSQL);
    VTRGrid->SetSQLIniziale(FSQL);
    VTRGrid->RecuperaAspettodaStorico();
}

void TFrameVTRGrid::IBQueryBeforeClose(TDataSet&)
{
    // The layout is stored only on an ordinary close, not while a search or a restore of the base
    // layout is closing the query.
    if (!VTRGrid->RicercaInCorso() && !VTRGrid->RecuperoAspettoBaseInCorso)
        SalvaAspetto();
}

void TFrameVTRGrid::Refresh()
{
    // The column is remembered only when there was a row; -1 means there is nothing to restore.
    const int colonna = IsRecordAttivo() ? VTRGrid->SelectedIndex() : -1;
    Close();
    Open();
    if (colonna >= 0)
        VTRGrid->SetSelectedIndex(colonna);
}

void TFrameVTRGrid::Refresh(TRelocateMode ARelocateMode)
{
    // Steps to the next row, or back to the same row when it was the last one, since Next at the
    // end sets Eof and Prior undoes it. The reopen then relocates by that row's key.
    if (ARelocateMode == TRelocateMode::rmRecordSuccessivo && IBQuery->Active()) {
        IBQuery->Next();
        if (IBQuery->Eof())
            IBQuery->Prior();
        return Refresh(TRelocateMode::rmRecordCorrente);
    }
    // With no current row, this falls through to a plain reopen.
    if (ARelocateMode == TRelocateMode::rmRecordCorrente && IsRecordAttivo())
        return Refresh(ValoriChiave());
    Refresh();
}

QVariant TFrameVTRGrid::ValoriChiave() const
{
    // One key column gives a single value; several give a list in key order. With CODICE and DATA,
    // Refresh passes "CODICE;DATA" to Locate together with a two-item list.
    if (FCampiChiave.size() == 1)
        return IBQuery->FieldByName(FCampiChiave.front()).Value();
    QVariantList valori;
    for (const QString& campo : FCampiChiave)
        valori << IBQuery->FieldByName(campo).Value();
    return valori;
}

void TFrameVTRGrid::Refresh(const QVariant& AKeyValues)
{
    Refresh();
    IBQuery->Locate(FCampiChiave.join(QLatin1Char(';')), AKeyValues);
}

void TFrameVTRGrid::EseguiComando(Qt::Key Tasto)
{
    const QMenu* menu = VTRGrid->PopupMenu();
    if (!menu)
        return;
    // Triggers the first menu action whose shortcut equals the key; if none matches, nothing
    // happens.
    for (QAction* voce : menu->actions())
        if (voce->shortcut() == QKeySequence(Tasto)) {
            voce->trigger();
            return;
        }
}

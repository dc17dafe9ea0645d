// The grid's searches: on the selected field through the search dialog, on all fields, and the
// cancel command.

#include "grid/RVTRGrid.h"
#include "grid/VTRGrid.h"
#include "ib/IBQuery.h"
#include "persistence/EDITDAT1.h"
#include "sys/Convert.h"
#include "sys/Exceptions.h"
#include "ui/Dialogs.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs the grid's field search through a modal dialog. RicercaSuCampoCorrente records the selected
// field, prepares the dialog for the field's kind, wires the text edit to live searching and keeps
// the dialog's last settings when it closes. Each change, button or Enter reaches EseguiRicerca.
// In query mode it rebuilds the statement from FSQLIniziale with a condition and a sort line;
// otherwise it filters the table through FiltraRecord. FRVTRGridForm points at the dialog only
// while it is open, and the handlers that dereference it depend on that. The "Generica" checkbox
// turns the same dialog into the all-fields search, and AnnullaRicerca brings back the unfiltered
// data.
const QString KNonIndicizzato =
    QStringLiteral("Attenzione: Non è possibile eseguire la ricerca su un campo non indicizzato di una tabella di grandi dimensioni");

// An apostrophe typed into a search becomes the acute accent.
constexpr char16_t KAccentoAcuto = 0x00B4;

} // namespace

// The callback runs before the flag is set, so the handler still sees FRicercaInCorso as it was.
void TVTRGrid::InizioRicerca()
{
    if (FOnInizioRicerca)
        FOnInizioRicerca(*this);
    FRicercaInCorso = true;
}

// The end callback runs while FRicercaInCorso is still true.
void TVTRGrid::FineRicerca()
{
    if (FOnFineRicerca)
        FOnFineRicerca(*this);
    FRicercaInCorso = false;
}

// Looks up FCampoSelezionato, not the grid's current column. With no data source or no such field
// the type falls back to ftString, so the result is Testo. For example, ftInteger gives Numero,
// and any unlisted type gives Testo.
TGenereCampo TVTRGrid::GenereCampoSelezionato() const
{
    const TField* campo = FSorgenteDati ? FSorgenteDati->FindField(FCampoSelezionato) : nullptr;
    switch (campo ? campo->DataType() : TFieldType::ftString) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
        return TGenereCampo::Numero;
    case TFieldType::ftDate:
        return TGenereCampo::Data;
    case TFieldType::ftDateTime:
        return TGenereCampo::DataOra;
    case TFieldType::ftBlob:
        return TGenereCampo::Blob;
    default:
        return TGenereCampo::Testo;
    }
}

void TVTRGrid::AttivaRicerche()
{
    RicercaSuCampoCorrente();
}

// The search needs a field: without an open dataset or a column there is nothing to search.
void TVTRGrid::RicercaSuCampoCorrente()
{
    const TField* campo = SelectedField();
    if (!campo || !FSorgenteDati || !FSorgenteDati->Active() || !DatabaseServizio())
        return;
    // Query mode means table type 0 with a query object; every other case goes through FTable
    // filtering.
    const bool query = FTipoTabella == 0 && FQuery;
    const QString nome = campo->FieldName().toUpper();
    // On refusal the flag is cleared directly below, so FOnFineRicerca is not called for a search
    // that never opened.
    InizioRicerca();
    if (query && !ControlloIndicizzato(nome, false)) {
        Dialogs().MessageDlg(KNonIndicizzato, TMsgDlgType::mtWarning);
        FRicercaInCorso = false;
        return;
    }
    // The appearance is saved only in query mode and restored after the dialog, in the block at
    // the end.
    if (query)
        SalvaAspettoSuStorico();
    // Set before the dialog because GenereCampoSelezionato, EseguiRicerca and FiltraRecord all
    // read it; it holds the upper-case name.
    FCampoSelezionato = nome;
    FOrigineCampoSelezionato = OriginePersonalizzata(nome, campo->Origin());
    // Uses the column caption when a column is selected, otherwise the field's display label.
    const QString titolo = SelectedIndex() >= 0 ? Columns(SelectedIndex()).TitleCaption() : campo->DisplayLabel();
    {
        // The dialog lives only in this block. The guard clears FRVTRGridForm and stops the timer
        // on every exit, exceptions from exec included, so eventFilter never reaches a destroyed
        // dialog.
        TRVTRGridForm dialogo(this);
        FRVTRGridForm = &dialogo;
        const auto chiuso = qScopeGuard([this] {
            FTimer->stop();
            FRVTRGridForm = nullptr;
        });
        // The all-fields option is offered only in query mode, since that search builds SQL.
        dialogo.EditGenerica->setEnabled(query);
        RipristinaPosizioneRicerca();
        // Must run after FRVTRGridForm is set, because PreparaDialogoRicerca dereferences it.
        PreparaDialogoRicerca(GenereCampoSelezionato());
        dialogo.setFont(font());
        dialogo.setWindowTitle(QStringLiteral("Ricerca su ") + titolo);
        CollegaTestoRicerca(true);
        connect(dialogo.ButtonAggRete, &QToolButton::clicked, this, [this] { Esegui([this] { TestoRicercaCambiato(); }); });
        connect(dialogo.ButtonEsegui, &QToolButton::clicked, this, [this] { Esegui([this] { RicercaSuTuttiICampi(); }); });
        connect(dialogo.EditGenerica, &QCheckBox::toggled, this, &TVTRGrid::CambiaGenerica);
        // The filter routes key presses on these edits to TastoRicerca through eventFilter.
        for (QWidget* controllo : {static_cast<QWidget*>(dialogo.EditStringa), static_cast<QWidget*>(dialogo.EditData1),
                                   static_cast<QWidget*>(dialogo.EditData2)})
            controllo->installEventFilter(this);
        // exec blocks until TastoRicerca or the dialog itself accepts or rejects.
        dialogo.exec();
        FTimer->stop();
        SalvaPosizioneRicerca();
        // Kept so that FiltraRecord can still filter the table by the last settings after the
        // dialog is gone.
        FStringaRicerca = dialogo.EditStringa->text();
        FUpperRicerca = dialogo.EditUpper->isChecked();
        FTipoRicerca = dialogo.EditTipoRicerca->ItemIndex();
    }
    FineRicerca();
    // In table mode FCampoSelezionato stays set, because FiltraRecord excludes every record once
    // it is empty.
    if (query) {
        FCampoSelezionato.clear();
        RecuperaAspettodaStorico();
    }
}

// The dialog as the field's kind wants it.
void TVTRGrid::PreparaDialogoRicerca(TGenereCampo Genere)
{
    // Valid only while the dialog is open.
    TRVTRGridForm& dialogo = *FRVTRGridForm;
    if (FTipoTabella != 0)
        return;
    switch (Genere) {
    case TGenereCampo::Numero: {
        // Numeric fields keep two choices, so index 2 (starts with) no longer exists and falls
        // back to 0. For example, index 1 stays 1 and index 2 becomes 0.
        const int indice = dialogo.EditTipoRicerca->ItemIndex();
        dialogo.EditTipoRicerca->SetItems({QStringLiteral(">="), QStringLiteral("LIKE %%")});
        dialogo.EditTipoRicerca->SetColumns(2);
        dialogo.EditTipoRicerca->SetItemIndex(indice == 2 ? 0 : indice);
        break;
    }
    case TGenereCampo::Data:
    case TGenereCampo::DataOra:
        // The first date edit takes the text edit's place and width with its own height; raise
        // puts it on top of the text edit.
        dialogo.EditData1->setGeometry(
            QRect(dialogo.EditStringa->pos(), QSize(dialogo.EditStringa->width(), dialogo.EditData1->height())));
        dialogo.EditData1->show();
        dialogo.EditData1->raise();
        dialogo.EditData2->show();
        dialogo.Label2->show();
        dialogo.Label1->setText(QStringLiteral("Inserisci una data compresa tra:"));
        dialogo.EditData1->setFocus();
        dialogo.EditTipoRicerca->hide();
        break;
    // Upper-case comparison makes no sense for blobs.
    case TGenereCampo::Blob:
        dialogo.EditUpper->setEnabled(false);
        break;
    case TGenereCampo::Testo:
        break;
    }
}

// The search text's own handlers: live search on change, and the keys (filtered in eventFilter).
void TVTRGrid::CollegaTestoRicerca(bool Collega)
{
    QLineEdit* testo = FRVTRGridForm->EditStringa;
    // Every textChanged link from this object to the edit is removed first, so repeated calls from
    // CambiaGenerica never connect twice.
    disconnect(testo, &QLineEdit::textChanged, this, nullptr);
    if (Collega)
        connect(testo, &QLineEdit::textChanged, this, [this] { Esegui([this] { TestoRicercaCambiato(); }); });
    // eventFilter reads this property to decide whether the text edit's keys go to TastoRicerca;
    // in all-fields mode they do not.
    testo->setProperty("morvaneTastiRicerca", Collega);
}

void TVTRGrid::TestoRicercaCambiato()
{
    // Without the timer the search runs at once. Otherwise start restarts FTimer's countdown on
    // each change, even if it is already running.
    if (!FAbilitaTimer)
        return EseguiRicerca();
    FTimer->start();
}

bool TVTRGrid::eventFilter(QObject* Watched, QEvent* Event)
{
    // Date edits are always handled, while the text edit is handled only when its property is set.
    // A false result from TastoRicerca lets the key reach the edit as usual.
    if (FRVTRGridForm && Event->type() == QEvent::KeyPress &&
        (Watched != FRVTRGridForm->EditStringa || Watched->property("morvaneTastiRicerca").toBool()) &&
        (Watched == FRVTRGridForm->EditStringa || Watched == FRVTRGridForm->EditData1 || Watched == FRVTRGridForm->EditData2))
        return TastoRicerca(Watched, static_cast<QKeyEvent*>(Event)->key());
    return TDBGrid::eventFilter(Watched, Event);
}

// Enter searches and closes, Esc closes and shows everything again, an apostrophe is written as
// the acute accent. True when the key was taken.
bool TVTRGrid::TastoRicerca(QObject* Controllo, int Tasto)
{
    TRVTRGridForm& dialogo = *FRVTRGridForm;
    switch (Tasto) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The search runs before accept, so it still reads the open dialog.
        Esegui([this] { EseguiRicerca(); });
        dialogo.accept();
        FineRicerca();
        return true;
    case Qt::Key_Escape:
        dialogo.reject();
        // In query mode Esc restores the initial statement; in table mode it only closes the
        // dialog, and the table filter stays.
        if (FQuery && FTipoTabella == 0)
            Esegui([this] {
                RiapriQuery(FSQLIniziale);
                FSQLFiltro.clear();
            });
        return true;
    case Qt::Key_Apostrophe:
        // Returning true keeps the apostrophe itself out of the edit.
        static_cast<QLineEdit*>(Controllo)->insert(QString(QChar(KAccentoAcuto)));
        return true;
    default:
        return false;
    }
}

void TVTRGrid::EseguiRicerca()
{
    // Stopped first so any running countdown does not outlive an explicit search.
    FTimer->stop();
    // In query mode FCampoSelezionato is empty after the dialog, so a late call does nothing.
    if (!FRVTRGridForm || FCampoSelezionato.isEmpty())
        return;
    const TGenereCampo genere = GenereCampoSelezionato();
    if (FTipoTabella == 0 && FQuery)
        return EseguiRicercaQuery(genere);
    if (!FTable)
        return;
    FTable->SetOnFilterRecord([this](TDataSet& DataSet, int Record) { return FiltraRecord(DataSet, Record); });
    // Turning the filter off and on applies it anew with the current text.
    FTable->SetFiltered(false);
    FTable->SetFiltered(true);
    // Orders by the searched field, so First lands on the first matching record in that order.
    FTable->SetIndexFieldNames(FCampoSelezionato);
    FTable->First();
    RecuperaAspettodaStorico();
}

void TVTRGrid::EseguiRicercaQuery(TGenereCampo Genere)
{
    TRVTRGridForm& dialogo = *FRVTRGridForm;
    const bool data = Genere == TGenereCampo::Data || Genere == TGenereCampo::DataOra;
    TRicercaCampo ricerca;
    // The first date is parsed, must be positive and must have exactly 10 characters. It is then
    // parsed again below with StrToDate.
    if (data && !dialogo.EditData1->text().isEmpty()) {
        // A date and time field is searched only with a whole, valid first date.
        if (Genere == TGenereCampo::DataOra &&
            (!TryStrToDate(dialogo.EditData1->text(), ricerca.Data1) || ricerca.Data1 <= 0 || dialogo.EditData1->text().size() != 10))
            return;
        ricerca.Data1 = StrToDate(dialogo.EditData1->text());
        if (!dialogo.EditData2->text().isEmpty())
            ricerca.Data2 = StrToDate(dialogo.EditData2->text());
    } else if (Genere == TGenereCampo::DataOra) {
        return;
    }
    // For example, initial lines "SELECT * FROM T" and "WHERE X=1" give AND; without any line
    // containing WHERE the connector is WHERE.
    FWhere = QStringLiteral("WHERE");
    for (const QString& riga : FSQLIniziale)
        if (riga.toUpper().contains(QStringLiteral("WHERE")))
            FWhere = QStringLiteral("AND");
    // The statement is reset to its initial form before the condition is added.
    FQuery->Close();
    FQuery->SetSQL(FSQLIniziale);
    const bool testoTipoUpper = dialogo.EditUpper->isChecked() && Genere == TGenereCampo::Testo;
    QString condizione;
    if (!dialogo.EditStringa->text().isEmpty() || (data && !dialogo.EditData1->text().isEmpty())) {
        ricerca.Connettore = FWhere;
        ricerca.Colonna = FOrigineCampoSelezionato;
        ricerca.Genere = Genere;
        ricerca.Valore = dialogo.EditStringa->text();
        ricerca.TipoRicerca = dialogo.EditTipoRicerca->ItemIndex();
        ricerca.Upper = dialogo.EditUpper->isChecked();
        // Date kinds reset the dialog's comparison choice to 0.
        if (data)
            dialogo.EditTipoRicerca->SetItemIndex(0);
        condizione = CondizioneRicerca(ricerca);
        // Any line added later must continue the existing condition.
        FWhere = QStringLiteral("AND");
    }
    QStringList righe = FSQLIniziale;
    if (!condizione.isEmpty())
        righe << condizione;
    // The sort uses UPPER too, so the order matches the upper-case comparison.
    const QString colonna = testoTipoUpper ? QStringLiteral("UPPER(") + FOrigineCampoSelezionato + QLatin1Char(')') : FOrigineCampoSelezionato;
    // Index 1 sorts ascending and 2 descending; any other index uses the default sort lines only
    // in mode 1 or when FOrderBy is set.
    switch (dialogo.EditOrdinamento->ItemIndex()) {
    case 1:
        righe << QStringLiteral("ORDER BY ") + colonna;
        break;
    case 2:
        righe << QStringLiteral("ORDER BY ") + colonna + QStringLiteral(" DESC");
        break;
    default:
        if (ModalitaFunzionamento == 1 || FOrderBy)
            righe += RigheOrdinamento(false);
    }
    // Holds only the search condition, and it is empty when nothing was typed.
    FSQLFiltro = condizione;
    FQuery->SetSQL(righe);
    FQuery->Open();
}

// Table mode: the record's text against the search text, as the dialog says.
bool TVTRGrid::FiltraRecord(TDataSet& DataSet, int Record)
{
    // Without the field, every record is excluded.
    const TField* campo = FCampoSelezionato.isEmpty() ? nullptr : DataSet.FindField(FCampoSelezionato);
    if (!campo)
        return false;
    // While the dialog is open its live values are used and stored; afterwards the last stored
    // ones are used.
    if (FRVTRGridForm) {
        FStringaRicerca = FRVTRGridForm->EditStringa->text();
        FUpperRicerca = FRVTRGridForm->EditUpper->isChecked();
        FTipoRicerca = FRVTRGridForm->EditTipoRicerca->ItemIndex();
    }
    QString testo = campo->TextOf(DataSet.RowValue(Record, *campo));
    QString cercato = FStringaRicerca;
    if (FUpperRicerca) {
        testo = testo.toUpper();
        cercato = cercato.toUpper();
    }
    switch (FTipoRicerca) {
    case 1:
        return testo.contains(cercato);
    case 2:
        return testo.startsWith(cercato);
    default:
        // QString::compare is case-sensitive and orders by code units. For example, "BETA" against
        // "B" gives a positive result, so the record is kept.
        return testo.compare(cercato) >= 0;
    }
}

// "Generica" turns the dialog into the all-fields search; unchecked, the field search comes back
// whole, its handlers and its date edit included.
void TVTRGrid::CambiaGenerica(bool Generica)
{
    TRVTRGridForm& dialogo = *FRVTRGridForm;
    const TGenereCampo genere = GenereCampoSelezionato();
    const bool data = genere == TGenereCampo::Data || genere == TGenereCampo::DataOra;
    // In all-fields mode only ButtonEsegui stays usable; these options apply to a single field.
    for (QWidget* opzione : {static_cast<QWidget*>(dialogo.EditTipoRicerca), static_cast<QWidget*>(dialogo.EditUpper),
                             static_cast<QWidget*>(dialogo.ButtonAggRete), static_cast<QWidget*>(dialogo.EditOrdinamento)})
        opzione->setEnabled(!Generica);
    // Blobs keep upper-case off even when the field search comes back.
    if (genere == TGenereCampo::Blob)
        dialogo.EditUpper->setEnabled(false);
    dialogo.ButtonEsegui->setEnabled(Generica);
    // In all-fields mode typing does not search live; only ButtonEsegui runs the search.
    CollegaTestoRicerca(!Generica);
    if (Generica) {
        dialogo.EditStringa->show();
        dialogo.EditData1->hide();
        // Saved so that unchecking restores the field title.
        FTitoloFinestraRicerca = dialogo.windowTitle();
        dialogo.setWindowTitle(QStringLiteral("Ricerca su TUTTI i campi"));
        return;
    }
    dialogo.setWindowTitle(FTitoloFinestraRicerca);
    if (data) {
        dialogo.EditData1->show();
        dialogo.EditData1->raise();
        dialogo.EditData1->setFocus();
    }
}

void TVTRGrid::RicercaSuTuttiICampi()
{
    InizioRicerca();
    SalvaAspettoSuStorico();
    // Only query mode can search all fields; other modes return after saving the appearance.
    if (FTipoTabella != 0 || !FQuery)
        return;
    QStringList origini;
    // Collects each field's origin in field order; RigheTuttiICampi skips the empty ones.
    for (int i = 0; i < FQuery->FieldCount(); ++i)
        origini << FQuery->Fields(i).Origin();
    const QStringList righe = RigheTuttiICampi(FSQLIniziale, origini, FRVTRGridForm->EditStringa->text());
    RiapriQuery(FSQLIniziale + righe);
    // The all-fields lines are not a field condition, so FSQLFiltro is emptied.
    FSQLFiltro.clear();
}

void TVTRGrid::AnnullaRicerca()
{
    InizioRicerca();
    SalvaAspettoSuStorico();
    // Query mode reopens the initial statement; table mode only turns the filter off.
    if (FTipoTabella == 0 && FQuery) {
        RiapriQuery(FSQLIniziale);
        FSQLFiltro.clear();
    } else if (FTable) {
        FTable->SetFiltered(false);
        RecuperaAspettodaStorico();
    }
    FineRicerca();
}

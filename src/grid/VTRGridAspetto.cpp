// The grid's stored layout (STOASP1), its settings (SETGRID, TABX) and its search dialog's place
// (STOPOS1).

#include "grid/AvVTRGr.h"
#include "grid/PVTRGrid.h"
#include "grid/RVTRGrid.h"
#include "grid/VTRGrid.h"
#include "persistence/IBOperazione.h"
#include "ib/IBQuery.h"
#include "persistence/VTRUtility.h"
#include "sys/Exceptions.h"
#include "ui/RadioGroup.h"
#include "ui/Screen.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <algorithm>

namespace {

// A stored column of the layout.
struct TColonnaMemorizzata {
    QString NomeCampo;
    qint32 Larghezza = 0;
    qint32 Posizione = 0;
    QString NomeColonna;
    QVariant Ordinamento;
    // Stored as 1 when the row's VISIBILE is null, so rows written without it still show their
    // column; 0 hides the column.
    qint32 Visibile = 1;
    // 0 means no colour was stored, and RecuperaAspettodaStorico then paints the column clWindow.
    TColor ColoreColonna = 0;
    QString Origine;
};

// Runs the caller's statement and turns each returned row into a column, in the order the rows
// come; the caller's ORDER BY, if any, decides that order.
std::vector<TColonnaMemorizzata> LeggiColonne(TIBSQL& Lettura)
{
    std::vector<TColonnaMemorizzata> colonne;
    for (Lettura.ExecQuery(); !Lettura.Eof(); Lettura.Next()) {
        // Looks a column up by name in the current row, so each value below is read from the row
        // the loop stands on.
        const auto valore = [&](const char* nome) -> const TIBSQLColumn& { return Lettura.FieldByName(QString::fromLatin1(nome)); };
        colonne.push_back({valore("NOMECAMPO").AsString(), valore("LARGHEZZA").AsInteger(), valore("POSIZIONE").AsInteger(),
                           valore("NOMECOLONNA").AsString(), valore("ORDINAMENTO").AsVariant(),
                           valore("VISIBILE").IsNull() ? 1 : valore("VISIBILE").AsInteger(),
                           static_cast<TColor>(valore("COLORECOLONNA").AsInteger()), valore("ORIGINE").AsString()});
    }
    return colonne;
}

// Columns of the positions row of the search dialog.
const QString KPosX = QStringLiteral("POSX");
// In RipristinaPosizioneRicerca and SalvaPosizioneRicerca these keys are read and written in this
// same order (x, y, search type, upper case, ordering), and the two methods index the values by
// that order.
const QString KPosY = QStringLiteral("POSY");
const QString KTipoRicerca = QStringLiteral("INFO3");
const QString KUpper = QStringLiteral("INFO4");
const QString KOrdinamento = QStringLiteral("INFO1");

} // namespace

// Reads the colours and search switches for this user and project from the table named by
// FTabellaAspettoGriglie, then the memorisation flag from TABX, all in one transaction.
void TVTRGrid::CaricaImpostazioni()
{
    TIBOperazione lavoro(*DatabaseServizio());
    TIBSQL& impostazioni = lavoro.Istruzione({QStringLiteral("SELECT * FROM ") + Delimitato(FTabellaAspettoGriglie),
                                             QStringLiteral("WHERE (CodiceUtente=%1)").arg(FUtente),
                                             QStringLiteral("AND (CodiceProgetto=%1)").arg(FCodiceProgetto)});
    impostazioni.ExecQuery();
    // A stored 0 counts as unset: a COLORECAMPIINDIC of 0 gives clYellow, as no row at all would.
    const auto colore = [&](const char* nome, TColor predefinito) {
        const TColor valore = static_cast<TColor>(impostazioni.FieldByName(QString::fromLatin1(nome)).AsInteger());
        return valore == 0 ? predefinito : valore;
    };
    // Only the value 1 switches a setting on; any other stored value leaves it off.
    const auto acceso = [&](const char* nome) { return impostazioni.FieldByName(QString::fromLatin1(nome)).AsInteger() == 1; };
    // The lambdas read the current row, so they are only called when a row exists; with no row
    // every setting takes its default and the search timer stays enabled.
    const bool riga = !impostazioni.Eof();
    FColoreRecordSelezionato = riga ? colore("COLORERECORDSELEZ", 0xFF000001) : 0xFF000001;
    FColoreCampoIndicizzato = riga ? colore("COLORECAMPIINDIC", clYellow) : clYellow;
    FColoreCampoOrdinamento = riga ? colore("COLORECAMPOORD", clRed) : clRed;
    FAbilitaTimer = riga ? acceso("ABILITATIMERRIC") : true;
    FAbilitaRicF5Sempre = riga && acceso("ABILITARICF5SEMPRE");
    impostazioni.Close();

    // A flag of TABX that may not exist: its absence, or any error reading it, leaves memorisation on.
    try {
        TIBSQL& flag = lavoro.Istruzione({QStringLiteral("SELECT"), QStringLiteral("  TESTO"), QStringLiteral("FROM"),
                                          QStringLiteral("  TABX"), QStringLiteral("WHERE"),
                                          QStringLiteral("  NOME='DisabilitaMemPosGriglie'"), QStringLiteral("  AND"),
                                          QStringLiteral("  UTENTE=%1").arg(FUtente)});
        flag.ExecQuery();
        if (!flag.Eof()) {
            bool numero = false;
            // Only a text that trims to the integer 1 disables memorisation: " 1 " does, "2" or
            // "si" does not. With no row for the user the flag keeps its current value.
            DisabilitaMemPosGriglie = flag.Fields(0).AsString().trimmed().toInt(&numero) == 1 && numero;
        }
    } catch (const Exception&) {
    }
    // Reached even when the TABX reading failed, so the transaction is still ended.
    lavoro.Commit();
}

// True when the rows stored under the grid's key differ from the columns in count, field name,
// place or width, or in the sort value for the current sort mode.
bool TVTRGrid::AspettoCambiato(TIBOperazione& Lavoro) const
{
    const std::vector<TColonnaMemorizzata> memorizzate = LeggiColonne(Lavoro.Istruzione(
        QStringList{QStringLiteral("SELECT * FROM ") + Delimitato(FTabellaAspettoGriglia)} + Chiave() +
        QStringList{QStringLiteral("ORDER BY Posizione")}));
    // Only columns bound to a field count. With 5 columns, one unbound, and 4 stored rows, the
    // count matches and the rows are then compared one by one.
    int conCampo = 0;
    for (int i = 0; i < ColumnCount(); ++i)
        conCampo += Columns(i).Field() != nullptr;
    if (static_cast<int>(memorizzate.size()) != conCampo)
        return true;
    // Row i is compared with column i, which relies on the ORDER BY Posizione above; an unbound
    // column at index i counts as a change.
    for (size_t i = 0; i < memorizzate.size(); ++i) {
        const TColonnaMemorizzata& riga = memorizzate[i];
        const TColumn& colonna = Columns(static_cast<int>(i));
        if (!colonna.Field() || riga.NomeCampo != colonna.Field()->FieldName().toUpper() || riga.Posizione != static_cast<int>(i) ||
            riga.Larghezza != colonna.Width())
            return true;
    }
    // In mode 1 only the row of the sort field is checked against FTipoOrdinamento. In mode 2 each
    // row whose field is a key is checked against ValoreOrdinamento of that key's index and type.
    // A null stored value reads as 0.
    for (const TColonnaMemorizzata& riga : memorizzate) {
        const qint32 memorizzato = riga.Ordinamento.toInt();
        if (ModalitaFunzionamento == 1 && riga.NomeCampo.compare(FCampoDiOrdinamento, Qt::CaseInsensitive) == 0 &&
            memorizzato != FTipoOrdinamento)
            return true;
        if (ModalitaFunzionamento != 2)
            continue;
        const auto chiave = std::find_if(FChiaviOrdinamento.begin(), FChiaviOrdinamento.end(), [&](const TChiaveOrdinamento& c) {
            return c.Campo.compare(riga.NomeCampo, Qt::CaseInsensitive) == 0;
        });
        if (chiave != FChiaviOrdinamento.end() &&
            memorizzato != ValoreOrdinamento(static_cast<int>(chiave - FChiaviOrdinamento.begin()), chiave->Tipo))
            return true;
    }
    return false;
}

// Needs an open dataset and the service database. When nothing changed it only commits. Otherwise
// it deletes the key's rows and writes one row per column, with the column's index as its place.
void TVTRGrid::SalvaAspettoSuStorico()
{
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || !DatabaseServizio())
        return;
    TIBOperazione lavoro(*DatabaseServizio());
    if (!AspettoCambiato(lavoro))
        return lavoro.Commit();
    const QString tabella = Delimitato(FTabellaAspettoGriglia);
    lavoro.Esegui(QStringList{QStringLiteral("DELETE FROM ") + tabella} + Chiave());
    // Prepares a query that returns no rows only to learn the declared length of NOMECAMPO, so
    // longer names are cut to fit; with the Varchar(25) of CheckTabVtrGrid the length is 25.
    TIBSQL& larghezzaNome = lavoro.Istruzione({QStringLiteral("SELECT NOMECAMPO FROM ") + tabella + QStringLiteral(" WHERE 1=0")});
    larghezzaNome.Prepare();
    const int lunghezzaNome = larghezzaNome.OutputLayout().Columns.front().CharLength();
    // The codes are written into the text and the per-column values are parameters, so one
    // statement serves every column.
    TIBSQL& inserimento = lavoro.Istruzione(
        {QStringLiteral("INSERT INTO ") + FTabellaAspettoGriglia + QStringLiteral("("), QStringLiteral("CODICEPROGETTO,"),
         QStringLiteral("CODICESITUAZIONE,"), QStringLiteral("CODICEUTENTE,"), QStringLiteral("NOMECAMPO,"),
         QStringLiteral("LARGHEZZA,"), QStringLiteral("POSIZIONE,"), QStringLiteral("NOMECOLONNA,"),
         QStringLiteral("ORDINAMENTO,"), QStringLiteral("VISIBILE,"), QStringLiteral("COLORECOLONNA,"), QStringLiteral("ORIGINE"),
         QStringLiteral(")"), QStringLiteral("VALUES("), QStringLiteral("%1,").arg(FCodiceProgetto),
         QStringLiteral("%1,").arg(FSituazione), QStringLiteral("%1,").arg(FUtente), QStringLiteral(":NOMECAMPO,"),
         QStringLiteral(":LARGHEZZA,"), QStringLiteral(":POSIZIONE,"), QStringLiteral(":NOMECOLONNA,"),
         QStringLiteral(":ORDINAMENTO,"), QStringLiteral(":VISIBILE,"), QStringLiteral(":COLORECOLONNA,"),
         QStringLiteral(":ORIGINE"), QStringLiteral(")")},
        true);
    for (int i = 0; i < ColumnCount(); ++i) {
        const TColumn& colonna = Columns(i);
        const TField* campo = colonna.Field();
        // An unbound column is stored under its own field name, with an empty origin.
        const QString nome = campo ? campo->FieldName().toUpper() : colonna.FieldName().toUpper();
        QVariant ordinamento;
        // Mode 1 gives FTipoOrdinamento to the sort field's column only; mode 2 gives the first
        // key with a matching name ValoreOrdinamento(k, type); every other column, and every
        // column in mode 0, stores null.
        if (ModalitaFunzionamento == 1 && !FCampoDiOrdinamento.isEmpty() && nome == FCampoDiOrdinamento.toUpper()) {
            ordinamento = FTipoOrdinamento;
        } else if (ModalitaFunzionamento == 2) {
            for (size_t k = 0; k < FChiaviOrdinamento.size() && ordinamento.isNull(); ++k)
                if (FChiaviOrdinamento[k].Campo.compare(nome, Qt::CaseInsensitive) == 0)
                    ordinamento = ValoreOrdinamento(static_cast<int>(k), FChiaviOrdinamento[k].Tipo);
        }
        inserimento.ParamByName(QStringLiteral("NOMECAMPO")).SetAsString(nome.left(lunghezzaNome));
        inserimento.ParamByName(QStringLiteral("LARGHEZZA")).SetAsInteger(colonna.Width());
        inserimento.ParamByName(QStringLiteral("POSIZIONE")).SetAsInteger(i);
        // Cut to 25 characters, the length of NOMECOLONNA in CheckTabVtrGrid.
        inserimento.ParamByName(QStringLiteral("NOMECOLONNA")).SetAsString(colonna.TitleCaption().left(25));
        inserimento.ParamByName(QStringLiteral("ORDINAMENTO")).SetAsVariant(ordinamento);
        inserimento.ParamByName(QStringLiteral("VISIBILE")).SetAsInteger(colonna.Visible() ? 1 : 0);
        inserimento.ParamByName(QStringLiteral("COLORECOLONNA")).SetAsInteger(static_cast<qint32>(colonna.Color()));
        inserimento.ParamByName(QStringLiteral("ORIGINE")).SetAsString(campo ? campo->Origin().toUpper() : QString());
        inserimento.ExecQuery();
    }
    lavoro.Commit();
}

// With the dataset closed, only the query's text changes, and only for a bound query (type 0).
// With it open, the stored rows move the fields and set the columns' width, title, colour and
// visibility.
void TVTRGrid::RecuperaAspettodaStorico()
{
    TDataSet* dataSet = DataSet();
    if (!DataSource() || !dataSet)
        return;
    if (!dataSet->Active()) {
        if (FQuery && FTipoTabella == 0)
            FQuery->SetSQL(FQuery->SQL() + QStringList{FSQLFiltro});
        return;
    }
    if (!DatabaseServizio())
        return;
    // The stored sort field becomes the table's index, except while the search dialog is open.
    if (FTable && !FCampoDiOrdinamento.isEmpty() && !FRVTRGridForm)
        FTable->SetIndexFieldNames(FCampoDiOrdinamento);
    std::vector<TColonnaMemorizzata> memorizzate;
    {
        TIBOperazione lavoro(*DatabaseServizio());
        memorizzate = LeggiColonne(
            lavoro.Istruzione(QStringList{QStringLiteral("SELECT * FROM ") + Delimitato(FTabellaAspettoGriglia)} + Chiave()));
        lavoro.Commit();
    }
    // Moved in the order of their places, so that each field lands where it was stored.
    std::stable_sort(memorizzate.begin(), memorizzate.end(), [](const auto& a, const auto& b) { return a.Posizione < b.Posizione; });
    // Fields whose name is not found, or whose place lies outside the field count, are skipped.
    // Stored places 2, 0, 1 are applied as 0, 1, 2.
    for (const TColonnaMemorizzata& riga : memorizzate)
        if (TField* campo = dataSet->FindField(riga.NomeCampo); campo && riga.Posizione >= 0 && riga.Posizione < dataSet->FieldCount())
            campo->SetIndex(riga.Posizione);
    // Column properties go to the column at the stored place; a place beyond the column count is
    // ignored.
    for (const TColonnaMemorizzata& riga : memorizzate) {
        if (riga.Posizione < 0 || riga.Posizione >= ColumnCount())
            continue;
        TColumn& colonna = Columns(riga.Posizione);
        colonna.SetWidth(riga.Larghezza);
        colonna.SetTitleCaption(riga.NomeColonna);
        colonna.SetColor(riga.ColoreColonna == 0 ? clWindow : riga.ColoreColonna);
        colonna.SetVisible(riga.Visibile != 0);
    }
    // Index marks and title colours are refreshed here only for a bound table.
    if (FTable) {
        AggiornaIndiciTabella();
        ColoraTitoli();
    }
}

// The sort state comes back from what was stored last; the mode only when still undecided.
void TVTRGrid::CaricaStatoOrdinamento()
{
    TIBDatabase* database = DatabaseServizio();
    if (!database)
        return;
    TIBOperazione lavoro(*database);
    const QStringList selezione = QStringList{QStringLiteral("SELECT * FROM ") + Delimitato(FTabellaAspettoGriglia)} + Chiave() +
                                  QStringList{QStringLiteral("AND (Ordinamento IS NOT NULL)")};
    // While the mode is undecided, any stored sort value with an absolute value above 2 selects
    // several keys (2); otherwise a single key (1).
    if (ModalitaFunzionamento == 0) {
        TIBSQL& multiple = lavoro.Istruzione(selezione + QStringList{QStringLiteral("AND (ABS(Ordinamento)>'2')")});
        multiple.ExecQuery();
        ModalitaFunzionamento = multiple.Eof() ? 1 : 2;
    }
    // Builds a key from a stored row: its field name, the origin adjusted by
    // OriginePersonalizzata, its stored place and the given type.
    const auto chiave = [this](TIBSQL& riga, int tipo) {
        const QString nome = riga.FieldByName(QStringLiteral("NOMECAMPO")).AsString();
        return TChiaveOrdinamento{nome, OriginePersonalizzata(nome, riga.FieldByName(QStringLiteral("ORIGINE")).AsString()),
                                  riga.FieldByName(QStringLiteral("POSIZIONE")).AsInteger(), tipo};
    };
    // Single key: with no sort row the sort field is cleared. The first row returned is taken, and
    // a stored 0 leaves the current sort state as it was.
    if (ModalitaFunzionamento == 1) {
        TIBSQL& singola = lavoro.Istruzione(selezione);
        singola.ExecQuery();
        if (singola.Eof()) {
            FCampoDiOrdinamento.clear();
        } else if (const qint32 ordinamento = singola.FieldByName(QStringLiteral("ORDINAMENTO")).AsInteger(); ordinamento != 0) {
            const TChiaveOrdinamento letta = chiave(singola, ordinamento);
            FCampoDiOrdinamento = letta.Campo;
            FOrigineCampoDiOrdinamento = letta.Origine;
            FPosizioneCampoOrdinamento = letta.Posizione;
            FTipoOrdinamento = letta.Tipo;
        }
    } else {
        // Several keys: rows come ordered by absolute value, so the smallest becomes key 0. A
        // negative value gives type 2, a positive one type 1, and 0 is skipped. Rows A=4 and B=-3
        // give key 0 B with type 2, then key 1 A with type 1.
        TIBSQL& chiavi = lavoro.Istruzione(
            QStringList{QStringLiteral("SELECT ABS(Ordinamento) AS ORD,Ordinamento,NomeCampo,Origine,Posizione FROM ") +
                        Delimitato(FTabellaAspettoGriglia)} +
            Chiave() + QStringList{QStringLiteral("AND (Ordinamento IS NOT NULL) ORDER BY ORD")});
        FChiaviOrdinamento.clear();
        for (chiavi.ExecQuery(); !chiavi.Eof(); chiavi.Next())
            if (const qint32 ordinamento = chiavi.FieldByName(QStringLiteral("ORDINAMENTO")).AsInteger(); ordinamento != 0)
                FChiaviOrdinamento.push_back(chiave(chiavi, ordinamento < 1 ? 2 : 1));
    }
    lavoro.Commit();
}

// With memorisation disabled the grid works on a copy of its layout under the negative code, so
// that every start finds the layout stored under the positive one.
void TVTRGrid::DisabilitaMemorizzazione()
{
    // Acts once: after the sign change FSituazione is negative, so a second call returns at once.
    // Situazione() still reports the positive code through qAbs.
    if (!DisabilitaMemPosGriglie || FSituazione <= 0)
        return;
    FSituazione = -FSituazione;
    // Writes the current layout under the negative code when it differs from what is stored there.
    SalvaAspettoSuStorico();
}

void TVTRGrid::CheckTabVtrGrid()
{
    struct TTabella {
        const char* Nome;
        QStringList Creazione;
    };
    // The table names are fixed here and do not follow the grid's table-name properties.
    // NOMECAMPO's length here bounds the names that SalvaAspettoSuStorico writes.
    const std::vector<TTabella> tabelle = {
        {"STOASP1",
         {"CREATE TABLE STOASP1(", "CODICEPROGETTO Smallint NOT NULL,", "CODICESITUAZIONE Smallint NOT NULL,",
          "CODICEUTENTE Smallint NOT NULL,", "NOMECAMPO Varchar(25) NOT NULL,", "LARGHEZZA Float,", "POSIZIONE Smallint,",
          "NOMECOLONNA Varchar(25),", "ORDINAMENTO Smallint,", "VISIBILE Smallint,", "COLORECOLONNA Integer,",
          "ORIGINE Varchar(50),",
          "CONSTRAINT STOASP1_CHIAVEPRIMARIA PRIMARY KEY (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE,NOMECAMPO));"}},
        {"STOPOS1",
         {"CREATE TABLE STOPOS1(", "CODICEPROGETTO Smallint NOT NULL,", "CODICESITUAZIONE Smallint NOT NULL,",
          "CODICEUTENTE Smallint NOT NULL,", "POSX Smallint,", "POSY Smallint,", "DIMX Smallint,", "DIMY Smallint,",
          "INFO1 Float,", "INFO2 Float,", "INFO3 Smallint,", "INFO4 Smallint,", "INFO5 Varchar(10),", "INFO6 Varchar(10),",
          "CONSTRAINT STOPOS1_CHIAVEPRIMARIA PRIMARY KEY (CODICEPROGETTO,CODICESITUAZIONE,CODICEUTENTE));"}},
        {"SETGRID",
         {"CREATE TABLE SETGRID(", "CODICEPROGETTO Smallint NOT NULL,", "CODICEUTENTE Smallint NOT NULL,",
          "COLORERECORDSELEZ Integer,", "COLORECAMPIINDIC Integer,", "ABILITATIMERRIC Smallint,",
          "ABILITARICF5SEMPRE Smallint,", "COLORECAMPOORD Integer,",
          "CONSTRAINT SETGRID_CHIAVEPRIMARIA PRIMARY KEY (CODICEPROGETTO,CODICEUTENTE));"}},
        {"TABX",
         {"CREATE TABLE TABX(", "  CODICE Integer NOT NULL,", "  CODPROGETTO Smallint,", "  CODSITUAZIONE Smallint,",
          "  TIPO Varchar(10),", "  NOME Varchar(64),", "  NUMERO Integer,", "  TESTO Varchar(128),", "  DATA Date,",
          "  MEMO Blob sub_type 1,", "  LIVELLO1 Smallint,", "  LIVELLO2 Smallint,", "  UTENTE Smallint,",
          "CONSTRAINT TABX_CHIAVEPRIMARIA PRIMARY KEY (CODICE))"}},
    };
    TIBOperazione lavoro(*DatabaseServizio());
    for (const TTabella& tabella : tabelle) {
        // Looks the exact upper-case name up in the engine's RDB$RELATIONS catalogue. Only missing
        // tables are created, all in one transaction committed after the loop.
        TIBSQL& esiste = lavoro.Istruzione({QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS"),
                                            QStringLiteral("WHERE RDB$RELATION_NAME ='%1'").arg(QLatin1String(tabella.Nome))});
        esiste.ExecQuery();
        if (esiste.Eof())
            lavoro.Esegui(tabella.Creazione);
    }
    lavoro.Commit();
}

void TVTRGrid::RipristinaAspettoBase(TPVTRGridForm& Dialogo)
{
    TAvVTRGrForm avviso(this);
    avviso.exec();
    // Only an answer of 1 from the warning dialog goes on; any other answer leaves the stored
    // layout untouched.
    if (avviso.Esito != 1)
        return;
    RecuperoAspettoBaseInCorso = true;
    // The flag is reset when the method leaves, also when a statement throws.
    const auto fine = qScopeGuard([this] { RecuperoAspettoBaseInCorso = false; });
    // The dialog's pending changes are discarded before the stored rows are deleted.
    Dialogo.AnnullaModifiche();
    TIBOperazione lavoro(*DatabaseServizio());
    lavoro.Esegui(QStringList{QStringLiteral("DELETE FROM ") + Delimitato(FTabellaAspettoGriglia)} + Chiave());
    // The dialog's position row is deleted from STOPOS1 by name, while positions are read and
    // written through FTabellaPosizioneFinestre.
    lavoro.Esegui({QStringLiteral("DELETE FROM STOPOS1"), QStringLiteral("WHERE"), QStringLiteral("  CODICESITUAZIONE=%1").arg(FSituazione),
                   QStringLiteral("  AND"), QStringLiteral("  CODICEUTENTE=%1").arg(FUtente), QStringLiteral("  AND"),
                   QStringLiteral("  CODICEPROGETTO=%1").arg(FCodiceProgetto)});
    lavoro.Commit();
    if (FQuery) {
        // The query reopens with its base SELECT and the search line is cleared, so no filter
        // survives the reset.
        RiapriQuery(FSQLIniziale);
        FSQLFiltro.clear();
    } else if (FTable) {
        FTable->Close();
        FTable->Open();
    }
    // Stores the layout the grid shows after reopening, so the store holds the base layout again
    // before the dialog reloads its list.
    SalvaAspettoSuStorico();
    Dialogo.CaricaGriglia();
}

// Needs the search dialog open. With no stored row the dialog is centred and its choices keep
// their current values.
void TVTRGrid::RipristinaPosizioneRicerca()
{
    TValoriPosizione valori{{KPosX, 0}, {KPosY, 0}, {KTipoRicerca, 0}, {KUpper, 0}, {KOrdinamento, 0}};
    TRVTRGridForm& dialogo = *FRVTRGridForm;
    if (!LeggiPosizione(*DatabaseServizio(), FTabellaPosizioneFinestre, FUtente, FSituazione, FCodiceProgetto, valori))
        return CenterOnScreen(dialogo);
    dialogo.move(valori[0].second, valori[1].second);
    dialogo.EditTipoRicerca->SetItemIndex(valori[2].second);
    // Only a stored 1 ticks the upper-case box.
    dialogo.EditUpper->setChecked(valori[3].second == 1);
    dialogo.EditOrdinamento->SetItemIndex(valori[4].second);
}

// Writes the dialog's place and its three choices under the same key and in the same order that
// RipristinaPosizioneRicerca reads them.
void TVTRGrid::SalvaPosizioneRicerca()
{
    const TRVTRGridForm& dialogo = *FRVTRGridForm;
    ScriviPosizione(*DatabaseServizio(), FTabellaPosizioneFinestre, FUtente, FSituazione, FCodiceProgetto,
                    {{KPosX, dialogo.x()}, {KPosY, dialogo.y()}, {KTipoRicerca, dialogo.EditTipoRicerca->ItemIndex()},
                     {KUpper, dialogo.EditUpper->isChecked() ? 1 : 0}, {KOrdinamento, dialogo.EditOrdinamento->ItemIndex()}});
}

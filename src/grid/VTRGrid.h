#pragma once

#include "dbctrls/DBGrids.h"
#include "grid/VTRGridSQL.h"
#include "persistence/EDITDAT1.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QTimer;
class TIBDatabase;
class TIBQuery;
class TIBTable;
class TIBOperazione;
class TPVTRGridForm;
class TRVTRGridForm;

// What the engine said of a statement or of a table of a database, kept by what it was asked of:
// metadata does not change under an open window, and each question costs a transaction and a prepare.
class TMemoriaMetadati {
public:
    // The lines kept for `Oggetto` of `Database`, asked with `Chiedi` when they are not.
    QStringList Leggi(const TIBDatabase* Database, const QString& Oggetto, const std::function<QStringList()>& Chiedi);

private:
    QPointer<const TIBDatabase> FDatabase;
    QString FOggetto;
    std::optional<QStringList> FRighe;
};

// The data grid of every list of the module. On top of the toolkit's grid it binds to a query or
// a table (`SorgenteDati`), sorts by double-clicking a title (one key, or several while Ctrl is
// held) with an ORDER BY written at every open, marks indexed columns and sort keys with title
// colours, keeps each user's column layout and sort keys in STOASP1, and searches a field or all
// fields through its search dialog. The commands are in its popup menu.
class TVTRGrid : public TDBGrid {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TVTRGrid& Sender)>;

    explicit TVTRGrid(QWidget* AOwner = nullptr);
    ~TVTRGrid() override;

    // Adds the commands to the popup menu (the owner's, when it set one, else the grid's own);
    // called once the owner has set the grid up.
    void Loaded();

    // The base SELECT of the bound query, without the search line and the ORDER BY.
    QStringList& SQLIniziale() { return FSQLIniziale; }
    void SetSQLIniziale(const QStringList& Value) { FSQLIniziale = Value; }
    bool TabellaPiccola() const { return FTabellaPiccola; }
    void SetTabellaPiccola(bool Value) { FTabellaPiccola = Value; }
    const QString& TabellaAspettoGriglia() const { return FTabellaAspettoGriglia; }
    void SetTabellaAspettoGriglia(const QString& Value) { FTabellaAspettoGriglia = Value; }
    const QString& TabellaPosizioneFinestre() const { return FTabellaPosizioneFinestre; }
    void SetTabellaPosizioneFinestre(const QString& Value) { FTabellaPosizioneFinestre = Value; }
    const QString& TabellaAspettoGriglie() const { return FTabellaAspettoGriglie; }
    void SetTabellaAspettoGriglie(const QString& Value) { FTabellaAspettoGriglie = Value; }
    TIBDatabase* DatabaseImpostazioni() const { return FDatabaseImpostazioni; }
    void SetDatabaseImpostazioni(TIBDatabase* Value) { FDatabaseImpostazioni = Value; }
    // The grid's code; the stored code is negative while memorisation is disabled.
    qint32 Situazione() const { return qAbs(FSituazione); }
    void SetSituazione(qint32 Value) { FSituazione = Value; }
    qint32 Utente() const { return FUtente; }
    void SetUtente(qint32 Value) { FUtente = Value; }
    // 0 query, 1 table, 2 any other dataset (copied into `TabellaAppoggio` for the query tool).
    qint32 TipoTabella() const { return FTipoTabella; }
    void SetTipoTabella(qint32 Value) { FTipoTabella = Value; }
    qint32 CodiceProgetto() const { return FCodiceProgetto; }
    void SetCodiceProgetto(qint32 Value) { FCodiceProgetto = Value; }
    TColor ColoreRecordSelezionato() const { return FColoreRecordSelezionato; }
    const QString& CampiIndicizzati() const { return FListaCampiIndicizzati; }
    void SetCampiIndicizzati(const QString& Value) { FListaCampiIndicizzati = Value; }
    TDataSet* SorgenteDati() const { return FSorgenteDati; }
    void SetSorgenteDati(TDataSet* Value);
    bool OrderBy() const { return FOrderBy; }
    void SetOrderBy(bool Value) { FOrderBy = Value; }
    void SetOnInizioRicerca(TNotifyEvent Value) { FOnInizioRicerca = std::move(Value); }
    void SetOnFineRicerca(TNotifyEvent Value) { FOnFineRicerca = std::move(Value); }
    TIBTable* TabellaAppoggio() const { return FTabellaAppoggio; }
    void SetTabellaAppoggio(TIBTable* Value) { FTabellaAppoggio = Value; }
    // Parallel lists: an upper-case field name, and the SQL expression searched and sorted for it.
    QStringList& CampiPersonalizzati() { return FCampiPersonalizzati; }
    QStringList& CampiPersonalizzatiDecodifica() { return FCampiPersonalizzatiDecodifica; }

    bool AbilitaRicercheF5() const { return FAbilitaRicercheF5; }
    void SetAbilitaRicercheF5(bool Value) { FAbilitaRicercheF5 = Value; }
    const QString& NomeTabellaQuery() const { return FNomeTabellaQuery; }
    void SetNomeTabellaQuery(const QString& Value) { FNomeTabellaQuery = Value; }
    bool AbilitaOrdinamento() const { return FAbilitaOrdinamento; }
    void SetAbilitaOrdinamento(bool Value) { FAbilitaOrdinamento = Value; }
    const QString& NomeProgetto() const { return FNomeProgetto; }
    void SetNomeProgetto(const QString& Value) { FNomeProgetto = Value; }
    bool RicercaInCorso() const { return FRicercaInCorso; }

    // The bound query, or nil.
    TIBQuery* FQuery = nullptr;
    // The suite's program folder, for printing and the query tool.
    QString FDirectoryBin;
    QString FLavoroDir;
    bool RecuperoAspettoBaseInCorso = false;
    // Without sort keys, the query is ordered by the table's primary key.
    bool ChiavePrimariaOrdDefault = true;

    // The stored layout and sort keys (only when they differ from what is stored).
    void SalvaAspettoSuStorico();
    // Applies the stored layout to the open dataset; with the dataset closed, adds the search
    // line to the query's text.
    void RecuperaAspettodaStorico();
    // Creates whichever of the grid's tables is missing.
    void CheckTabVtrGrid();
    // The field search on the selected column.
    void AttivaRicerche();
    // The next open decides the sort mode again from the stored layout.
    void SettaGridPerForzaturaOrdinamento();

    // The dialogs' commands, for the owner's menus and the keyboard.
    void AnnullaRicerca();
    void PersonalizzaGriglia();
    void DimezzaLarghezzaColonna();
    void Query();
    void Stampa();

    // The database of the grid's own tables.
    TIBDatabase* DatabaseServizio() const;

    // The open search dialog, nil outside the field search.
    TRVTRGridForm* RVTRGridForm() const { return FRVTRGridForm; }

protected:
    void DblClick() override;

private:
    // The stored situation code.
    qint32 SituazioneMemorizzata() const { return FSituazione; }
    QStringList Chiave() const { return RigheChiave(FSituazione, FUtente, FCodiceProgetto); }

    // Binding and hooks on the bound dataset.
    void RipristinaGestori();
    void PrimaApertura(TDataSet& DataSet);
    void DopoApertura(TDataSet& DataSet);
    void AggiornaIndiciTabella();
    void PreparaMenu();
    void AggiungiVoce(QMenu& Menu, const QString& Caption, const QKeySequence& Shortcut, void (TVTRGrid::*Comando)());

    // Sorting.
    bool ControlloIndicizzato(const QString& Campo, bool Ordinamento) const;
    void CambiaModalitaOrdinamento(int Modalita);
    QString OriginePersonalizzata(const QString& Campo, const QString& Origine) const;
    void OrdinaSuColonna(int Colonna);
    void ColoraTitoli();
    QStringList OriginiCampi(const QStringList& SQL) const;
    QStringList RigheOrdinamento(bool Personalizzati) const;
    QStringList RigheChiavePrimaria() const;
    void RiapriQuery(const QStringList& Righe);
    void CopiaInTabellaAppoggio();

    // Persistence.
    void CaricaImpostazioni();
    void CaricaStatoOrdinamento();
    bool AspettoCambiato(TIBOperazione& Lavoro) const;
    void RipristinaAspettoBase(TPVTRGridForm& Dialogo);
    void SalvaPosizioneRicerca();
    void RipristinaPosizioneRicerca();
    void DisabilitaMemorizzazione();

    // Searching.
    void RicercaSuCampoCorrente();
    void PreparaDialogoRicerca(TGenereCampo Genere);
    void TestoRicercaCambiato();
    bool TastoRicerca(QObject* Controllo, int Tasto);
    void EseguiRicerca();
    void EseguiRicercaQuery(TGenereCampo Genere);
    void RicercaSuTuttiICampi();
    void CambiaGenerica(bool Generica);
    void CollegaTestoRicerca(bool Collega);
    bool FiltraRecord(TDataSet& DataSet, int Record);
    TGenereCampo GenereCampoSelezionato() const;
    void InizioRicerca();
    void FineRicerca();
    // Runs a command that the user started; a failure is shown, never thrown to the event loop.
    void Esegui(const std::function<void()>& Comando);

    bool eventFilter(QObject* Watched, QEvent* Event) override;

    QStringList FSQLIniziale;
    bool FTabellaPiccola = false;
    QString FTabellaAspettoGriglia;
    QString FTabellaPosizioneFinestre;
    QString FTabellaAspettoGriglie;
    QPointer<TIBDatabase> FDatabaseImpostazioni;
    qint32 FSituazione = 0;
    qint32 FUtente = 0;
    qint32 FTipoTabella = 0;
    qint32 FCodiceProgetto = 0;
    TColor FColoreRecordSelezionato = 0xFF000001;
    QString FListaCampiIndicizzati;
    QPointer<TDataSet> FSorgenteDati;
    bool FOrderBy = true;
    TNotifyEvent FOnInizioRicerca;
    TNotifyEvent FOnFineRicerca;
    TIBTable* FTabellaAppoggio = nullptr;
    QStringList FCampiPersonalizzati;
    QStringList FCampiPersonalizzatiDecodifica;
    bool FAbilitaRicercheF5 = true;
    QString FNomeTabellaQuery;
    bool FAbilitaOrdinamento = true;
    QString FNomeProgetto;
    bool FRicercaInCorso = false;
    bool FLoaded = false;

    QMenu* FMenuPopup;
    QTimer* FTimer;
    TDataSet::TDataSetNotifyEvent FVecchioBeforeOpen;
    TDataSet::TDataSetNotifyEvent FVecchioAfterOpen;
    QPointer<TIBTable> FTable;

    // Single-key sort.
    QString FCampoDiOrdinamento;
    QString FOrigineCampoDiOrdinamento;
    int FPosizioneCampoOrdinamento = -1;
    int FTipoOrdinamento = 1;
    // Multi-key sort, key 0 first.
    std::vector<TChiaveOrdinamento> FChiaviOrdinamento;
    // 0 undecided, 1 single key, 2 several keys.
    int ModalitaFunzionamento = 0;

    TColor FColoreCampoIndicizzato = clYellow;
    TColor FColoreCampoOrdinamento = clRed;
    bool FAbilitaTimer = true;
    bool FAbilitaRicF5Sempre = false;
    bool DisabilitaMemPosGriglie = false;

    // Search state.
    QString FWhere;
    QString FCampoSelezionato;
    QString FOrigineCampoSelezionato;
    QString FSQLFiltro;
    int FTipoRicerca = 0;
    QString FStringaRicerca;
    bool FUpperRicerca = true;
    QString FTitoloFinestraRicerca;
    TRVTRGridForm* FRVTRGridForm = nullptr;
    QAction* VoceMenuStampa = nullptr;

    // Asked at every open.
    mutable TMemoriaMetadati FOriginiCampi;
    mutable TMemoriaMetadati FChiavePrimaria;
};

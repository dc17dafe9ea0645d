/*
 * A clocking-terminal window where each badge read ends with Enter and becomes one scan.
 * Inizializza loads the site and the lunch and dinner start times first; if that fails, the box is
 * disabled. ElaboraLettura builds a TScansione and runs it in one transaction. ElaboraScansione
 * looks for an open cycle and, through FineCena or InizioTurno, either ends a lunch or dinner,
 * starts one, or refuses the scan. The report is saved, the message shown, the read logged, the
 * transaction committed, and only then is a receipt printed. The transaction and the data access
 * objects are created on first use and shared by every scan.
 */
#include "clocking/View.LetturaPresenze.h"

#include "config/Control.Parametri.h"
#include "entry/Control.Sessione.h"
#include "entry/View.Dialogs.h"
#include "labels/Control.StampaBadge.h"
#include "labels/Control.StampaRicevutaCicloPresenza.h"
#include "model/Control.IBDAOLogLetture.h"
#include "model/Control.IBDAOOperator.h"
#include "model/Control.IBDAORapportini.h"
#include "model/Model.DatiLogLetture.h"
#include "model/Model.Orario.h"
#include "ib/IBTransactionGuard.h"
#include "persistence/IBDatabaseHelper.h"
#include "sys/Convert.h"
#include "sys/Exceptions.h"
#include "sys/Format.h"
#include "sys/FormatDateTime.h"
#include "ui/Screen.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

// The width of M_LOGLETTURE.MESSAGGIO: a longer message (a save failure carries the database's
// own text) is cut rather than losing the log line.
constexpr qsizetype KLunghezzaMessaggio = 1000;

QString Ora(TDateTime ATime)
{
    // Hour and minute only, for the messages shown to the operator.
    return FormatDateTime(QStringLiteral("hh:nn"), ATime);
}

QString Giorno(TDateTime ADate)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), ADate);
}

// Each %s is filled from AValori in order. Being noreturn, a call ends its branch like a throw.
[[noreturn]] void Rifiuta(const QString& AFormato, const QVariantList& AValori)
{
    throw Exception(Format(AFormato, AValori));
}

bool Prima(TDateTime A, TDateTime B)
{
    // Compares only the time of day and ignores the date, so Prima(23:50 yesterday, 00:10 today)
    // is false.
    return MillisecondiDelGiorno(A) < MillisecondiDelGiorno(B);
}

// A setting that must hold a time of day, stored as "hh:nn" whatever the locale.
TDateTime OrarioImpostato(const QString& ATesto, const char* AMancante, const char* ANonValido)
{
    // An empty setting and an unparsable one raise different messages. StorageFormatSettings makes
    // the parse independent of the user's locale.
    if (ATesto.isEmpty())
        throw Exception(QString::fromUtf8(AMancante));
    TDateTime orario = 0;
    if (!TryStrToTime(ATesto, orario, StorageFormatSettings))
        throw Exception(QString::fromUtf8(ANonValido));
    return orario;
}

} // namespace

// The moment is read once with Now(), so the date, the time and the log line of one scan all agree
// even if processing crosses a minute.
TFormLetturaPresenze::TScansione::TScansione(const QString& ABarcode) : FDataOra(Now()), FBarcode(ABarcode) {}

TDateTime TFormLetturaPresenze::TScansione::GetData() const
{
    // The floor keeps only the whole-day part of the moment.
    return std::floor(FDataOra);
}

TDateTime TFormLetturaPresenze::TScansione::GetOra() const
{
    int ore, minuti, secondi, millisecondi;
    DecodeTime(FDataOra, ore, minuti, secondi, millisecondi);
    // For example, 12:34:56.789 becomes 12:34:00, which makes two scans in the same minute compare
    // equal in CheckScansioneDoppia.
    return EncodeTime(ore, minuti, 0, 0);
}

// Called only when no report exists yet for the day, site and operator; it fills the fields a new
// row needs.
void TFormLetturaPresenze::TScansione::InizializzaRapportino(QChar ASede)
{
    FDatiRapportini.SetData(GetData());
    FDatiRapportini.SetSede(ASede);
    FDatiRapportini.SetCodice_Dipendente(FDatiOperator.Codice());
    FDatiRapportini.SetDipendente(FDatiOperator.Soprannome());
    FDatiRapportini.SetMansione(FDatiOperator.Mansione());
}

void TFormLetturaPresenze::TScansione::SetInizioPranzo()
{
    FDatiRapportini.SetInizioPranzo(GetOra());
    FTipoOperazione = toInizioPranzo;
}

void TFormLetturaPresenze::TScansione::SetFinePranzo()
{
    FDatiRapportini.SetFinePranzo(GetOra());
    FTipoOperazione = toFinePranzo;
    // A lunch ends on the report's own day, so the report date serves as the end day.
    Ricevuta(FDatiRapportini.GetInizioPranzo(), FDatiRapportini.Data(), FDatiRapportini.GetFinePranzo(), false);
}

void TFormLetturaPresenze::TScansione::SetInizioCena()
{
    FDatiRapportini.SetInizioCena(GetOra());
    FTipoOperazione = toInizioCena;
}

void TFormLetturaPresenze::TScansione::SetFineCena()
{
    FDatiRapportini.SetFineCena(GetOra());
    FTipoOperazione = toFineCena;
    // A dinner that crossed midnight ends on the scan day, the day after the report's.
    Ricevuta(FDatiRapportini.GetInizioCena(), GetData(), FDatiRapportini.GetFineCena(), true);
}

// The receipt of the cycle that just ended: from the report's day at `AInizio` to `AGiornoFine`
// at `AFine`.
void TFormLetturaPresenze::TScansione::Ricevuta(TDateTime AInizio, TDateTime AGiornoFine, TDateTime AFine, bool ACena)
{
    FDatiRicevutaCicloPresenza.SetOperator(FDatiOperator);
    FDatiRicevutaCicloPresenza.SetInizio(FDatiRapportini.Data(), AInizio);
    FDatiRicevutaCicloPresenza.SetFine(AGiornoFine, AFine);
    // The minutes come from CalcolaDurata, which is told whether this is a dinner cycle.
    FDatiRicevutaCicloPresenza.SetTotMinuti(CalcolaDurata(ACena, AInizio, AFine).TotaleMinuti());
}

TFormLetturaPresenze::TFormLetturaPresenze(QWidget* AOwner, TSessione* ASessione)
    : TFormBase(AOwner, ASessione), LabelCodiceOperatore(new QLabel(QStringLiteral("Codice operatore:"), this)),
      EditBarcode(new QLineEdit(this)), TextMessaggio(new QLabel(this)),
      ButtonChiudi(new QPushButton(QStringLiteral("Chiudi"), this))
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(400, 300);
    CenterOnScreen(*this);

    LabelCodiceOperatore->setObjectName(QStringLiteral("LabelCodiceOperatore"));
    EditBarcode->setObjectName(QStringLiteral("EditBarcode"));
    TextMessaggio->setObjectName(QStringLiteral("TextMessaggio"));
    ButtonChiudi->setObjectName(QStringLiteral("ButtonChiudi"));
    LabelCodiceOperatore->setGeometry(8, 12, 120, 21);
    EditBarcode->setGeometry(130, 8, 262, 25);
    TextMessaggio->setGeometry(8, 48, 384, 177);
    TextMessaggio->setAlignment(Qt::AlignCenter);
    TextMessaggio->setWordWrap(true);
    TextMessaggio->setAutoFillBackground(true);
    QFont grassetto = TextMessaggio->font();
    grassetto.setBold(true);
    TextMessaggio->setFont(grassetto);
    // Run once the bold font is set, so the fitting starts from the bold face.
    AdattaCarattere();
    ButtonChiudi->setGeometry(317, 264, 75, 25);
    // Click-only focus and no auto-default keep the reader's Enter on EditBarcode, so a scan never
    // triggers Chiudi.
    ButtonChiudi->setFocusPolicy(Qt::ClickFocus);
    ButtonChiudi->setAutoDefault(false);
    EditBarcode->setFocus();

    connect(EditBarcode, &QLineEdit::returnPressed, this, &TFormLetturaPresenze::EditBarcodeKeyDown);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TFormLetturaPresenze::ButtonChiudiClick);
}

TFormLetturaPresenze::~TFormLetturaPresenze() = default;

void TFormLetturaPresenze::Inizializza()
{
    FTitolo = QStringLiteral("Lettura presenze");
    TFormBase::Inizializza();
    try {
        // If a setting is missing, the error stays on screen in red and the disabled box accepts
        // no scan.
        CaricaImpostazioni();
    } catch (const Exception& E) {
        MostraMessaggio(E.Message(), true);
        EditBarcode->setEnabled(false);
    }
}

void TFormLetturaPresenze::CaricaImpostazioni()
{
    TParametri& parametri = *FSessione->Parametri();
    FSedeCorrente = parametri.Get_SedeCorrente();
    // Carattere maps an empty setting to QChar(0), so isNull means the site was never set.
    if (FSedeCorrente.isNull())
        throw Exception(QStringLiteral("Sede corrente non impostata"));
    FOrarioInizioPranzo = OrarioImpostato(parametri.Get_OrarioInizioPranzo(), "Orario inizio pranzo non impostato",
                                          "Orario inizio pranzo non valido (Impostazioni)");
    FOrarioInizioCena = OrarioImpostato(parametri.Get_OrarioInizioCena(), "Orario inizio cena non impostato",
                                        "Orario inizio cena non valido (Impostazioni)");
}

// Enter ends a read of the badge reader. An error outside the scan itself (the transaction, the
// receipt printer) is shown as a failure, as the toolkit's general handler would.
void TFormLetturaPresenze::EditBarcodeKeyDown()
{
    try {
        // Refusals are handled inside ElaboraLettura; only exceptions from outside it, such as the
        // transaction, the commit or the printer, reach this handler.
        ElaboraLettura();
    } catch (const Exception& E) {
        MostraErrore(E.Message());
    }
}

void TFormLetturaPresenze::ButtonChiudiClick()
{
    close();
}

void TFormLetturaPresenze::ElaboraLettura()
{
    const QString barcode = EditBarcode->text();
    // The destructor runs on every way out: the early return for an empty read, a normal end, or
    // an exception.
    struct TPulisci { // whatever happens, the box is cleared and keeps the focus
        QLineEdit* Edit;
        ~TPulisci()
        {
            // setText, unlike clear, also drops the undo history, which would otherwise grow
            // with every badge of a terminal that stays open all day.
            Edit->setText(QString());
            Edit->setFocus();
        }
    } pulisci{EditBarcode};
    // An Enter with nothing typed only clears the box.
    if (barcode.isEmpty())
        return;

    TScansione scansione(barcode);
    // One transaction per scan, reached by every data access object through Transazione().
    TIBTransactionGuard transazione(Transazione());
    QString messaggio;
    bool esito = true;
    // A refusal is turned into a red message and a failed log line instead of aborting, so the
    // commit below still stores that line.
    try {
        ElaboraScansione(scansione);
        // Indexed by TTipoOperazione in enum order. Every successful path of ElaboraScansione sets
        // an operation other than toNonDefinita. The \r becomes a line break in MostraMessaggio.
        static const char* const KSaluti[] = {
            "",
            "Buon lavoro %s\rHai iniziato alle ore %s il tuo ciclo pranzo",
            "Grazie e arrivederci %s\rHai terminato alle ore %s il tuo ciclo pranzo",
            "Buon lavoro %s\rHai iniziato alle ore %s il tuo ciclo cena",
            "Grazie e arrivederci %s\rHai terminato alle ore %s il tuo ciclo cena",
        };
        messaggio = Format(QString::fromUtf8(KSaluti[scansione.FTipoOperazione]),
                           {scansione.FDatiOperator.GetNomeCognome(), Ora(scansione.GetOra())});
    } catch (const Exception& E) {
        messaggio = E.Message();
        esito = false;
    }
    // The message is shown before logging and commit, so the operator sees the outcome even if
    // those fail.
    MostraMessaggio(messaggio, !esito);
    RegistraLettura(scansione, messaggio, esito);
    transazione.Commit();
    // The receipt confirms what the archive holds, so it is printed once the scan is stored; a
    // slow printer or its warning box then keeps no report locked against other terminals.
    if (esito)
        StampaRicevuta(scansione);
}

void TFormLetturaPresenze::ElaboraScansione(TScansione& AScansione)
{
    TDatiOperator& operatore = AScansione.FDatiOperator;
    TDatiRapportini& rapportino = AScansione.FDatiRapportini;
    // The operator must exist and be active before any cycle is examined.
    const qint32 codice = CodiceDaBarcode(AScansione.FBarcode);
    if (!DAOOperator().Carica(codice, operatore))
        throw Exception(QStringLiteral("Codice operatore non riconosciuto"));
    const QString nome = operatore.GetNomeCognome();
    if (operatore.GetNonAttivo())
        Rifiuta(QStringLiteral("Operatore %s non più attivo"), {nome});

    const TDateTime ora = AScansione.GetOra();
    // With an open cycle: if lunch started but has no end, this scan ends the lunch; any other
    // open cycle is ended as a dinner. With no open cycle, the scan starts a shift.
    const bool cicloAperto = DAORapportini().TrovaUltimoCicloAperto(codice, FSedeCorrente, rapportino);
    if (cicloAperto && !rapportino.Inizio_Pranzo().isEmpty() && rapportino.Fine_Pranzo().isEmpty()) {
        // A lunch can only be ended on the day it started.
        if (rapportino.Data() != AScansione.GetData())
            Rifiuta(QStringLiteral("%s hai un ciclo iniziato il %s ma non ancora terminato: impossibile procedere"),
                    {nome, Giorno(rapportino.Data())});
        const TDateTime inizio = rapportino.GetInizioPranzo();
        if (!IsOrarioPranzo(ora))
            Rifiuta(QStringLiteral("%s hai un ciclo pranzo iniziato alle %s ma non puoi finirlo fuori orario: "
                                   "impossibile procedere"),
                    {nome, Ora(inizio)});
        CheckScansioneDoppia(inizio, ora, nome);
        if (Prima(ora, inizio))
            Rifiuta(QStringLiteral("%s hai iniziato un ciclo pranzo alle %s ma non puoi finirlo alle %s"),
                    {nome, Ora(inizio), Ora(ora)});
        AScansione.SetFinePranzo();
    } else if (cicloAperto) {
        FineCena(AScansione, nome);
    } else {
        InizioTurno(AScansione, nome, IsOrarioPranzo(ora));
    }

    // An Id of 0 marks a report not yet stored. If saving fails, it is reset to 0; a loaded report
    // keeps its own id.
    const bool nuovo = rapportino.Id() == 0;
    try {
        DAORapportini().Salva(rapportino);
    } catch (const Exception& E) {
        if (nuovo)
            rapportino.SetId(0); // not stored: the log line must not point at it
        throw Exception(QStringLiteral("Fallito salvataggio dati:\r") + E.Message());
    }
}

void TFormLetturaPresenze::FineCena(TScansione& AScansione, const QString& ANome)
{
    const TDatiRapportini& rapportino = AScansione.FDatiRapportini;
    const TDateTime ora = AScansione.GetOra();
    const TDateTime inizio = rapportino.GetInizioCena();
    // Same day: an end before the lunch start time, for example 09:00 with lunch at 11:00, or
    // before the dinner's own start, is refused.
    if (rapportino.Data() == AScansione.GetData()) {
        if (Prima(ora, FOrarioInizioPranzo))
            Rifiuta(QStringLiteral("%s hai un ciclo cena inziato oggi alle %s ma non puoi finirlo alle %s dello stesso giorno"),
                    {ANome, Ora(inizio), Ora(ora)});
        if (Prima(ora, inizio))
            Rifiuta(QStringLiteral("%s hai iniziato un ciclo cena alle %s ma non puoi finirlo alle %s"),
                    {ANome, Ora(inizio), Ora(ora)});
    } else if (rapportino.Data() == AScansione.GetData() - 1) {
        if (!Prima(ora, FOrarioInizioPranzo))
            Rifiuta(QStringLiteral("%s hai un ciclo cena iniziato ieri ma non puoi finirlo dopo le %s di oggi"),
                    {ANome, Ora(FOrarioInizioPranzo)});
    } else {
        // An open cycle two or more days old cannot be closed here.
        Rifiuta(QStringLiteral("%s hai un ciclo iniziato il %s ma non ancora terminato: impossibile procedere"),
                {ANome, Giorno(rapportino.Data())});
    }
    // Whatever the day, a dinner cannot end inside the lunch window.
    if (IsOrarioPranzo(ora))
        Rifiuta(QStringLiteral("%s hai un ciclo cena iniziato alle %s ma non puoi finirlo fuori orario: impossibile procedere"),
                {ANome, Ora(inizio)});
    CheckScansioneDoppia(inizio, ora, ANome);
    AScansione.SetFineCena();
}

// No open cycle: the scan starts a lunch inside the lunch window, a dinner outside it.
void TFormLetturaPresenze::InizioTurno(TScansione& AScansione, const QString& ANome, bool APranzo)
{
    TDatiRapportini& rapportino = AScansione.FDatiRapportini;
    const TDateTime ora = AScansione.GetOra();
    // A dinner start earlier in the day than the lunch start falls after midnight and is refused.
    if (!APranzo && Prima(ora, FOrarioInizioPranzo))
        Rifiuta(QStringLiteral("%s non è ammesso iniziare un ciclo cena dopo la mezzanotte: impossibile procedere"),
                {ANome});
    // Loads today's report for this site and operator, so lunch and dinner share one row.
    const bool esiste =
        DAORapportini().Carica(AScansione.GetData(), FSedeCorrente, AScansione.FDatiOperator.Codice(), rapportino);
    // If that shift has already ended, the double-scan check runs first. A repeated badge in the
    // same minute therefore reads "scansione doppia" rather than "already ended".
    if (esiste && !(APranzo ? rapportino.Fine_Pranzo() : rapportino.Fine_Cena()).isEmpty()) {
        const TDateTime fine = APranzo ? rapportino.GetFinePranzo() : rapportino.GetFineCena();
        CheckScansioneDoppia(fine, ora, ANome);
        Rifiuta(APranzo ? QStringLiteral("%s hai già un ciclo pranzo terminato alle %s: impossibile procedere")
                        : QStringLiteral("%s hai già un ciclo cena terminato alle %s: impossibile procedere"),
                {ANome, Ora(fine)});
    }
    if (!esiste)
        AScansione.InizializzaRapportino(FSedeCorrente);
    if (APranzo)
        AScansione.SetInizioPranzo();
    else
        AScansione.SetInizioCena();
}

// The lunch window runs from the lunch start to one minute before the dinner start, wrapping
// around midnight when that minute comes earlier in the day than the lunch start.
bool TFormLetturaPresenze::IsOrarioPranzo(TDateTime ATime) const
{
    constexpr qint32 KGiorno = 24 * 60 * 60 * 1000;
    const qint32 inizio = MillisecondiDelGiorno(FOrarioInizioPranzo);
    // With lunch at 11:00 and dinner at 18:00, the end is 17:59. With dinner at 00:00, (0 − 60000
    // + 86400000) % 86400000 gives 23:59. The day in milliseconds fits in qint32.
    const qint32 fine = (MillisecondiDelGiorno(FOrarioInizioCena) - 60 * 1000 + KGiorno) % KGiorno;
    const qint32 ora = MillisecondiDelGiorno(ATime);
    // Wrapping case: lunch at 22:00 and dinner at 02:00 give an end of 01:59, so the window is ora
    // ≥ 22:00 or ora ≤ 01:59.
    return fine >= inizio ? ora >= inizio && ora <= fine : ora >= inizio || ora <= fine;
}

void TFormLetturaPresenze::CheckScansioneDoppia(TDateTime AOraRegistrata, TDateTime AOraScansione,
                                                const QString& ANome) const
{
    // Both times have whole minutes after GetOra, so this compares hour and minute.
    if (MillisecondiDelGiorno(AOraRegistrata) == MillisecondiDelGiorno(AOraScansione))
        Rifiuta(QStringLiteral("%s scansione doppia"), {ANome});
}

void TFormLetturaPresenze::RegistraLettura(const TScansione& AScansione, const QString& AMessaggio, bool AEsito)
{
    try {
        TDatiLogLetture riga(true);
        riga.SetDataOra(AScansione.FDataOra);
        riga.SetSede(FSedeCorrente);
        riga.SetOperatore(AScansione.FDatiOperator.Codice());
        // Cut to the column width so an over-long message does not make the insert fail.
        riga.SetMessaggio(AMessaggio.left(KLunghezzaMessaggio));
        riga.SetEsito(AEsito);
        // The id of the report the scan loaded or saved, or 0 when there is none.
        riga.SetIdRapportino(AScansione.FDatiRapportini.Id());
        DAOLogLetture().Inserisci(riga);
    } catch (const Exception&) {
        // The log never changes what the operator was told.
    }
}

void TFormLetturaPresenze::StampaRicevuta(TScansione& AScansione)
{
    const TTipoOperazione tipo = AScansione.FTipoOperazione;
    // Only ends of shifts for operators flagged for receipts are printed.
    if (!AScansione.FDatiOperator.GetStampaRicevuta() || (tipo != toFinePranzo && tipo != toFineCena))
        return;
    // The printing object is created on first use and reused for later scans.
    if (!FStampaRicevutaCicloPresenza)
        FStampaRicevutaCicloPresenza = new TStampaRicevutaCicloPresenza(this, FSessione);
    try {
        FStampaRicevutaCicloPresenza->Prepara();
        FStampaRicevutaCicloPresenza->Stampa(AScansione.FDatiRicevutaCicloPresenza);
    } catch (const Exception& E) {
        // The scan is already committed, so a printing failure is only a warning.
        MostraAvviso(QStringLiteral("Stampa ricevuta non effettuata:\r") + E.Message());
    }
}

void TFormLetturaPresenze::MostraMessaggio(const QString& AMessaggio, bool AErrore)
{
    // Messages, including database errors, use \r; QLabel needs \n to break lines.
    TextMessaggio->setText(QString(AMessaggio).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    AdattaCarattere();
    QPalette colori = TextMessaggio->palette();
    colori.setColor(QPalette::Window, AErrore ? QColor(255, 0, 0) : QColor(0, 255, 0));
    TextMessaggio->setPalette(colori);
    // Painted at once, because the log, the commit and printing follow before the event loop runs
    // again.
    TextMessaggio->repaint();
}

// The largest font, up to the usual size, that shows the whole message in the area: a refusal
// can carry the database's own long text, which must be read, not cut.
void TFormLetturaPresenze::AdattaCarattere()
{
    constexpr int KMassimo = 18;
    constexpr int KMinimo = 6;
    QFont carattere = TextMessaggio->font();
    const QRect area = TextMessaggio->contentsRect();
    const QString testo = TextMessaggio->text();
    // Tries from 18 down to 6 pixels and stops at the first size that fits; if none fits, the text
    // stays at 6.
    for (int dimensione = KMassimo; dimensione >= KMinimo; --dimensione) {
        carattere.setPixelSize(dimensione);
        const QRect occupato =
            QFontMetrics(carattere).boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, testo);
        if (occupato.width() <= area.width() && occupato.height() <= area.height())
            break;
    }
    TextMessaggio->setFont(carattere);
}

TIBTransaction& TFormLetturaPresenze::Transazione()
{
    // Created once and kept for the life of the form; each scan reuses it through its own guard.
    if (!FTransaction)
        FTransaction = NuovaTransazione(*FSessione->IBDatabase(), this);
    return *FTransaction;
}

template <class TDAO>
static TDAO& DataAccessObject(TDAO*& ADAO, QObject* AOwner, TIBDatabase* ADatabase, TIBTransaction* ATransaction)
{
    // Each data access object is created once with the form as owner and bound to the shared
    // database and transaction.
    if (!ADAO) {
        ADAO = new TDAO(AOwner);
        ADAO->SetDatabase(ADatabase);
        ADAO->SetTransaction(ATransaction);
    }
    return *ADAO;
}

TIBDAOOperator& TFormLetturaPresenze::DAOOperator()
{
    return DataAccessObject(FIBDAOOperator, this, FSessione->IBDatabase(), &Transazione());
}

TIBDAORapportini& TFormLetturaPresenze::DAORapportini()
{
    return DataAccessObject(FIBDAORapportini, this, FSessione->IBDatabase(), &Transazione());
}

TIBDAOLogLetture& TFormLetturaPresenze::DAOLogLetture()
{
    return DataAccessObject(FIBDAOLogLetture, this, FSessione->IBDatabase(), &Transazione());
}

/*
 * Drives the clocking reader window against a test archive, a private print server and a clock the
 * tests set. The suite setup builds the data module, a raw queue "Etichette" feeding a listener, a
 * program folder with a receipt template, the user's settings, and site A with three operators.
 * Each test stores the reader's settings in TABX, fixes the clock, and types a badge plus Return
 * into the barcode field. It then checks the message, its background colour, operator 7's report
 * row, the log rows, the bytes the listener received, and any dialogs recorded by
 * TScriptedDialogs.
 */
#include "FormatSettingsScope.h"
#include "PrivateCups.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "clocking/View.LetturaPresenze.h"
#include "entry/DMMorvane.h"
#include "ib/IBScript.h"
#include "ib/IBSQL.h"
#include "spool/Spooler.h"
#include "sys/DateTime.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace testsupport;

namespace {

// Backgrounds of the message area: green after an accepted scan, red after a refusal, a failure or
// a bad setting.
const QColor KVerde(0, 255, 0);
const QColor KRosso(255, 0, 0);

// Thursday 5 March 2026 and the days around it.
TDateTime Giorno(int offset = 0)
{
    // Dates count whole days, so Giorno(1) is 6 March and Giorno(-1) is 4 March.
    return EncodeDate(2026, 3, 5) + offset;
}

TDateTime Alle(int ore, int minuti, int offset = 0, int secondi = 0)
{
    // Alle(0, 40, 1) is 6 March at 00:40, and Alle(11, 55, 0, 40) is 11:55:40 on 5 March.
    return Giorno(offset) + EncodeTime(ore, minuti, secondi, 0);
}

// A clocking terminal at site A with lunch from 11:00 and dinner from 18:00, operator 7 Sara Ricci
// (receipts on), a private spooler with the label printer "Etichette" behind a stand-in listener.
class LetturaPresenzeTest : public DatabaseSuite {
protected:
    static void SetUpTestSuite()
    {
        DatabaseSuite::SetUpTestSuite();
        // Set as the global data module for the whole suite, and deleted in TearDownTestSuite.
        DataModuleMorvane = new TDataModuleMorvane;
        FCups = std::make_unique<TPrivateCups>();
        FPrinter = std::make_unique<TRawPrinterListener>();
        // Jobs sent to the queue "Etichette" reach FPrinter on its port, where WaitForJob reads
        // their bytes.
        FCups->AddRawQueue(QStringLiteral("Etichette"), FPrinter->Port());
        FProgramFolder = std::make_unique<QTemporaryDir>();
        QDir(FProgramFolder->path()).mkpath(QStringLiteral("report"));
        QFile modello(QDir(FProgramFolder->path()).filePath(QStringLiteral("report/RicevutaCicloPresenza.txt")));
        modello.open(QIODevice::WriteOnly);
        // Fields are separated by '|', so a receipt compares as one string, for example
        // "Ricci|Sara|05/03/2026 11:55|05/03/2026 15:10|195".
        modello.write("<COGNOME>|<NOME>|<INIZIO>|<FINE>|<TOT_MINUTI>");
        modello.close();
        // User 1 and its settings, which point the session at the test archive file and at the
        // program folder holding the template.
        ExecuteScript(UserDatabase().Database(),
                      QStringLiteral("INSERT INTO UTENTI VALUES (1, 'Demo', 'DEMO', 'demo');"
                                     "INSERT INTO TABSARVEL VALUES (1, 'DEMO', 'Archivio', '%1');"
                                     "INSERT INTO TABSARVEL VALUES (1, 'DEMO', 'Directory bin', '%2');")
                          .arg(Archive().FileName(), FProgramFolder->path()));
        // As the tests below expect, operator 7 is active with receipts, 6 is no longer active,
        // and 5 is active without receipts.
        ExecuteScript(Archive().Database(), QStringLiteral(R"(
            INSERT INTO M_SEDI VALUES ('A', 'Osteria del Ponte');
            INSERT INTO M_OPERATOR VALUES (7, 'Sara', 'Ricci', 'Sarina', 'A', 0, 'Cuoco', NULL, 1);
            INSERT INTO M_OPERATOR VALUES (6, 'Davide', 'Colombo', 'Dado', 'A', 1, 'Lavapiatti', NULL, 1);
            INSERT INTO M_OPERATOR VALUES (5, 'Francesca', 'Romano', 'Fra', 'A', 0, 'Cameriere', NULL, 0);
        )"));
    }

    static void TearDownTestSuite()
    {
        // An empty function puts the clock back to its default.
        SetClock({});
        FProgramFolder.reset();
        FPrinter.reset();
        FCups.reset();
        delete DataModuleMorvane;
        DataModuleMorvane = nullptr;
        DatabaseSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        // Every test starts with no reports, no log and no settings, then gets the four settings a
        // working reader needs.
        ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_RAPPORTINI; DELETE FROM M_LOGLETTURE; DELETE FROM TABX"));
        Imposta(QStringLiteral("SedeCorrente"), QStringLiteral("A"));
        Imposta(QStringLiteral("OrarioInizioPranzo"), QStringLiteral("11:00"));
        Imposta(QStringLiteral("OrarioInizioCena"), QStringLiteral("18:00"));
        Imposta(QStringLiteral("StampanteBadge"), QStringLiteral("Etichette"));
    }

    void TearDown() override
    {
        FFinestra.reset();
        // A job still open 5 seconds after the window closes fails the test.
        EXPECT_TRUE(FCups->JobsEnded(5000)) << "a print job was left open";
        DatabaseSuite::TearDown();
    }

    static void Imposta(const QString& nome, const QString& valore)
    {
        // Each setting row takes its key from the generator, so repeated inserts never clash.
        ExecuteScript(Archive().Database(),
                      QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), '%1', '%2')")
                          .arg(nome, valore));
    }

    // A report stored before the scans: day offset and the four shift texts.
    static void Rapportino(int offset, const char* inizioPranzo, const char* finePranzo, const char* inizioCena,
                           const char* fineCena)
    {
        // A null pointer becomes SQL NULL and any other text is quoted: "12:00" becomes '12:00'.
        const auto testo = [](const char* t) { return t ? QStringLiteral("'%1'").arg(QLatin1String(t)) : QStringLiteral("NULL"); };
        // The report is dated 5 March plus the offset, at site A, for operator 7 under the name
        // 'Sarina'.
        ExecuteScript(Archive().Database(),
                      QStringLiteral("INSERT INTO M_RAPPORTINI (ID, DATA, SEDE, CODICE_DIPENDENTE, DIPENDENTE, INIZIO_PRANZO, "
                                     "FINE_PRANZO, INIZIO_CENA, FINE_CENA) VALUES (GEN_ID(M_RAPPORTINI_COUNTER, 1), "
                                     "DATE '2026-03-05' + %1, 'A', 7, 'Sarina', %2, %3, %4, %5)")
                          .arg(offset)
                          .arg(testo(inizioPranzo), testo(finePranzo), testo(inizioCena), testo(fineCena)));
    }

    TFormLetturaPresenze& Apri()
    {
        // Replacing FFinestra destroys any earlier window, and the new one uses whichever session
        // the test holds now.
        FFinestra = std::make_unique<TFormLetturaPresenze>(nullptr, FSessione.get());
        FFinestra->Show();
        return *FFinestra;
    }

    // The reader types the badge and Enter at the given moment.
    void Scansiona(const QString& badge, TDateTime momento)
    {
        // The window is opened on demand, so a test can start with a scan.
        if (!FFinestra)
            Apri();
        // The clock is fixed before typing, so the scan that Return triggers reads this moment.
        SetClock([momento] { return momento; });
        QTest::keyClicks(FFinestra->EditBarcode, badge);
        QTest::keyClick(FFinestra->EditBarcode, Qt::Key_Return);
    }

    QString Messaggio() const { return FFinestra->TextMessaggio->text(); }
    // Whether the whole message fits the message area with the font the area shows it in.
    bool MessaggioIntero() const
    {
        const QLabel& area = *FFinestra->TextMessaggio;
        // Lays the text out with word wrap inside the area's contents; if it needs more room, the
        // rectangle grows past the area and contains() fails.
        const QRect occupato =
            area.fontMetrics().boundingRect(area.contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, area.text());
        return area.contentsRect().contains(occupato);
    }
    // The colour is read from the Window role of the label's palette.
    QColor Colore() const { return FFinestra->TextMessaggio->palette().color(QPalette::Window); }

    static QVariant Valore(const QString& select) { return QueryValue(Archive().Database(), select); }

    // The shift texts of the report of operator 7 on a day, "" for NULL, joined with '|'.
    static QString Turni(int offset)
    {
        // A report holding only a lunch start of 11:55 gives "11:55|||".
        return Valore(QStringLiteral("SELECT COALESCE(INIZIO_PRANZO,'') || '|' || COALESCE(FINE_PRANZO,'') || '|' || "
                                     "COALESCE(INIZIO_CENA,'') || '|' || COALESCE(FINE_CENA,'') FROM M_RAPPORTINI "
                                     "WHERE CODICE_DIPENDENTE = 7 AND DATA = DATE '2026-03-05' + %1")
                          .arg(offset))
            .toString();
    }

    static int Conta(const QString& select) { return Valore(select).toInt(); }

    // Each fixture gets a new session started for user 1. Tests that need settings re-read replace
    // it.
    std::unique_ptr<TSessione> FSessione = [] {
        auto sessione = std::make_unique<TSessione>();
        sessione->Avvia(1);
        return sessione;
    }();
    std::unique_ptr<TFormLetturaPresenze> FFinestra;
    TScriptedDialogs FDialogs;

    // Shared by every test of the suite and freed in TearDownTestSuite.
    static inline std::unique_ptr<TPrivateCups> FCups;
    static inline std::unique_ptr<TRawPrinterListener> FPrinter;
    static inline std::unique_ptr<QTemporaryDir> FProgramFolder;
};

const QString KSara = QStringLiteral("Sara Ricci");

TEST_F(LetturaPresenzeTest, ADayOfLunchAndDinner)
{
    struct TPasso {
        const char* Descrizione;
        TDateTime Momento;
        QString Messaggio;
        bool Accettata;
        QString TurniDelGiorno;
        const char* Ricevuta; // the receipt's bytes, when one is printed
    };
    // The steps run in order, and each relies on the state the previous one left. 11:55 to 15:10
    // is 195 minutes, and 19:00 to 00:40 the next day is 340. The scans 40 and 30 seconds after a
    // stored time fall in the same minute and count as doubles. The dinner end after midnight
    // still lands on the 5 March report.
    const std::vector<TPasso> passi = {
        {"lunch start", Alle(11, 55), "Buon lavoro Sara Ricci\nHai iniziato alle ore 11:55 il tuo ciclo pranzo", true,
         "11:55|||", nullptr},
        {"double scan", Alle(11, 55, 0, 40), "Sara Ricci scansione doppia", false, "11:55|||", nullptr},
        {"lunch end", Alle(15, 10), "Grazie e arrivederci Sara Ricci\nHai terminato alle ore 15:10 il tuo ciclo pranzo",
         true, "11:55|15:10||", "Ricci|Sara|05/03/2026 11:55|05/03/2026 15:10|195"},
        {"double scan of the end", Alle(15, 10, 0, 30), "Sara Ricci scansione doppia", false, "11:55|15:10||", nullptr},
        {"lunch already ended", Alle(15, 30),
         "Sara Ricci hai già un ciclo pranzo terminato alle 15:10: impossibile procedere", false, "11:55|15:10||", nullptr},
        {"dinner start on the same report", Alle(19, 0),
         "Buon lavoro Sara Ricci\nHai iniziato alle ore 19:00 il tuo ciclo cena", true, "11:55|15:10|19:00|", nullptr},
        {"dinner end after midnight", Alle(0, 40, 1),
         "Grazie e arrivederci Sara Ricci\nHai terminato alle ore 00:40 il tuo ciclo cena", true,
         "11:55|15:10|19:00|00:40", "Ricci|Sara|05/03/2026 19:00|06/03/2026 00:40|340"},
    };
    for (const TPasso& p : passi) {
        SCOPED_TRACE(p.Descrizione);
        Scansiona(QStringLiteral("M00007"), p.Momento);
        EXPECT_EQ(Messaggio(), p.Messaggio);
        EXPECT_EQ(Colore(), p.Accettata ? KVerde : KRosso);
        EXPECT_EQ(Turni(0), p.TurniDelGiorno);
        if (p.Ricevuta) {
            const std::optional<QByteArray> ricevuta = FPrinter->WaitForJob(10000);
            ASSERT_TRUE(ricevuta.has_value());
            EXPECT_EQ(QString::fromUtf8(*ricevuta), QString::fromUtf8(p.Ricevuta));
        }
        // After every scan the field is empty with no undo history, and focus is back on it
        // whenever the window is active.
        EXPECT_TRUE(FFinestra->EditBarcode->text().isEmpty());
        EXPECT_FALSE(FFinestra->EditBarcode->isUndoAvailable()); // no history piling up over a day
        EXPECT_TRUE(FFinestra->EditBarcode->hasFocus() || !FFinestra->isActiveWindow());
    }
    // Seven scans over the day produce a single report.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_RAPPORTINI")), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT DIPENDENTE || '|' || MANSIONE || '|' || SEDE FROM M_RAPPORTINI")).toString(),
              QStringLiteral("Sarina|Cuoco|A"));
    // Every scan is logged with its outcome, the message shown and the report it touched.
    EXPECT_EQ(Valore(QStringLiteral("SELECT LIST(ESITO, ',') FROM (SELECT ESITO FROM M_LOGLETTURE ORDER BY ID)")).toString(),
              QStringLiteral("1,-1,1,-1,-1,1,1"));
    // Refused scans are linked to the report as well, so all seven log rows join it.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_LOGLETTURE L JOIN M_RAPPORTINI R ON R.ID = L.IDRAPPORTINO "
                                   "WHERE L.OPERATORE = 7 AND L.SEDE = 'A'")),
              7);
    // The log stores a carriage return where the screen shows a line break.
    EXPECT_EQ(Valore(QStringLiteral("SELECT MESSAGGIO FROM M_LOGLETTURE WHERE ESITO = 1 ORDER BY ID ROWS 1")).toString(),
              QStringLiteral("Buon lavoro Sara Ricci\rHai iniziato alle ore 11:55 il tuo ciclo pranzo"));
    // The log keeps the moment of the scan with its seconds.
    EXPECT_EQ(Valore(QStringLiteral("SELECT EXTRACT(SECOND FROM DATAORA) FROM M_LOGLETTURE ORDER BY ID ROWS 2 TO 2")).toInt(), 40);
    // A normal day shows no dialog.
    EXPECT_TRUE(FDialogs.Shown.empty());
}

TEST_F(LetturaPresenzeTest, TheLunchWindowEndsAMinuteBeforeDinner)
{
    // 17:59 is the last minute that still starts a lunch when dinner begins at 18:00.
    Scansiona(QStringLiteral("M00007"), Alle(17, 59));
    EXPECT_EQ(Messaggio(), QStringLiteral("Buon lavoro Sara Ricci\nHai iniziato alle ore 17:59 il tuo ciclo pranzo"));
    // Without this delete, the 18:00 scan would meet the lunch opened at 17:59 instead of starting
    // a dinner.
    ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_RAPPORTINI"));
    Scansiona(QStringLiteral("M00007"), Alle(18, 0));
    EXPECT_EQ(Messaggio(), QStringLiteral("Buon lavoro Sara Ricci\nHai iniziato alle ore 18:00 il tuo ciclo cena"));
    EXPECT_EQ(Turni(0), QStringLiteral("||18:00|"));
}

TEST_F(LetturaPresenzeTest, RefusalsWithAStoredReport)
{
    struct TCaso {
        const char* Descrizione;
        int GiornoRapportino;
        const char* Turni[4];
        TDateTime Momento;
        QString Messaggio;
    };
    // Each case stores one report and then scans once; every scan is refused, and the report is
    // left as it was. A dinner begun the day before can be ended only before 11:00, the lunch
    // start, so 11:00, 17:59 and 18:00 are all refused. A scan at 19:00:59 on a dinner begun at
    // 19:00 falls in the same minute and counts as a double.
    const std::vector<TCaso> casi = {
        {"an open lunch of an earlier day", -1, {"12:00", nullptr, nullptr, nullptr}, Alle(12, 30),
         "Sara Ricci hai un ciclo iniziato il 04/03/2026 ma non ancora terminato: impossibile procedere"},
        {"the same, also at dinner time", -3, {"12:00", nullptr, nullptr, nullptr}, Alle(20, 0),
         "Sara Ricci hai un ciclo iniziato il 02/03/2026 ma non ancora terminato: impossibile procedere"},
        {"a lunch ended outside the window", 0, {"11:55", nullptr, nullptr, nullptr}, Alle(18, 30),
         "Sara Ricci hai un ciclo pranzo iniziato alle 11:55 ma non puoi finirlo fuori orario: impossibile procedere"},
        {"a lunch ended before it began", 0, {"14:00", nullptr, nullptr, nullptr}, Alle(12, 0),
         "Sara Ricci hai iniziato un ciclo pranzo alle 14:00 ma non puoi finirlo alle 12:00"},
        {"yesterday's dinner at 11:00", -1, {nullptr, nullptr, "19:00", nullptr}, Alle(11, 0),
         "Sara Ricci hai un ciclo cena iniziato ieri ma non puoi finirlo dopo le 11:00 di oggi"},
        {"yesterday's dinner at 17:59", -1, {nullptr, nullptr, "19:00", nullptr}, Alle(17, 59),
         "Sara Ricci hai un ciclo cena iniziato ieri ma non puoi finirlo dopo le 11:00 di oggi"},
        {"yesterday's dinner at 18:00", -1, {nullptr, nullptr, "19:00", nullptr}, Alle(18, 0),
         "Sara Ricci hai un ciclo cena iniziato ieri ma non puoi finirlo dopo le 11:00 di oggi"},
        {"today's dinner in the morning", 0, {nullptr, nullptr, "19:00", nullptr}, Alle(10, 0),
         "Sara Ricci hai un ciclo cena inziato oggi alle 19:00 ma non puoi finirlo alle 10:00 dello stesso giorno"},
        {"today's dinner before its start", 0, {nullptr, nullptr, "19:00", nullptr}, Alle(18, 30),
         "Sara Ricci hai iniziato un ciclo cena alle 19:00 ma non puoi finirlo alle 18:30"},
        {"a dinner ended inside the lunch window", 0, {nullptr, nullptr, "12:30", nullptr}, Alle(15, 0),
         "Sara Ricci hai un ciclo cena iniziato alle 12:30 ma non puoi finirlo fuori orario: impossibile procedere"},
        {"a dinner ended in its first minute", 0, {nullptr, nullptr, "19:00", nullptr}, Alle(19, 0, 0, 59),
         "Sara Ricci scansione doppia"},
        {"an older dinner", -2, {nullptr, nullptr, "19:00", nullptr}, Alle(1, 0),
         "Sara Ricci hai un ciclo iniziato il 03/03/2026 ma non ancora terminato: impossibile procedere"},
        {"a dinner already ended, same minute", 0, {nullptr, nullptr, "19:00", "22:00"}, Alle(22, 0),
         "Sara Ricci scansione doppia"},
        {"a dinner already ended", 0, {nullptr, nullptr, "19:00", "22:00"}, Alle(23, 0),
         "Sara Ricci hai già un ciclo cena terminato alle 22:00: impossibile procedere"},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Descrizione);
        // Cleared so that each case sees only its own report.
        ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_RAPPORTINI"));
        Rapportino(c.GiornoRapportino, c.Turni[0], c.Turni[1], c.Turni[2], c.Turni[3]);
        const QString prima = Turni(c.GiornoRapportino);
        Scansiona(QStringLiteral("M00007"), c.Momento);
        // Any carriage return in the expected text is compared as the line break the screen shows.
        EXPECT_EQ(Messaggio(), QString(c.Messaggio).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        EXPECT_EQ(Colore(), KRosso);
        // The refusal must not change the report, compared as it read before the scan.
        EXPECT_EQ(Turni(c.GiornoRapportino), prima);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_RAPPORTINI")), 1);
    }
    // Every case leaves exactly one refused log row for operator 7, so the count equals the number
    // of cases.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_LOGLETTURE WHERE ESITO = -1 AND OPERATORE = 7")),
              static_cast<int>(casi.size()));
}

TEST_F(LetturaPresenzeTest, RefusalsBeforeAnyReport)
{
    struct TCaso {
        const char* Badge;
        TDateTime Momento;
        QString Messaggio;
        QVariant Operatore; // as logged
    };
    // Badges that the reader cannot parse or cannot match to an operator are logged with no
    // operator. The scan at 9:00, before the 11:00 lunch start, is taken as a dinner start after
    // midnight and refused.
    const std::vector<TCaso> casi = {
        {"m00007", Alle(12, 0), "Formato barcode non riconosciuto", {}},
        {"M7X", Alle(12, 0), "Formato barcode non riconosciuto", {}},
        {"M", Alle(12, 0), "Formato barcode non riconosciuto", {}},
        {"M00099", Alle(12, 0), "Codice operatore non riconosciuto", {}},
        {"M00006", Alle(12, 0), "Operatore Davide Colombo non più attivo", 6},
        {"M00007", Alle(9, 0), "Sara Ricci non è ammesso iniziare un ciclo cena dopo la mezzanotte: impossibile procedere", 7},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Badge);
        // With the log emptied, the query below reads the only row this case wrote.
        ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_LOGLETTURE"));
        Scansiona(QString::fromLatin1(c.Badge), c.Momento);
        EXPECT_EQ(Messaggio(), c.Messaggio);
        EXPECT_EQ(Colore(), KRosso);
        // An empty expected value and a NULL in the log both read as 0 here.
        EXPECT_EQ(Valore(QStringLiteral("SELECT OPERATORE FROM M_LOGLETTURE")).toInt(), c.Operatore.toInt());
        // The row is a refusal with no report, at site A, whose operator is either NULL or a real
        // code.
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_LOGLETTURE WHERE ESITO = -1 AND IDRAPPORTINO IS NULL "
                                       "AND SEDE = 'A' AND (OPERATORE IS NULL OR OPERATORE <> 0)")),
                  1);
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_RAPPORTINI")), 0);
}

TEST_F(LetturaPresenzeTest, AnEmptyReadDoesNothing)
{
    // A bare Return shows no message and writes no log row.
    Scansiona(QString(), Alle(12, 0));
    EXPECT_TRUE(Messaggio().isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_LOGLETTURE")), 0);
}

TEST_F(LetturaPresenzeTest, NoReceiptForWhoDoesNotWantOne)
{
    // Operator 5 starts and ends a lunch without receipts, so nothing reaches the printer within
    // 300 ms.
    Scansiona(QStringLiteral("M00005"), Alle(12, 0));
    Scansiona(QStringLiteral("M00005"), Alle(15, 0));
    EXPECT_EQ(Colore(), KVerde);
    EXPECT_FALSE(FPrinter->WaitForJob(300).has_value());
}

TEST_F(LetturaPresenzeTest, AReceiptThatCannotBePrintedLeavesTheScanGood)
{
    // "Nessuna" is not among the spooler's printers.
    ExecuteScript(Archive().Database(), QStringLiteral("UPDATE TABX SET TESTO = 'Nessuna' WHERE NOME = 'StampanteBadge'"));
    FSessione = std::make_unique<TSessione>(); // a new session reads the printer setting again
    FSessione->Avvia(1);
    Scansiona(QStringLiteral("M00007"), Alle(12, 0));
    Scansiona(QStringLiteral("M00007"), Alle(15, 0));
    EXPECT_EQ(Colore(), KVerde);
    ASSERT_EQ(FDialogs.Shown.size(), 1u);
    EXPECT_EQ(FDialogs.Shown[0].Type, TMsgDlgType::mtWarning);
    // The scan stays green and its times are stored; the only trace of the failed print is this
    // warning.
    EXPECT_EQ(FDialogs.Shown[0].Message, QStringLiteral("Stampa ricevuta non effettuata:\rStampante \"Nessuna\" non trovata "
                                                        "tra le stampanti di sistema"));
    EXPECT_EQ(Turni(0), QStringLiteral("12:00|15:00||"));
}

TEST_F(LetturaPresenzeTest, MissingOrInvalidSettingsDisableTheReader)
{
    struct TCaso {
        const char* Nome;
        const char* Valore; // nullptr: not stored
        QString Messaggio;
    };
    // Each case starts from complete settings, then removes one and optionally stores an invalid
    // value in its place.
    const std::vector<TCaso> casi = {
        {"SedeCorrente", nullptr, "Sede corrente non impostata"},
        {"OrarioInizioPranzo", nullptr, "Orario inizio pranzo non impostato"},
        {"OrarioInizioPranzo", "25:00", "Orario inizio pranzo non valido (Impostazioni)"},
        {"OrarioInizioCena", nullptr, "Orario inizio cena non impostato"},
        {"OrarioInizioCena", "sera", "Orario inizio cena non valido (Impostazioni)"},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(std::string(c.Nome) + " " + (c.Valore ? c.Valore : "missing"));
        // Restores every setting an earlier case removed.
        SetUp();
        ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM TABX WHERE NOME = '%1'").arg(QLatin1String(c.Nome)));
        if (c.Valore)
            Imposta(QString::fromLatin1(c.Nome), QString::fromLatin1(c.Valore));
        // A new session reads the changed settings.
        FSessione = std::make_unique<TSessione>();
        FSessione->Avvia(1);
        Apri();
        EXPECT_TRUE(FFinestra->isVisible());
        EXPECT_EQ(Messaggio(), c.Messaggio);
        EXPECT_EQ(Colore(), KRosso);
        // The window still opens and shows the problem in red, but the barcode field is disabled.
        EXPECT_FALSE(FFinestra->EditBarcode->isEnabled());
        FFinestra.reset();
    }
}

// A terminal whose locale writes 11.30 starts with the settings stored as 11:00 and 18:00, stores
// its times as "hh:nn" and reads them back; only what it shows follows the locale.
TEST_F(LetturaPresenzeTest, ATerminalWhoseLocaleWritesDotsUsesTheStoredTimes)
{
    // The scope applies dot separators for this test only.
    const TFormatSettingsScope locale(KSeparatoriPunto);
    Apri();
    EXPECT_TRUE(FFinestra->EditBarcode->isEnabled());
    EXPECT_TRUE(Messaggio().isEmpty());

    Scansiona(QStringLiteral("M00007"), Alle(11, 55));
    EXPECT_EQ(Messaggio(), QStringLiteral("Buon lavoro Sara Ricci\nHai iniziato alle ore 11.55 il tuo ciclo pranzo"));
    // The screen follows the locale, but the stored text keeps the "hh:nn" form.
    EXPECT_EQ(Turni(0), QStringLiteral("11:55|||"));
    Scansiona(QStringLiteral("M00007"), Alle(15, 10));
    EXPECT_EQ(Messaggio(), QStringLiteral("Grazie e arrivederci Sara Ricci\nHai terminato alle ore 15.10 il tuo ciclo pranzo"));
    EXPECT_EQ(Turni(0), QStringLiteral("11:55|15:10||"));
    const std::optional<QByteArray> ricevuta = FPrinter->WaitForJob(10000);
    ASSERT_TRUE(ricevuta.has_value());
    // The receipt's dates and times follow the locale as well, with 195 minutes from 11:55 to
    // 15:10.
    EXPECT_EQ(QString::fromUtf8(*ricevuta), QStringLiteral("Ricci|Sara|05.03.2026 11.55|05.03.2026 15.10|195"));
    Scansiona(QStringLiteral("M00007"), Alle(15, 30));
    EXPECT_EQ(Messaggio(), QStringLiteral("Sara Ricci hai già un ciclo pranzo terminato alle 15.10: impossibile procedere"));
    EXPECT_EQ(Colore(), KRosso);
}

TEST_F(LetturaPresenzeTest, TheWindowAsTheTerminalShowsIt)
{
    TFormLetturaPresenze& finestra = Apri();
    EXPECT_EQ(finestra.windowTitle(), QStringLiteral("Lettura presenze - Utente: Demo - Ditta: DEMO"));
    EXPECT_EQ(finestra.size(), QSize(400, 300));
    EXPECT_EQ(finestra.LabelCodiceOperatore->text(), QStringLiteral("Codice operatore:"));
    EXPECT_EQ(finestra.TextMessaggio->size(), QSize(384, 177));
    EXPECT_EQ(finestra.ButtonChiudi->text(), QStringLiteral("Chiudi"));
    // Tabbing never lands on the close button.
    EXPECT_FALSE(finestra.ButtonChiudi->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(finestra.Situazione(), 0);
}

// A scan whose commit fails leaves no transaction open: the next scan works.
TEST_F(LetturaPresenzeTest, AFailedCommitDoesNotBlockTheTerminal)
{
    // While this object lives, a commit is refused whenever the log holds a row for operator 5.
    const TRefusedCommit rifiuto(Archive().Database(), QStringLiteral("EXISTS(SELECT 1 FROM M_LOGLETTURE WHERE OPERATORE = 5)"),
                                 QStringLiteral("commit rifiutato"));
    FSessione = std::make_unique<TSessione>(); // a connection made now runs the new trigger
    FSessione->Avvia(1);
    // Operator 5's commit fails: an error dialog quotes the database's text, and the field is
    // still cleared.
    Scansiona(QStringLiteral("M00005"), Alle(12, 0));
    ASSERT_EQ(FDialogs.Shown.size(), 1u);
    EXPECT_EQ(FDialogs.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(FDialogs.Shown[0].Message.contains(QStringLiteral("commit rifiutato"))) << FDialogs.Shown[0].Message.toStdString();
    EXPECT_TRUE(FFinestra->EditBarcode->text().isEmpty());

    Scansiona(QStringLiteral("M00007"), Alle(12, 1));
    EXPECT_EQ(Colore(), KVerde);
    EXPECT_EQ(Turni(0), QStringLiteral("12:01|||"));
    // Only the second scan's log row remains, because the first was not committed.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_LOGLETTURE")), 1);
    FFinestra.reset();
    FSessione.reset(); // its connection runs the trigger: it goes before the trigger is dropped
}

// Two terminals scan the same badge in the same minute: while the first has written the day's
// report and not yet committed, the second must not create another. It shows the save failure
// in red, and its log line is still written and committed.
TEST_F(LetturaPresenzeTest, TwoTerminalsNeverMakeTwoReports)
{
    // A second connection plays the other terminal.
    auto altroTerminale = Connect(Archive().ConnectionString());
    TIBTransaction primo;
    primo.SetDefaultDatabase(altroTerminale.get());
    // That terminal's transaction uses concurrency isolation with nowait.
    primo.Params() = {QStringLiteral("concurrency"), QStringLiteral("nowait")};
    primo.StartTransaction();
    TIBSQL scrittura;
    scrittura.SetTransaction(&primo);
    scrittura.SetSQL({QStringLiteral("INSERT INTO M_RAPPORTINI (ID, DATA, SEDE, CODICE_DIPENDENTE, INIZIO_PRANZO) "
                                     "VALUES (GEN_ID(M_RAPPORTINI_COUNTER, 1), DATE '2026-03-05', 'A', 7, '11:55')")});
    // The other terminal's report for 5 March is written and left uncommitted.
    scrittura.ExecQuery();

    // This terminal's own insert for the same day hits the unique constraint named in the message.
    Scansiona(QStringLiteral("M00007"), Alle(11, 55, 0, 20));
    EXPECT_TRUE(Messaggio().startsWith(QStringLiteral("Fallito salvataggio dati:\n"))) << Messaggio().toStdString();
    EXPECT_EQ(Colore(), KRosso);
    // The database's long text is read whole: the font shrinks until it fits the area.
    EXPECT_TRUE(Messaggio().contains(QStringLiteral("UQ_M_RAPPORTINI_GIORNO"))) << Messaggio().toStdString();
    EXPECT_TRUE(MessaggioIntero());
    // The window's usual message size is 18 pixels, so a smaller size shows that the font shrank
    // to fit.
    EXPECT_LT(FFinestra->TextMessaggio->font().pixelSize(), 18);
    // Committing makes the other terminal's report visible to later scans.
    primo.Commit();

    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_RAPPORTINI")), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM M_LOGLETTURE WHERE ESITO = -1 AND OPERATORE = 7 "
                                   "AND IDRAPPORTINO IS NULL AND MESSAGGIO STARTING WITH 'Fallito salvataggio dati:'")),
              1);

    // The next scan sees the other terminal's report and goes on normally, in the usual size.
    Scansiona(QStringLiteral("M00007"), Alle(15, 0));
    EXPECT_EQ(Colore(), KVerde);
    EXPECT_EQ(FFinestra->TextMessaggio->font().pixelSize(), 18);
    EXPECT_TRUE(MessaggioIntero());
    // 11:55 comes from the other terminal's report, and 15:00 from this terminal's scan ending
    // that lunch.
    EXPECT_EQ(Turni(0), QStringLiteral("11:55|15:00||"));
    ASSERT_TRUE(FPrinter->WaitForJob(10000).has_value());
}

// The label printer as the terminal reaches it, through the real spooler, noting for each receipt
// what the archive held, seen from another connection, when the job was opened.
class TSpoolerOsservato : public TPrintSpooler {
public:
    // Registers itself as the spooler while it lives and unregisters in its destructor.
    explicit TSpoolerOsservato(std::function<QString()> AArchivio) : FArchivio(std::move(AArchivio)) { SetSpooler(this); }
    ~TSpoolerOsservato() override { SetSpooler(nullptr); }

    QStringList InstalledPrinters() override { return FCups.InstalledPrinters(); }
    bool AcceptsRaw(const QString& printer) override { return FCups.AcceptsRaw(printer); }
    std::unique_ptr<TPrinterConnection> OpenPrinter(const QString& printer) override
    {
        // Records what the archive holds at the moment a print job is opened, then forwards to the
        // earlier spooler.
        ArchivioAllaStampa.push_back(FArchivio());
        return FCups.OpenPrinter(printer);
    }

    std::vector<QString> ArchivioAllaStampa;

private:
    // Member initialisers run before the constructor body, so this binds to the spooler in place
    // before SetSpooler(this); forwarding to it therefore never calls back into this object.
    TPrintSpooler& FCups = Spooler();
    std::function<QString()> FArchivio;
};

// The receipt confirms what the archive holds: it is printed once the scan is committed, and a
// scan whose commit fails prints nothing.
TEST_F(LetturaPresenzeTest, TheReceiptFollowsTheCommit)
{
    // Turni reads through the test's own connection, so it sees only committed data.
    TSpoolerOsservato spooler([] { return Turni(0); });
    Scansiona(QStringLiteral("M00007"), Alle(12, 0));
    Scansiona(QStringLiteral("M00007"), Alle(15, 0));
    EXPECT_EQ(Colore(), KVerde);
    // The single receipt was opened when the lunch end was already committed.
    EXPECT_EQ(spooler.ArchivioAllaStampa, std::vector<QString>{QStringLiteral("12:00|15:00||")});
    ASSERT_TRUE(FPrinter->WaitForJob(10000).has_value());

    {
        // While this object lives, a commit is refused once the 19:00 dinner gets an end time.
        const TRefusedCommit rifiuto(Archive().Database(),
                                     QStringLiteral("EXISTS(SELECT 1 FROM M_RAPPORTINI WHERE INIZIO_CENA = '19:00' "
                                                    "AND FINE_CENA IS NOT NULL)"),
                                     QStringLiteral("cena rifiutata"));
        // The window goes before the session it points to is replaced.
        FFinestra.reset();
        FSessione = std::make_unique<TSessione>(); // a connection made now runs the new trigger
        FSessione->Avvia(1);
        Scansiona(QStringLiteral("M00007"), Alle(19, 0));
        // The 19:00 start commits, and the 23:00 end is refused: one dialog, no new print job, and
        // the report keeps an open dinner.
        Scansiona(QStringLiteral("M00007"), Alle(23, 0));
        ASSERT_EQ(FDialogs.Shown.size(), 1u);
        EXPECT_TRUE(FDialogs.Shown[0].Message.contains(QStringLiteral("cena rifiutata"))) << FDialogs.Shown[0].Message.toStdString();
        EXPECT_EQ(spooler.ArchivioAllaStampa.size(), 1u);
        EXPECT_EQ(Turni(0), QStringLiteral("12:00|15:00|19:00|"));
        FFinestra.reset();
        FSessione.reset(); // its connection runs the trigger: it goes before the trigger is dropped
    }
    // After the refused end, no job reaches the printer within 300 ms.
    EXPECT_FALSE(FPrinter->WaitForJob(300).has_value());
}

} // namespace

/*
 * Tests label output end to end: badge codes to barcode text and back, filling the badge and
 * receipt templates, how values are escaped inside ZPL field data, how printer settings are
 * checked, and real printing through a private CUPS spooler. TProgramFolder gives each test a
 * program folder whose report subfolder holds the two templates. Each TEtichetta is built from a
 * folder path, checked, given its fields, and then turned into a script by GetScript.
 * LabelPrintingTest prepares the spooler, a raw queue that forwards to a listening printer, and
 * user-database rows naming the archive and the program folder. Each test then opens a session for
 * user 1, prints, and reads the bytes that reached the listener.
 */
#include "PrivateCups.h"
#include "TestDatabase.h"

#include "config/Control.Parametri.h"
#include "entry/Control.Sessione.h"
#include "ib/IBScript.h"
#include "labels/Control.StampaBadge.h"
#include "labels/Control.StampaRicevutaCicloPresenza.h"
#include "model/Model.DatiOperator.h"
#include "model/Model.DatiRicevutaCicloPresenza.h"
#include "spool/Spooler.h"
#include "sys/DateTime.h"
#include "sys/Exceptions.h"

#include <QDir>
#include <QFile>

using namespace testsupport;

namespace {

// A code is written as "M" followed by at least five zero-padded digits, so 7 gives "M00007",
// while 100000 gives "M100000" and is not cut. Each pair must convert in both directions.
TEST(Barcode, CodesAndTheirBadgeTexts)
{
    const std::vector<std::pair<qint32, QString>> cases = {
        {0, "M00000"}, {7, "M00007"}, {12345, "M12345"}, {99999, "M99999"}, {100000, "M100000"}, {2147483647, "M2147483647"},
    };
    for (const auto& [codice, barcode] : cases) {
        EXPECT_EQ(BarcodeDaCodice(codice), barcode);
        EXPECT_EQ(CodiceDaBarcode(barcode), codice);
    }
    // Parsing does not require the padding, and it accepts a sign after the "M".
    EXPECT_EQ(CodiceDaBarcode(QStringLiteral("M7")), 7);
    EXPECT_EQ(CodiceDaBarcode(QStringLiteral("M-7")), -7);
    // These are refused with one message: a lower-case prefix, trailing text, a bare "M", an empty
    // string, a missing prefix, a doubled "M", and 2147483648, which is one more than the largest
    // qint32.
    for (const QString& text : {QStringLiteral("m00007"), QStringLiteral("M7X"), QStringLiteral("M"), QString(),
                                QStringLiteral("00007"), QStringLiteral("M2147483648"), QStringLiteral("MM7")}) {
        SCOPED_TRACE(text.toStdString());
        try {
            CodiceDaBarcode(text);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Formato barcode non riconosciuto"));
        }
    }
}

// A program folder with the two templates in its "report" folder.
class TProgramFolder {
public:
    // Both templates are written under report/ in a QTemporaryDir, which deletes the folder when
    // the object is destroyed.
    TProgramFolder(const QString& badge, const QString& ricevuta)
    {
        QDir(FFolder.path()).mkpath(QStringLiteral("report"));
        Write(QStringLiteral("Badge.txt"), badge);
        Write(QStringLiteral("RicevutaCicloPresenza.txt"), ricevuta);
    }
    QString Path() const { return FFolder.path(); }
    // WriteOnly truncates the file, so each call replaces the whole template. Tests use this to
    // swap Badge.txt between cases before they build a new label.
    void Write(const QString& file, const QString& text) const
    {
        QFile f(QDir(FFolder.path()).filePath(QStringLiteral("report/") + file));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }

private:
    QTemporaryDir FFolder;
};

// Every occurrence of a placeholder is filled, including repeats and ones next to other text.
// Matching is case-sensitive, so "<nome>" is left as it is.
TEST(Etichetta, FillsEveryPlaceholderWhereverItStands)
{
    TProgramFolder folder(QStringLiteral("^XA<BARCODE>|<NOME> <COGNOME>|<NOME>|<nome>^XZ"),
                          QStringLiteral("<COGNOME> <NOME>\n<INIZIO> - <FINE>\n<TOT_MINUTI> min <INIZIO>"));
    TStampaBadge::TEtichetta badge(folder.Path());
    badge.Check();
    badge.FBarcode = BarcodeDaCodice(8);
    badge.FNome = QStringLiteral("Niccolò");
    badge.FCognome = QStringLiteral("D'Amico");
    EXPECT_EQ(badge.GetScript(), QStringLiteral("^XAM00008|Niccolò D'Amico|Niccolò|<nome>^XZ"));

    TStampaRicevutaCicloPresenza::TEtichetta ricevuta(folder.Path());
    ricevuta.Check();
    // A receipt with no fields set fills in empty names, 0 minutes and the zero date-time, which
    // is formatted as 30/12/1899 00:00.
    EXPECT_EQ(ricevuta.GetScript(), QStringLiteral(" \n30/12/1899 00:00 - 30/12/1899 00:00\n0 min 30/12/1899 00:00"));
    ricevuta.FCognome = QStringLiteral("Ricci");
    ricevuta.FNome = QStringLiteral("Sara");
    // The shift runs past midnight. Each end is formatted as dd/MM/yyyy hh:mm on its own date, and
    // the minutes are printed just as they were set.
    ricevuta.FInizio = EncodeDate(2024, 3, 5) + EncodeTime(19, 0, 0, 0);
    ricevuta.FFine = EncodeDate(2024, 3, 6) + EncodeTime(0, 40, 0, 0);
    ricevuta.FTotMinuti = 340;
    EXPECT_EQ(ricevuta.GetScript(),
              QStringLiteral("Ricci Sara\n05/03/2024 19:00 - 06/03/2024 00:40\n340 min 05/03/2024 19:00"));
    // The template is kept: it can be filled again.
    ricevuta.FTotMinuti = 5;
    // Setting a field again and calling GetScript again gives a new fill from the same template.
    EXPECT_TRUE(ricevuta.GetScript().contains(QStringLiteral("\n5 min ")));

    // The file is overwritten before a new label is built. A template with no placeholders comes
    // back unchanged whatever the fields hold.
    folder.Write(QStringLiteral("Badge.txt"), QStringLiteral("nessun segnaposto"));
    TStampaBadge::TEtichetta fisso(folder.Path());
    fisso.Check();
    fisso.FNome = QStringLiteral("x");
    EXPECT_EQ(fisso.GetScript(), QStringLiteral("nessun segnaposto"));
}

// Each placeholder is filled once, from the template's text only. For example, FBarcode "<NOME>"
// replaces "<BARCODE>", and that inserted "<NOME>" is not then replaced by FNome.
TEST(Etichetta, AValueIsNeverFilledAgainAsAPlaceholder)
{
    TProgramFolder folder(QStringLiteral("<BARCODE>|<NOME> <COGNOME>"), QStringLiteral("<COGNOME> <NOME>|<INIZIO>|<FINE>"));
    TStampaBadge::TEtichetta badge(folder.Path());
    badge.Check();
    badge.FBarcode = QStringLiteral("<NOME>");
    badge.FNome = QStringLiteral("<COGNOME>");
    badge.FCognome = QStringLiteral("<BARCODE>");
    EXPECT_EQ(badge.GetScript(), QStringLiteral("<NOME>|<COGNOME> <BARCODE>"));

    TStampaRicevutaCicloPresenza::TEtichetta ricevuta(folder.Path());
    ricevuta.Check();
    ricevuta.FCognome = QStringLiteral("<NOME>");
    ricevuta.FNome = QStringLiteral("<FINE>");
    ricevuta.FFine = EncodeDate(2024, 3, 6) + EncodeTime(0, 40, 0, 0);
    // FInizio is never set here, so it prints as the zero date-time, while the names keep their
    // placeholder-looking text.
    EXPECT_EQ(ricevuta.GetScript(), QStringLiteral("<NOME> <FINE>|30/12/1899 00:00|06/03/2024 00:40"));
}

// In field data a value's command characters print through hex under ^FH; elsewhere in a ZPL
// template they are dropped; a template in another language takes values as they are.
TEST(Etichetta, ValuesPrintAsTheTextTheyAre)
{
    struct TCaso {
        const char* Descrizione;
        QString Modello;
        QString Nome, Cognome;
        QString Script;
    };
    // In ZPL field data, a command character in a value is written as the hex indicator plus its
    // hex code, and ^FH is placed before the field's ^FD or ^FV. For example, "Anna^XZ" becomes
    // "Anna_5EXZ". Once ^FH is present, the indicator itself is escaped too, as in "_" to "_5F". A
    // ^FH that the template already has, with its own indicator, is reused. ^CC and ~CT change the
    // command characters that must be escaped. Values placed in command parameters lose their
    // command characters. A non-ZPL template is filled verbatim.
    const std::vector<TCaso> casi = {
        {"a label end in a name", "^XA^FO30,175^FD<NOME> <COGNOME>^FS^XZ", "Anna^XZ", "Rossi",
         "^XA^FO30,175^FH^FDAnna_5EXZ Rossi^FS^XZ"},
        {"a control command in a surname", "^XA^FD<NOME> <COGNOME>^FS^XZ", "Anna", "~JA", "^XA^FH^FDAnna _7EJA^FS^XZ"},
        {"an indicator alone needs no hex", "^XA^FD<NOME> <COGNOME>^FS^XZ", "Anna_Maria", "Rossi",
         "^XA^FDAnna_Maria Rossi^FS^XZ"},
        {"an indicator beside a command character", "^XA^FD<NOME> <COGNOME>^FS^XZ", "Anna_Maria", "Ro^ssi",
         "^XA^FH^FDAnna_5FMaria Ro_5Essi^FS^XZ"},
        {"the template's own ^FH and indicator", "^XA^FO1,1^FH\\^FD\\7E <NOME>_<COGNOME>^FS^XZ", "a\\b_c", "d^e~",
         "^XA^FO1,1^FH\\^FD\\7E a\\5Cb_c_d\\5Ee\\7E^FS^XZ"},
        {"the template's own ^FH, default indicator", "^XA^FH^FD<NOME>^FS^FD<COGNOME>^FS^XZ", "a_b", "c_d",
         "^XA^FH^FDa_5Fb^FS^FDc_d^FS^XZ"},
        {"a ^FH of an earlier label", "^XA^FH^FDa_5F^XZ^XA^FD<NOME>^FS^XZ", "a_b", "", "^XA^FH^FDa_5F^XZ^XA^FDa_b^FS^XZ"},
        {"a literal indicator in a field that gets ^FH", "^XA^FDcod_<NOME>^FS^FO1,1^FDx_<COGNOME>^FS^XZ", "1^2", "Rossi",
         "^XA^FH^FDcod_5F1_5E2^FS^FO1,1^FDx_Rossi^FS^XZ"},
        {"UTF-8 text as it is", "^XA^CI28^FD<NOME> <COGNOME>^FS^XZ", "Niccolò~", "Greco €",
         "^XA^CI28^FH^FDNiccolò_7E Greco €^FS^XZ"},
        {"a field variable, commands in lower case", "^xa^fo1,1^fv<NOME>^fs^xz", "a^b", "", "^xa^fo1,1^FH^fva_5Eb^fs^xz"},
        {"prefixes the template changes", "^XA^CC+~CT!+FO1,1+FD<NOME>+FS+XZ", "a+b!c^d~e", "",
         "^XA^CC+~CT!+FO1,1+FH+FDa_2Bb_21c_5Ed_7Ee+FS+XZ"},
        {"field data ended by a command", "^XA^FD<NOME>^FO1,1<COGNOME>^FS^XZ", "a^b", "c^d", "^XA^FH^FDa_5Eb^FO1,1cd^FS^XZ"},
        {"placeholders in command parameters", "^XA^FO<NOME>,20^FX <COGNOME>^FDx^FS^XZ", "10^XZ~JA", "^~",
         "^XA^FO10XZJA,20^FX ^FDx^FS^XZ"},
        {"a template in another language", "NOME=<NOME>|<COGNOME>", "^XZ_~", "a<b", "NOME=^XZ_~|a<b"},
    };
    // Both templates start empty. Each case rewrites only Badge.txt and builds a fresh label from
    // it.
    TProgramFolder folder{QString(), QString()};
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Descrizione);
        folder.Write(QStringLiteral("Badge.txt"), c.Modello);
        TStampaBadge::TEtichetta badge(folder.Path());
        badge.Check();
        badge.FNome = c.Nome;
        badge.FCognome = c.Cognome;
        EXPECT_EQ(badge.GetScript(), c.Script);
    }
}

// Values without command characters leave the demo templates' scripts as plain replacing made them.
TEST(Etichetta, PlainValuesKeepTheScriptsOfTheDemoTemplates)
{
    // These are the demo templates from the source tree. The expected scripts come from plain
    // string replacing in sostituisci.
    const QString programma = QStringLiteral(MORVANE_SOURCE_DIR "/db");
    // Plain replacing is a valid reference here because none of the values holds a placeholder. An
    // underscore alone needs no ^FH, so "Niccolò_Maria" stays as written.
    const auto sostituisci = [](QString script, const TSegnaposti& valori) {
        for (const auto& [segnaposto, valore] : valori)
            script.replace(segnaposto, valore);
        return script;
    };
    const auto modello = [&](const char* file) {
        QFile f(programma + QStringLiteral("/report/") + QLatin1String(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    };

    TStampaBadge::TEtichetta badge(programma);
    badge.Check();
    badge.FBarcode = BarcodeDaCodice(8);
    badge.FNome = QStringLiteral("Niccolò_Maria");
    badge.FCognome = QStringLiteral("D'Amico € \\ <>");
    EXPECT_EQ(badge.GetScript(), sostituisci(modello("Badge.txt"), {{"<BARCODE>", badge.FBarcode},
                                                                    {"<NOME>", badge.FNome},
                                                                    {"<COGNOME>", badge.FCognome}}));

    TStampaRicevutaCicloPresenza::TEtichetta ricevuta(programma);
    ricevuta.Check();
    ricevuta.FNome = badge.FNome;
    ricevuta.FCognome = badge.FCognome;
    ricevuta.FInizio = EncodeDate(2024, 3, 5) + EncodeTime(19, 0, 0, 0);
    ricevuta.FFine = EncodeDate(2024, 3, 6) + EncodeTime(0, 40, 0, 0);
    ricevuta.FTotMinuti = 340;
    EXPECT_EQ(ricevuta.GetScript(), sostituisci(modello("RicevutaCicloPresenza.txt"), {{"<COGNOME>", badge.FCognome},
                                                                                      {"<NOME>", badge.FNome},
                                                                                      {"<INIZIO>", "05/03/2024 19:00"},
                                                                                      {"<FINE>", "06/03/2024 00:40"},
                                                                                      {"<TOT_MINUTI>", "340"}}));
}

// A spooler whose only printer does not take scripts in its own language.
class TNoRawSpooler : public TPrintSpooler {
public:
    // The one printer is found by name, but AcceptsRaw refuses it, so only the raw check can fail.
    QStringList InstalledPrinters() override { return {QStringLiteral("Laser")}; }
    bool AcceptsRaw(const QString&) override { return false; }
    std::unique_ptr<TPrinterConnection> OpenPrinter(const QString&) override { return nullptr; }
};

// The setting "laser,PCL,LPT1" is matched to "Laser" by the name before the first comma, ignoring
// case, so the error is about scripts rather than a missing printer. The message quotes the whole
// setting.
TEST(CheckStampante, APrinterThatRefusesScriptsCannotBeChosen)
{
    TNoRawSpooler spooler;
    // SetSpooler sets a global spooler that later code uses. It is reset to nullptr after the try
    // block, on both outcomes, so other tests do not see this one.
    SetSpooler(&spooler);
    try {
        TStampaEtichetta::CheckStampante(QStringLiteral("laser,PCL,LPT1"));
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La stampante \"laser,PCL,LPT1\" non supporta l'invio di script"));
    }
    SetSpooler(nullptr);
}

// Printing through a real private CUPS spooler, with a stand-in label printer behind a raw queue.
class LabelPrintingTest : public DatabaseSuite {
protected:
    // The suite's own ZPL templates. Their trailing newline also reaches the printer.
    static constexpr const char* KBadge = "^XA^FO50,30^BCN,80^FD<BARCODE>^FS^FO50,130^FD<NOME> <COGNOME>^FS^XZ\n";
    static constexpr const char* KRicevuta = "^XA^FD<COGNOME> <NOME>^FS^FD<INIZIO>^FS^FD<FINE>^FS^FD<TOT_MINUTI>^FS^XZ\n";

    // The base database suite is set up first. Then come the spooler, the listener, and the
    // "Etichette" raw queue pointing at the listener's port. User 1 ("DEMO") gets parameters
    // naming the archive file and the program folder that holds the templates.
    static void SetUpTestSuite()
    {
        DatabaseSuite::SetUpTestSuite();
        FCups = std::make_unique<TPrivateCups>();
        FPrinter = std::make_unique<TRawPrinterListener>();
        FCups->AddRawQueue(QStringLiteral("Etichette"), FPrinter->Port());
        FFolder = std::make_unique<TProgramFolder>(QString::fromUtf8(KBadge), QString::fromUtf8(KRicevuta));
        ExecuteScript(UserDatabase().Database(),
                      QStringLiteral("INSERT INTO UTENTI VALUES (1, 'Demo', 'DEMO', 'demo');"
                                     "INSERT INTO TABSARVEL VALUES (1, 'DEMO', 'Archivio', '%1');"
                                     "INSERT INTO TABSARVEL VALUES (1, 'DEMO', 'Directory bin', '%2');")
                          .arg(Archive().FileName(), FFolder->Path()));
    }
    // Objects are released in the reverse order of creation, and the database suite is torn down
    // last.
    static void TearDownTestSuite()
    {
        FFolder.reset();
        FPrinter.reset();
        FCups.reset();
        DatabaseSuite::TearDownTestSuite();
    }

    // Tests change the badge printer setting, so every test starts by setting it back to
    // "Etichette". TABX is also emptied.
    void SetUp() override
    {
        ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM TABX"));
        SetStampante(QStringLiteral("Etichette"));
    }

    void TearDown() override
    {
        // Waits up to 5000 ms for the spooler queue to empty, so one test's job cannot leak into
        // the next test.
        EXPECT_TRUE(FCups->JobsEnded(5000)) << "a job was left in the queue";
        DatabaseSuite::TearDown();
    }

    // The setting is written through a session for user 1. Sessions opened later by the tests read
    // it from there.
    static void SetStampante(const QString& nome)
    {
        TSessione sessione;
        sessione.Avvia(1);
        sessione.Parametri()->Set_StampanteBadge(nome);
    }

    // Code 8 prints as "M00008". The name and surname include non-ASCII text, which must reach the
    // printer as UTF-8.
    static TDatiOperator Operatore()
    {
        TDatiOperator operatore;
        operatore.SetCodice(8);
        operatore.SetNome(QStringLiteral("Niccolò"));
        operatore.SetCognome(QStringLiteral("Greco €"));
        return operatore;
    }

    // The message of what `action` raises, empty when it raises nothing.
    template <class F>
    static QString Errore(F action)
    {
        try {
            action();
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }

    // Returns an empty string when the spooler has no jobs.
    static QString LastJobTitle() { return FCups->AllJobs().empty() ? QString() : FCups->AllJobs().back().Title; }

    static inline std::unique_ptr<TPrivateCups> FCups;
    static inline std::unique_ptr<TRawPrinterListener> FPrinter;
    static inline std::unique_ptr<TProgramFolder> FFolder;
};

TEST_F(LabelPrintingTest, ABadgeReachesThePrinterAsTheFilledTemplate)
{
    TSessione sessione;
    sessione.Avvia(1);
    TStampaBadge stampa(nullptr, &sessione);
    stampa.Prepara();
    stampa.Stampa(Operatore());
    // The listener gets the raw bytes of the job, with a wait of at most 10000 ms.
    const std::optional<QByteArray> bytes = FPrinter->WaitForJob(10000);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(QString::fromUtf8(*bytes),
              QStringLiteral("^XA^FO50,30^BCN,80^FDM00008^FS^FO50,130^FDNiccolò Greco €^FS^XZ\n"));
    EXPECT_EQ(LastJobTitle(), QStringLiteral("Stampa badge"));
}

TEST_F(LabelPrintingTest, CommandsInANameReachThePrinterAsText)
{
    TSessione sessione;
    sessione.Avvia(1);
    TStampaBadge stampa(nullptr, &sessione);
    TDatiOperator operatore = Operatore();
    operatore.SetNome(QStringLiteral("Niccolò^XZ~JA"));
    // Stampa is called without Prepara.
    stampa.Stampa(operatore);
    const std::optional<QByteArray> bytes = FPrinter->WaitForJob(10000);
    ASSERT_TRUE(bytes.has_value());
    // ^FH is added only to the field that holds the name. The barcode field stays as it was.
    EXPECT_EQ(QString::fromUtf8(*bytes),
              QStringLiteral("^XA^FO50,30^BCN,80^FDM00008^FS^FO50,130^FH^FDNiccolò_5EXZ_7EJA Greco €^FS^XZ\n"));
}

TEST_F(LabelPrintingTest, AReceiptReachesThePrinterAsTheFilledTemplate)
{
    SetStampante(QStringLiteral("etichette,ZDesigner GK420d,USB001")); // found by the name before the comma
    TSessione sessione;
    sessione.Avvia(1);
    TStampaRicevutaCicloPresenza stampa(nullptr, &sessione);
    TDatiRicevutaCicloPresenza ricevuta;
    ricevuta.SetOperator(Operatore());
    ricevuta.SetInizio(EncodeDate(2024, 3, 5), EncodeTime(19, 0, 0, 0));
    ricevuta.SetFine(EncodeDate(2024, 3, 6), EncodeTime(0, 40, 0, 0));
    ricevuta.SetTotMinuti(340);
    stampa.Stampa(ricevuta); // prepares on its own
    const std::optional<QByteArray> bytes = FPrinter->WaitForJob(10000);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(QString::fromUtf8(*bytes),
              QStringLiteral("^XA^FDGreco € Niccolò^FS^FD05/03/2024 19:00^FS^FD06/03/2024 00:40^FS^FD340^FS^XZ\n"));
    EXPECT_EQ(LastJobTitle(), QStringLiteral("Stampa ricevuta ciclo presenza"));
}

// Each case expects the same message from Prepara and from Stampa, because Stampa runs the same
// checks.
TEST_F(LabelPrintingTest, PreparaReportsEachProblemWithItsMessage)
{
    struct TCaso {
        const char* Descrizione;
        QString Stampante;
        QString Directory; // the program folder; empty keeps the one with the templates
        QString Messaggio;
    };
    QTemporaryDir senzaReport;
    QTemporaryDir senzaModello;
    QDir(senzaModello.path()).mkpath(QStringLiteral("report"));
    // The first case points at a folder that does not exist yet still expects the printer message.
    // This shows the printer is checked before any file is read.
    const std::vector<TCaso> casi = {
        {"no printer set, before any file is read", QString(), QStringLiteral("/nessuna/cartella"),
         QStringLiteral("Stampante badge non impostata")},
        {"unknown printer, the whole setting in the message", QStringLiteral("Nessuna,ZDesigner,USB001"), {},
         QStringLiteral("Stampante \"Nessuna,ZDesigner,USB001\" non trovata tra le stampanti di sistema")},
        {"no report folder", QStringLiteral("Etichette"), senzaReport.path(),
         QStringLiteral("Percorso %1/report/ non trovato").arg(senzaReport.path())},
        {"no template", QStringLiteral("Etichette"), senzaModello.path(),
         QStringLiteral("Report %1/report/Badge.txt non trovato").arg(senzaModello.path())},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Descrizione);
        SetStampante(c.Stampante);
        // An empty Directory keeps the suite's program folder.
        const QString directory = c.Directory.isEmpty() ? FFolder->Path() : c.Directory;
        ExecuteScript(UserDatabase().Database(),
                      QStringLiteral("UPDATE TABSARVEL SET VALORE = '%1' WHERE PARAMETRO = 'Directory bin'").arg(directory));
        TSessione sessione;
        sessione.Avvia(1);
        TStampaBadge stampa(nullptr, &sessione);
        EXPECT_EQ(Errore([&] { stampa.Prepara(); }), c.Messaggio);
        EXPECT_EQ(Errore([&] { stampa.Stampa(Operatore()); }), c.Messaggio);
    }
    // The folder parameter is restored for later tests. SetUp only restores the printer.
    ExecuteScript(UserDatabase().Database(),
                  QStringLiteral("UPDATE TABSARVEL SET VALORE = '%1' WHERE PARAMETRO = 'Directory bin'").arg(FFolder->Path()));
    // None of the failures may have sent a job to the printer.
    EXPECT_FALSE(FPrinter->WaitForJob(200).has_value());
}

TEST_F(LabelPrintingTest, APrinterThatTheSpoolerRefusesLeavesNoJob)
{
    TRawPrinterListener fermo;
    // The queue is added with false as the third argument, and the test expects the spooler to
    // refuse the job.
    FCups->AddRawQueue(QStringLiteral("Ferma"), fermo.Port(), false);
    SetStampante(QStringLiteral("Ferma"));
    TSessione sessione;
    sessione.Avvia(1);
    TStampaBadge stampa(nullptr, &sessione);
    EXPECT_EQ(Errore([&] { stampa.Stampa(Operatore()); }),
              QStringLiteral("Processo di stampa rifiutato dallo spooler di stampa"));
}

TEST_F(LabelPrintingTest, ASpoolerThatIsDownIsUnreachable)
{
    TSessione sessione;
    sessione.Avvia(1);
    TStampaBadge stampa(nullptr, &sessione);
    stampa.Prepara();
    {
        // The spooler goes away after the printer was chosen.
        TCupsServerScope morto(QDir(FFolder->Path()).filePath(QStringLiteral("nessun.sock")));
        // While this scope makes the spooler unreachable, Stampa after a successful Prepara
        // reports the chosen printer as unreachable, and a new check reports it as not found.
        EXPECT_EQ(Errore([&] { stampa.Stampa(Operatore()); }),
                  QStringLiteral("Stampante Etichette non raggiungibile dallo spooler di stampa"));
        EXPECT_EQ(Errore([] { TStampaEtichetta::CheckStampante(QStringLiteral("Etichette")); }),
                  QStringLiteral("Stampante \"Etichette\" non trovata tra le stampanti di sistema"));
    }
    // Once the scope ends the spooler is reachable again, and "ETICHETTE" matches the "Etichette"
    // queue without regard to case.
    EXPECT_EQ(Errore([] { TStampaEtichetta::CheckStampante(QStringLiteral("ETICHETTE")); }), QString());
}

} // namespace

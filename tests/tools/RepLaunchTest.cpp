#include "RepLaunch.h"
#include "RepLaunchFile.h"
#include "RepLaunchProgetto.h"
#include "RepLaunchStampa.h"
#include "GrigliaSuQuery.h"
#include "PdfText.h"
#include "PrivateCups.h"
#include "ScriptProgram.h"
#include "TerminateProgram.h"
#include "TestDatabase.h"

#include "grid/RVTRGrid.h"
#include "grid/VTRGrid.h"
#include "gridprint/StVTRGrid.h"
#include "ib/IBScript.h"
#include "sys/Exceptions.h"
#include "sys/Paths.h"
#include "ui/RadioGroup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

constexpr qint32 KProgetto = 12;
constexpr qint32 KSituazione = 1;
constexpr qint32 KUtente = 1;
constexpr int KOperatori = 300;
// Bound of every wait for the launcher, in milliseconds: far above what a run takes.
constexpr int KAttesa = 60000;
const QString KTitolo = QStringLiteral("Elenco operatori");

struct TEsito {
    int Codice;
    QString Errori;
};

// A user whose archive holds a few hundred operators and a stored layout of three columns; the
// module's print job writes its files for a stand-in launcher that keeps them, so that the real
// one can be run on them afterwards.
class RepLaunchTest : public DatabaseSuite {
protected:
    static void SetUpTestSuite()
    {
        DatabaseSuite::SetUpTestSuite();
        ExecuteScript(UserDatabase().Database(),
            QStringLiteral("INSERT INTO UTENTI VALUES (1, 'Mario Rossi', 'DEMO', 'x');"
                           "INSERT INTO TABSARVEL VALUES (1, 'DEMO', 'Archivio', '%1');")
                .arg(Archive().FileName()));
        ExecuteStatement(Archive().Database(),
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO M_OPERATOR (CODICE, NOME, COGNOME) VALUES (:I, 'Nome ' || :I, 'Cognome ' || :I); "
                           "I = I + 1; END END")
                .arg(KOperatori));
        // Widths in pixels: 20, 50 and 60 mm.
        ExecuteScript(Archive().Database(),
            QStringLiteral("INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, NOMECAMPO, LARGHEZZA, "
                           "POSIZIONE, NOMECOLONNA, VISIBILE) VALUES (%1, %2, %3, 'CODICE', 75.59, 0, 'Codice', 1);"
                           "INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, NOMECAMPO, LARGHEZZA, "
                           "POSIZIONE, NOMECOLONNA, VISIBILE) VALUES (%1, %2, %3, 'COGNOME', 188.975, 1, 'Cognome', 1);"
                           "INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, NOMECAMPO, LARGHEZZA, "
                           "POSIZIONE, NOMECOLONNA, VISIBILE) VALUES (%1, %2, %3, 'NOME', 226.77, 2, 'Nome', 1);")
                .arg(KProgetto)
                .arg(KSituazione)
                .arg(KUtente));
    }

    void SetUp() override
    {
        ASSERT_TRUE(QDir(FBin.path()).mkpath(QStringLiteral("report")));
        ASSERT_TRUE(QDir(FBin.path()).mkpath(QStringLiteral("Report")));
        // The stand-in keeps the command file and a copy of the project beside the original.
        WriteScriptProgram(FStrumenti.path() + QStringLiteral("/RepLaunch.exe"),
            QStringLiteral("cp \"$2\" '%1'\n"
                           "p=\"$(grep '^<NomeReport>' \"$2\" | tr -d '\\r' | sed 's/<[^>]*>//g')\"\n"
                           "cp \"$p\" \"$p.copia\"\n"
                           "echo \"$p\" > '%2'\n")
                .arg(Comandi(), FCattura.filePath(QStringLiteral("progetto"))));
    }

    // The module's print job on the stored layout, run with `Opzioni` set.
    void Stampa(const std::function<void(TVTRGridStampa&)>& Opzioni, bool Edita = false)
    {
        ConLanciatoreFinto([&] {
            TVTRGridStampa lavoro;
            lavoro.Progetto = KProgetto;
            lavoro.Situazione = KSituazione;
            lavoro.Utente = KUtente;
            lavoro.Tabella = KTitolo;
            lavoro.SQLRif = QStringLiteral("SELECT *\r\nFROM M_OPERATOR\r\nORDER BY CODICE\r\n");
            lavoro.BinDir = FBin.path();
            lavoro.DatabaseRif = &Archive().Database();
            Opzioni(lavoro);
            Edita ? lavoro.EditaReport() : lavoro.Anteprima();
        });
    }

    // Runs `Stampa`, a print of the module, with the stand-in launcher beside the host; then puts
    // the project back where the command file names it, once the job that deleted it is gone.
    void ConLanciatoreFinto(const std::function<void()>& Stampa)
    {
        SetExecutableDirectory(FStrumenti.path() + QLatin1Char('/'));
        {
            const auto ripristino = qScopeGuard([] { SetExecutableDirectory(HostFolder()); });
            Stampa();
        }
        const QString progetto = QString::fromUtf8(FileContents(FCattura.filePath(QStringLiteral("progetto")))).trimmed();
        ASSERT_TRUE(QFile::rename(progetto + QStringLiteral(".copia"), progetto));
    }

    // The pages that the layout counts for the command file's rows, with the launcher's reading.
    int PagineCalcolate() const
    {
        const TComandoStampa comando = LeggiComandoStampa(Comandi());
        const TProgettoReport progetto = LeggiProgettoReport(comando.NomeReport);
        TLetturaRighe righe(Archive().Database(), comando.SQL, progetto.Colonne);
        QPrinter stampante(QPrinter::HighResolution);
        ImpostaStampante(stampante, progetto, comando.TitoloStampa);
        TImpaginazione impaginazione(progetto, stampante);
        EXPECT_TRUE(impaginazione.Calcola(righe, [](int) { return true; }));
        return impaginazione.NumeroPagine();
    }

    QString Comandi() const { return FCattura.filePath(QStringLiteral("comandi.txt")); }

    // The real launcher (sent SIGTERM once it runs when `Termina`), run from the suite's Combit folder beside the user database, on a
    // command file and with the fixture's connections closed: the embedded engine opens a file in
    // one process at a time.
    TEsito Lancia(const QStringList& Argomenti, bool Termina = false) const
    {
        const QString programma = HostFolder() + QStringLiteral("/Combit/RepLaunch.exe");
        QDir().mkpath(HostFolder() + QStringLiteral("/Combit"));
        if (!QFile::exists(programma)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(MORVANE_BIN_DIR "/RepLaunch.exe"), programma));
        }
        UserDatabase().Database().Close();
        Archive().Database().Close();
        const auto riapri = qScopeGuard([] {
            UserDatabase().Database().Open();
            Archive().Database().Open();
        });
        QProcess processo;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        processo.setProcessEnvironment(ambiente);
        processo.start(programma, Argomenti);
        EXPECT_TRUE(Termina ? TerminateWhenWatched(processo, KAttesa) : processo.waitForFinished(KAttesa)) << "RepLaunch.exe did not end";
        EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
        return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardError())};
    }

    QTemporaryDir FBin;
    QTemporaryDir FStrumenti;
    QTemporaryDir FCattura;
};

struct TCasoProgetto {
    const char* Nome;
    QString Orientamento;
    bool TroncaTesti;
    bool ForzaUltima;
    bool NumeraPagine;
    bool Orizzontale;
    std::vector<bool> Troncate; // per printed column
};

// The options of the print dialog as the launcher reads them back from the module's own files.
TEST_F(RepLaunchTest, ReadsTheCommandFileAndProjectThatTheModuleWrites)
{
    const TCasoProgetto casi[] = {
        {"portrait, wrapped", QStringLiteral("VERTICALE"), false, false, false, false, {false, false, false}},
        {"landscape, cut, page numbers", QStringLiteral("ORIZZONTALE"), true, false, true, true, {true, true, true}},
        {"last column forced and cut", QStringLiteral("VERTICALE"), false, true, true, false, {false, false, true}},
    };
    for (const TCasoProgetto& caso : casi) {
        SCOPED_TRACE(caso.Nome);
        Stampa([&](TVTRGridStampa& lavoro) {
            lavoro.OrientamentoPagina = caso.Orientamento;
            lavoro.FlagTroncaTesti = caso.TroncaTesti;
            lavoro.FlagForzaUltimaColonna = caso.ForzaUltima;
            lavoro.FlagNumeraPagine = caso.NumeraPagine;
            lavoro.Intestazione_Riga1 = QStringLiteral("Ristorante Da Mario");
            lavoro.Intestazione_Riga2 = QStringLiteral("Via Roma 1");
            lavoro.Intestazione_Allineamento = 1;
            lavoro.DimensioneFontDati = 8;
        });
        const TComandoStampa comando = LeggiComandoStampa(Comandi());
        EXPECT_EQ(comando.SQL, QStringLiteral("SELECT *\r\nFROM M_OPERATOR\r\nORDER BY CODICE"));
        EXPECT_EQ(comando.TitoloStampa, KTitolo);
        EXPECT_FALSE(comando.EditaReport);
        const TProgettoReport progetto = LeggiProgettoReport(comando.NomeReport);
        EXPECT_EQ(progetto.Orizzontale, caso.Orizzontale);
        ASSERT_EQ(progetto.Colonne.size(), 3u);
        const qint64 ultima = caso.ForzaUltima ? (caso.Orizzontale ? 282000 : 195000) - 70000 : 60000;
        const std::vector<std::tuple<QString, QString, qint64>> attese {
            {QStringLiteral("CODICE"), QStringLiteral("Codice"), 20000}, {QStringLiteral("COGNOME"), QStringLiteral("Cognome"), 50000},
            {QStringLiteral("NOME"), QStringLiteral("Nome"), ultima}};
        for (size_t i = 0; i < attese.size(); ++i) {
            EXPECT_EQ(progetto.Colonne[i].Campo, std::get<0>(attese[i]));
            EXPECT_EQ(progetto.Colonne[i].Titolo, std::get<1>(attese[i]));
            EXPECT_EQ(progetto.Colonne[i].Larghezza, std::get<2>(attese[i]));
            EXPECT_EQ(progetto.Colonne[i].Tronca, caso.Troncate[i]) << "column " << i;
        }
        EXPECT_EQ(progetto.NumeroPagina.Visibile, caso.NumeraPagine);
        EXPECT_EQ(progetto.Intestazione.Righe, QStringList({QStringLiteral("Ristorante Da Mario"), QStringLiteral("Via Roma 1")}));
        EXPECT_EQ(progetto.Intestazione.Allineamento, Qt::AlignHCenter);
        EXPECT_EQ(progetto.DimensioneFontDati, 8);
        EXPECT_EQ(progetto.PosizioneTabella.top(), 21.2);
        EXPECT_EQ(progetto.PosizioneTabella.width(), caso.Orizzontale ? 282.6 : 195.0);
    }
    Stampa([](TVTRGridStampa&) {}, true);
    EXPECT_TRUE(LeggiComandoStampa(Comandi()).EditaReport);
}

TEST_F(RepLaunchTest, ArgumentsAndTheUserDatabaseFolder)
{
    const TArgomentiRepLaunch argomenti
        = LeggiArgomentiRepLaunch({QStringLiteral("3"), QStringLiteral("/a b/c.txt"), QStringLiteral("--pdf"), QStringLiteral("/o.pdf")});
    EXPECT_EQ(argomenti.Utente, 3);
    EXPECT_EQ(argomenti.FileComandi, QStringLiteral("/a b/c.txt"));
    EXPECT_EQ(argomenti.FilePdf, QStringLiteral("/o.pdf"));
    for (const QStringList& sbagliati : {QStringList {QStringLiteral("3")}, QStringList {QStringLiteral("x"), QStringLiteral("c.txt")},
             QStringList {QStringLiteral("3"), QStringLiteral("c.txt"), QStringLiteral("--pdf")}})
        EXPECT_THROW(LeggiArgomentiRepLaunch(sbagliati), Exception) << sbagliati.join(' ').toStdString();
    EXPECT_EQ(CartellaUtenti(QStringLiteral("/suite/bin")), QStringLiteral("/suite/bin/"));
    EXPECT_EQ(CartellaUtenti(QStringLiteral("/suite/bin/Combit")), QStringLiteral("/suite/bin/"));
}

// The PDF of a few hundred rows: every row once, in the statement's order, under the titles
// repeated on each page, as many pages as the layout counts, the title as its name.
TEST_F(RepLaunchTest, WritesThePdfOfTheStatementsRows)
{
    Stampa([](TVTRGridStampa& lavoro) { lavoro.FlagNumeraPagine = true; });
    const QString pdf = FCattura.filePath(QStringLiteral("stampa.pdf"));
    QFile vecchio(pdf); // a print of yesterday, replaced whole
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly) && vecchio.write("ieri") == 4);
    vecchio.close();
    const TEsito esito = Lancia({QString::number(KUtente), Comandi(), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(esito.Codice, 0) << esito.Errori.toStdString();
    EXPECT_TRUE(FileContents(pdf).startsWith("%PDF"));
    EXPECT_EQ(QDir(FCattura.path()).entryList({QStringLiteral("*.parziale")}), QStringList());

    const QStringList pagine = PdfPages(pdf);
    // One line of a 10-point font and its frame: between 35 and 55 rows on 257 millimetres.
    EXPECT_GE(pagine.size(), KOperatori / 55);
    EXPECT_LE(pagine.size(), KOperatori / 35 + 1);
    const QRegularExpression riga(QStringLiteral("^\\s*(\\d+)\\s+Cognome (\\d+)\\s+Nome (\\d+)\\s*$"));
    int ultimo = 0;
    for (qsizetype p = 0; p < pagine.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pagine[p].contains(QRegularExpression(QStringLiteral("Codice\\s+Cognome\\s+Nome"))));
        EXPECT_TRUE(pagine[p].contains(QStringLiteral("Pag. %1 di %2").arg(p + 1).arg(pagine.size())));
        for (const QString& testo : pagine[p].split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch trovata = riga.match(testo);
            if (!trovata.hasMatch())
                continue;
            EXPECT_EQ(trovata.captured(1).toInt(), ++ultimo) << qPrintable(testo);
            EXPECT_EQ(trovata.captured(2).toInt(), ultimo);
            EXPECT_EQ(trovata.captured(3).toInt(), ultimo);
        }
    }
    EXPECT_EQ(ultimo, KOperatori);

    EXPECT_EQ(PagineCalcolate(), pagine.size());

    QByteArray titolo("\xFE\xFF");
    for (const QChar c : KTitolo)
        titolo.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_TRUE(FileContents(pdf).contains(titolo)) << "the title is the document's";
}

// What the user sees without --pdf: Qt's print preview of the pages, named as the print, from
// which they print or save; in design mode the project's layout beside it. Closing it ends the run.
TEST_F(RepLaunchTest, ThePreviewShowsThePagesAndDesignModeTheProject)
{
    for (const bool edita : {false, true}) {
        SCOPED_TRACE(edita ? "design" : "preview");
        Stampa([](TVTRGridStampa& lavoro) { lavoro.FlagNumeraPagine = true; }, edita);
        QString titolo;
        int pagine = 0;
        QStringList campi;
        bool interrompibile = false;
        QTimer::singleShot(0, [&] {
            auto* anteprima = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(anteprima, nullptr);
            titolo = anteprima->windowTitle();
            auto* pagineAnteprima = anteprima->findChild<QPrintPreviewWidget*>();
            pagine = pagineAnteprima->pageCount();
            // The preview's pages may be dropped halfway, unlike a printer's.
            QObject::connect(anteprima, &QPrintPreviewDialog::paintRequested, anteprima,
                [&](QPrinter* Stampante) { interrompibile = TImpaginazione::Interrompibile(*Stampante); });
            pagineAnteprima->updatePreview();
            for (QWidget* finestra : QApplication::topLevelWidgets())
                if (auto* progetto = qobject_cast<TFinestraProgetto*>(finestra); progetto && progetto->isVisible())
                    for (int riga = 0; riga < progetto->GrigliaColonne->rowCount(); ++riga)
                        campi << progetto->GrigliaColonne->item(riga, 0)->text();
            anteprima->reject();
        });
        EXPECT_EQ(EseguiRepLaunch({QString::number(KUtente), Comandi()}, HostFolder() + QStringLiteral("/Combit")), 0);
        EXPECT_EQ(titolo, KTitolo);
        EXPECT_EQ(pagine, PagineCalcolate());
        EXPECT_TRUE(interrompibile);
        EXPECT_EQ(campi, edita ? QStringList({QStringLiteral("CODICE"), QStringLiteral("COGNOME"), QStringLiteral("NOME")}) : QStringList());
    }
}

// A raw queue "Ufficio" of a private spooler, whose stand-in printer keeps what it is sent; every
// job has ended when a test is over.
class RepLaunchCodaTest : public RepLaunchTest {
protected:
    RepLaunchCodaTest() { FSpooler.AddRawQueue(KCoda, FStampante.Port()); }
    void TearDown() override { EXPECT_TRUE(FSpooler.JobsEnded(10000)) << "a job was left in the spooler"; }

    // The text of each page of the next job that the printer receives: a PDF, as Qt prints.
    QStringList PagineRicevute()
    {
        const std::optional<QByteArray> lavoro = FStampante.WaitForJob(20000);
        EXPECT_TRUE(lavoro && lavoro->startsWith("%PDF")) << "no PDF reached the printer";
        const QString pdf = FCattura.filePath(QStringLiteral("coda.pdf"));
        QFile file(pdf);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(lavoro.value_or(QByteArray())) >= 0);
        file.close();
        return PdfPages(pdf);
    }

    static inline const QString KCoda = QStringLiteral("Ufficio");
    TPrivateCups FSpooler;
    TRawPrinterListener FStampante;
};

// Printed from the preview through Qt's print dialog to a queue: the job carries the report's pages.
TEST_F(RepLaunchCodaTest, FromThePreviewTheReportGoesToASpoolerQueue)
{
    Stampa([](TVTRGridStampa& lavoro) { lavoro.FlagNumeraPagine = true; });
    QTimer::singleShot(0, [] {
        auto* anteprima = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(anteprima, nullptr);
        QTimer::singleShot(0, [] {
            auto* dialogo = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            for (QComboBox* stampanti : dialogo->findChildren<QComboBox*>())
                if (const int coda = stampanti->findText(KCoda); coda >= 0)
                    stampanti->setCurrentIndex(coda);
            dialogo->accept();
        });
        for (QAction* azione : anteprima->findChildren<QAction*>())
            if (azione->text() == QStringLiteral("Print"))
                azione->trigger();
    });
    EXPECT_EQ(EseguiRepLaunch({QString::number(KUtente), Comandi()}, HostFolder() + QStringLiteral("/Combit")), 0);

    const QStringList pagine = PagineRicevute();
    EXPECT_EQ(pagine.size(), PagineCalcolate());
    EXPECT_TRUE(pagine.value(0).contains(QStringLiteral("Pag. 1 di %1").arg(pagine.size())));
    EXPECT_TRUE(pagine.value(0).contains(QRegularExpression(QStringLiteral("\\b42\\s+Cognome 42\\s+Nome 42\\b"))));
}

// A queue keeps whatever it was given once the print began: a stop asked while printing to it
// is not taken, and the job goes out whole rather than cut.
TEST_F(RepLaunchCodaTest, APrintToAQueueGoesWholeOnceBegun)
{
    Stampa([](TVTRGridStampa& lavoro) { lavoro.FlagNumeraPagine = true; });
    const TComandoStampa comando = LeggiComandoStampa(Comandi());
    const TProgettoReport progetto = LeggiProgettoReport(comando.NomeReport);
    TLetturaRighe righe(Archive().Database(), comando.SQL, progetto.Colonne);
    QPrinter coda(QPrinter::HighResolution);
    coda.setPrinterName(KCoda);
    ASSERT_EQ(coda.printerName(), KCoda);
    ImpostaStampante(coda, progetto, comando.TitoloStampa);
    EXPECT_FALSE(TImpaginazione::Interrompibile(coda));
    TImpaginazione impaginazione(progetto, coda);
    ASSERT_TRUE(impaginazione.Calcola(righe, [](int) { return true; }));
    int mostrate = 0;
    EXPECT_TRUE(impaginazione.Stampa(coda, righe, [&](int Righe) {
        mostrate = Righe;
        return Righe < KOperatori / 2;
    }));
    EXPECT_EQ(mostrate, KOperatori) << "the progress is told every row";

    const QStringList pagine = PagineRicevute();
    EXPECT_EQ(pagine.size(), impaginazione.NumeroPagine());
    EXPECT_TRUE(pagine.value(pagine.size() - 1).contains(QStringLiteral("Cognome %1").arg(KOperatori)));
}

// The session's end (SIGTERM) closes the preview and ends the launcher with 0.
TEST_F(RepLaunchTest, ThePreviewEndsOnTerminate)
{
    Stampa([](TVTRGridStampa&) {});
    const TEsito esito = Lancia({QString::number(KUtente), Comandi()}, true);
    EXPECT_EQ(esito.Codice, 0) << esito.Errori.toStdString();
}

TEST_F(RepLaunchTest, AFailureIsReportedWithANonZeroExit)
{
    const QString pdf = FCattura.filePath(QStringLiteral("stampa.pdf"));
    const TEsito mancante = Lancia({QString::number(KUtente), FCattura.filePath(QStringLiteral("nessuno.txt")), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(mancante.Codice, 1);
    EXPECT_TRUE(mancante.Errori.contains(QStringLiteral("File comandi \"%1\" non trovato").arg(FCattura.filePath(QStringLiteral("nessuno.txt")))))
        << mancante.Errori.toStdString();

    // A statement the archive refuses, on the module's own project.
    Stampa([](TVTRGridStampa& lavoro) { lavoro.SQLRif = QStringLiteral("SELECT *\r\nFROM NESSUNA\r\n"); });
    const TEsito rifiutata = Lancia({QString::number(KUtente), Comandi(), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(rifiutata.Codice, 1);
    EXPECT_TRUE(rifiutata.Errori.startsWith(QStringLiteral("Istruzione di stampa fallita"))) << rifiutata.Errori.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    // A PDF that cannot be written where asked: said, and nothing left behind.
    Stampa([](TVTRGridStampa&) {});
    const QString altrove = FCattura.filePath(QStringLiteral("mancante/stampa.pdf"));
    const TEsito cartella = Lancia({QString::number(KUtente), Comandi(), QStringLiteral("--pdf"), altrove});
    EXPECT_EQ(cartella.Codice, 1);
    EXPECT_TRUE(cartella.Errori.startsWith(QStringLiteral("PDF non scritto in \"%1\"").arg(altrove))) << cartella.Errori.toStdString();
    EXPECT_EQ(QDir(FCattura.path()).entryList({QStringLiteral("*.parziale")}), QStringList());

    const TEsito utente = Lancia({QStringLiteral("99"), Comandi(), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(utente.Codice, 1);
    EXPECT_TRUE(utente.Errori.contains(QStringLiteral("Utente 99 non trovato"))) << utente.Errori.toStdString();
}

// A list as a user leaves it (sorted by code from the highest, searched, a column hidden, another
// retitled), printed with the grid's "Stampa" through the real launcher: the PDF holds the
// headings, the titles as shown, and the rows of the search in the grid's order, nothing else.
TEST_F(RepLaunchTest, TheGridsPrintIsTheListAsShown)
{
    ConLanciatoreFinto([&] {
        TGrigliaSuQuery lista(Archive().Database());
        TVTRGrid& griglia = lista.Griglia;
        griglia.SetCodiceProgetto(KProgetto);
        griglia.SetUtente(KUtente);
        griglia.SetSituazione(KSituazione + 1);
        griglia.SetNomeTabellaQuery(QStringLiteral("M_OPERATOR"));
        griglia.SetCampiIndicizzati(QStringLiteral("CODICE;COGNOME"));
        griglia.FDirectoryBin = FBin.path();
        lista.Apri({QStringLiteral("SELECT CODICE, NOME, COGNOME, SEDE"), QStringLiteral("FROM M_OPERATOR")});
        griglia.resize(900, 400);
        griglia.show();

        griglia.ColumnOf(QStringLiteral("NOME"))->SetVisible(false);
        griglia.ColumnOf(QStringLiteral("COGNOME"))->SetTitleCaption(QStringLiteral("Cognome operatore"));
        griglia.SetSelectedIndex(griglia.ColumnOf(QStringLiteral("COGNOME"))->Index());
        QTimer::singleShot(0, [] {
            auto* dialogo = qobject_cast<TRVTRGridForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            dialogo->EditTipoRicerca->SetItemIndex(1);
            QTest::keyClicks(dialogo->EditStringa, QStringLiteral("cognome 1"));
            QTest::keyClick(dialogo->EditStringa, Qt::Key_Return);
        });
        griglia.AttivaRicerche();
        const QPoint titolo(griglia.horizontalHeader()->sectionViewportPosition(griglia.ColumnOf(QStringLiteral("CODICE"))->Index()) + 5, 3);
        for (int volta = 0; volta < 2; ++volta) { // the second time from the highest
            QTest::mousePress(griglia.horizontalHeader()->viewport(), Qt::LeftButton, {}, titolo);
            QTest::mouseRelease(griglia.horizontalHeader()->viewport(), Qt::LeftButton, {}, titolo);
            QTest::mouseDClick(griglia.horizontalHeader()->viewport(), Qt::LeftButton, {}, titolo);
        }
        ASSERT_EQ(lista.Query.FieldByName(QStringLiteral("CODICE")).AsInteger(), 199) << lista.Query.SQL().join('\n').toStdString();

        QTimer::singleShot(0, [] {
            auto* dialogo = qobject_cast<TStVTRGridForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            QTest::keyClicks(dialogo->EditIntestazione1, QStringLiteral("Ristorante Da Mario"));
            QTest::mouseClick(dialogo->ButtonAnteprima, Qt::LeftButton);
            QTest::mouseClick(dialogo->ButtonChiudi, Qt::LeftButton);
        });
        griglia.Stampa();
    });
    const QString pdf = FCattura.filePath(QStringLiteral("griglia.pdf"));
    const TEsito esito = Lancia({QString::number(KUtente), Comandi(), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(esito.Codice, 0) << esito.Errori.toStdString();

    QList<int> attesi;
    for (int codice = KOperatori; codice > 0; --codice)
        if (QString::number(codice).startsWith(QLatin1Char('1')))
            attesi << codice;
    QList<int> stampati;
    const QRegularExpression riga(QStringLiteral("^\\s*(\\d+)\\s+Cognome (\\d+)\\s*$"));
    const QStringList pagine = PdfPages(pdf);
    ASSERT_FALSE(pagine.isEmpty());
    for (const QString& pagina : pagine) {
        EXPECT_TRUE(pagina.contains(QStringLiteral("Ristorante Da Mario")));
        // A column that keeps its field's title prints the field's name, as the grid shows it.
        EXPECT_TRUE(pagina.contains(QRegularExpression(QStringLiteral("CODICE\\s+Cognome operatore\\s+SEDE\\n"))))
            << pagina.left(300).toStdString();
        EXPECT_FALSE(pagina.contains(QStringLiteral("Nome"))) << "the hidden column: " << pagina.toStdString();
        for (const QString& testo : pagina.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch trovata = riga.match(testo);
            if (trovata.hasMatch()) {
                stampati << trovata.captured(1).toInt();
                EXPECT_EQ(trovata.captured(2), trovata.captured(1));
            }
        }
    }
    EXPECT_EQ(stampati, attesi);
}

} // namespace

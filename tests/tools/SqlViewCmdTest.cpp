/*
 * Tests the SqlViewCmd query viewer at several levels: the command-line reader, the single-SELECT
 * check and table quoting, the CSV writer, the program run as its own process, and the window
 * driven by typed keys and clicks. `SqlViewArchivio` gives every fixture a fresh archive with
 * three `M_SEDI` rows, and the fixtures build on one another. `SqlViewCmdProcesso` runs the built
 * executable. `SqlViewFinestra` opens a `TSqlViewForm` on that archive. `SqlViewEsportazione`
 * makes that window active and answers its save dialog through `TScriptedDialogs`. Across the
 * process and window tests, exit code 2 means a bad command line and 1 means a failure at run
 * time.
 */
#include "Control.SqlViewArgomenti.h"
#include "Control.SqlViewProgramma.h"
#include "Control.SqlViewQuery.h"
#include "View.SqlViewForm.h"

#include "FormatSettingsScope.h"
#include "ScriptedDialogs.h"
#include "TerminateProgram.h"
#include "TestDatabase.h"
#include "data/ClientDataSet.h"
#include "dbctrls/DBGrids.h"
#include "gridprint/SqlViewCmd.h"
#include "ib/IBQuery.h"
#include "ib/IBTransaction.h"
#include "sys/Exceptions.h"
#include "sys/Process.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Each case gives an argument list and the table, archive and user that `LeggiArgomenti` must
// return, with no error text.
TEST(SqlViewArgomenti, ReadsTheCommandLine)
{
    // `Utente` holds the expected user number. The second case gives no `Utente=` argument, so it
    // expects 0.
    struct TCaso {
        QStringList Argomenti;
        QString Tabella;
        QString DatabaseName;
        qint32 Utente;
    };
    // In the second case `databasename=srv/3050:/a=b.fdb` splits only at its first '=', so the
    // value keeps the later '=' inside the path.
    const TCaso casi[] = {
        {{QStringLiteral("VisualizzaConQuery"), QStringLiteral("Tabella=M_SEDI"), QStringLiteral("DatabaseName=/a.fdb"),
          QStringLiteral("Utente=7")},
         QStringLiteral("M_SEDI"),
         QStringLiteral("/a.fdb"),
         7},
        // Names and the command in any case; the value is all that follows the first '='.
        {{QStringLiteral("visualizzaconquery"), QStringLiteral("TABELLA=M_SEDI"),
          QStringLiteral("databasename=srv/3050:/a=b.fdb")},
         QStringLiteral("M_SEDI"),
         QStringLiteral("srv/3050:/a=b.fdb"),
         0},
    };
    // `SCOPED_TRACE` prints the joined arguments beside any failure, so a failing case can be told
    // apart inside the loop.
    for (const TCaso& caso : casi) {
        SCOPED_TRACE(caso.Argomenti.join(QLatin1Char(' ')).toStdString());
        const TSqlViewArgomenti letti = LeggiArgomenti(caso.Argomenti);
        EXPECT_EQ(letti.Errore, QString());
        EXPECT_EQ(letti.Tabella, caso.Tabella);
        EXPECT_EQ(letti.DatabaseName, caso.DatabaseName);
        EXPECT_EQ(letti.Utente, caso.Utente);
    }
}

// Each case pairs a broken argument list with the exact `Errore` text expected. Only the first
// fault matters, because each list is otherwise complete.
TEST(SqlViewArgomenti, SaysWhatIsWrong)
{
    const QString comando = QStringLiteral("VisualizzaConQuery");
    const QString tabella = QStringLiteral("Tabella=M_SEDI");
    const QString archivio = QStringLiteral("DatabaseName=/a.fdb");
    // An empty `DatabaseName=` counts as missing, just like an absent one. A bare word without '='
    // is refused, and `--dump` as the last argument fails because it has no value after it.
    const std::pair<QStringList, QString> casi[] = {
        {{}, QStringLiteral("Comando mancante: atteso VisualizzaConQuery")},
        {{QStringLiteral("Visualizza"), tabella, archivio},
         QStringLiteral("Comando \"Visualizza\" sconosciuto: atteso VisualizzaConQuery")},
        {{comando, archivio}, QStringLiteral("Parametro Tabella mancante")},
        {{comando, tabella, QStringLiteral("DatabaseName=")}, QStringLiteral("Parametro DatabaseName mancante")},
        {{comando, tabella, archivio, QStringLiteral("Utente=sette")},
         QStringLiteral("Parametro Utente non numerico: \"sette\"")},
        {{comando, tabella, archivio, QStringLiteral("Colore=1")}, QStringLiteral("Parametro \"Colore\" sconosciuto")},
        {{comando, QStringLiteral("M_SEDI"), archivio}, QStringLiteral("Argomento \"M_SEDI\" non riconosciuto")},
        {{comando, tabella, archivio, QStringLiteral("--dump")}, QStringLiteral("Opzione --dump senza valore")},
    };
    for (const auto& [argomenti, errore] : casi) {
        SCOPED_TRACE(argomenti.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(LeggiArgomenti(argomenti).Errore, errore);
    }
}

// The line the module builds, split as the process starter splits it, reads back whole: blanks
// in the quoted values included.
TEST(SqlViewArgomenti, ReadsTheModulesCommandLine)
{
    // The fields are filled with values holding blanks, so that `CmdLine` must quote them for
    // `SplitCommandLine` to give them back whole. `FBinDir` keeps its trailing slash through the
    // round trip.
    TSqlViewCmdComando_VisualizzaConQuery comando;
    comando.FTabella = QStringLiteral("M_OPERATOR");
    comando.FDatabaseName = QStringLiteral("/srv/dati ditta/archivio.fdb");
    comando.FBinDir = QStringLiteral("/opt/suite prova/");
    comando.FNomeProgetto = QStringLiteral("Ristorante Da Mario");
    comando.FUtente = 12;
    // No `--dump` is built into the module's line, so `FileDump` must come back empty.
    const TSqlViewArgomenti letti = LeggiArgomenti(SplitCommandLine(comando.CmdLine()));
    EXPECT_EQ(letti.Errore, QString());
    EXPECT_EQ(letti.Comando, QStringLiteral("VisualizzaConQuery"));
    EXPECT_EQ(letti.Tabella, comando.FTabella);
    EXPECT_EQ(letti.DatabaseName, comando.FDatabaseName);
    EXPECT_EQ(letti.BinDir, comando.FBinDir);
    EXPECT_EQ(letti.NomeProgetto, comando.FNomeProgetto);
    EXPECT_EQ(letti.Utente, 12);
    EXPECT_EQ(letti.FileDump, QString());
}

TEST(SqlViewArgomenti, TakesTheDumpAndItsStatementAnywhere)
{
    // `--sql` and `--dump` come before, between and after the command and its `Name=value`
    // parameters. This shows that options take the next argument as their value wherever they
    // stand.
    const TSqlViewArgomenti letti =
        LeggiArgomenti({QStringLiteral("--sql"), QStringLiteral("SELECT 1 FROM RDB$DATABASE"),
                        QStringLiteral("VisualizzaConQuery"), QStringLiteral("Tabella=T"), QStringLiteral("--dump"),
                        QStringLiteral("/tmp/righe.txt"), QStringLiteral("DatabaseName=a.fdb")});
    EXPECT_EQ(letti.Errore, QString());
    EXPECT_EQ(letti.FileDump, QStringLiteral("/tmp/righe.txt"));
    EXPECT_EQ(letti.Istruzione, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

TEST(SqlViewQuery, TakesOneSelectOnly)
{
    // A SELECT or WITH query passes with leading blanks and one trailing ';'. Semicolons inside
    // string literals, double-quoted identifiers and comments do not count. A second statement, a
    // doubled ';', a comment hiding the real verb, `SELECTX`, `EXECUTE BLOCK` and a blank text are
    // all refused.
    const std::pair<QString, bool> casi[] = {
        {QStringLiteral("SELECT * FROM M_SEDI"), true},
        {QStringLiteral("  select 1 from rdb$database;  \n"), true},
        {QStringLiteral("WITH X AS (SELECT 1 A FROM RDB$DATABASE) SELECT A FROM X"), true},
        {QStringLiteral("SELECT 'a;b', 'it''s; ok' FROM RDB$DATABASE"), true},
        {QStringLiteral("SELECT \"A;B\" FROM T"), true},
        {QStringLiteral("/* DELETE FROM T; */ SELECT 1 FROM RDB$DATABASE -- fine; qui"), true},
        {QStringLiteral("DELETE FROM M_SEDI"), false},
        {QStringLiteral("UPDATE M_SEDI SET DESCRIZIONE = 'SELECT'"), false},
        {QStringLiteral("SELECT 1 FROM RDB$DATABASE; DELETE FROM M_SEDI"), false},
        {QStringLiteral("SELECT 1 FROM RDB$DATABASE;;"), false},
        {QStringLiteral("-- SELECT\nDELETE FROM M_SEDI"), false},
        {QStringLiteral("SELECTX FROM T"), false},
        {QStringLiteral("EXECUTE BLOCK RETURNS (A INT) AS BEGIN A = 1; SUSPEND; END"), false},
        {QStringLiteral("   "), false},
    };
    for (const auto& [istruzione, ammessa] : casi) {
        SCOPED_TRACE(istruzione.toStdString());
        // `IsSelectSingola` looks only at the text. The refused cases here never reach the
        // database.
        EXPECT_EQ(IsSelectSingola(istruzione), ammessa);
    }
}

TEST(SqlViewQuery, QuotesTheTableName)
{
    // The name goes in double quotes so that its case and odd characters are kept. An embedded '"'
    // is doubled, so `a"b` becomes `"a""b"`.
    EXPECT_EQ(SelectTabella(QStringLiteral("M_SEDI")), QStringLiteral("SELECT * FROM \"M_SEDI\""));
    EXPECT_EQ(SelectTabella(QStringLiteral("a\"b")), QStringLiteral("SELECT * FROM \"a\"\"b\""));
}

// Only a separator, a quote or a line break would break the line: those values, and only those,
// go in quotes.
TEST(SqlViewCsv, QuotesWhatWouldBreakTheLine)
{
    // The field separator is ';', so a comma or a tab stays bare. NULL and an empty string both
    // give an empty cell. Quoting a value doubles every '"' inside it, and text is written as
    // UTF-8.
    const std::pair<QVariant, QByteArray> casi[] = {
        {QStringLiteral("Centro"), "Centro"},
        {QVariant(), ""},
        {QStringLiteral(""), ""},
        {QStringLiteral("a;b"), "\"a;b\""},
        {QStringLiteral("di \"Mario\""), "\"di \"\"Mario\"\"\""},
        {QStringLiteral("\""), "\"\"\"\""},
        {QStringLiteral("riga\r\nnuova"), "\"riga\r\nnuova\""},
        {QStringLiteral("riga\nnuova"), "\"riga\nnuova\""},
        {QStringLiteral("riga\rnuova"), "\"riga\rnuova\""},
        {QStringLiteral("3,5"), "3,5"},
        {QStringLiteral("a\tb"), "a\tb"},
        {QStringLiteral(" spazi "), " spazi "},
        {QStringLiteral("Perché"), "Perch\xC3\xA9"},
    };
    for (const auto& [valore, riga] : casi) {
        SCOPED_TRACE(riga.toStdString());
        // A one-field, one-row client dataset is rebuilt for each case. Size 20 is enough for the
        // longest value here.
        TClientDataSet dati;
        dati.FieldDefs().Add(QStringLiteral("VALORE"), TFieldType::ftString, 20);
        dati.CreateDataSet();
        dati.Append();
        dati.FieldByName(QStringLiteral("VALORE")).SetValue(valore);
        dati.Post();
        QBuffer uscita;
        uscita.open(QIODevice::WriteOnly);
        // `ScriviCsv` takes the title to write for each field and returns the number of data rows
        // written, which is 1 here.
        EXPECT_EQ(ScriviCsv(dati, {{QStringLiteral("Valore"), &dati.Fields(0)}}, uscita), 1);
        // The file starts with the UTF-8 byte order mark, then the title line and the value line,
        // each ended by CR LF.
        EXPECT_EQ(uscita.data(), "\xEF\xBB\xBFValore\r\n" + riga + "\r\n");
    }
}

// A fresh archive with three sites: one description holds a tab, one is NULL.
class SqlViewArchivio : public ::testing::Test {
protected:
    // The constructor body runs after `FArchivio` has been built, so the connection file and the
    // three rows are in place before any test or derived member uses the archive.
    SqlViewArchivio()
    {
        FArchivio.WriteConnectionFile();
        ExecuteStatement(FArchivio.Database(), QStringLiteral("INSERT INTO M_SEDI VALUES ('A', 'Centro')"));
        // `ASCII_CHAR(9)` puts a tab inside a stored value, so the tab-separated dump must deal
        // with it.
        ExecuteStatement(FArchivio.Database(),
                         QStringLiteral("INSERT INTO M_SEDI VALUES ('B', 'Porto' || ASCII_CHAR(9) || 'Vecchio')"));
        ExecuteStatement(FArchivio.Database(), QStringLiteral("INSERT INTO M_SEDI VALUES ('C', NULL)"));
    }

    // Builds a parsed argument set for `M_SEDI` with a project name and user 3. The window tests
    // expect both to show up in the title.
    TSqlViewArgomenti Argomenti(const QString& DatabaseName) const
    {
        return LeggiArgomenti({QStringLiteral("VisualizzaConQuery"), QStringLiteral("Tabella=M_SEDI"),
                               QStringLiteral("DatabaseName=") + DatabaseName,
                               QStringLiteral("NomeProgetto=Trattoria Prova"), QStringLiteral("Utente=3")});
    }

    // Counts the `M_SEDI` rows through the fixture's own connection. Tests use it to prove a
    // refused write left all three rows in place.
    QVariant Sedi() { return QueryValue(FArchivio.Database(), QStringLiteral("SELECT COUNT(*) FROM M_SEDI")); }

    // An archive that is not there, in a folder whose connection file cannot lead elsewhere.
    QString Mancante() const { return FCartella.filePath(QStringLiteral("mancante.fdb")); }

    // `FCartella` is declared before `FArchivio`, so the temporary folder already exists when the
    // archive and the derived members' paths are built from it.
    QTemporaryDir FCartella;
    TTestDatabase FArchivio{QStringLiteral("archive"), {QStringLiteral("db/archive.sql")}};
};

// The program run as users and scripts meet it: a process of its own.
class SqlViewCmdProcesso : public SqlViewArchivio {
protected:
    struct TEsito {
        // -1 stands for a process that crashed or never ended, because `exitCode` means nothing
        // unless the exit was normal.
        int Codice = -1;
        QString Errori;
    };

    // Runs the executable with the given arguments and waits up to 60000 ms. It returns the exit
    // code and everything written to standard error.
    TEsito Esegui(const QStringList& Argomenti)
    {
        // With the embedded engine one process at a time holds the file: the fixture lets go of it
        // while the program runs (its database reconnects when used again).
        FArchivio.Database().Close();
        // The database is reopened before the timeout is checked. This way a hung process still
        // leaves the fixture connected for `Sedi()` and teardown.
        QProcess processo;
        processo.start(QStringLiteral(MORVANE_BIN_DIR "/SqlViewCmd.exe"), Argomenti);
        const bool finito = processo.waitForFinished(60000);
        FArchivio.Database().Open();
        EXPECT_TRUE(finito) << "SqlViewCmd.exe did not end";
        return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
                QString::fromUtf8(processo.readAllStandardError())};
    }

    // Builds a dump run of `M_SEDI` for the given archive that writes to `FFileDump`. `Altri`,
    // such as `--sql` and its statement, are appended last.
    QStringList Dump(const QString& DatabaseName, const QStringList& Altri = {})
    {
        return QStringList{QStringLiteral("VisualizzaConQuery"),
                           QStringLiteral("Tabella=M_SEDI"),
                           QStringLiteral("DatabaseName=") + DatabaseName,
                           QStringLiteral("Utente=1"),
                           QStringLiteral("--dump"),
                           FFileDump} +
               Altri;
    }

    // Returns the dump file as UTF-8 text, or `<nessun file>` when it cannot be opened. A missing
    // file then fails as a readable string mismatch.
    QString Righe() const
    {
        QFile file(FFileDump);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<nessun file>");
    }

    // The member is initialised after the base, so `FCartella` already has its path here.
    const QString FFileDump = FCartella.filePath(QStringLiteral("righe.txt"));
};

TEST_F(SqlViewCmdProcesso, DumpsTheTablesRows)
{
    const TEsito esito = Esegui(Dump(FArchivio.FileName()));
    EXPECT_EQ(esito.Codice, 0) << esito.Errori.toStdString();
    // The dump separates columns with tabs and ends lines with LF alone. The tab stored in `B`'s
    // description comes out as a blank, and `C`'s NULL comes out as nothing after the tab.
    EXPECT_EQ(Righe(), QStringLiteral("CODICE\tDESCRIZIONE\nA\tCentro\nB\tPorto Vecchio\nC\t\n"));
}

TEST_F(SqlViewCmdProcesso, DumpsTheUsersSelect)
{
    const TEsito esito = Esegui(
        Dump(FArchivio.FileName(),
             {QStringLiteral("--sql"),
              QStringLiteral("SELECT DESCRIZIONE, CODICE FROM M_SEDI WHERE CODICE > 'A' ORDER BY CODICE DESC")}));
    EXPECT_EQ(esito.Codice, 0) << esito.Errori.toStdString();
    // Only `C` and `B` are greater than `A`. Descending order puts `C` first, and its NULL
    // description leaves the first cell empty.
    EXPECT_EQ(Righe(), QStringLiteral("DESCRIZIONE\tCODICE\n\tC\nPorto Vecchio\tB\n"));
}

TEST_F(SqlViewCmdProcesso, RefusesAWriteAndLeavesTheArchiveAsItWas)
{
    const TEsito esito =
        Esegui(Dump(FArchivio.FileName(), {QStringLiteral("--sql"), QStringLiteral("DELETE FROM M_SEDI")}));
    // The refusal comes from the text check, so it exits with 1, writes no dump file, and leaves
    // all three rows in the archive.
    EXPECT_EQ(esito.Codice, 1);
    EXPECT_TRUE(esito.Errori.contains(MessaggioSoloSelect())) << esito.Errori.toStdString();
    EXPECT_FALSE(QFile::exists(FFileDump));
    EXPECT_EQ(Sedi(), QVariant(3));
}

// The session's end (SIGTERM) closes the window and ends the program with 0, though the database
// engine would otherwise take the signal for itself and leave the window open for ever.
TEST_F(SqlViewCmdProcesso, TheWindowEndsOnTerminate)
{
    // The process needs the archive file, so the fixture closes its connection. The scope guard
    // reopens it however the test ends, including an early return from the `ASSERT` below.
    FArchivio.Database().Close();
    const auto riapri = qScopeGuard([this] { FArchivio.Database().Open(); });
    QProcess processo;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window open without a display.
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(MORVANE_BIN_DIR "/SqlViewCmd.exe"), {QStringLiteral("VisualizzaConQuery"), QStringLiteral("Tabella=M_SEDI"),
                                                                       QStringLiteral("DatabaseName=") + FArchivio.FileName(), QStringLiteral("Utente=1")});
    // Standard error is printed if the helper does not report success within 60000 ms.
    ASSERT_TRUE(TerminateWhenWatched(processo, 60000)) << processo.readAllStandardError().toStdString();
    EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
}

TEST_F(SqlViewCmdProcesso, SaysWhenTheArchiveIsMissing)
{
    // The archive path is passed to the process as given, and the tests expect the error to name
    // that file.
    const TEsito esito = Esegui(Dump(Mancante()));
    EXPECT_EQ(esito.Codice, 1);
    EXPECT_TRUE(esito.Errori.contains(QStringLiteral("mancante.fdb"))) << esito.Errori.toStdString();
    EXPECT_FALSE(QFile::exists(FFileDump));
}

TEST_F(SqlViewCmdProcesso, RefusesAWrongCommandLine)
{
    const TEsito esito =
        Esegui({QStringLiteral("VisualizzaConQuery"), QStringLiteral("DatabaseName=") + FArchivio.FileName(),
                QStringLiteral("--dump"), FFileDump});
    // A missing `Tabella` is a command-line fault, so the exit code is 2. The error line is
    // followed by the usage text.
    EXPECT_EQ(esito.Codice, 2);
    EXPECT_TRUE(esito.Errori.startsWith(QStringLiteral("Parametro Tabella mancante\nUso: SqlViewCmd.exe")))
        << esito.Errori.toStdString();
}

// Firebird itself refuses a write in the viewer's transaction, whatever the text check lets by.
TEST_F(SqlViewArchivio, TheTransactionOnlyReads)
{
    // `WITH LOCK` passes as text but makes the server write row locks, so the server's own refusal
    // is what is tested here.
    TSqlViewQuery query;
    query.Connetti(FArchivio.FileName());
    EXPECT_THROW(query.Esegui(QStringLiteral("SELECT * FROM M_SEDI WITH LOCK")), EIBInterBaseError);
    // After the failure neither the query nor its transaction may stay open. Another statement can
    // then start fresh.
    EXPECT_FALSE(query.Query().Active());
    EXPECT_FALSE(query.Query().Transaction()->InTransaction());
}

class SqlViewFinestra : public SqlViewArchivio {
protected:
    // Clears the statement box and then types the text as key events. Anything the window does on
    // keystrokes is gone through, as it would be for a user.
    void Scrivi(const QString& Testo)
    {
        FFinestra.Istruzione->clear();
        QTest::keyClicks(FFinestra.Istruzione, Testo);
    }
    // Reads the model's default display role, so a cell is compared as the grid shows it.
    QString Cella(int Riga, int Colonna) const
    {
        return FFinestra.Griglia->model()->index(Riga, Colonna).data().toString();
    }

    // Derived members are built after the base constructor has inserted the rows, so the window's
    // first query already sees all three sites.
    TSqlViewForm FFinestra{Argomenti(FArchivio.FileName())};
};

TEST_F(SqlViewFinestra, OpensOnTheTable)
{
    FFinestra.show();
    EXPECT_EQ(FFinestra.windowTitle(), QStringLiteral("Query M_SEDI - Trattoria Prova - Utente 3"));
    // The statement box starts with the `SelectTabella` text for the table named on the command
    // line.
    EXPECT_EQ(FFinestra.Istruzione->toPlainText(), QStringLiteral("SELECT * FROM \"M_SEDI\""));
    ASSERT_EQ(FFinestra.Griglia->model()->rowCount(), 3);
    EXPECT_EQ(Cella(0, 0), QStringLiteral("A"));
    EXPECT_EQ(Cella(0, 1), QStringLiteral("Centro"));
    EXPECT_EQ(Cella(2, 0), QStringLiteral("C"));
    EXPECT_EQ(FFinestra.Messaggio->text(), QString());
}

TEST_F(SqlViewFinestra, RunsTheTypedSelectWithF9OrTheButton)
{
    FFinestra.show();
    FFinestra.activateWindow();
    // Key events reach the widget only in an active window, so F9 would otherwise be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FFinestra));
    Scrivi(QStringLiteral("SELECT DESCRIZIONE FROM M_SEDI WHERE CODICE = 'A'"));
    // F9 in the statement box runs it. The second half below uses the `Esegui` button, so both
    // paths are covered.
    QTest::keyClick(FFinestra.Istruzione, Qt::Key_F9);
    ASSERT_EQ(FFinestra.Griglia->model()->rowCount(), 1);
    EXPECT_EQ(Cella(0, 0), QStringLiteral("Centro"));

    Scrivi(QStringLiteral("SELECT CODICE FROM M_SEDI WHERE DESCRIZIONE IS NULL"));
    QTest::mouseClick(FFinestra.Esegui, Qt::LeftButton);
    ASSERT_EQ(FFinestra.Griglia->model()->rowCount(), 1);
    EXPECT_EQ(Cella(0, 0), QStringLiteral("C"));
}

TEST_F(SqlViewFinestra, ShowsTheRefusalOrFirebirdsMessage)
{
    // The refusal text is the same `MessaggioSoloSelect` the process prints, and the row count
    // proves nothing was deleted.
    Scrivi(QStringLiteral("DELETE FROM M_SEDI"));
    FFinestra.EseguiIstruzione();
    EXPECT_EQ(FFinestra.Messaggio->text(), MessaggioSoloSelect());
    EXPECT_EQ(Sedi(), QVariant(3));

    Scrivi(QStringLiteral("SELECT * FROM NESSUNA"));
    FFinestra.EseguiIstruzione();
    EXPECT_TRUE(FFinestra.Messaggio->text().contains(QStringLiteral("Table unknown")))
        << FFinestra.Messaggio->text().toStdString();
    // A failed statement leaves the grid empty, so no rows from the earlier query stay on show.
    EXPECT_EQ(FFinestra.Griglia->model()->rowCount(), 0);

    // A good statement afterwards clears the message line and fills the grid again.
    Scrivi(QStringLiteral("SELECT CODICE FROM M_SEDI"));
    FFinestra.EseguiIstruzione();
    EXPECT_EQ(FFinestra.Messaggio->text(), QString());
    EXPECT_EQ(FFinestra.Griglia->model()->rowCount(), 3);
}

// The grid opens after one chunk of a long result and reads the next as the user scrolls.
TEST_F(SqlViewFinestra, FetchesAsTheUserScrolls)
{
    // The server inserts 2500 rows in one block, enough that the first fetch cannot hold them all.
    ExecuteStatement(FArchivio.Database(),
                     QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN "
                                    "WHILE (I < 2500) DO BEGIN "
                                    "INSERT INTO M_MANSIONI VALUES ('Mansione ' || :I); I = I + 1; "
                                    "END END"));
    FFinestra.show();
    Scrivi(QStringLiteral("SELECT * FROM M_MANSIONI"));
    FFinestra.EseguiIstruzione();
    // Strictly between 0 and 2500, so the grid has read part of the result but not the whole of
    // it.
    const int primi = FFinestra.Griglia->model()->rowCount();
    EXPECT_GT(primi, 0);
    EXPECT_LT(primi, 2500);
    QScrollBar* barra = FFinestra.Griglia->verticalScrollBar();
    // Moving the scroll bar to its end is what makes the grid ask for the next chunk.
    barra->setValue(barra->maximum());
    EXPECT_GT(FFinestra.Griglia->model()->rowCount(), primi);
}

// The program runs until the user closes its window, and then ends with 0.
TEST_F(SqlViewArchivio, EndsWhenTheWindowCloses)
{
    QString titolo;
    // The zero-delay timer fires once `EseguiFinestra` is running its event loop. It records the
    // visible viewer window's title and closes it.
    QTimer::singleShot(0, [&titolo] {
        for (QWidget* finestra : QApplication::topLevelWidgets())
            if (qobject_cast<TSqlViewForm*>(finestra) && finestra->isVisible()) {
                titolo = finestra->windowTitle();
                finestra->close();
            }
    });
    // `EseguiFinestra` returns only after the window closes. 0 is the code for a normal close.
    EXPECT_EQ(EseguiFinestra(Argomenti(FArchivio.FileName())), 0);
    EXPECT_EQ(titolo, QStringLiteral("Query M_SEDI - Trattoria Prova - Utente 3"));
}

// The export from the window, the user's answers scripted. The window is active, so that its
// shortcuts reach it.
class SqlViewEsportazione : public SqlViewFinestra {
protected:
    // Each export test starts with the window shown and active, on its first query of `M_SEDI`.
    SqlViewEsportazione()
    {
        FFinestra.show();
        FFinestra.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&FFinestra));
    }

    // Ctrl+E from the statement box, where the user just ran the statement.
    void Esporta(const QString& File)
    {
        // Queues the name the scripted save dialog will answer with. Ctrl+E then opens the dialog
        // from the statement box.
        FDialoghi.SaveFiles.push_back(File);
        QTest::keyClick(FFinestra.Istruzione, Qt::Key_E, Qt::ControlModifier);
    }

    // Reads a file as raw bytes, or `<nessun file>` when it cannot be opened, so that a missing
    // file shows as a byte mismatch.
    static QByteArray Contenuto(const QString& File)
    {
        QFile file(File);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<nessun file>");
    }

    // Lists files only. A temporary file left beside the export would show up here.
    QStringList FileNellaCartella() const { return QDir(FCartella.path()).entryList(QDir::Files); }

    const QString FFileCsv = FCartella.filePath(QStringLiteral("sedi.csv"));
    // With no file queued, the tests expect the save dialog to act as cancelled. `Mostrati` lists
    // the message boxes that were shown.
    TScriptedDialogs FDialoghi;
};

// Visible columns in the grid's order under their titles as shown, values as the grid shows them
// (dates in the locale's form); the user's row stays current.
TEST_F(SqlViewEsportazione, WritesTheRowsAsTheGridShowsThem)
{
    // The new rows hold a ';' with quotes, a CR LF and an accented letter, so every CSV quoting
    // case is checked against live data.
    ExecuteStatement(FArchivio.Database(), QStringLiteral("INSERT INTO M_SEDI VALUES ('D', 'Bar; \"Al porto\"')"));
    ExecuteStatement(FArchivio.Database(),
                     QStringLiteral("INSERT INTO M_SEDI VALUES ('E', 'Sala' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                                    "'grande')"));
    ExecuteStatement(FArchivio.Database(), QStringLiteral("INSERT INTO M_SEDI VALUES ('F', 'Caffè')"));
    // The scope sets date separators that show dates with dots, as in the expected lines below,
    // and restores the settings when the test ends.
    const TFormatSettingsScope locale(KSeparatoriPunto);
    Scrivi(QStringLiteral("SELECT CODICE, DESCRIZIONE, "
                          "DATEADD(CHAR_LENGTH(DESCRIZIONE) DAY TO DATE '2024-03-01') AS GIORNO "
                          "FROM M_SEDI ORDER BY CODICE"));
    FFinestra.EseguiIstruzione();
    ASSERT_EQ(FFinestra.Griglia->ColumnCount(), 3);
    // A hidden column is left out of the file entirely.
    FFinestra.Griglia->ColumnOf(QStringLiteral("CODICE"))->SetVisible(false);
    // The new title holds a ';', so its title cell must be quoted.
    FFinestra.Griglia->ColumnOf(QStringLiteral("DESCRIZIONE"))->SetTitleCaption(QStringLiteral("Sede; descrizione"));
    // Only the visual order changes. The file follows the header's order, so GIORNO becomes the
    // first column.
    FFinestra.Griglia->horizontalHeader()->moveSection(2, 0); // GIORNO dragged to the front
    // Record 4 in `CODICE` order is `D`. The checks below expect it to stay current after the
    // export, which moves through every row.
    FFinestra.Griglia->DataSet()->SetRecNo(4);

    Esporta(FFileCsv);
    // The scripted dialog records its title, filter and default name, joined by '|'. The default
    // name is built from the table.
    EXPECT_EQ(FDialoghi.SaveFilePrompts, QStringList{QStringLiteral("Esporta CSV|File CSV (*.csv)|M_SEDI.csv")});
    // GIORNO is the start day plus the description's length. `Centro` has 6 characters, so it
    // gives day 07, and `C`'s NULL description gives a NULL day, hence the lone ';'.
    EXPECT_EQ(Contenuto(FFileCsv), QByteArray("\xEF\xBB\xBFGIORNO;\"Sede; descrizione\"\r\n"
                                              "07.03.2024;Centro\r\n"
                                              "14.03.2024;Porto\tVecchio\r\n"
                                              ";\r\n"
                                              "16.03.2024;\"Bar; \"\"Al porto\"\"\"\r\n"
                                              "13.03.2024;\"Sala\r\ngrande\"\r\n"
                                              "06.03.2024;Caff\xC3\xA8\r\n"));
    EXPECT_EQ(FFinestra.Messaggio->text(), QStringLiteral("6 righe esportate in ") + FFileCsv);
    // `RecNo` counts from 1 while the model row counts from 0, so record 4 is row 3.
    EXPECT_EQ(FFinestra.Griglia->DataSet()->RecNo(), 4);
    EXPECT_EQ(FFinestra.Griglia->currentIndex().row(), 3);
    // Only the exported file is in the folder: no temporary file was left behind.
    EXPECT_EQ(FileNellaCartella(), QStringList{QStringLiteral("sedi.csv")});
    EXPECT_EQ(FDialoghi.Mostrati(), QStringList());
}

// The grid shows the first chunk of a long result; the file gets every row.
TEST_F(SqlViewEsportazione, WritesTheRowsNotFetchedYet)
{
    ExecuteStatement(FArchivio.Database(),
                     QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN "
                                    "WHILE (I < 2500) DO BEGIN "
                                    "INSERT INTO M_MANSIONI VALUES ('Mansione ' || :I); I = I + 1; "
                                    "END END"));
    Scrivi(QStringLiteral("SELECT * FROM M_MANSIONI ORDER BY DESCRIZIONE"));
    FFinestra.EseguiIstruzione();
    ASSERT_LT(FFinestra.Griglia->model()->rowCount(), 2500);

    Esporta(FFileCsv);
    const QList<QByteArray> righe = Contenuto(FFileCsv).split('\n');
    ASSERT_EQ(righe.size(), 2502); // the titles, the rows, and nothing after the last line end
    EXPECT_EQ(righe.at(1), "Mansione 0\r");
    EXPECT_EQ(righe.at(2500), "Mansione 999\r");
    EXPECT_EQ(FFinestra.Messaggio->text(), QStringLiteral("2500 righe esportate in ") + FFileCsv);
    EXPECT_EQ(FFinestra.Griglia->DataSet()->RecNo(), 1);
}

TEST_F(SqlViewEsportazione, CancelWritesNothing)
{
    // Nothing is queued, so the dialog is cancelled. It is still asked once, and no file or
    // message follows.
    QTest::mouseClick(FFinestra.Esporta, Qt::LeftButton);
    EXPECT_EQ(FDialoghi.SaveFilePrompts.size(), 1);
    EXPECT_EQ(FileNellaCartella(), QStringList());
    EXPECT_EQ(FFinestra.Messaggio->text(), QString());
    EXPECT_EQ(FDialoghi.Mostrati(), QStringList());
}

TEST_F(SqlViewEsportazione, OnlyWhileRowsAreShown)
{
    // The window opens on `M_SEDI` rows, so export starts enabled.
    EXPECT_TRUE(FFinestra.Esporta->isEnabled());
    Scrivi(QStringLiteral("SELECT * FROM NESSUNA"));
    FFinestra.EseguiIstruzione();
    EXPECT_FALSE(FFinestra.Esporta->isEnabled());
    // `Esporta` is disabled, so Ctrl+E does not ask. The file name queued here stays unused and
    // answers the Ctrl+E below.
    Esporta(FFileCsv);
    EXPECT_EQ(FDialoghi.SaveFilePrompts, QStringList());
    EXPECT_EQ(FileNellaCartella(), QStringList());

    Scrivi(QStringLiteral("SELECT CODICE FROM M_SEDI"));
    FFinestra.EseguiIstruzione();
    EXPECT_TRUE(FFinestra.Esporta->isEnabled());
    // This Ctrl+E uses the name left queued by the refused export above.
    QTest::keyClick(FFinestra.Istruzione, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Contenuto(FFileCsv), QByteArray("\xEF\xBB\xBF" "CODICE\r\nA\r\nB\r\nC\r\n"));
}

// A folder that is gone: the user is told which file and why, and nothing is left behind.
TEST_F(SqlViewEsportazione, SaysWhyTheFileCannotBeWritten)
{
    // The `chiavetta` folder does not exist, so the file cannot be created.
    const QString file = FCartella.filePath(QStringLiteral("chiavetta/sedi.csv"));
    Esporta(file);
    const QStringList mostrati = FDialoghi.Mostrati(true);
    ASSERT_EQ(mostrati.size(), 1);
    const QString inizio = QStringLiteral("errore:Esportazione non riuscita:\n") + file + QLatin1Char('\n');
    EXPECT_TRUE(mostrati.front().startsWith(inizio)) << mostrati.front().toStdString();
    EXPECT_GT(mostrati.front().size(), inizio.size()) << "no reason given";
    // Lists files and folders alike, so a folder created on the way would also fail the test.
    EXPECT_EQ(QDir(FCartella.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_EQ(FFinestra.Messaggio->text(), QString());
}

// A row that fails to come while the file is written: the file there before stays as it was, and
// no temporary file is left beside it.
TEST_F(SqlViewEsportazione, AFailureHalfwayKeepsTheFileThatWasThere)
{
    // 2500 rows make the query's result span several fetched chunks.
    ExecuteStatement(FArchivio.Database(),
                     QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN "
                                    "WHILE (I < 2500) DO BEGIN "
                                    "INSERT INTO M_MANSIONI VALUES ('Mansione ' || :I); I = I + 1; "
                                    "END END"));
    {
        QFile vecchio(FFileCsv);
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
    }
    // Only a row of the third chunk divides by zero, so the grid opens and the export fails.
    Scrivi(QStringLiteral("SELECT DESCRIZIONE, 1 / (CAST(SUBSTRING(DESCRIZIONE FROM 10) AS INTEGER) - 2000) "
                          "FROM M_MANSIONI"));
    // The grid opens on the first chunk, which holds no zero divisor. The substring from character
    // 10 is the number in `Mansione N`, so only `Mansione 2000` gives 2000 - 2000 = 0.
    FFinestra.EseguiIstruzione();
    ASSERT_EQ(FFinestra.Messaggio->text(), QString());

    Esporta(FFileCsv);
    const QStringList mostrati = FDialoghi.Mostrati(true);
    ASSERT_EQ(mostrati.size(), 1);
    EXPECT_TRUE(mostrati.front().startsWith(QStringLiteral("errore:Esportazione non riuscita:\n") + FFileCsv +
                                            QLatin1Char('\n')))
        << mostrati.front().toStdString();
    EXPECT_TRUE(mostrati.front().contains(QStringLiteral("divide by zero"))) << mostrati.front().toStdString();
    // The old content is still there, so the export never overwrote the target before all rows
    // were read.
    EXPECT_EQ(Contenuto(FFileCsv), QByteArray("vecchio"));
    // Only the target is in the folder: no temporary file is left beside it.
    EXPECT_EQ(FileNellaCartella(), QStringList{QStringLiteral("sedi.csv")});
}

TEST_F(SqlViewArchivio, TheWindowsMessagesGoToMessageBoxes)
{
    TScriptedDialogs dialoghi;
    // Without a window the command-line error goes to a message box, and the exit code is 2, the
    // same as the process gives.
    EXPECT_EQ(EseguiFinestra(LeggiArgomenti({QStringLiteral("Mostra")})), 2);
    const QStringList comando = dialoghi.Mostrati(true);
    ASSERT_EQ(comando.size(), 1);
    EXPECT_TRUE(comando.front().startsWith(QStringLiteral("errore:Comando \"Mostra\" sconosciuto")))
        << comando.front().toStdString();

    // A missing archive is a run-time failure, so the code is 1, and the message box names the
    // file.
    EXPECT_EQ(EseguiFinestra(Argomenti(Mancante())), 1);
    const QStringList archivio = dialoghi.Mostrati(true);
    ASSERT_EQ(archivio.size(), 1);
    EXPECT_TRUE(archivio.front().startsWith(QStringLiteral("errore:"))) << archivio.front().toStdString();
    EXPECT_TRUE(archivio.front().contains(QStringLiteral("mancante.fdb"))) << archivio.front().toStdString();
}

} // namespace

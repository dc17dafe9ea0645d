#include "Control.SqlViewArgomenti.h"
#include "Control.SqlViewProgramma.h"
#include "Control.SqlViewQuery.h"
#include "View.SqlViewForm.h"

#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "dbctrls/DBGrids.h"
#include "gridprint/SqlViewCmd.h"
#include "ib/IBQuery.h"
#include "ib/IBTransaction.h"
#include "sys/Exceptions.h"
#include "sys/Process.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

TEST(SqlViewArgomenti, ReadsTheCommandLine)
{
    struct TCaso {
        QStringList Argomenti;
        QString Tabella;
        QString DatabaseName;
        qint32 Utente;
    };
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
    for (const TCaso& caso : casi) {
        SCOPED_TRACE(caso.Argomenti.join(QLatin1Char(' ')).toStdString());
        const TSqlViewArgomenti letti = LeggiArgomenti(caso.Argomenti);
        EXPECT_EQ(letti.Errore, QString());
        EXPECT_EQ(letti.Tabella, caso.Tabella);
        EXPECT_EQ(letti.DatabaseName, caso.DatabaseName);
        EXPECT_EQ(letti.Utente, caso.Utente);
    }
}

TEST(SqlViewArgomenti, SaysWhatIsWrong)
{
    const QString comando = QStringLiteral("VisualizzaConQuery");
    const QString tabella = QStringLiteral("Tabella=M_SEDI");
    const QString archivio = QStringLiteral("DatabaseName=/a.fdb");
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
    TSqlViewCmdComando_VisualizzaConQuery comando;
    comando.FTabella = QStringLiteral("M_OPERATOR");
    comando.FDatabaseName = QStringLiteral("/srv/dati ditta/archivio.fdb");
    comando.FBinDir = QStringLiteral("/opt/suite prova/");
    comando.FNomeProgetto = QStringLiteral("Ristorante Da Mario");
    comando.FUtente = 12;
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
        EXPECT_EQ(IsSelectSingola(istruzione), ammessa);
    }
}

TEST(SqlViewQuery, QuotesTheTableName)
{
    EXPECT_EQ(SelectTabella(QStringLiteral("M_SEDI")), QStringLiteral("SELECT * FROM \"M_SEDI\""));
    EXPECT_EQ(SelectTabella(QStringLiteral("a\"b")), QStringLiteral("SELECT * FROM \"a\"\"b\""));
}

// A fresh archive with three sites: one description holds a tab, one is NULL.
class SqlViewArchivio : public ::testing::Test {
protected:
    SqlViewArchivio()
    {
        FArchivio.WriteConnectionFile();
        ExecuteStatement(FArchivio.Database(), QStringLiteral("INSERT INTO M_SEDI VALUES ('A', 'Centro')"));
        ExecuteStatement(FArchivio.Database(),
                         QStringLiteral("INSERT INTO M_SEDI VALUES ('B', 'Porto' || ASCII_CHAR(9) || 'Vecchio')"));
        ExecuteStatement(FArchivio.Database(), QStringLiteral("INSERT INTO M_SEDI VALUES ('C', NULL)"));
    }

    TSqlViewArgomenti Argomenti(const QString& DatabaseName) const
    {
        return LeggiArgomenti({QStringLiteral("VisualizzaConQuery"), QStringLiteral("Tabella=M_SEDI"),
                               QStringLiteral("DatabaseName=") + DatabaseName,
                               QStringLiteral("NomeProgetto=Trattoria Prova"), QStringLiteral("Utente=3")});
    }

    QVariant Sedi() { return QueryValue(FArchivio.Database(), QStringLiteral("SELECT COUNT(*) FROM M_SEDI")); }

    // An archive that is not there, in a folder whose connection file cannot lead elsewhere.
    QString Mancante() const { return FCartella.filePath(QStringLiteral("mancante.fdb")); }

    QTemporaryDir FCartella;
    TTestDatabase FArchivio{QStringLiteral("archive"), {QStringLiteral("db/archive.sql")}};
};

// The program run as users and scripts meet it: a process of its own.
class SqlViewCmdProcesso : public SqlViewArchivio {
protected:
    struct TEsito {
        int Codice = -1;
        QString Errori;
    };

    TEsito Esegui(const QStringList& Argomenti)
    {
        // With the embedded engine one process at a time holds the file: the fixture lets go of it
        // while the program runs (its database reconnects when used again).
        FArchivio.Database().Close();
        QProcess processo;
        processo.start(QStringLiteral(MORVANE_BIN_DIR "/SqlViewCmd.exe"), Argomenti);
        const bool finito = processo.waitForFinished(60000);
        FArchivio.Database().Open();
        EXPECT_TRUE(finito) << "SqlViewCmd.exe did not end";
        return {processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1,
                QString::fromUtf8(processo.readAllStandardError())};
    }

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

    QString Righe() const
    {
        QFile file(FFileDump);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<nessun file>");
    }

    const QString FFileDump = FCartella.filePath(QStringLiteral("righe.txt"));
};

TEST_F(SqlViewCmdProcesso, DumpsTheTablesRows)
{
    const TEsito esito = Esegui(Dump(FArchivio.FileName()));
    EXPECT_EQ(esito.Codice, 0) << esito.Errori.toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("CODICE\tDESCRIZIONE\nA\tCentro\nB\tPorto Vecchio\nC\t\n"));
}

TEST_F(SqlViewCmdProcesso, DumpsTheUsersSelect)
{
    const TEsito esito = Esegui(
        Dump(FArchivio.FileName(),
             {QStringLiteral("--sql"),
              QStringLiteral("SELECT DESCRIZIONE, CODICE FROM M_SEDI WHERE CODICE > 'A' ORDER BY CODICE DESC")}));
    EXPECT_EQ(esito.Codice, 0) << esito.Errori.toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("DESCRIZIONE\tCODICE\n\tC\nPorto Vecchio\tB\n"));
}

TEST_F(SqlViewCmdProcesso, RefusesAWriteAndLeavesTheArchiveAsItWas)
{
    const TEsito esito =
        Esegui(Dump(FArchivio.FileName(), {QStringLiteral("--sql"), QStringLiteral("DELETE FROM M_SEDI")}));
    EXPECT_EQ(esito.Codice, 1);
    EXPECT_TRUE(esito.Errori.contains(MessaggioSoloSelect())) << esito.Errori.toStdString();
    EXPECT_FALSE(QFile::exists(FFileDump));
    EXPECT_EQ(Sedi(), QVariant(3));
}

TEST_F(SqlViewCmdProcesso, SaysWhenTheArchiveIsMissing)
{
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
    EXPECT_EQ(esito.Codice, 2);
    EXPECT_TRUE(esito.Errori.startsWith(QStringLiteral("Parametro Tabella mancante\nUso: SqlViewCmd.exe")))
        << esito.Errori.toStdString();
}

// Firebird itself refuses a write in the viewer's transaction, whatever the text check lets by.
TEST_F(SqlViewArchivio, TheTransactionOnlyReads)
{
    TSqlViewQuery query;
    query.Connetti(FArchivio.FileName());
    EXPECT_THROW(query.Esegui(QStringLiteral("SELECT * FROM M_SEDI WITH LOCK")), EIBInterBaseError);
    EXPECT_FALSE(query.Query().Active());
    EXPECT_FALSE(query.Query().Transaction()->InTransaction());
}

class SqlViewFinestra : public SqlViewArchivio {
protected:
    void Scrivi(const QString& Testo)
    {
        FFinestra.Istruzione->clear();
        QTest::keyClicks(FFinestra.Istruzione, Testo);
    }
    QString Cella(int Riga, int Colonna) const
    {
        return FFinestra.Griglia->model()->index(Riga, Colonna).data().toString();
    }

    TSqlViewForm FFinestra{Argomenti(FArchivio.FileName())};
};

TEST_F(SqlViewFinestra, OpensOnTheTable)
{
    FFinestra.show();
    EXPECT_EQ(FFinestra.windowTitle(), QStringLiteral("Query M_SEDI - Trattoria Prova - Utente 3"));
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FFinestra));
    Scrivi(QStringLiteral("SELECT DESCRIZIONE FROM M_SEDI WHERE CODICE = 'A'"));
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
    Scrivi(QStringLiteral("DELETE FROM M_SEDI"));
    FFinestra.EseguiIstruzione();
    EXPECT_EQ(FFinestra.Messaggio->text(), MessaggioSoloSelect());
    EXPECT_EQ(Sedi(), QVariant(3));

    Scrivi(QStringLiteral("SELECT * FROM NESSUNA"));
    FFinestra.EseguiIstruzione();
    EXPECT_TRUE(FFinestra.Messaggio->text().contains(QStringLiteral("Table unknown")))
        << FFinestra.Messaggio->text().toStdString();
    EXPECT_EQ(FFinestra.Griglia->model()->rowCount(), 0);

    Scrivi(QStringLiteral("SELECT CODICE FROM M_SEDI"));
    FFinestra.EseguiIstruzione();
    EXPECT_EQ(FFinestra.Messaggio->text(), QString());
    EXPECT_EQ(FFinestra.Griglia->model()->rowCount(), 3);
}

// The grid opens after one chunk of a long result and reads the next as the user scrolls.
TEST_F(SqlViewFinestra, FetchesAsTheUserScrolls)
{
    ExecuteStatement(FArchivio.Database(),
                     QStringLiteral("EXECUTE BLOCK AS DECLARE I INT = 0; BEGIN "
                                    "WHILE (I < 2500) DO BEGIN "
                                    "INSERT INTO M_MANSIONI VALUES ('Mansione ' || :I); I = I + 1; "
                                    "END END"));
    FFinestra.show();
    Scrivi(QStringLiteral("SELECT * FROM M_MANSIONI"));
    FFinestra.EseguiIstruzione();
    const int primi = FFinestra.Griglia->model()->rowCount();
    EXPECT_GT(primi, 0);
    EXPECT_LT(primi, 2500);
    QScrollBar* barra = FFinestra.Griglia->verticalScrollBar();
    barra->setValue(barra->maximum());
    EXPECT_GT(FFinestra.Griglia->model()->rowCount(), primi);
}

// The program runs until the user closes its window, and then ends with 0.
TEST_F(SqlViewArchivio, EndsWhenTheWindowCloses)
{
    QString titolo;
    QTimer::singleShot(0, [&titolo] {
        for (QWidget* finestra : QApplication::topLevelWidgets())
            if (qobject_cast<TSqlViewForm*>(finestra) && finestra->isVisible()) {
                titolo = finestra->windowTitle();
                finestra->close();
            }
    });
    EXPECT_EQ(EseguiFinestra(Argomenti(FArchivio.FileName())), 0);
    EXPECT_EQ(titolo, QStringLiteral("Query M_SEDI - Trattoria Prova - Utente 3"));
}

TEST_F(SqlViewArchivio, TheWindowsMessagesGoToMessageBoxes)
{
    TScriptedDialogs dialoghi;
    EXPECT_EQ(EseguiFinestra(LeggiArgomenti({QStringLiteral("Mostra")})), 2);
    const QStringList comando = dialoghi.Mostrati(true);
    ASSERT_EQ(comando.size(), 1);
    EXPECT_TRUE(comando.front().startsWith(QStringLiteral("errore:Comando \"Mostra\" sconosciuto")))
        << comando.front().toStdString();

    EXPECT_EQ(EseguiFinestra(Argomenti(Mancante())), 1);
    const QStringList archivio = dialoghi.Mostrati(true);
    ASSERT_EQ(archivio.size(), 1);
    EXPECT_TRUE(archivio.front().startsWith(QStringLiteral("errore:"))) << archivio.front().toStdString();
    EXPECT_TRUE(archivio.front().contains(QStringLiteral("mancante.fdb"))) << archivio.front().toStdString();
}

} // namespace

/*
 * Checks the command that starts a separate viewer on one table: the text of its command line,
 * where the facade looks for the viewer beside the host, and what the grid's Query action does
 * when the viewer is missing, cannot start, or runs. The fixture points the host's executable
 * directory at a temporary folder whose name has blanks, and clears it after each test.
 * ScriviStrumento writes a shell script in place of the viewer that records the arguments it gets,
 * one per line, so the test can compare them.
 */
#include "GrigliaSuQuery.h"
#include "ScriptProgram.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "data/DataSource.h"
#include "grid/VTRGrid.h"
#include "gridprint/SqlViewCmd.h"
#include "ib/IBQuery.h"
#include "ib/IBScript.h"
#include "sys/Exceptions.h"
#include "sys/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// A stand-in viewer at `percorso` that writes the arguments it was given into `uscita`.
void ScriviStrumento(const QString& percorso, const QString& uscita)
{
    // printf '%s\n' "$@" prints each argument on its own line, so an argument holding blanks stays
    // one line; the redirection overwrites the output file on each run.
    WriteScriptProgram(percorso, QStringLiteral("printf '%s\\n' \"$@\" > \"%1\"\n").arg(uscita));
}

// The host's folder, with blanks in its name, while the test lives.
class SqlViewCmdTest : public ::testing::Test {
protected:
    // The trailing slash matters because the facade's expected paths below are built with
    // QDir::filePath on the bare folder path, and the two must agree.
    void SetUp() override { SetExecutableDirectory(FCartella.path() + QLatin1Char('/')); }
    // Clearing the directory stops later tests from resolving programs inside a folder that
    // QTemporaryDir has already deleted.
    void TearDown() override { SetExecutableDirectory({}); }

    QString Percorso(const QString& nome) const { return QDir(FCartella.path()).filePath(nome); }

    // QTemporaryDir replaces the XXXXXX with random characters; the blanks make every path handed
    // to the viewer contain spaces.
    QTemporaryDir FCartella{QDir::tempPath() + QStringLiteral("/host con spazi XXXXXX")};
};

TEST_F(SqlViewCmdTest, TheCommandLineOfAViewerCommand)
{
    TSqlViewCmdComando_VisualizzaConQuery comando;
    EXPECT_EQ(comando.FUtente, 0);
    comando.FTabella = QStringLiteral("M_SEDI");
    comando.FDatabaseName = QStringLiteral("127.0.0.1:/dati/archivio di prova.fdb");
    comando.FBinDir = QStringLiteral("/opt/suite/");
    comando.FNomeProgetto = QStringLiteral("Trattoria da Gino");
    comando.FUtente = 3;
    // Only DatabaseName, BinDir and NomeProgetto are expected inside double quotes, each quoted
    // whole with its key; Tabella and Utente are expected bare.
    EXPECT_EQ(comando.CmdLine(), QStringLiteral("VisualizzaConQuery Tabella=M_SEDI \"DatabaseName=127.0.0.1:/dati/archivio di "
                                                "prova.fdb\" \"BinDir=/opt/suite/\" \"NomeProgetto=Trattoria da Gino\" Utente=3"));
}

TEST_F(SqlViewCmdTest, TheViewerIsFoundBesideTheHostOrInCombit)
{
    TSqlViewCmdFacade accanto;
    // The path is fixed when the facade is built; no Combit folder exists yet, so it points beside
    // the host.
    EXPECT_EQ(accanto.FExeUtility, Percorso(QStringLiteral("SqlViewCmd.exe")));
    try {
        accanto.Check();
        // Reached only if Check returns without throwing, which would mean a missing file was
        // accepted.
        ADD_FAILURE() << "a missing viewer passes the check";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Utility \"%1\" non trovata").arg(Percorso(QStringLiteral("SqlViewCmd.exe"))));
    }
    ScriviStrumento(Percorso(QStringLiteral("SqlViewCmd.exe")), Percorso(QStringLiteral("a.txt")));
    EXPECT_NO_THROW(accanto.Check());

    // From here on a Combit folder exists, so a facade built now resolves the viewer there
    // instead.
    ASSERT_TRUE(QDir(FCartella.path()).mkdir(QStringLiteral("Combit")));
    TSqlViewCmdFacade inCombit;
    EXPECT_EQ(inCombit.FExeUtility, Percorso(QStringLiteral("Combit/SqlViewCmd.exe")));
    // Check throws because the Combit copy is missing; the file written beside the host earlier
    // does not satisfy it.
    EXPECT_THROW(inCombit.Check(), Exception) << "the copy beside the host is not taken";
}

// The grid's F8 runs the viewer on its table and waits; the connection name stays one argument.
class QueryDellaGrigliaTest : public SqlViewCmdTest {
protected:
    static void SetUpTestSuite()
    {
        // The database is built once for the whole suite from the archive script, and one row is
        // added so the grid has data to open.
        FDb = std::make_unique<TTestDatabase>(QStringLiteral("query"), QStringList{SourcePath(QStringLiteral("db/archive.sql"))});
        ExecuteScript(FDb->Database(), QStringLiteral("INSERT INTO M_SEDI VALUES ('A', 'Centro');"));
    }
    static void TearDownTestSuite() { FDb.reset(); }

    static inline std::unique_ptr<TTestDatabase> FDb;
};

TEST_F(QueryDellaGrigliaTest, TheGridRunsTheViewerOnItsTable)
{
    TScriptedDialogs dialoghi;
    TGrigliaSuQuery lista(FDb->Database());
    TVTRGrid& griglia = lista.Griglia;
    griglia.SetUtente(4);
    griglia.SetCodiceProgetto(517);
    griglia.SetNomeProgetto(QStringLiteral("DEMO SRL"));
    griglia.FDirectoryBin = QStringLiteral("/opt/suite/");
    lista.Apri({QStringLiteral("SELECT * FROM \"M_SEDI\"")});

    griglia.Query();
    // Without a viewer, Query reports the missing file through a message box instead of throwing.
    ASSERT_EQ(dialoghi.Shown.size(), 1u);
    EXPECT_EQ(dialoghi.Shown[0].Message, QStringLiteral("Utility \"%1\" non trovata").arg(Percorso(QStringLiteral("SqlViewCmd.exe"))));

    // A viewer that is there but cannot be started.
    QFile(Percorso(QStringLiteral("SqlViewCmd.exe"))).open(QIODevice::WriteOnly);
    griglia.Query();
    ASSERT_EQ(dialoghi.Shown.size(), 2u);
    EXPECT_EQ(dialoghi.Shown[1].Message, QStringLiteral("Esecuzione non riuscita"));
    EXPECT_EQ(dialoghi.Shown[1].Type, TMsgDlgType::mtWarning);
    dialoghi.Shown.clear();

    const QString uscita = Percorso(QStringLiteral("argomenti.txt"));
    QFile::remove(Percorso(QStringLiteral("SqlViewCmd.exe")));
    ScriviStrumento(Percorso(QStringLiteral("SqlViewCmd.exe")), uscita);
    griglia.Query();
    // Clearing Shown above lets this check see only messages from the third Query.
    EXPECT_TRUE(dialoghi.Shown.empty()) << "no message when the viewer ran";
    // The file is read right after Query returns, so the viewer must have finished by then; the
    // connection name, even with blanks, arrives as one line.
    EXPECT_EQ(QString::fromUtf8(FileContents(uscita)), QStringLiteral("VisualizzaConQuery\nTabella=M_SEDI\nDatabaseName=%1\nBinDir=/opt/suite/\n"
                                            "NomeProgetto=DEMO SRL\nUtente=4\n")
                                 .arg(FDb->Database().DatabaseName()));
}

} // namespace

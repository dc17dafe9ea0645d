/*
 * Checks the grid print job: it reads a stored column layout from STOASP1 for a project, situation
 * and user key, writes a project file and a command file with CR LF line ends, runs RepLaunch with
 * "3" and the command file's path, and deletes both files afterwards. A shell script written in
 * place of the launcher copies its arguments and both files into a capture folder before the job
 * deletes them, and the tests then read the copies line by line. Further tests drive the options
 * dialog that fills the job before a preview or a designer run, and the grid's own Stampa action
 * on a real archive. The fixed clock set by some tests makes the file names predictable.
 */
#include "GrigliaSuQuery.h"
#include "ScriptProgram.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "data/DataSource.h"
#include "grid/VTRGrid.h"
#include "gridprint/StVTRGrid.h"
#include "ib/IBQuery.h"
#include "ib/IBScript.h"
#include "sys/DateTime.h"
#include "sys/Exceptions.h"
#include "sys/Paths.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// These three values form the layout key that Memorizza stores under and Lavoro reads with; they
// must agree for the job to find any column.
constexpr qint32 KProgetto = 517;
constexpr qint32 KSituazione = 40;
constexpr qint32 KUtente = 3;

// A stored column of the layout.
struct TColonna {
    QString Campo;
    // Width in screen pixels as stored; the job turns it into thousandths of a millimetre in the
    // project file.
    double Larghezza;
    QString Titolo;
    // A stored 0 hides the column from both the data row and the title row of the print.
    int Visibile = 1;
};

// The lines of a file written with CR LF line ends; a bare line feed fails the test.
QStringList Righe(const QString& nome)
{
    const QByteArray testo = FileContents(nome);
    // Equal counts mean every line feed has a carriage return before it, so a single bare line
    // feed makes the counts differ.
    EXPECT_EQ(testo.count("\r\n"), testo.count('\n')) << qPrintable(nome);
    QStringList righe = QString::fromUtf8(testo).split(QStringLiteral("\r\n"));
    // A file ending in CR LF leaves one empty last part after the split, e.g. "a\r\nb\r\n" gives
    // a, b and an empty string; dropping it keeps only real lines.
    if (!righe.isEmpty() && righe.constLast().isEmpty())
        righe.removeLast();
    return righe;
}

// What follows `prefisso` on each line that starts with it.
QStringList Valori(const QStringList& righe, const QString& prefisso)
{
    // The leading tabs and blanks in the callers' prefixes tell apart keys of the same name at
    // different nesting depths, e.g. "\t\t Width=" and " Position/Width=".
    QStringList valori;
    for (const QString& riga : righe)
        if (riga.startsWith(prefisso))
            valori << riga.mid(prefisso.size());
    return valori;
}

// The object sections of a project, each as its lines.
std::vector<QStringList> Oggetti(const QStringList& progetto)
{
    std::vector<QStringList> oggetti;
    // Lines before the first [Object] belong to no object and are dropped, and the [Object] lines
    // are not kept in any section.
    for (const QString& riga : progetto) {
        if (riga == QStringLiteral("[Object]"))
            oggetti.emplace_back();
        else if (!oggetti.empty())
            oggetti.back() << riga;
    }
    return oggetti;
}

// The host's folder (with blanks in its name) holding a stand-in launcher that keeps what it was
// given: its arguments, and copies of the command file and of the project it names, taken before
// the module deletes them.
class StVTRGridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDb = std::make_unique<TTestDatabase>(
            QStringLiteral("stampa"), QStringList {SourcePath(QStringLiteral("db/archive.sql"))});
        ExecuteScript(FDb->Database(),
            QStringLiteral("INSERT INTO M_SEDI VALUES ('A', 'Centro');"
                           "INSERT INTO M_SEDI VALUES ('B', 'Stazione');"));
    }
    static void TearDownTestSuite() { FDb.reset(); }

    void SetUp() override
    {
        SetExecutableDirectory(Host());
        // STOASP1 is shared by the whole suite, so it is emptied before each test to keep layouts
        // from leaking between them.
        ExecuteStatement(FDb->Database(), QStringLiteral("DELETE FROM STOASP1"));
        // The command file goes into Report and the project into report; on a case-sensitive file
        // system these are two folders, so both must exist.
        ASSERT_TRUE(QDir(FHost.path()).mkpath(QStringLiteral("bin/report")));
        ASSERT_TRUE(QDir(FHost.path()).mkpath(QStringLiteral("bin/Report")));
        ScriviLanciatore(Host() + QStringLiteral("RepLaunch.exe"), FCattura.path());
    }
    void TearDown() override
    {
        SetExecutableDirectory({});
        // An empty function hands the clock back to real time for the next test.
        SetClock({});
    }

    static void ScriviLanciatore(const QString& percorso, const QString& cattura)
    {
        // The job passes "3" as first argument, so $2 is the command file; the project's path is
        // taken from its NomeReport line by removing the carriage return and the tags, then copied
        // before the job can delete it.
        WriteScriptProgram(percorso,
            QStringLiteral("printf '%s\\n' \"$@\" > '%1/argomenti'\n"
                           "cp \"$2\" '%1/comandi'\n"
                           "cp \"$(grep '^<NomeReport>' \"$2\" | tr -d '\\r' | sed 's/<[^>]*>//g')\" '%1/progetto'\n")
                .arg(cattura));
    }

    QString Host() const { return FHost.path() + QLatin1Char('/'); }
    QString BinDir() const { return Host() + QStringLiteral("bin/"); }
    QString Catturato(const QString& nome) const { return FCattura.path() + QLatin1Char('/') + nome; }
    QStringList Argomenti() const
    {
        // SkipEmptyParts drops the empty part after the final newline that printf writes.
        return QString::fromUtf8(FileContents(Catturato(QStringLiteral("argomenti")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList Progetto() const { return Righe(Catturato(QStringLiteral("progetto"))); }
    QStringList Comandi() const { return Righe(Catturato(QStringLiteral("comandi"))); }

    // Each column becomes one row whose POSIZIONE is its index in the vector, with the width
    // written to five decimals, e.g. 236.21875 stays exact.
    static void Memorizza(const std::vector<TColonna>& colonne, qint32 situazione = KSituazione)
    {
        ExecuteStatement(FDb->Database(), QStringLiteral("DELETE FROM STOASP1"));
        for (size_t i = 0; i < colonne.size(); ++i)
            ExecuteStatement(FDb->Database(),
                QStringLiteral("INSERT INTO STOASP1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, NOMECAMPO, "
                               "LARGHEZZA, POSIZIONE, NOMECOLONNA, VISIBILE) VALUES (%1, %2, %3, '%4', %5, %6, '%7', %8)")
                    .arg(KProgetto)
                    .arg(situazione)
                    .arg(KUtente)
                    .arg(colonne[i].Campo)
                    .arg(colonne[i].Larghezza, 0, 'f', 5)
                    .arg(i)
                    .arg(colonne[i].Titolo)
                    .arg(colonne[i].Visibile));
    }

    // A job on the stored layout of the fixture's key.
    std::unique_ptr<TVTRGridStampa> Lavoro() const
    {
        // The job keeps a pointer to the suite's database, so it must not outlive
        // TearDownTestSuite; BinDir ends with a slash like Host.
        auto lavoro = std::make_unique<TVTRGridStampa>();
        lavoro->Progetto = KProgetto;
        lavoro->Situazione = KSituazione;
        lavoro->Utente = KUtente;
        lavoro->Tabella = QStringLiteral("M_SEDI");
        // The SQL ends with CR LF, which the command file tests rely on to put the closing
        // SQLStampa tag on its own line.
        lavoro->SQLRif = QStringLiteral("SELECT *\r\nFROM M_SEDI\r\n");
        lavoro->BinDir = BinDir();
        lavoro->DatabaseRif = &FDb->Database();
        return lavoro;
    }

    // Files left in the job's folders and beside the host, the launcher aside.
    QStringList Rimasti() const
    {
        QStringList rimasti;
        // QDir::Files lists only plain files, so the Combit folder beside the host is not counted;
        // the launcher is removed because it lives there on purpose.
        for (const QString& cartella : {Host(), BinDir() + QStringLiteral("report"), BinDir() + QStringLiteral("Report")})
            rimasti << QDir(cartella).entryList(QDir::Files);
        rimasti.removeAll(QStringLiteral("RepLaunch.exe"));
        return rimasti;
    }

    static inline std::unique_ptr<TTestDatabase> FDb;
    QTemporaryDir FHost {QDir::tempPath() + QStringLiteral("/host con spazi XXXXXX")};
    QTemporaryDir FCattura;
};

TEST_F(StVTRGridTest, ThePreviewRunsTheLauncherOnItsCommandFileAndDeletesBoth)
{
    // With the clock fixed at 2024-03-05 14:07:09.042, both file names carry the stamp
    // 20240305140709042, year down to milliseconds.
    SetClock([] { return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 42); });
    Memorizza({{QStringLiteral("CODICE"), 378, QStringLiteral("Codice")}});
    auto lavoro = Lavoro();
    lavoro->SQLRif = QStringLiteral("SELECT *\r\nFROM M_SEDI\r\nWHERE CODICE <> 'Z' ORDER BY <>\r\n");
    // The characters < > & in the SQL and in the title are expected in the command file as given,
    // with no escaping.
    lavoro->Tabella = QStringLiteral("Sedi & <altro>");
    lavoro->Anteprima();

    const QString comandi = BinDir() + QStringLiteral("Report/20240305140709042.txt");
    const QString progetto = BinDir() + QStringLiteral("report/StVTRGrid_20240305140709042.LST");
    EXPECT_EQ(Argomenti(), QStringList({QStringLiteral("3"), comandi}));
    // The SQL is split on its own line ends, the first line sharing the opening tag; the project
    // sits in lowercase report with the StVTRGrid_ prefix.
    EXPECT_EQ(Comandi(),
        QStringList({"<VTRForm>", "<SQLStampa>SELECT *", "FROM M_SEDI", "WHERE CODICE <> 'Z' ORDER BY <>", "</SQLStampa>",
            "<NomeReport>" + progetto + "</NomeReport>", "<TitoloStampa>Sedi & <altro></TitoloStampa>",
            "<AnteprimaDiretta>1</AnteprimaDiretta>", "</VTRForm>"}));
    // The project copy begins with its section header, which shows the launcher got a real
    // project.
    EXPECT_EQ(Progetto().value(0), QStringLiteral("[List description]"));
    EXPECT_EQ(Rimasti(), QStringList()) << "both files deleted once the launcher ended";

    // The designer: the same project name, a command file of its own moment.
    SetClock([] { return EncodeDate(2024, 3, 5) + EncodeTime(14, 8, 0, 0); });
    // The same job keeps its project name, while the command file takes a new name from the moved
    // clock.
    lavoro->EditaReport();
    EXPECT_EQ(Argomenti().value(1), BinDir() + QStringLiteral("Report/20240305140800000.txt"));
    EXPECT_EQ(Comandi().value(5), QStringLiteral("<NomeReport>") + progetto + QStringLiteral("</NomeReport>"));
    // Index 7 here because this job's SQL spans three lines; the designer flag takes the line the
    // preview flag had.
    EXPECT_EQ(Comandi().value(7), QStringLiteral("<EditaReportDiretto>1</EditaReportDiretto>"));
    EXPECT_EQ(Rimasti(), QStringList());
}

TEST_F(StVTRGridTest, WithoutAProgramFolderBothFilesGoBesideTheHost)
{
    SetClock([] { return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 42); });
    Memorizza({{QStringLiteral("CODICE"), 378, QStringLiteral("Codice")}});
    auto lavoro = Lavoro();
    // With no program folder, both files are written straight into the host's folder.
    lavoro->BinDir.clear();
    lavoro->Anteprima();
    EXPECT_EQ(Argomenti(), QStringList({QStringLiteral("3"), Host() + QStringLiteral("20240305140709042.txt")}));
    // Index 4 because the default SQL has two lines: the form tag, two SQL lines and the closing
    // SQL tag come first.
    EXPECT_EQ(Comandi().value(4), QStringLiteral("<NomeReport>%1StVTRGrid_20240305140709042.LST</NomeReport>").arg(Host()));
    EXPECT_EQ(Rimasti(), QStringList());
}

TEST_F(StVTRGridTest, TheLauncherInCombitIsPreferredAndOneThatCannotStartLeavesNothing)
{
    Memorizza({{QStringLiteral("CODICE"), 378, QStringLiteral("Codice")}});
    QTemporaryDir combit;
    // This launcher records into its own folder, so the captures show which of the two programs
    // ran.
    ScriviLanciatore(Host() + QStringLiteral("Combit/RepLaunch.exe"), combit.path());
    Lavoro()->Anteprima();
    EXPECT_TRUE(QFile::exists(combit.path() + QStringLiteral("/comandi")));
    EXPECT_FALSE(QFile::exists(Catturato(QStringLiteral("comandi")))) << "the launcher beside the host ran";
    EXPECT_EQ(Rimasti(), QStringList());

    // A launcher that is not a program starts nothing and says nothing; the files go all the same.
    QFile(Host() + QStringLiteral("Combit/RepLaunch.exe")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    TScriptedDialogs dialoghi;
    EXPECT_NO_THROW(Lavoro()->Anteprima());
    // Mostrati lists the messages shown; the failed start is expected to show none and not throw.
    EXPECT_EQ(dialoghi.Mostrati(), QStringList());
    EXPECT_EQ(Rimasti(), QStringList());
}

// Column count and widths: 378 px = 100 mm, 189 = 50, 1000 = 265 (264.58 rounded), 236.21875 =
// 62.5 and 708.65625 = 187.5, ties going to the even millimetre.
TEST_F(StVTRGridTest, ColumnsFitThePrintableWidthOfTheOrientation)
{
    // tre needs 100 + 50 + 265 mm, more than either page holds; larga's first column alone is
    // wider than the 195 mm portrait width.
    const std::vector<TColonna> tre {{"PRIMA", 378, "Prima"}, {"SECONDA", 189, "Seconda"}, {"TERZA", 1000, "Terza"}};
    const std::vector<TColonna> due {{"PRIMA", 378, "Prima"}, {"SECONDA", 189, "Seconda"}};
    const std::vector<TColonna> larga {{"LARGA", 1000, "Larga"}, {"SECONDA", 189, "Seconda"}};
    const std::vector<TColonna> pari {{"PRIMA", 236.21875, "Prima"}, {"SECONDA", 708.65625, "Seconda"}};
    const struct {
        std::vector<TColonna> Colonne;
        QString Orientamento;
        bool Forza;
        QStringList Larghezze;
    } casi[] = {
        {tre, "VERTICALE", true, {"100000", "50000", "45000"}},
        {tre, "VERTICALE", false, {"100000", "50000"}},
        {tre, "ORIZZONTALE", true, {"100000", "50000", "132000"}},
        {tre, "ORIZZONTALE", false, {"100000", "50000"}},
        {due, "VERTICALE", true, {"100000", "95000"}},
        {due, "ALTRO", true, {"100000", "182000"}},
        {due, "VERTICALE", false, {"100000", "50000"}},
        {larga, "VERTICALE", false, {}},
        {larga, "VERTICALE", true, {"195000"}},
        {larga, "ORIZZONTALE", false, {"265000"}},
        {larga, "ORIZZONTALE", true, {"265000", "17000"}},
        {pari, "ORIZZONTALE", false, {"62000", "188000"}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2 %3").arg(caso.Orientamento).arg(caso.Forza).arg(caso.Colonne[0].Campo)));
        Memorizza(caso.Colonne);
        auto lavoro = Lavoro();
        lavoro->OrientamentoPagina = caso.Orientamento;
        lavoro->FlagForzaUltimaColonna = caso.Forza;
        lavoro->Anteprima();
        const QStringList progetto = Progetto();
        const QString colonne = QString::number(caso.Larghezze.size());
        // Columns= appears once in the data row definition and once in the title row, and both
        // must hold the same count.
        EXPECT_EQ(Valori(progetto, "\t\tColumns="), QStringList({colonne, colonne}));
        EXPECT_EQ(Valori(progetto, "\t\t Width="), caso.Larghezze + caso.Larghezze) << "body, then titles";
        QStringList campi, titoli;
        for (qsizetype i = 0; i < caso.Larghezze.size(); ++i) {
            campi << caso.Colonne[size_t(i)].Campo;
            titoli << QLatin1Char('"') + caso.Colonne[size_t(i)].Titolo + QLatin1Char('"');
        }
        // The data row holds bare field names and the title row quoted titles, in column order.
        EXPECT_EQ(Valori(progetto, "\t\t Text="), campi + titoli);
    }
}

TEST_F(StVTRGridTest, ThePageFollowsTheOrientation)
{
    Memorizza({{"PRIMA", 378, "Prima"}, {"SECONDA", 189, "Seconda"}});
    for (const bool verticale : {true, false}) {
        auto lavoro = Lavoro();
        lavoro->OrientamentoPagina = verticale ? QStringLiteral("VERTICALE") : QStringLiteral("ORIZZONTALE");
        lavoro->Anteprima();
        const QStringList progetto = Progetto();
        // Landscape swaps the page's xSize and ySize and changes the orientation code from 1 to 2.
        EXPECT_EQ(Valori(progetto, " Orientation="), QStringList({verticale ? "1" : "2"}));
        EXPECT_EQ(Valori(progetto, " xSize="), QStringList({verticale ? "210000" : "296900"}));
        EXPECT_EQ(Valori(progetto, " P2.ySize="), QStringList({verticale ? "296900" : "210000"}));
        EXPECT_EQ(Valori(progetto, " ObjectCount="), QStringList({verticale ? "2" : "3"}));
        // The first width in each list is the printable width the column fitting uses, 195000 in
        // portrait and 282600 in landscape.
        EXPECT_EQ(Valori(progetto, " Position/Width="),
            verticale ? QStringList({"195000", "194900", "76500"}) : QStringList({"282600", "282500", "76500"}));
        EXPECT_EQ(Valori(progetto, " Position/Left="),
            verticale ? QStringList({"7300", "7400", "125300"}) : QStringList({"7300", "7400", "213300"}));
        // Data columns left; titles centred on the portrait page, left on the landscape one.
        EXPECT_EQ(Valori(progetto, "\t\t Align="),
            (QStringList {"0", "0"} << (verticale ? QStringList {"1", "1"} : QStringList {"0", "0"})));
    }
}

TEST_F(StVTRGridTest, HiddenColumnsHeadingsPageNumbersAndFont)
{
    // The hidden middle column must vanish while the third still follows the first.
    Memorizza({{"PRIMA", 378, "Prima"}, {"NASCOSTA", 189, "Nascosta", 0}, {"TERZA", 189, "Terza"}});
    auto lavoro = Lavoro();
    lavoro->Intestazione_Riga1 = QStringLiteral("Elenco sedi");
    lavoro->Intestazione_Riga2 = QStringLiteral("al 5 marzo");
    lavoro->Intestazione_Allineamento = 1;
    lavoro->DimensioneFontDati = 12;
    lavoro->Anteprima();
    QStringList progetto = Progetto();
    EXPECT_EQ(Valori(progetto, "\t\t Text="), QStringList({"PRIMA", "TERZA", "\"Prima\"", "\"Terza\""}));
    // DimensioneFontDati sets the size of every cell in both rows, here four.
    EXPECT_EQ(Valori(progetto, "\t\t  Size="), QStringList({"12", "12", "12", "12"}));

    const std::vector<QStringList> oggetti = Oggetti(progetto);
    ASSERT_EQ(oggetti.size(), 3u);
    // The second object holds the heading: two quoted lines, both with the alignment given by
    // Intestazione_Allineamento, and paragraph spacing only after the first.
    EXPECT_EQ(Valori(oggetti[1], " LinkID="), QStringList({"5"}));
    EXPECT_EQ(Valori(oggetti[1], "\tText="), QStringList({"\"Elenco sedi\"", "\"al 5 marzo\""}));
    EXPECT_EQ(Valori(oggetti[1], "\tAlign="), QStringList({"1", "1"}));
    EXPECT_EQ(Valori(oggetti[1], "\tSpacing.Paragraph="), QStringList({"1", "0"}));
    EXPECT_EQ(Valori(oggetti[2], " LinkID="), QStringList({"16"}));
    // The page number object is always written and FlagNumeraPagine only switches its condition.
    EXPECT_EQ(Valori(oggetti[2], " Condition="), QStringList({"False"})) << "kept, not printed";
    EXPECT_EQ(Valori(oggetti[2], "\tText="), QStringList({"\"Pag. \"+Page$()+\" di \"+TotalPages$()"}));
    EXPECT_EQ(Valori(oggetti[2], "\tAlign="), QStringList({"2"}));

    lavoro->FlagNumeraPagine = true;
    // Running the same job again rewrites the project with the flag's new value.
    lavoro->Anteprima();
    EXPECT_EQ(Valori(Oggetti(Progetto())[2], " Condition="), QStringList({"True"}));
}

TEST_F(StVTRGridTest, TextsWrapUnlessCutOrInTheForcedLastColumn)
{
    Memorizza({{"PRIMA", 378, "Prima"}, {"SECONDA", 189, "Seconda"}});
    const struct {
        bool Tronca;
        bool Forza;
        QStringList Colonne; // per line definition
        QString Intestazione;
    } casi[] = {
        {false, false, {"1", "1"}, "1"},
        {false, true, {"1", "0"}, "1"},
        {true, false, {"0", "0"}, "0"},
        {true, true, {"0", "0"}, "0"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(testing::Message() << caso.Tronca << caso.Forza);
        auto lavoro = Lavoro();
        lavoro->FlagTroncaTesti = caso.Tronca;
        lavoro->FlagForzaUltimaColonna = caso.Forza;
        lavoro->Anteprima();
        const QStringList progetto = Progetto();
        EXPECT_EQ(Valori(progetto, "\t\t LineWrap="), caso.Colonne + caso.Colonne);
        const std::vector<QStringList> oggetti = Oggetti(progetto);
        // The heading lines wrap unless texts are cut, while the page number object wraps in every
        // case.
        EXPECT_EQ(Valori(oggetti.at(1), "\tLineWrap="), QStringList({caso.Intestazione, caso.Intestazione}));
        EXPECT_EQ(Valori(oggetti.at(2), "\tLineWrap="), QStringList({"1"}));
    }
}

TEST_F(StVTRGridTest, AnErrorOfTheColumnQueryPropagatesAndLeavesNoFile)
{
    auto lavoro = Lavoro();
    // Renaming VISIBILE makes the job's column query fail before any file is written.
    ExecuteStatement(FDb->Database(), QStringLiteral("ALTER TABLE STOASP1 ALTER COLUMN VISIBILE TO VISIBILE_X"));
    // The guard puts the column back at scope exit even if an assertion returns early, since
    // STOASP1 is shared by later tests.
    const auto ripristino = qScopeGuard(
        [] { ExecuteStatement(FDb->Database(), QStringLiteral("ALTER TABLE STOASP1 ALTER COLUMN VISIBILE_X TO VISIBILE")); });
    EXPECT_THROW(lavoro->Anteprima(), EIBInterBaseError);
    EXPECT_FALSE(QFile::exists(Catturato(QStringLiteral("argomenti")))) << "the launcher is not started";
    EXPECT_EQ(Rimasti(), QStringList());
    // The only transaction left on this connection must be the one running this count, so the
    // failed job must not leave one of its own open.
    EXPECT_EQ(QueryValue(FDb->Database(),
                  QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "
                                 "CURRENT_CONNECTION"))
                  .toInt(),
        1)
        << "only the query's own transaction";
}

QRadioButton* Voce(TRadioGroup& gruppo, const QString& testo)
{
    // Returns the first radio button in the group with that text, or nullptr, which the tests'
    // click helper rejects with an assertion.
    for (QRadioButton* voce : gruppo.findChildren<QRadioButton*>())
        if (voce->text() == testo)
            return voce;
    return nullptr;
}

TEST_F(StVTRGridTest, TheOptionsDialogStartsWithItsOwnChoices)
{
    auto lavoro = Lavoro();
    lavoro->FlagForzaUltimaColonna = false;
    lavoro->DimensioneFontDati = 8;
    TStVTRGridForm dialogo(nullptr, *lavoro);
    // The title is "Stampa " followed by the job's table.
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Stampa M_SEDI"));
    EXPECT_EQ(dialogo.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(dialogo.font().pointSize(), 10);
    EXPECT_EQ(dialogo.GroupIntestazione->title(), QStringLiteral("Intestazione"));
    EXPECT_EQ(dialogo.Label1->text(), QStringLiteral("Riga 1:"));
    EXPECT_EQ(dialogo.Label2->text(), QStringLiteral("Riga 2:"));
    EXPECT_TRUE(dialogo.EditIntestazione1->text().isEmpty());
    EXPECT_TRUE(dialogo.EditIntestazione2->text().isEmpty());
    EXPECT_EQ(dialogo.RadioAllineaIntestazione->Caption(), QStringLiteral("Allineamento"));
    EXPECT_EQ(dialogo.RadioAllineaIntestazione->Items(), QStringList({"A sinistra", "Centrale"}));
    EXPECT_EQ(dialogo.RadioAllineaIntestazione->ItemIndex(), 0);
    EXPECT_EQ(dialogo.GroupOpzioni->title(), QStringLiteral("Opzioni stampa"));
    EXPECT_EQ(dialogo.RadioOrientamentoPagina->Caption(), QStringLiteral("Orientamento pagina"));
    EXPECT_EQ(dialogo.RadioOrientamentoPagina->Items(), QStringList({"Verticale", "Orizzontale"}));
    EXPECT_EQ(dialogo.RadioOrientamentoPagina->Columns(), 2);
    EXPECT_EQ(dialogo.RadioOrientamentoPagina->ItemIndex(), 0);
    EXPECT_EQ(dialogo.CheckNumeraPagine->text(), QStringLiteral("Esponi numerazione pagine"));
    EXPECT_FALSE(dialogo.CheckNumeraPagine->isChecked());
    EXPECT_EQ(dialogo.CheckTroncaTesti->text(), QStringLiteral("Tronca testi che eccedono i bordi in griglia"));
    EXPECT_FALSE(dialogo.CheckTroncaTesti->isChecked());
    EXPECT_EQ(dialogo.CheckForzaUltimaColonna->text(), QStringLiteral("Forza esposizione ultima colonna"));
    // The check box starts ticked even though this job's flag is false.
    EXPECT_TRUE(dialogo.CheckForzaUltimaColonna->isChecked()) << "whatever the job's own flag";
    EXPECT_EQ(dialogo.Label3->text(),
        QStringLiteral("(verrà utilizzato tutto lo spazio disponibile in stampa, troncando l'ultima colonna)"));
    EXPECT_EQ(dialogo.RadioDimensioneFont->Caption(), QStringLiteral("Dimensione font dati"));
    EXPECT_EQ(dialogo.RadioDimensioneFont->Items(), QStringList({"Piccola (Arial 8)", "Media (Arial 10)", "Grande (Arial 12)"}));
    EXPECT_EQ(dialogo.RadioDimensioneFont->ItemIndex(), 1) << "whatever the job's own size";
    EXPECT_EQ(dialogo.ButtonAnteprima->text(), QStringLiteral("Anteprima"));
    EXPECT_TRUE(dialogo.ButtonAnteprima->isDefault());
    EXPECT_EQ(dialogo.ButtonChiudi->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(dialogo.PopupMenu1->actions(), QList<QAction*>({dialogo.Aprieditazionereportassistenzatecnica1}));
    EXPECT_EQ(
        dialogo.Aprieditazionereportassistenzatecnica1->text(), QStringLiteral("Apri editazione report (assistenza tecnica)"));
}

// The user's choices reach the job, which previews with them; the dialog stays open.
TEST_F(StVTRGridTest, TheOptionsGoIntoTheJobBeforeThePreview)
{
    Memorizza({{"PRIMA", 378, "Prima"}, {"SECONDA", 189, "Seconda"}});
    const struct {
        bool Centrale;
        bool Orizzontale;
        QString Carattere;
        bool Spunta; // each check box clicked once
        int Dimensione;
    } casi[] = {
        {false, false, "Piccola (Arial 8)", false, 8},
        {true, true, "Grande (Arial 12)", true, 12},
        {false, true, "Media (Arial 10)", true, 10},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(qPrintable(caso.Carattere));
        auto lavoro = Lavoro();
        TStVTRGridForm dialogo(nullptr, *lavoro);
        dialogo.show();
        QTest::keyClicks(dialogo.EditIntestazione1, QStringLiteral("Elenco"));
        QTest::keyClicks(dialogo.EditIntestazione2, QStringLiteral("sedi"));
        // The click lands 5 pixels from the left at mid height, over the indicator; a failed
        // ASSERT_NE leaves only the lambda, not the test.
        const auto clic = [](QAbstractButton* bottone) {
            ASSERT_NE(bottone, nullptr);
            QTest::mouseClick(bottone, Qt::LeftButton, {}, QPoint(5, bottone->height() / 2));
        };
        clic(Voce(*dialogo.RadioAllineaIntestazione, caso.Centrale ? "Centrale" : "A sinistra"));
        clic(Voce(*dialogo.RadioOrientamentoPagina, caso.Orizzontale ? "Orizzontale" : "Verticale"));
        clic(Voce(*dialogo.RadioDimensioneFont, caso.Carattere));
        // One click flips each check box from its start: the page numbers and truncation boxes
        // turn on, the forced last column box turns off.
        if (caso.Spunta)
            for (QCheckBox* spunta : {dialogo.CheckNumeraPagine, dialogo.CheckTroncaTesti, dialogo.CheckForzaUltimaColonna})
                clic(spunta);
        clic(dialogo.ButtonAnteprima);

        EXPECT_EQ(lavoro->Intestazione_Riga1, QStringLiteral("Elenco"));
        EXPECT_EQ(lavoro->Intestazione_Riga2, QStringLiteral("sedi"));
        EXPECT_EQ(lavoro->Intestazione_Allineamento, caso.Centrale ? 1 : 0);
        EXPECT_EQ(lavoro->OrientamentoPagina, caso.Orizzontale ? QStringLiteral("ORIZZONTALE") : QStringLiteral("VERTICALE"));
        EXPECT_EQ(lavoro->FlagNumeraPagine, caso.Spunta);
        EXPECT_EQ(lavoro->FlagTroncaTesti, caso.Spunta);
        // Forced last column starts ticked, so after the clicks its flag is the opposite of
        // Spunta.
        EXPECT_EQ(lavoro->FlagForzaUltimaColonna, !caso.Spunta);
        EXPECT_EQ(lavoro->DimensioneFontDati, caso.Dimensione);
        EXPECT_EQ(Valori(Progetto(), "\t\t  Size=").value(0), QString::number(caso.Dimensione)) << "previewed with them";
        // Index 6 here because the default SQL spans two lines; this is the line that asks for a
        // preview.
        EXPECT_EQ(Comandi().value(6), QStringLiteral("<AnteprimaDiretta>1</AnteprimaDiretta>"));
        EXPECT_TRUE(dialogo.isVisible());
    }
}

TEST_F(StVTRGridTest, ThePopupItemOpensTheDesignerAndChiudiCloses)
{
    Memorizza({{"PRIMA", 378, "Prima"}});
    auto lavoro = Lavoro();
    TStVTRGridForm dialogo(nullptr, *lavoro);
    dialogo.show();
    QTest::mouseClick(dialogo.CheckTroncaTesti, Qt::LeftButton, {}, QPoint(5, dialogo.CheckTroncaTesti->height() / 2));
    // The context menu runs its own event loop inside sendEvent, so the keys are queued to run
    // once that menu is showing.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The menu's only action gets selected by the Down key and Return triggers it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent destro(QContextMenuEvent::Mouse, QPoint(10, 10), dialogo.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&dialogo, &destro);
    EXPECT_EQ(Comandi().value(6), QStringLiteral("<EditaReportDiretto>1</EditaReportDiretto>"));
    // FlagTroncaTesti only holds if the dialog copied its controls into the job before starting
    // the designer.
    EXPECT_TRUE(lavoro->FlagTroncaTesti) << "the options are set first";
    EXPECT_TRUE(dialogo.isVisible());

    QTest::mouseClick(dialogo.ButtonChiudi, Qt::LeftButton);
    EXPECT_FALSE(dialogo.isVisible());
}

// The grid's "Stampa" on a real archive: its query's text, the stored layout of its absolute
// situation code (a grid whose memorisation is off keeps storing under the negative one).
TEST_F(StVTRGridTest, TheGridPrintsItsQueryWithItsStoredLayout)
{
    // The hidden CODICE column must not reach the print even though the grid has it.
    Memorizza({{"CODICE", 60, "Codice", 0}, {"DESCRIZIONE", 378, "Sede"}});
    TScriptedDialogs dialoghi;
    TGrigliaSuQuery lista(FDb->Database());
    TVTRGrid& griglia = lista.Griglia;
    griglia.SetUtente(KUtente);
    griglia.SetCodiceProgetto(KProgetto);
    // The grid stores under -40, but the print reads the layout under 40, the key Memorizza used.
    griglia.SetSituazione(-KSituazione);
    griglia.SetNomeTabellaQuery(QStringLiteral("M_SEDI"));
    griglia.FDirectoryBin = BinDir();
    QFont carattere(QStringLiteral("DejaVu Sans"), 13);
    griglia.setFont(carattere);
    lista.Apri({QStringLiteral("SELECT *"), QStringLiteral("FROM \"M_SEDI\"")});

    QString progetti[2];
    for (QString& progetto : progetti) {
        // Stampa shows the dialog modally and blocks, so the queued lambda fills the heading,
        // previews and closes from inside that loop.
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<TStVTRGridForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Stampa M_SEDI"));
            EXPECT_EQ(dialogo->font().family(), carattere.family());
            EXPECT_EQ(dialogo->font().pointSize(), 13);
            QTest::keyClicks(dialogo->EditIntestazione1, QStringLiteral("Sedi"));
            QTest::mouseClick(dialogo->ButtonAnteprima, Qt::LeftButton);
            QTest::mouseClick(dialogo->ButtonChiudi, Qt::LeftButton);
        });
        griglia.Stampa();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(dialoghi.Mostrati(), QStringList());
        const QStringList comandi = Comandi();
        // The line right after the closing SQL tag is the NomeReport line with the project path.
        progetto = comandi.value(comandi.indexOf(QStringLiteral("</SQLStampa>")) + 1);
        // The SQL in the command file is the query's SQL line by line, including the ORDER BY
        // clause the grid has in its query.
        EXPECT_EQ(comandi.mid(0, comandi.indexOf(QStringLiteral("</SQLStampa>"))),
            QStringList {QStringLiteral("<VTRForm>")} << QStringLiteral("<SQLStampa>") + lista.Query.SQL().value(0)
                                                      << lista.Query.SQL().mid(1));
        EXPECT_TRUE(lista.Query.SQL().join(QLatin1Char('\n')).contains(QStringLiteral("ORDER BY"))) << "the text the grid ran";
        EXPECT_EQ(Argomenti().value(0), QStringLiteral("3"));
        EXPECT_TRUE(progetto.startsWith(QStringLiteral("<NomeReport>") + BinDir() + QStringLiteral("report/StVTRGrid_")));
        const QStringList righe = Progetto();
        EXPECT_EQ(Valori(righe, "\t\t Text="), QStringList({"DESCRIZIONE", "\"Sede\""}));
        EXPECT_EQ(Valori(righe, "\tText=").value(0), QStringLiteral("\"Sedi\""));
        EXPECT_EQ(Rimasti(), QStringList());
    }
    // Both runs use the same project name, which shows the grid keeps one job as its child rather
    // than building a new one.
    EXPECT_EQ(progetti[0], progetti[1]) << "one job for the grid's life";
    EXPECT_EQ(griglia.findChildren<TVTRGridStampa*>().size(), 1);
}

} // namespace

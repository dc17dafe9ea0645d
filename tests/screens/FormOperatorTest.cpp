/*
 * Drives the operator screen with simulated clicks and keystrokes against a test database, and
 * checks both what the screen shows and what lands in M_OPERATOR. Sites and roles are seeded once
 * per suite. Before each test the operator rows and the badge-printer setting are rewritten; after
 * it, windows are closed and open print jobs are waited for. FDialogs records every message box
 * the screen raises and supplies scripted answers, so tests assert on its Shown list. Helpers
 * select a grid row by clicking it, read the grid's current CODICE, and read a column straight
 * from the database with NULL rendered as "<null>".
 */
#include "PrivateCups.h"
#include "ScriptedDialogs.h"
#include "ScreenSuite.h"
#include "TestDatabase.h"

#include "data/ClientDataSet.h"
#include "dbctrls/DBCtrls.h"
#include "entry/DMMorvane.h"
#include "ib/IBScript.h"
#include "screens/View.FormOperator.h"
#include "screens/View.FrameVTRGrid.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace testsupport;

namespace {

// Prefix of every refusal warning; the tests build full expected messages by appending a reason to
// it.
const QString KNonConsentita = QStringLiteral("Operazione non consentita:\r");
const QString KConferma = QStringLiteral("Effettuare la stampa del badge dell'operatore corrente?");
// Expected background of a frozen coloured control, compared as is against Color().
constexpr TColor KCongelato = 0xFF000001;

// Three sites and three roles, stored out of the order the screen shows them in; operators
// 1 (site A, active, role Cuoco), 2 (site C, inactive, receipts on) and 3 (no site, no role); new
// operators take codes from 11. The label printer "Etichette" is a raw queue of a private spooler
// with a stand-in listener; the badge template lies in the program folder's report/ directory.
class FormOperatorTest : public ScreenSuite {
protected:
    // The badge template must exist before PreparaSuite, which gets the temporary folder as
    // "Directory bin". Sites and roles inserted here stay for the whole suite; only operators and
    // TABX are rewritten per test.
    static void SetUpTestSuite()
    {
        FCups = std::make_unique<TPrivateCups>();
        FPrinter = std::make_unique<TRawPrinterListener>();
        // The queue hands raw jobs to the listener's port, so WaitForJob yields exactly the bytes
        // the screen sent.
        FCups->AddRawQueue(QStringLiteral("Etichette"), FPrinter->Port());
        FProgramFolder = std::make_unique<QTemporaryDir>();
        QDir(FProgramFolder->path()).mkpath(QStringLiteral("report"));
        QFile modello(QDir(FProgramFolder->path()).filePath(QStringLiteral("report/Badge.txt")));
        modello.open(QIODevice::WriteOnly);
        // After the screen fills <BARCODE>, <NOME> and <COGNOME>, operator 2 renamed to "Luca
        // Maria" prints as "^XA^FDM00002^FS^FDLuca Maria Bianchi^FS^XZ\n".
        modello.write("^XA^FD<BARCODE>^FS^FD<NOME> <COGNOME>^FS^XZ\n");
        modello.close();
        PreparaSuite({{QStringLiteral("Directory bin"), FProgramFolder->path()}});
        ExecuteScript(Archive().Database(), QStringLiteral(R"(
            INSERT INTO M_SEDI VALUES ('A', 'Osteria del Ponte');
            INSERT INTO M_SEDI VALUES ('B', 'Bar Centrale');
            INSERT INTO M_SEDI VALUES ('C', 'Corte Antica');
            INSERT INTO M_MANSIONI VALUES ('Cuoco');
            INSERT INTO M_MANSIONI VALUES ('Barista');
            INSERT INTO M_MANSIONI VALUES ('Cameriere');
        )"));
    }

    // Releases the members in reverse order of creation before the base class tears down.
    static void TearDownTestSuite()
    {
        FProgramFolder.reset();
        FPrinter.reset();
        FCups.reset();
        ScreenSuite::TearDownTestSuite();
    }

    // Every test starts with "Etichette" as badge printer; the refused-print test calls Ripristina
    // again per case with its own printer.
    void SetUp() override { Ripristina(QStringLiteral("Etichette")); }

    void TearDown() override
    {
        ChiudiFinestre();
        // A job still open after 5000 ms fails the test, so a test that prints must let its job
        // complete.
        EXPECT_TRUE(FCups->JobsEnded(5000)) << "a print job was left open";
        ScreenSuite::TearDown();
    }

    // The operators as the fixture describes them, and the badge printer setting (none when empty).
    static void Ripristina(const QString& stampante)
    {
        // Operator 1 has both flags at 0 and operator 2 both at 1, which the flag test relies on.
        // The generator is set to 10 so that the next store yields code 11. TABX is emptied so
        // that a printer set by an earlier case cannot carry over.
        ExecuteScript(Archive().Database(), QStringLiteral(R"(
            DELETE FROM M_OPERATOR;
            INSERT INTO M_OPERATOR VALUES (1, 'Sara', 'Ricci', 'Sarina', 'A', 0, 'Cuoco', NULL, 0);
            INSERT INTO M_OPERATOR VALUES (2, 'Luca', 'Bianchi', 'Lucky', 'C', 1, 'Barista', 'chiavi del bar', 1);
            INSERT INTO M_OPERATOR VALUES (3, 'Marta', 'Neri', 'Marty', NULL, 0, NULL, NULL, 0);
            SET GENERATOR M_OPERATOR_COUNTER TO 10;
            DELETE FROM TABX;
        )"));
        // With an empty name no StampanteBadge row exists, and the screen refuses with "Stampante
        // badge non impostata".
        if (!stampante.isEmpty())
            ExecuteScript(Archive().Database(),
                          QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), "
                                         "'StampanteBadge', '%1')")
                              .arg(stampante));
    }

    TFormOperator& Apri() { return ScreenSuite::Apri<TFormOperator>(); }

    static void Clic(QPushButton* pulsante) { QTest::mouseClick(pulsante, Qt::LeftButton); }

    // Reads the query's current record, which follows the grid's selection; the tests use it as
    // "where the grid stands".
    static qint32 CodiceCorrente(const TFormOperator& finestra)
    {
        return finestra.FrameVTRGrid->IBQuery->FieldByName(QStringLiteral("CODICE")).AsInteger();
    }

    // The user clicks the operator's row in the grid.
    static void Seleziona(TFormOperator& finestra, qint32 codice)
    {
        // Only rows fetched so far are scanned. Column 1 of the matching row is clicked. If no row
        // matches, nothing is clicked and the assertion fails; being inside a helper, ASSERT_EQ
        // returns only from Seleziona.
        const TIBQuery& query = *finestra.FrameVTRGrid->IBQuery;
        const TField& campo = query.FieldByName(QStringLiteral("CODICE"));
        TVTRGrid& griglia = *finestra.FrameVTRGrid->VTRGrid;
        for (int riga = 0; riga < query.FetchedCount(); ++riga)
            if (query.RowValue(riga, campo).toInt() == codice)
                QTest::mouseClick(griglia.viewport(), Qt::LeftButton, {},
                                  griglia.visualRect(griglia.model()->index(riga, 1)).center());
        ASSERT_EQ(CodiceCorrente(finestra), codice);
    }

    static QVariant Valore(const QString& select) { return QueryValue(Archive().Database(), select); }

    // The cast to VARCHAR makes every type compare as text, and COALESCE turns NULL into "<null>".
    // So a flag reads "0" or "1" and a cleared role reads "<null>".
    static QString Colonna(const char* colonna, qint32 codice)
    {
        return Valore(QStringLiteral("SELECT COALESCE(CAST(%1 AS VARCHAR(500)), '<null>') FROM M_OPERATOR WHERE CODICE = %2")
                          .arg(QLatin1String(colonna))
                          .arg(codice))
            .toString();
    }

    // Collects the item texts in the order the combo holds them, so the tests can check sorting
    // and the empty first entry.
    static QStringList Voci(const QComboBox& combo)
    {
        QStringList voci;
        for (int i = 0; i < combo.count(); ++i)
            voci << combo.itemText(i);
        return voci;
    }

    // The count of all jobs the spooler knows; tests compare it before and after a click.
    static size_t Lavori() { return FCups->AllJobs().size(); }

    // A new instance per test; Shown lists the dialogs in the order raised, and Answers supplies
    // replies to confirmations.
    TScriptedDialogs FDialogs;

    // Static so the spooler, listener and folder live for the whole suite and are reachable from
    // the static helpers.
    static inline std::unique_ptr<TPrivateCups> FCups;
    static inline std::unique_ptr<TRawPrinterListener> FPrinter;
    static inline std::unique_ptr<QTemporaryDir> FProgramFolder;
};

// Nuovo enters editing without opening a transaction and leaves the code blank. The store assigns
// 11, since the generator stands at 10, and the next store assigns 12. The three seeded operators
// plus the two new ones make 5.
TEST_F(FormOperatorTest, ANewOperatorIsStoredUnderItsNewCodeAndTheGridStandsOnIt)
{
    TFormOperator& finestra = Apri();
    Clic(finestra.ButtonNuovo);
    ASSERT_EQ(finestra.StatoDataEntry(), TStatoDataEntry::sdeEditazione);
    EXPECT_TRUE(FDialogs.Shown.empty()) << "nothing is asked";
    EXPECT_EQ(finestra.focusWidget(), finestra.EditNome);
    EXPECT_EQ(finestra.EditCodice->text(), QString()) << "the code comes when it is stored";
    EXPECT_EQ(finestra.CheckNonAttivo->checkState(), Qt::Unchecked);
    EXPECT_EQ(finestra.CheckStampaRicevuta->checkState(), Qt::Unchecked);
    EXPECT_FALSE(finestra.GetTransaction().InTransaction());

    QTest::keyClicks(finestra.EditNome, QStringLiteral("Anna"));
    QTest::keyClicks(finestra.EditCognome, QStringLiteral("D'Amico"));
    QTest::keyClicks(finestra.EditSoprannome, QStringLiteral("Annetta"));
    QTest::keyClicks(finestra.MemoNote, QStringLiteral("turno serale"));
    // The roles are sorted as "", Barista, Cameriere, Cuoco, so Key_End picks Cuoco, which the
    // stored MANSIONE confirms.
    QTest::keyClick(finestra.ComboMansione, Qt::Key_End);
    Clic(finestra.ButtonMemorizza);

    // The message is streamed only when the assertion fails, that is when Shown has an entry to
    // read.
    ASSERT_TRUE(FDialogs.Shown.empty()) << FDialogs.Shown.front().Message.toStdString();
    EXPECT_EQ(finestra.StatoDataEntry(), TStatoDataEntry::sdeConsultazione);
    EXPECT_FALSE(finestra.GetTransaction().InTransaction());
    EXPECT_EQ(CodiceCorrente(finestra), 11) << "the grid stands on the new operator, not on the first row";
    EXPECT_EQ(finestra.EditCodice->text(), QStringLiteral("11"));
    const std::vector<std::pair<const char*, QString>> colonne = {
        {"NOME", "Anna"},        {"COGNOME", "D'Amico"}, {"SOPRANNOME", "Annetta"}, {"NOTE", "turno serale"},
        {"MANSIONE", "Cuoco"},   {"SEDE", "<null>"},     {"NONATTIVO", "0"},        {"STAMPARICEVUTA", "0"},
    };
    for (const auto& [colonna, valore] : colonne)
        EXPECT_EQ(Colonna(colonna, 11), valore) << colonna;
    // SEDE was never chosen, so it is stored as NULL and the lookup shows no entry.
    EXPECT_EQ(finestra.LookupSede->currentIndex(), -1) << "no site, nothing shown";

    // A second one takes the next code.
    Clic(finestra.ButtonNuovo);
    QTest::keyClicks(finestra.EditNome, QStringLiteral("Bruno"));
    Clic(finestra.ButtonMemorizza);
    EXPECT_EQ(CodiceCorrente(finestra), 12);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM M_OPERATOR")).toInt(), 5);
}

// A new operator takes a code at every store: one refused at the commit leaves nothing behind, and
// stored again once corrected it is there once, under a code of its own.
TEST_F(FormOperatorTest, ARefusedNewOperatorIsStoredOnceWhenCorrected)
{
    // While it lives, a commit that leaves an operator named "Rifiutato" fails with "commit
    // rifiutato", which the screen shows after "Operazione fallita:".
    const TRefusedCommit rifiuto(Archive().Database(), QStringLiteral("EXISTS(SELECT 1 FROM M_OPERATOR WHERE NOME = 'Rifiutato')"),
                                 QStringLiteral("commit rifiutato"));
    TFormOperator& finestra = Apri(); // its connection runs the trigger
    Clic(finestra.ButtonNuovo);
    QTest::keyClicks(finestra.EditNome, QStringLiteral("Rifiutato"));
    QTest::keyClicks(finestra.EditCognome, QStringLiteral("Conti"));
    Clic(finestra.ButtonMemorizza);
    ASSERT_EQ(FDialogs.Shown.size(), 1u);
    EXPECT_TRUE(FDialogs.Shown.front().Message.startsWith(QStringLiteral("Operazione fallita:\r")));
    EXPECT_TRUE(FDialogs.Shown.front().Message.contains(QStringLiteral("commit rifiutato")));
    EXPECT_EQ(finestra.StatoDataEntry(), TStatoDataEntry::sdeEditazione);
    EXPECT_EQ(finestra.EditCognome->text(), QStringLiteral("Conti")) << "the input is kept";

    // Selecting the whole text first makes the typed name replace "Rifiutato" instead of extending
    // it.
    finestra.EditNome->selectAll();
    QTest::keyClicks(finestra.EditNome, QStringLiteral("Piero"));
    Clic(finestra.ButtonMemorizza);
    // Still one dialog: the corrected store raises nothing new.
    EXPECT_EQ(FDialogs.Shown.size(), 1u);
    EXPECT_EQ(finestra.StatoDataEntry(), TStatoDataEntry::sdeConsultazione);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM M_OPERATOR WHERE COGNOME = 'Conti'")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT NOME FROM M_OPERATOR WHERE COGNOME = 'Conti'")).toString(), QStringLiteral("Piero"));
    // The code is not pinned to a number, only matched between the grid and the single stored row.
    EXPECT_EQ(CodiceCorrente(finestra), Valore(QStringLiteral("SELECT CODICE FROM M_OPERATOR WHERE COGNOME = 'Conti'")).toInt());
    ChiudiFinestre(); // its connection goes before the trigger is dropped
}

TEST_F(FormOperatorTest, AFlagTickedStoresOneAndClearedStoresZero)
{
    struct TCaso {
        const char* Descrizione;
        // A pointer to member, so that one loop drives either check box on the same window.
        TDBCheckBox* TFormOperator::*Casella;
        const char* Colonna;
        qint32 Operatore;
        Qt::CheckState Prima;
        QString Dopo;
    };
    const std::vector<TCaso> casi = {
        {"Non Attivo ticked", &TFormOperator::CheckNonAttivo, "NONATTIVO", 1, Qt::Unchecked, "1"},
        {"Non Attivo cleared", &TFormOperator::CheckNonAttivo, "NONATTIVO", 2, Qt::Checked, "0"},
        {"Stampa ricevuta ticked", &TFormOperator::CheckStampaRicevuta, "STAMPARICEVUTA", 1, Qt::Unchecked, "1"},
        {"Stampa ricevuta cleared", &TFormOperator::CheckStampaRicevuta, "STAMPARICEVUTA", 2, Qt::Checked, "0"},
    };
    TFormOperator& finestra = Apri();
    // The cases share one window and run in order. The StampaRicevuta cases still see their own
    // Prima, because the earlier cases changed only NONATTIVO.
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Descrizione);
        Seleziona(finestra, c.Operatore);
        TDBCheckBox* casella = finestra.*c.Casella;
        EXPECT_EQ(casella->checkState(), c.Prima) << "the row's flag while browsing";
        Clic(finestra.ButtonEdit);
        // Space toggles the box only because the screen is in editing after ButtonEdit.
        QTest::keyClick(casella, Qt::Key_Space);
        EXPECT_NE(casella->checkState(), c.Prima);
        Clic(finestra.ButtonMemorizza);
        EXPECT_EQ(Colonna(c.Colonna, c.Operatore), c.Dopo);
        // After the store the reloaded row still shows the new state rather than reverting.
        EXPECT_NE(casella->checkState(), c.Prima) << "the stored row shows it";
    }
    EXPECT_TRUE(FDialogs.Shown.empty());
}

TEST_F(FormOperatorTest, RolesAreSortedAndTheEmptyFirstOneClearsTheRole)
{
    TFormOperator& finestra = Apri();
    EXPECT_EQ(Voci(*finestra.ComboMansione),
              (QStringList{QString(), QStringLiteral("Barista"), QStringLiteral("Cameriere"), QStringLiteral("Cuoco")}));
    Seleziona(finestra, 1);
    EXPECT_EQ(finestra.ComboMansione->currentText(), QStringLiteral("Cuoco"));
    Clic(finestra.ButtonEdit);
    // Key_Home picks the empty first entry, which is stored as NULL; the other columns must come
    // through untouched.
    QTest::keyClick(finestra.ComboMansione, Qt::Key_Home);
    EXPECT_EQ(finestra.ComboMansione->currentIndex(), 0);
    Clic(finestra.ButtonMemorizza);
    EXPECT_EQ(Colonna("MANSIONE", 1), QStringLiteral("<null>"));
    EXPECT_EQ(Colonna("NOME", 1), QStringLiteral("Sara")) << "the rest stays";
    EXPECT_EQ(Colonna("SEDE", 1), QStringLiteral("A"));
}

TEST_F(FormOperatorTest, TheSiteLookupShowsTheRowsSiteAndStoresTheChosenCode)
{
    TFormOperator& finestra = Apri();
    // Listed by description, not by code, so Bar Centrale (B) comes before Osteria del Ponte (A).
    EXPECT_EQ(Voci(*finestra.LookupSede),
              (QStringList{QStringLiteral("Bar Centrale"), QStringLiteral("Corte Antica"), QStringLiteral("Osteria del Ponte")}))
        << "by description";
    // Operator 3 has no SEDE, so the lookup shows an empty text.
    const std::vector<std::pair<qint32, QString>> righe = {{1, "Osteria del Ponte"}, {2, "Corte Antica"}, {3, ""}};
    for (const auto& [codice, sede] : righe) {
        Seleziona(finestra, codice);
        EXPECT_EQ(finestra.LookupSede->currentText(), sede) << codice;
    }

    Seleziona(finestra, 1);
    Clic(finestra.ButtonEdit);
    // Key_Home picks the first description, Bar Centrale, whose code B is what gets stored.
    QTest::keyClick(finestra.LookupSede, Qt::Key_Home);
    EXPECT_EQ(finestra.LookupSede->currentText(), QStringLiteral("Bar Centrale"));
    Clic(finestra.ButtonMemorizza);
    EXPECT_EQ(Colonna("SEDE", 1), QStringLiteral("B"));
    EXPECT_EQ(finestra.LookupSede->currentText(), QStringLiteral("Bar Centrale"));

    // An operator without a site gets one.
    Seleziona(finestra, 3);
    Clic(finestra.ButtonEdit);
    // Key_End picks the last description, Osteria del Ponte, stored as A.
    QTest::keyClick(finestra.LookupSede, Qt::Key_End);
    Clic(finestra.ButtonMemorizza);
    EXPECT_EQ(Colonna("SEDE", 3), QStringLiteral("A"));
    EXPECT_TRUE(FDialogs.Shown.empty());
}

// The eight editable controls are frozen while browsing and editable while editing; the check
// boxes keep their colour; the code is never editable.
TEST_F(FormOperatorTest, TheEditableControlsFreezeWhileBrowsing)
{
    TFormOperator& finestra = Apri();
    // Checks all controls for one state. While frozen, controls are read-only and out of the tab
    // order; the code field stays frozen in both states.
    const auto verifica = [&](bool congelato) {
        // Generic lambda, so one body serves the different control classes, each named in the
        // trace.
        const auto controlla = [&](auto* controllo, bool colorato) {
            SCOPED_TRACE(controllo->metaObject()->className());
            EXPECT_EQ(controllo->ReadOnly(), congelato);
            EXPECT_EQ(controllo->TabStop(), !congelato);
            // Only coloured controls turn KCongelato, and only while frozen; check boxes stay
            // clWindow in both states.
            EXPECT_EQ(controllo->Color(), colorato && congelato ? KCongelato : clWindow);
        };
        controlla(finestra.EditNome, true);
        controlla(finestra.EditCognome, true);
        controlla(finestra.EditSoprannome, true);
        controlla(finestra.MemoNote, true);
        controlla(finestra.LookupSede, true);
        controlla(finestra.ComboMansione, true);
        controlla(finestra.CheckNonAttivo, false);
        controlla(finestra.CheckStampaRicevuta, false);
        EXPECT_TRUE(finestra.EditCodice->ReadOnly());
        EXPECT_FALSE(finestra.EditCodice->TabStop());
        EXPECT_EQ(finestra.EditCodice->Color(), KCongelato);
    };
    verifica(true);
    Seleziona(finestra, 1);
    // Keys sent while browsing must change neither the box nor the name, as the two checks below
    // and the database after Annulla show.
    QTest::keyClick(finestra.CheckNonAttivo, Qt::Key_Space);
    QTest::keyClicks(finestra.EditNome, QStringLiteral("xyz"));
    EXPECT_EQ(finestra.CheckNonAttivo->checkState(), Qt::Unchecked) << "a frozen box does not tick";
    EXPECT_EQ(finestra.EditNome->text(), QStringLiteral("Sara"));

    // Nuovo unfreezes the controls and Annulla freezes them again without storing anything.
    Clic(finestra.ButtonNuovo);
    verifica(false);
    Clic(finestra.ButtonAnnulla);
    verifica(true);
    EXPECT_EQ(Colonna("NONATTIVO", 1), QStringLiteral("0"));
    EXPECT_EQ(Colonna("NOME", 1), QStringLiteral("Sara"));
}

TEST_F(FormOperatorTest, LabelButtonsFocusTheirFieldOnlyWhileEditing)
{
    TFormOperator& finestra = Apri();
    const std::vector<std::pair<QPushButton*, QWidget*>> etichette = {
        {finestra.ButtonNome, finestra.EditNome},
        {finestra.ButtonCognome, finestra.EditCognome},
        {finestra.ButtonSoprannome, finestra.EditSoprannome},
        {finestra.ButtonNote, finestra.MemoNote},
        {finestra.ButtonSede, finestra.LookupSede},
        {finestra.ButtonMansione, finestra.ComboMansione},
    };
    QWidget* griglia = finestra.FrameVTRGrid->VTRGrid;
    // Opening the screen puts focus on the grid, which stays there for every label click while
    // browsing.
    ASSERT_EQ(finestra.focusWidget(), griglia);
    for (const auto& [etichetta, campo] : etichette) {
        Clic(etichetta);
        EXPECT_EQ(finestra.focusWidget(), griglia) << etichetta->text().toStdString();
    }
    Clic(finestra.ButtonCodice);
    EXPECT_EQ(finestra.focusWidget(), griglia);

    Clic(finestra.ButtonNuovo);
    for (const auto& [etichetta, campo] : etichette) {
        Clic(etichetta);
        EXPECT_EQ(finestra.focusWidget(), campo) << etichetta->text().toStdString();
    }
    // The last label clicked was ButtonMansione, so focus stays on ComboMansione when the code's
    // label does nothing.
    Clic(finestra.ButtonCodice);
    EXPECT_EQ(finestra.focusWidget(), finestra.ComboMansione) << "the code's label has no action";
    // Cancels the new record so that the window is back to browsing when TearDown closes it.
    Clic(finestra.ButtonAnnulla);
}

TEST_F(FormOperatorTest, StampaBadgeOnAnEmptyGridPrintsNothing)
{
    // Deleted before Apri so that the grid opens with no rows; the next SetUp restores the
    // operators.
    ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_OPERATOR"));
    TFormOperator& finestra = Apri();
    const size_t lavori = Lavori();
    Clic(finestra.ButtonStampaBadge);
    ASSERT_EQ(FDialogs.Shown.size(), 1u);
    EXPECT_EQ(FDialogs.Shown[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(FDialogs.Shown[0].Message, KNonConsentita + QStringLiteral("Nessun record selezionato"));
    EXPECT_EQ(Lavori(), lavori);
    EXPECT_FALSE(finestra.GetTransaction().InTransaction());
}

// The badge carries the operator as stored when the command runs, not as the grid last read it.
TEST_F(FormOperatorTest, StampaBadgeAsksAndPrintsOnlyOnYes)
{
    struct TCaso {
        const char* Descrizione;
        TModalResult Risposta;
        bool Stampa;
    };
    const std::vector<TCaso> casi = {{"Yes prints", TModalResult::mrYes, true}, {"No prints nothing", TModalResult::mrNo, false}};
    TFormOperator& finestra = Apri();
    Seleziona(finestra, 2);
    // Changed in the database after the grid read the row, so the grid still holds "Luca" and only
    // a fresh read gives "Luca Maria".
    ExecuteScript(Archive().Database(), QStringLiteral("UPDATE M_OPERATOR SET NOME = 'Luca Maria' WHERE CODICE = 2"));
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Descrizione);
        FDialogs.Shown.clear();
        // One scripted reply, consumed by the confirmation.
        FDialogs.Answers = {c.Risposta};
        const size_t lavori = Lavori();
        Clic(finestra.ButtonStampaBadge);
        ASSERT_EQ(FDialogs.Shown.size(), 1u);
        EXPECT_EQ(FDialogs.Shown[0].Type, TMsgDlgType::mtConfirmation);
        EXPECT_EQ(FDialogs.Shown[0].Message, KConferma);
        EXPECT_FALSE(finestra.GetTransaction().InTransaction()) << "no lock is left";
        EXPECT_EQ(finestra.StatoDataEntry(), TStatoDataEntry::sdeConsultazione);
        // Yes adds exactly one job and No adds none.
        EXPECT_EQ(Lavori(), lavori + (c.Stampa ? 1 : 0));
        if (c.Stampa) {
            // Waits up to 10000 ms for the listener to receive the job's bytes.
            const std::optional<QByteArray> etichetta = FPrinter->WaitForJob(10000);
            ASSERT_TRUE(etichetta.has_value());
            EXPECT_EQ(QString::fromUtf8(*etichetta), QStringLiteral("^XA^FDM00002^FS^FDLuca Maria Bianchi^FS^XZ\n"));
            EXPECT_EQ(FCups->AllJobs().back().Title, QStringLiteral("Stampa badge"));
        }
    }
}

// A refused print shows why, asks nothing, prints nothing and leaves neither transaction nor lock.
TEST_F(FormOperatorTest, StampaBadgeRefusedPrintsNothing)
{
    struct TCaso {
        const char* Descrizione;
        QString Stampante;
        // What happens after the user chose operator 2 and before the click.
        std::function<void()> Intanto;
        QString Messaggio;
        qint32 RigaDopo; // where the grid stands afterwards
    };
    // Each case fails at a different point; only in the deletion case is the grid left on operator
    // 3, since row 2 is gone.
    const std::vector<TCaso> casi = {
        {"no badge printer set", QString(), {}, QStringLiteral("Stampante badge non impostata"), 2},
        {"a printer the spooler does not know", QStringLiteral("Nessuna"), {},
         QStringLiteral("Stampante \"Nessuna\" non trovata tra le stampanti di sistema"), 2},
        {"the operator edited in another window", QStringLiteral("Etichette"),
         [this] {
             // A second window of the same screen edits operator 2, so the first window finds the
             // record in use.
             TFormOperator& altra = Apri();
             Seleziona(altra, 2);
             Clic(altra.ButtonEdit);
             // Inside the lambda, a failed ASSERT returns from the lambda only.
             ASSERT_EQ(altra.StatoDataEntry(), TStatoDataEntry::sdeEditazione);
         },
         QStringLiteral("Record in uso in un'altra sessione"), 2},
        {"the operator deleted by another session", QStringLiteral("Etichette"),
         [] { ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_OPERATOR WHERE CODICE = 2")); },
         QStringLiteral("Record eliminato in un'altra sessione"), 3},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Descrizione);
        // Rewrites the operators and the printer setting per case, so the deleted operator 2 is
        // back for any later case.
        Ripristina(c.Stampante);
        TFormOperator& finestra = Apri();
        Seleziona(finestra, 2);
        // An empty std::function means nothing happens between selection and click.
        if (c.Intanto)
            c.Intanto();
        // Cleared so that only the dialog raised by the click is counted.
        FDialogs.Shown.clear();
        const size_t lavori = Lavori();
        Clic(finestra.ButtonStampaBadge);
        ASSERT_EQ(FDialogs.Shown.size(), 1u) << "nothing is asked";
        EXPECT_EQ(FDialogs.Shown[0].Type, TMsgDlgType::mtWarning);
        EXPECT_EQ(FDialogs.Shown[0].Message, KNonConsentita + c.Messaggio);
        EXPECT_EQ(Lavori(), lavori);
        EXPECT_FALSE(finestra.GetTransaction().InTransaction()) << "no lock is left";
        EXPECT_EQ(CodiceCorrente(finestra), c.RigaDopo);
        // Closes every window, including the second one from the editing case, so that the next
        // case opens a fresh screen.
        ChiudiFinestre();
    }
}

} // namespace

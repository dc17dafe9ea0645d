/*
 * Tests the dialog that TFormRapportini opens on Nuovo to insert a report. Because the dialog runs
 * modally, a zero-delay timer acts as the user inside it. The suite seeds two sites, five
 * operators and a stored last site, and fixes the clock at 5 March 2026 10:00. Before each test,
 * reports are reset to one for Sarina and the report screen is opened. Tests check the dialog's
 * list, grid and search, and what the screen holds or stores once the dialog closes.
 */
#include "ScriptedDialogs.h"
#include "ScreenSuite.h"
#include "TestDatabase.h"

#include "dbctrls/DBCtrls.h"
#include "ib/IBScript.h"
#include "ib/IBTransaction.h"
#include "model/Model.DatiOperator.h"
#include "screens/DataEntryUtils.h"
#include "screens/View.FormRapportini.h"
#include "screens/View.FormRapportiniIns.h"
#include "screens/View.FrameVTRGrid.h"
#include "sys/DateTime.h"
#include "sys/FormatSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace testsupport;

namespace {

// The Osteria's four operators (a fifth works at the bar); Sarina has a report on 5 March 2026,
// the clock's today, when the user asks for a new one at the Osteria.
class FormRapportiniInsTest : public ScreenSuite {
protected:
    static void SetUpTestSuite()
    {
        ScreenSuite::SetUpTestSuite();
        // The TABX row gives site A for user 1, so the dialog opens on Osteria del Ponte and lists
        // only site A's four operators; operator 3 is listed although his inactive flag is set.
        ExecuteScript(Archive().Database(), QStringLiteral(R"(
            INSERT INTO M_SEDI VALUES ('A', 'Osteria del Ponte');
            INSERT INTO M_SEDI VALUES ('B', 'Bar Centrale');
            INSERT INTO M_OPERATOR VALUES (1, 'Sara', 'Ricci', 'Sarina', 'A', 0, 'Cuoco', NULL, 0);
            INSERT INTO M_OPERATOR VALUES (2, 'Rosa', 'Bianchi', 'Rosy', 'A', 0, 'Cameriere', NULL, 0);
            INSERT INTO M_OPERATOR VALUES (3, 'Marco', 'ROSSI', 'Marco', 'A', 1, 'Barista', NULL, 0);
            INSERT INTO M_OPERATOR VALUES (4, 'Anna', 'D''Amico', 'Annina', 'A', 0, 'Cameriere', NULL, 0);
            INSERT INTO M_OPERATOR VALUES (5, 'Luca', 'Ferro', 'Lucky', 'B', 0, 'Barista', NULL, 0);
            INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE)
              VALUES (GEN_ID(CODICETABXCOUNTER, 1), 'FormRapportini_UltimaSede', 'A', 1);
        )"));
        // The dialog's date and the stored DATA both come from this clock; TearDownTestSuite
        // clears it with an empty function.
        SetClock([] { return EncodeDate(2026, 3, 5) + EncodeTime(10, 0, 0, 0); });
    }

    static void TearDownTestSuite()
    {
        SetClock({});
        ScreenSuite::TearDownTestSuite();
    }

    void SetUp() override
    {
        // The generator stands at 10, so the stored report takes ID 11.
        ExecuteScript(Archive().Database(), QStringLiteral(R"(
            DELETE FROM M_RAPPORTINI;
            INSERT INTO M_RAPPORTINI VALUES (1, '2026-03-05', 'A', 1, 'Sarina', '12:00', '15:00', NULL, NULL, 'Cuoco', NULL);
            SET GENERATOR M_RAPPORTINI_COUNTER TO 10;
        )"));
        FFinestra = &Apri<TFormRapportini>();
        // Waits until the screen is active, so that keystrokes reach it rather than another
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FFinestra));
    }

    // Nuovo on the screen, and what the user does in the dialog it opens; a dialog left open is
    // cancelled so that the test goes on.
    void Nuovo(const std::function<void(TFormRapportiniIns&)>& Utente)
    {
        bool aperto = false;
        // The click below blocks in the dialog's modal loop, where this zero-delay timer fires. If
        // no modal dialog is found, aperto stays false and the assertion after the click fails.
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<TFormRapportiniIns*>(QApplication::activeModalWidget());
            if (!dialogo)
                return;
            aperto = true;
            dialogo->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialogo));
            Utente(*dialogo);
            // A dialog still visible after the callback is rejected, so the modal loop ends and
            // the click returns.
            if (dialogo->isVisible())
                dialogo->reject();
        });
        QTest::mouseClick(FFinestra->ButtonNuovo, Qt::LeftButton);
        ASSERT_TRUE(aperto);
        // As a window manager would, the screen is made active again once the dialog is gone.
        FFinestra->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(FFinestra));
    }

    static QList<qint32> Righe(const TFormRapportiniIns& dialogo)
    {
        QList<qint32> righe;
        const TIBQuery& query = *dialogo.FrameVTRGrid->IBQuery;
        for (int riga = 0; riga < query.FetchedCount(); ++riga)
            righe << query.RowValue(riga, query.FieldByName(QStringLiteral("CODICE"))).toInt();
        // Sorted, so that the checks do not depend on the grid's row order.
        std::sort(righe.begin(), righe.end());
        return righe;
    }

    static qint32 Corrente(const TFormRapportiniIns& dialogo)
    {
        return dialogo.FrameVTRGrid->IBQuery->FieldByName(QStringLiteral("CODICE")).AsInteger();
    }

    QStringList Mostrati() { return FDialogs.Mostrati(); }

    TScriptedDialogs FDialogs;
    TFormRapportini* FFinestra = nullptr;
};

TEST_F(FormRapportiniInsTest, TheDialogShowsTheDayTheSiteAndTheSitesOperators)
{
    Nuovo([](TFormRapportiniIns& dialogo) {
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Inserimento rapportino - Utente: Demo - Ditta: DEMO"));
        const QChar sep = FormatSettings().DateSeparator;
        EXPECT_EQ(dialogo.EditData->text(), QStringLiteral("05") + sep + QStringLiteral("03") + sep + QStringLiteral("2026"));
        EXPECT_EQ(dialogo.EditSede->text(), QStringLiteral("Osteria del Ponte"));
        QStringList voci;
        for (int i = 0; i < dialogo.ComboDipendente->count(); ++i)
            voci << dialogo.ComboDipendente->itemText(i);
        EXPECT_EQ(voci, QStringList({QStringLiteral("Annina"), QStringLiteral("Marco"), QStringLiteral("Rosy"), QStringLiteral("Sarina")}));
        EXPECT_EQ(dialogo.Dipendente(), nullptr);
        EXPECT_EQ(dialogo.focusWidget(), dialogo.ComboDipendente);
        EXPECT_EQ(Righe(dialogo), QList<qint32>({1, 2, 3, 4}));
        EXPECT_EQ(dialogo.FrameVTRGrid->Situazione(), 12);
    });
    EXPECT_FALSE(InModifica(FFinestra->StatoDataEntry())) << "cancelled";
}

TEST_F(FormRapportiniInsTest, TheSearchFiltersAfterThePauseInAnyCaseAndWithAnApostrophe)
{
    struct TCaso {
        QString Testo;
        QList<qint32> Righe;
        QString Riga; // a line of the statement
    };
    // CONTAINING ignores case, so "ro" matches Rosa by NOME and ROSSI by COGNOME. The apostrophe
    // in "d'a" is doubled in the statement and matches D'Amico.
    const std::vector<TCaso> casi = {
        {QStringLiteral("ro"), {2, 3}, QStringLiteral("    NOME CONTAINING 'ro'")},
        {QStringLiteral("d'a"), {4}, QStringLiteral("    COGNOME CONTAINING 'd''a'")},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Testo.toStdString());
        Nuovo([&](TFormRapportiniIns& dialogo) {
            QTest::keyClicks(dialogo.EditRicerca, c.Testo);
            // Typing only starts the timer; the grid keeps all four rows until Changed() ends the
            // pause.
            EXPECT_TRUE(dialogo.RicercaChange().IsTiming());
            EXPECT_EQ(Righe(dialogo), QList<qint32>({1, 2, 3, 4})) << "not before the pause";
            dialogo.RicercaChange().Changed();
            EXPECT_EQ(Righe(dialogo), c.Righe);
            EXPECT_TRUE(dialogo.FrameVTRGrid->FSQL.contains(c.Riga));
        });
    }
}

TEST_F(FormRapportiniInsTest, EnterFiltersThenTakesTheGridsOperatorThenConfirms)
{
    Nuovo([](TFormRapportiniIns& dialogo) {
        dialogo.EditRicerca->setFocus();
        QTest::keyClicks(dialogo.EditRicerca, QStringLiteral("ro"));
        // Enter applies the filter at once and stops the timer, leaving rows 2 and 3.
        QTest::keyClick(dialogo.EditRicerca, Qt::Key_Return);
        EXPECT_FALSE(dialogo.RicercaChange().IsTiming());
        EXPECT_EQ(Righe(dialogo), QList<qint32>({2, 3}));
        const qint32 primo = Corrente(dialogo);
        // Down moves the grid from Rosa to Marco while focus stays in the search field.
        QTest::keyClick(dialogo.EditRicerca, Qt::Key_Down);
        EXPECT_NE(Corrente(dialogo), primo) << "the arrows move the grid";
        EXPECT_EQ(dialogo.focusWidget(), dialogo.EditRicerca);
        const qint32 scelto = Corrente(dialogo);
        // The second Enter takes the grid's current operator into the combo; Enter in the combo
        // then confirms and closes the dialog.
        QTest::keyClick(dialogo.EditRicerca, Qt::Key_Return);
        ASSERT_NE(dialogo.Dipendente(), nullptr);
        EXPECT_EQ(dialogo.Dipendente()->Codice(), scelto);
        EXPECT_EQ(dialogo.focusWidget(), dialogo.ComboDipendente);
        QTest::keyClick(dialogo.ComboDipendente, Qt::Key_Return);
        EXPECT_FALSE(dialogo.isVisible());
    });
    EXPECT_TRUE(Mostrati().isEmpty());
    ASSERT_TRUE(InModifica(FFinestra->StatoDataEntry()));
    EXPECT_FALSE(FFinestra->GetTransaction().InTransaction()) << "a new report holds nothing";
    EXPECT_EQ(FFinestra->EditDipendente->text(), QStringLiteral("Marco")) << "ROSSI, the second of the two";
    EXPECT_EQ(FFinestra->EditMansione->text(), QStringLiteral("Barista"));
    EXPECT_EQ(FFinestra->focusWidget(), FFinestra->EditInizioPranzo);

    // "1130" becomes 11:30 and "15" becomes 15:00 in the stored row below.
    QTest::keyClicks(FFinestra->EditInizioPranzo, QStringLiteral("1130"));
    QTest::keyClick(FFinestra->EditInizioPranzo, Qt::Key_Tab);
    QTest::keyClicks(FFinestra->EditFinePranzo, QStringLiteral("15"));
    FFinestra->ButtonMemorizza->click(); // its accelerator: the end is still being typed
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_FALSE(FFinestra->GetTransaction().InTransaction());
    // Concatenates the new row into one string; ID 11 comes from the generator, and site A and the
    // date from the dialog.
    EXPECT_EQ(QueryValue(Archive().Database(),
                         QStringLiteral("SELECT ID || ' ' || DATA || ' ' || SEDE || ' ' || CODICE_DIPENDENTE || ' ' || DIPENDENTE || ' ' || "
                                        "INIZIO_PRANZO || ' ' || FINE_PRANZO || ' ' || MANSIONE FROM M_RAPPORTINI WHERE ID <> 1"))
                  .toString(),
              QStringLiteral("11 2026-03-05 A 3 Marco 11:30 15:00 Barista"));
}

TEST_F(FormRapportiniInsTest, OkIsRefusedWithoutAnEmployeeOrForOneWithAReportAlready)
{
    Nuovo([this](TFormRapportiniIns& dialogo) {
        // With no operator chosen, Ok only warns and keeps the dialog open.
        QTest::mouseClick(dialogo.ButtonOk, Qt::LeftButton);
        EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Selezionare un dipendente")});
        EXPECT_TRUE(dialogo.isVisible());
        // Sarina already has report 1 on the same date at site A, so Ok is refused again.
        dialogo.ComboDipendente->setCurrentIndex(dialogo.ComboDipendente->findText(QStringLiteral("Sarina")));
        QTest::mouseClick(dialogo.ButtonOk, Qt::LeftButton);
        const QChar sep = FormatSettings().DateSeparator;
        EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("E' già presente un rapportino in data 05") + sep + QStringLiteral("03") + sep +
                                          QStringLiteral("2026 per il dipendente \"Sarina\" presso Osteria del Ponte")});
        EXPECT_TRUE(dialogo.isVisible());
    });
    // The dialog was closed by the helper's reject, so the screen never entered editing.
    EXPECT_FALSE(InModifica(FFinestra->StatoDataEntry()));
    EXPECT_FALSE(FFinestra->GetTransaction().InTransaction());
}

} // namespace

/*
 * Drives the reports screen with real clicks and keystrokes against a test archive whose clock is
 * pinned, and checks its grid, calendar, site combo, hour totals and row locking. Suite setup
 * seeds two sites and fixes the day once. Each test's SetUp rewrites the reports and the user's
 * stored last site, so one test's edits never reach the next. Apri opens the screen through
 * ScreenSuite and counts every load of the grid's data source. Helpers read back grid ids, field
 * texts and the stored times straight from the database, and the scripted dialogs collect the
 * notices shown so they can be compared as lists.
 */
#include "ScriptedDialogs.h"
#include "ScreenSuite.h"
#include "TestDatabase.h"

#include "dbctrls/DBCtrls.h"
#include "ib/IBScript.h"
#include "ib/IBTransaction.h"
#include "screens/View.FormRapportini.h"
#include "screens/View.FrameVTRGrid.h"
#include "sys/DateTime.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testsupport;

namespace {

// Every refusal notice the screen shows starts with this prefix, with the reason after it.
const QString KNonConsentita = QStringLiteral("Operazione non consentita:\r");
// Must name the same day that SetClock fixes, in the day.month.year form the grid's SQL filter
// uses.
const QString KOggi = QStringLiteral("05.03.2026");

// Two sites; on 5 March 2026 (the clock's today) report 1 of Sarina at the Osteria (a lunch from
// 12:00 to 15:00 and a dinner from 19:00 to 01:00) and report 2 at the bar; on the 4th report 3
// at the Osteria. The user last worked on the Osteria's reports.
class FormRapportiniTest : public ScreenSuite {
protected:
    static void SetUpTestSuite()
    {
        // The base setup runs first, so the archive exists before the sites are inserted.
        ScreenSuite::SetUpTestSuite();
        // The sites are inserted once for the whole suite because no test changes them; the
        // reports are reset before each test instead.
        ExecuteScript(Archive().Database(), QStringLiteral(R"(
            INSERT INTO M_SEDI VALUES ('A', 'Osteria del Ponte');
            INSERT INTO M_SEDI VALUES ('B', 'Bar Centrale');
        )"));
        // Pinning the clock at 10:00 makes the screen open on the fixture's day on every run,
        // which KOggi and the fixture rows depend on.
        SetClock([] { return EncodeDate(2026, 3, 5) + EncodeTime(10, 0, 0, 0); });
    }

    static void TearDownTestSuite()
    {
        // Runs in the reverse order of the suite setup: the clock is cleared first, then the base
        // teardown runs.
        SetClock({});
        ScreenSuite::TearDownTestSuite();
    }

    // Every test starts with site A stored as the user's last site.
    void SetUp() override { Ripristina(QStringLiteral("A")); }

    // The reports of the fixture, and the last site stored for the user (none when empty).
    static void Ripristina(const QString& ultimaSede)
    {
        // The reports are deleted and inserted again, so each test sees the same three rows. The
        // generator is set to 10, so new ids cannot reach 1 to 3. TABX is emptied, so the
        // last-site row added below is the only one.
        ExecuteScript(Archive().Database(), QStringLiteral(R"(
            DELETE FROM M_RAPPORTINI;
            INSERT INTO M_RAPPORTINI VALUES (1, '2026-03-05', 'A', 1, 'Sarina', '12:00', '15:00', '19:00', '01:00', 'Cuoco', NULL);
            INSERT INTO M_RAPPORTINI VALUES (2, '2026-03-05', 'B', 5, 'Lucky', '07:00', '11:00', NULL, NULL, 'Barista', NULL);
            INSERT INTO M_RAPPORTINI VALUES (3, '2026-03-04', 'A', 2, 'Rosy', '11:00', '14:00', NULL, NULL, 'Cameriere', NULL);
            SET GENERATOR M_RAPPORTINI_COUNTER TO 10;
            DELETE FROM TABX;
        )"));
        // An empty code stores no site at all. A code that M_SEDI lacks, such as "Z", stands for a
        // stored site that has since been removed.
        if (!ultimaSede.isEmpty())
            ExecuteScript(Archive().Database(),
                          QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) VALUES (GEN_ID(CODICETABXCOUNTER, 1), "
                                         "'FormRapportini_UltimaSede', '%1', 1)")
                              .arg(ultimaSede));
    }

    // The screen as the host opens it, its grid's opens counted from the start.
    TFormRapportini& Apri()
    {
        // The counter is connected in the callback, before the screen loads its grid, so the first
        // load is counted too; FAperture is never reset, so it adds up across every window a test
        // opens.
        TFormRapportini& finestra = ScreenSuite::Apri<TFormRapportini>([this](TFormRapportini& Finestra) {
            QObject::connect(Finestra.FrameVTRGrid->DataSource, &TDataSource::Opened, [this] { ++FAperture; });
        });
        // The window has to be active, or the key clicks the tests send would not reach its
        // widgets.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&finestra));
        return finestra;
    }

    static void Clic(QPushButton* pulsante) { QTest::mouseClick(pulsante, Qt::LeftButton); }

    static QVariant Valore(const QString& select) { return QueryValue(Archive().Database(), select); }

    // The ids of the grid's rows, in its order.
    static QList<qint32> Righe(const TFormRapportini& finestra)
    {
        QList<qint32> righe;
        // Reads the query behind the grid. When no site is chosen the query can be inactive, and
        // the list comes back empty.
        const TIBQuery& query = *finestra.FrameVTRGrid->IBQuery;
        if (!query.Active())
            return righe;
        // Only the rows already fetched are read, in the query's order.
        for (int riga = 0; riga < query.FetchedCount(); ++riga)
            righe << query.RowValue(riga, query.FieldByName(QStringLiteral("ID"))).toInt();
        return righe;
    }

    // The user types into a field (what was there is replaced) and leaves it with Tab.
    static void Scrivi(TDBEdit* campo, const QString& testo)
    {
        // Focus comes first so the keys reach the field, and selectAll makes the typing replace
        // the old text. Empty text deletes the selection instead of typing, and Tab leaves the
        // field, which runs the screen's check on exit.
        campo->setFocus();
        campo->selectAll();
        if (testo.isEmpty())
            QTest::keyClick(campo, Qt::Key_Delete);
        else
            QTest::keyClicks(campo, testo);
        QTest::keyClick(campo, Qt::Key_Tab);
    }

    // Edit X on the grid's only row (report 1 on the fixture's today).
    static void Modifica(TFormRapportini& finestra)
    {
        // An ASSERT inside a void helper only returns from the helper, so the calling test keeps
        // running after recording the failure.
        Clic(finestra.ButtonEdit);
        ASSERT_TRUE(InModifica(finestra.StatoDataEntry()));
    }

    QStringList Mostrati() { return FDialogs.Mostrati(); }

    static QStringList Orari(const TFormRapportini& finestra)
    {
        return {finestra.EditInizioPranzo->text(), finestra.EditFinePranzo->text(), finestra.EditInizioCena->text(),
                finestra.EditFineCena->text()};
    }

    // Shows each missing time as '-' and joins the four with spaces; for example, report 3 gives
    // "11:00 14:00 - -".
    static QString Archiviato(qint32 id)
    {
        return Valore(QStringLiteral("SELECT COALESCE(INIZIO_PRANZO, '-') || ' ' || COALESCE(FINE_PRANZO, '-') || ' ' || "
                                     "COALESCE(INIZIO_CENA, '-') || ' ' || COALESCE(FINE_CENA, '-') FROM M_RAPPORTINI WHERE ID = %1")
                           .arg(id))
            .toString();
    }

    // Scripted dialogs: they supply the answers and record every notice the screen shows.
    TScriptedDialogs FDialogs;
    // The number of times the grid's data source was opened since Apri connected to it.
    int FAperture = 0;
};

TEST_F(FormRapportiniTest, OpensOnTodayAndTheLastSiteWithASingleLoad)
{
    TFormRapportini& finestra = Apri();
    EXPECT_EQ(finestra.windowTitle(), QStringLiteral("Rapportini - Utente: Demo - Ditta: DEMO"));
    EXPECT_EQ(finestra.Situazione(), 10);
    EXPECT_EQ(finestra.FrameVTRGrid->Situazione(), 11);
    // The calendar and the combo are both set while the screen opens, and yet only one load
    // happens.
    EXPECT_EQ(FAperture, 1) << "the calendar is set without a second reload";
    EXPECT_EQ(finestra.CalendarView->selectedDate(), QDate(2026, 3, 5));
    EXPECT_EQ(finestra.CalendarView->firstDayOfWeek(), Qt::Monday);
    ASSERT_EQ(finestra.ComboSede->count(), 2);
    // The combo lists sites by description, so the bar comes first, while the selection follows
    // the stored code A.
    EXPECT_EQ(finestra.ComboSede->itemText(0), QStringLiteral("Bar Centrale")) << "sorted";
    EXPECT_EQ(finestra.ComboSede->currentText(), QStringLiteral("Osteria del Ponte"));
    // The grid's SQL is compared line by line: it filters on today's date and on the selected
    // site's code.
    EXPECT_EQ(finestra.FrameVTRGrid->FSQL,
              QStringList({QStringLiteral("SELECT"), QStringLiteral("  *"), QStringLiteral("FROM"), QStringLiteral("  M_RAPPORTINI"),
                           QStringLiteral("WHERE"), QStringLiteral("  DATA='") + KOggi + QLatin1Char('\''), QStringLiteral("  AND"),
                           QStringLiteral("  SEDE='A'")}));
    EXPECT_EQ(Righe(finestra), QList<qint32>{1});
    EXPECT_EQ(finestra.EditDipendente->text(), QStringLiteral("Sarina"));
    // 12:00 to 15:00 is 3 hours, and 19:00 to 01:00 crosses midnight for 6 more, giving 09:00 for
    // the current row.
    EXPECT_EQ(finestra.TextOreLavorate->text(), QStringLiteral("09:00")) << "the current row's hours";
    EXPECT_TRUE(finestra.EditCodiceDipendente->ReadOnly());
    EXPECT_TRUE(finestra.EditInizioPranzo->ReadOnly());
}

TEST_F(FormRapportiniTest, WithoutASiteTheGridIsEmptyAndNuovoAsksForOne)
{
    // Two ways to open with no site selected: none stored, or a stored code with no matching site.
    // Both end with the filter SEDE IS NULL, which matches no report.
    for (const QString& ultima : {QString(), QStringLiteral("Z")}) {
        SCOPED_TRACE(ultima.isEmpty() ? "no site stored" : "the stored site is gone");
        Ripristina(ultima);
        TFormRapportini& finestra = Apri();
        EXPECT_EQ(finestra.ComboSede->currentIndex(), -1);
        EXPECT_EQ(finestra.FrameVTRGrid->FSQL.last(), QStringLiteral("  SEDE IS NULL"));
        EXPECT_TRUE(Righe(finestra).isEmpty());
        EXPECT_EQ(finestra.TextOreLavorate->text(), QStringLiteral("00:00"));
        Clic(finestra.ButtonNuovo);
        EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Selezionare una sede")});
        EXPECT_FALSE(InModifica(finestra.StatoDataEntry()));
        EXPECT_FALSE(finestra.GetTransaction().InTransaction());
        // The window is closed so the next round's Apri starts from a single fresh screen.
        ChiudiFinestre();
    }
}

TEST_F(FormRapportiniTest, ADayOrASiteChangeReloadsTheGridAndBothAreDisabledWhileEditing)
{
    TFormRapportini& finestra = Apri();
    // The calendar draws its days in an inner QTableView; Left and Right on it move the selection
    // by one day.
    auto* giorni = finestra.CalendarView->findChild<QTableView*>();
    ASSERT_NE(giorni, nullptr);
    QTest::keyClick(giorni, Qt::Key_Left);
    EXPECT_EQ(finestra.CalendarView->selectedDate(), QDate(2026, 3, 4));
    EXPECT_EQ(Righe(finestra), QList<qint32>{3});
    EXPECT_EQ(finestra.TextOreLavorate->text(), QStringLiteral("03:00"));
    QTest::keyClick(giorni, Qt::Key_Right);
    EXPECT_EQ(Righe(finestra), QList<qint32>{1});

    // Up moves the combo to the item above, the bar (code B), which reloads the grid on report 2.
    QTest::keyClick(finestra.ComboSede, Qt::Key_Up);
    EXPECT_EQ(finestra.ComboSede->currentText(), QStringLiteral("Bar Centrale"));
    EXPECT_EQ(Righe(finestra), QList<qint32>{2});
    // 4 loads in all: the opening, the day back, the day forward and the site change.
    EXPECT_EQ(FAperture, 4);

    Modifica(finestra);
    EXPECT_FALSE(finestra.CalendarView->isEnabled());
    EXPECT_FALSE(finestra.ComboSede->isEnabled());
    Clic(finestra.ButtonSede);
    // Modifica left the focus on the lunch start; while editing, the site's button does not move
    // it.
    EXPECT_EQ(QApplication::focusWidget(), finestra.EditInizioPranzo) << "the site's label does nothing while editing";
    Clic(finestra.ButtonAnnulla);
    EXPECT_TRUE(finestra.CalendarView->isEnabled());
    EXPECT_TRUE(finestra.ComboSede->isEnabled());
    Clic(finestra.ButtonSede);
    // When browsing, the site's button moves the focus to the combo.
    EXPECT_EQ(QApplication::focusWidget(), finestra.ComboSede);
}

TEST_F(FormRapportiniTest, ATimeIsNormalisedWhenLeftAndTheHoursFollow)
{
    TFormRapportini& finestra = Apri();
    Modifica(finestra);
    // "1230" becomes "12:30" when Tab leaves the field, and the total is worked out again: 2:30 of
    // lunch plus 6:00 of dinner.
    Scrivi(finestra.EditInizioPranzo, QStringLiteral("1230"));
    EXPECT_EQ(finestra.EditInizioPranzo->text(), QStringLiteral("12:30"));
    EXPECT_EQ(finestra.TextOreLavorate->text(), QStringLiteral("08:30")) << "2:30 of lunch and 6:00 of dinner";
    Clic(finestra.ButtonMemorizza);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_FALSE(InModifica(finestra.StatoDataEntry()));
    EXPECT_FALSE(finestra.GetTransaction().InTransaction());
    // The stored row shows only the lunch start changed.
    EXPECT_EQ(Archiviato(1), QStringLiteral("12:30 15:00 19:00 01:00"));
}

TEST_F(FormRapportiniTest, TheHoursCountADinnerPastMidnight)
{
    struct TCaso {
        QStringList Orari;
        QString Ore;
    };
    const std::vector<TCaso> casi = {
        {{QString(), QString(), QStringLiteral("19:00"), QStringLiteral("01:00")}, QStringLiteral("06:00")},
        {{QStringLiteral("12:00"), QStringLiteral("15:00"), QStringLiteral("19:00"), QStringLiteral("01:00")}, QStringLiteral("09:00")},
        {{QStringLiteral("12:00"), QString(), QStringLiteral("19:00"), QStringLiteral("01:00")}, QStringLiteral("06:00")},
    };
    TFormRapportini& finestra = Apri();
    Modifica(finestra);
    // Each case overwrites all four fields in order in the same edit, so no value from the case
    // before it survives.
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Orari.join(QLatin1Char(' ')).toStdString());
        Scrivi(finestra.EditInizioPranzo, c.Orari[0]);
        Scrivi(finestra.EditFinePranzo, c.Orari[1]);
        Scrivi(finestra.EditInizioCena, c.Orari[2]);
        Scrivi(finestra.EditFineCena, c.Orari[3]);
        EXPECT_EQ(finestra.TextOreLavorate->text(), c.Ore);
    }
    Clic(finestra.ButtonAnnulla);
    // Annulla drops the typed times and shows the stored row's 9 hours again.
    EXPECT_EQ(finestra.TextOreLavorate->text(), QStringLiteral("09:00")) << "the stored row again";
}

TEST_F(FormRapportiniTest, TimesBreakingARuleAreRefusedAndTheInputKept)
{
    struct TCaso {
        const char* Descrizione;
        QStringList Orari;
        QString Messaggio;
    };
    // Each case is stored with Memorizza, and the whole-row rules are checked at that point.
    const std::vector<TCaso> casi = {
        {"a lunch ending before it starts",
         {QStringLiteral("15:00"), QStringLiteral("12:00"), QStringLiteral("19:00"), QStringLiteral("01:00")},
         QStringLiteral("Orario pranzo non valido")},
        {"a lunch running into the dinner",
         {QStringLiteral("12:00"), QStringLiteral("20:00"), QStringLiteral("19:00"), QStringLiteral("23:00")},
         QStringLiteral("L'orario del pranzo non può sovrapporsi a quello della cena")},
        {"a dinner with no end", {QString(), QString(), QStringLiteral("19:00"), QString()}, QStringLiteral("Orario cena incompleto")},
    };
    for (const TCaso& c : casi) {
        SCOPED_TRACE(c.Descrizione);
        // Each case gets a fresh window, which is closed at the end of its round, so a refused
        // edit does not carry over.
        TFormRapportini& finestra = Apri();
        Modifica(finestra);
        Scrivi(finestra.EditInizioPranzo, c.Orari[0]);
        Scrivi(finestra.EditFinePranzo, c.Orari[1]);
        Scrivi(finestra.EditInizioCena, c.Orari[2]);
        Scrivi(finestra.EditFineCena, c.Orari[3]);
        Clic(finestra.ButtonMemorizza);
        EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + c.Messaggio});
        EXPECT_TRUE(InModifica(finestra.StatoDataEntry()));
        // After the refusal the fields still hold exactly what was typed, and the database still
        // holds the fixture's times.
        EXPECT_EQ(Orari(finestra), c.Orari);
        EXPECT_EQ(Archiviato(1), QStringLiteral("12:00 15:00 19:00 01:00"));
        ChiudiFinestre();
    }
}

TEST_F(FormRapportiniTest, AnInvalidTimeIsShownAsNotAllowedAndTheTextKept)
{
    TFormRapportini& finestra = Apri();
    Modifica(finestra);
    // Leaving the field with an hour of 25 shows a notice, but the text is not cleared.
    Scrivi(finestra.EditFinePranzo, QStringLiteral("25:00"));
    EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Ora non valida")});
    EXPECT_EQ(finestra.EditFinePranzo->text(), QStringLiteral("25:00"));

    // Still being typed when Memorizza is pressed: the same notice, and nothing stored.
    finestra.EditInizioCena->setFocus();
    finestra.EditInizioCena->selectAll();
    // The text is typed without Tab, so the exit check on the field never runs.
    QTest::keyClicks(finestra.EditInizioCena, QStringLiteral("19:7x"));
    finestra.ButtonMemorizza->click(); // its accelerator, which leaves the focus in the field
    // The store still checks the field, and this time reports the bad minutes.
    EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Minuti non riconosciuti")});
    EXPECT_EQ(finestra.EditInizioCena->text(), QStringLiteral("19:7x"));
    EXPECT_TRUE(InModifica(finestra.StatoDataEntry()));
    EXPECT_EQ(Archiviato(1), QStringLiteral("12:00 15:00 19:00 01:00"));
}

TEST_F(FormRapportiniTest, AReportEditedInAnotherWindowIsInUseUntilThatWindowCloses)
{
    // The first window's Edit takes the row lock on report 1.
    TFormRapportini& altra = Apri();
    Modifica(altra);
    TFormRapportini& finestra = Apri();
    // Report 1 is the only row of the day at site A, so the second window tries to edit the row
    // that is locked.
    Clic(finestra.ButtonEdit);
    EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Record in uso in un'altra sessione")});
    EXPECT_FALSE(InModifica(finestra.StatoDataEntry()));
    EXPECT_FALSE(finestra.GetTransaction().InTransaction());

    // Closing while editing is allowed: the edit and its lock go with the window.
    QPointer<TFormRapportini> chiusa(&altra);
    // close, then the deferred deletes delivered at once: the window is really destroyed, and its
    // edit and lock are released.
    altra.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_TRUE(chiusa.isNull());
    // Once the other window is gone, the same edit now succeeds.
    Modifica(finestra);
}

TEST_F(FormRapportiniTest, TheSiteShownLastIsStoredOnClose)
{
    TFormRapportini& finestra = Apri();
    // Switches to site B, the one that closing should store.
    QTest::keyClick(finestra.ComboSede, Qt::Key_Up);
    ASSERT_EQ(finestra.ComboSede->currentText(), QStringLiteral("Bar Centrale"));
    Clic(finestra.ButtonChiudi);
    // The deferred deletes are delivered so the closing, and the save done during it, have
    // finished before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The site is stored under the user's row in TABX as its code, not its description.
    EXPECT_EQ(Valore(QStringLiteral("SELECT TESTO FROM TABX WHERE NOME = 'FormRapportini_UltimaSede' AND UTENTE = 1")).toString(),
              QStringLiteral("B"));
    // A new window reads the stored code back and selects the bar again.
    EXPECT_EQ(Apri().ComboSede->currentText(), QStringLiteral("Bar Centrale"));
}

} // namespace

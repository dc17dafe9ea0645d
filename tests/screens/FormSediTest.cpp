/*
 * Drives the sites screen with real clicks and keystrokes, with each window opened as a session of
 * its own. It checks layout, field states, the prompt for a new code, editing, deleting, locking
 * across windows and a commit the database refuses. SetUp rewrites M_SEDI to three sites before
 * every test. The helpers move the grid with the arrow keys, read the current code from the grid's
 * query, and read the whole table as one "code:description" string to compare with KTutte. The
 * scripted dialogs take queued inputs and answers, and the notices they collect are compared here
 * with their leading kind, such as avviso: or domanda:.
 */
#include "ScriptedDialogs.h"
#include "ScreenSuite.h"
#include "TestDatabase.h"

#include "dbctrls/DBCtrls.h"
#include "entry/DMMorvane.h"
#include "ib/IBScript.h"
#include "ib/IBTransaction.h"
#include "screens/View.FormSedi.h"
#include "screens/View.FrameVTRGrid.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

using namespace testsupport;

namespace {

// Here the refusal prefix carries the notice's kind in front, as the dialogs report it in this
// suite.
const QString KNonConsentita = QStringLiteral("avviso:Operazione non consentita:\r");

// The sites screen as the host opens it, on an archive with three sites; every window is a
// session of its own, as a second terminal would be.
class FormSediTest : public ScreenSuite {
protected:
    void SetUp() override
    {
        // Deleting first removes the rows earlier tests added, such as b or D, so every test
        // starts from the three sites.
        ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_SEDI;"
                                                           "INSERT INTO M_SEDI VALUES ('A', 'Osteria del Ponte');"
                                                           "INSERT INTO M_SEDI VALUES ('B', 'Trattoria al Borgo');"
                                                           "INSERT INTO M_SEDI VALUES ('C', 'Pizzeria Marina');"));
    }

    TFormSedi& Apri() { return ScreenSuite::Apri<TFormSedi>(); }

    static void Clicca(QPushButton* pulsante) { QTest::mouseClick(pulsante, Qt::LeftButton); }

    // The grid moved onto the site with the arrow keys: to the top, then down.
    static void VaiA(TFormSedi& finestra, const QString& codice)
    {
        // First Up is pressed as many times as there are rows, which puts the grid on the top row
        // from any starting point.
        QWidget* griglia = finestra.FrameVTRGrid->VTRGrid;
        const int righe = finestra.FrameVTRGrid->VTRGrid->model()->rowCount();
        for (int i = 0; i < righe; ++i)
            QTest::keyClick(griglia, Qt::Key_Up);
        // Then Down is pressed until the code matches or the rows run out; with rows A, B, C,
        // reaching B takes one Down.
        for (int i = 0; i < righe && CodiceCorrente(finestra) != codice; ++i)
            QTest::keyClick(griglia, Qt::Key_Down);
        // A code that is not in the grid fails here, and the ASSERT ends only this helper.
        ASSERT_EQ(CodiceCorrente(finestra), codice);
    }

    static QString CodiceCorrente(const TFormSedi& finestra)
    {
        // The query's current record follows the grid's cursor, so this is the code of the
        // selected row.
        return finestra.FrameVTRGrid->IBQuery->FieldByName(QStringLiteral("CODICE")).AsString();
    }

    static bool InScrittura(const TFormSedi& finestra) { return InModifica(finestra.StatoDataEntry()); }
    static bool InTransazione(TFormSedi& finestra) { return finestra.GetTransaction().InTransaction(); }

    static void Scrivi(TDBEdit* campo, const QString& testo)
    {
        // Unlike the reports suite, no Tab is sent: the field keeps the focus until a button is
        // clicked.
        campo->selectAll();
        QTest::keyClicks(campo, testo);
    }

    // The stored sites, "code:description" in code order, joined with '|'.
    static QString Archiviate()
    {
        // LIST joins the rows with '|', and a missing description shows as nothing after the
        // colon.
        return QueryValue(Archive().Database(),
                          QStringLiteral("SELECT LIST(R, '|') FROM (SELECT CODICE || ':' || COALESCE(DESCRIZIONE, '') AS R "
                                         "FROM M_SEDI ORDER BY CODICE)"))
            .toString();
    }

    QStringList Mostrati() { return FDialogs.Mostrati(true); }

    TScriptedDialogs FDialogs;
};

// The table exactly as SetUp leaves it.
const QString KTutte = QStringLiteral("A:Osteria del Ponte|B:Trattoria al Borgo|C:Pizzeria Marina");

TEST_F(FormSediTest, TheScreenAndItsFieldsWhileBrowsingAndWhileEditing)
{
    TFormSedi& finestra = Apri();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));
    EXPECT_EQ(finestra.windowTitle(), QStringLiteral("Sedi - Utente: Demo - Ditta: DEMO"));
    EXPECT_EQ(finestra.Situazione(), 5);
    EXPECT_EQ(finestra.FrameVTRGrid->Situazione(), 6);
    EXPECT_EQ(finestra.PanelControlli->height(), 153);
    EXPECT_EQ(finestra.ButtonCodice->text(), QStringLiteral("Codice"));
    EXPECT_EQ(finestra.ButtonDescrizione->text(), QStringLiteral("Descrizione"));
    // The code's label and field share one width, and the description's pair share another.
    for (QWidget* largo75 : {static_cast<QWidget*>(finestra.ButtonCodice), static_cast<QWidget*>(finestra.EditCodice)})
        EXPECT_EQ(largo75->width(), 75);
    for (QWidget* largo350 : {static_cast<QWidget*>(finestra.ButtonDescrizione), static_cast<QWidget*>(finestra.EditDescrizione)})
        EXPECT_EQ(largo350->width(), 350);
    EXPECT_EQ(finestra.FrameVTRGrid->VTRGrid->model()->rowCount(), 3);

    // Browsing: the fields show the grid's row and are frozen; the label button does nothing.
    VaiA(finestra, QStringLiteral("B"));
    EXPECT_EQ(finestra.EditCodice->text(), QStringLiteral("B"));
    EXPECT_EQ(finestra.EditDescrizione->text(), QStringLiteral("Trattoria al Borgo"));
    EXPECT_TRUE(finestra.EditDescrizione->ReadOnly());
    EXPECT_EQ(finestra.EditDescrizione->Color(), 0xFF000001u);
    EXPECT_FALSE(finestra.EditDescrizione->TabStop());
    // When browsing, the description's label sends the focus to the grid.
    Clicca(finestra.ButtonDescrizione);
    EXPECT_EQ(QApplication::focusWidget(), finestra.FrameVTRGrid->VTRGrid);

    // Editing: only the description becomes editable and takes the focus; its label brings it back.
    Clicca(finestra.ButtonEdit);
    ASSERT_TRUE(InScrittura(finestra));
    EXPECT_FALSE(finestra.EditDescrizione->ReadOnly());
    EXPECT_EQ(finestra.EditDescrizione->Color(), clWindow);
    EXPECT_TRUE(finestra.EditDescrizione->TabStop());
    EXPECT_EQ(QApplication::focusWidget(), finestra.EditDescrizione);
    EXPECT_FALSE(finestra.FrameVTRGrid->VTRGrid->isEnabled());
    EXPECT_TRUE(finestra.ButtonMemorizza->isVisible());
    EXPECT_FALSE(finestra.ButtonNuovo->isVisible());
    // Tab moves the focus to some other widget, so the next checks can tell whether a label click
    // moves it back.
    QTest::keyClick(finestra.EditDescrizione, Qt::Key_Tab);
    QWidget* altrove = QApplication::focusWidget();
    ASSERT_NE(altrove, finestra.EditDescrizione);
    Clicca(finestra.ButtonCodice);
    EXPECT_EQ(QApplication::focusWidget(), altrove) << "the code's label has no action";
    Clicca(finestra.ButtonDescrizione);
    EXPECT_EQ(QApplication::focusWidget(), finestra.EditDescrizione);

    // The code stays read-only in both states.
    for (bool scrittura : {true, false}) {
        SCOPED_TRACE(scrittura ? "editing" : "browsing");
        EXPECT_EQ(InScrittura(finestra), scrittura);
        EXPECT_TRUE(finestra.EditCodice->ReadOnly());
        EXPECT_TRUE(finestra.EditCodice->isReadOnly());
        EXPECT_FALSE(finestra.EditCodice->TabStop());
        EXPECT_EQ(finestra.EditCodice->Color(), 0xFF000001u);
        if (scrittura)
            Clicca(finestra.ButtonAnnulla);
    }
    EXPECT_FALSE(InScrittura(finestra));
    EXPECT_TRUE(finestra.EditDescrizione->ReadOnly());
    EXPECT_EQ(finestra.EditDescrizione->Color(), 0xFF000001u);
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(FormSediTest, ANewCodeIsCheckedBeforeAnythingIsCreated)
{
    struct TCaso {
        const char* Descrizione;
        std::optional<QString> Digitato; // none: the dialog is cancelled
        QStringList Messaggi;
    };
    const std::vector<TCaso> casi = {
        {"empty", QString(), {QStringLiteral("avviso:E' obbligatorio inserire un valore")}},
        {"two characters", QStringLiteral("DE"), {QStringLiteral("avviso:Il codice deve essere di 1 carattere")}},
        {"existing", QStringLiteral("B"), {QStringLiteral("avviso:Il codice \"B\" è già stato usato")}},
        {"cancelled", std::nullopt, {}},
    };
    TFormSedi& finestra = Apri();
    for (const TCaso& caso : casi) {
        SCOPED_TRACE(caso.Descrizione);
        // A cancelled case queues no input, which the comment on Digitato takes as the dialog
        // being cancelled.
        if (caso.Digitato)
            FDialogs.Inputs.push_back(*caso.Digitato);
        // The prompt list is cleared so that only this click's prompt is compared.
        FDialogs.Prompts.clear();
        Clicca(finestra.ButtonNuovo);
        EXPECT_EQ(FDialogs.Prompts, QStringList{QStringLiteral("Nuovo record|Inserire un codice")});
        EXPECT_EQ(Mostrati(), caso.Messaggi);
        EXPECT_FALSE(InScrittura(finestra));
        EXPECT_FALSE(InTransazione(finestra));
        // No refused code moves the grid: it stays on A, the first row.
        EXPECT_EQ(CodiceCorrente(finestra), QStringLiteral("A"));
    }
    EXPECT_EQ(Archiviate(), KTutte);
}

// The code is taken as typed: a lower-case letter is another code, and stays lower-case.
TEST_F(FormSediTest, ANewSiteIsStoredWithItsCodeAsTyped)
{
    TFormSedi& finestra = Apri();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));
    // Lower case b is queued, while B already exists.
    FDialogs.Inputs.push_back(QStringLiteral("b"));
    Clicca(finestra.ButtonNuovo);
    ASSERT_TRUE(InScrittura(finestra));
    // No transaction is open while a new site is typed, unlike editing an existing row.
    EXPECT_FALSE(InTransazione(finestra)) << "nothing is held while a new site is typed";
    EXPECT_EQ(finestra.EditCodice->text(), QStringLiteral("b"));
    // The code typed in the dialog is shown, and it cannot be changed in the field.
    EXPECT_TRUE(finestra.EditCodice->isReadOnly());
    EXPECT_EQ(finestra.EditDescrizione->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), finestra.EditDescrizione);
    QTest::keyClicks(finestra.EditDescrizione, QStringLiteral("Bar del Porto"));
    Clicca(finestra.ButtonMemorizza);

    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_FALSE(InScrittura(finestra));
    EXPECT_FALSE(InTransazione(finestra));
    // The expected string puts b after C, and B keeps its own description.
    EXPECT_EQ(Archiviate(), KTutte + QStringLiteral("|b:Bar del Porto"));
    // After the store, the grid is on the new row.
    EXPECT_EQ(CodiceCorrente(finestra), QStringLiteral("b"));
    EXPECT_EQ(finestra.EditDescrizione->text(), QStringLiteral("Bar del Porto"));
}

TEST_F(FormSediTest, EditingChangesOnlyTheDescription)
{
    TFormSedi& finestra = Apri();
    VaiA(finestra, QStringLiteral("B"));
    Clicca(finestra.ButtonEdit);
    ASSERT_TRUE(InScrittura(finestra));
    // Editing an existing row opens the transaction that holds its lock; Memorizza ends it.
    EXPECT_TRUE(InTransazione(finestra)) << "the row lock lives in the screen's transaction";
    Scrivi(finestra.EditDescrizione, QStringLiteral("Trattoria Nuova"));
    Clicca(finestra.ButtonMemorizza);

    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_FALSE(InScrittura(finestra));
    EXPECT_FALSE(InTransazione(finestra));
    EXPECT_EQ(Archiviate(), QStringLiteral("A:Osteria del Ponte|B:Trattoria Nuova|C:Pizzeria Marina"));
    EXPECT_EQ(CodiceCorrente(finestra), QStringLiteral("B"));
}

TEST_F(FormSediTest, EditAndDeleteNeedARow)
{
    // The table is emptied before the window opens, so the grid has no row at all.
    ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_SEDI"));
    TFormSedi& finestra = Apri();
    // Edit and Elimina each refuse with the same notice and leave nothing open.
    for (QPushButton* pulsante : {finestra.ButtonEdit, finestra.ButtonElimina}) {
        SCOPED_TRACE(pulsante->text().toStdString());
        Clicca(pulsante);
        EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Nessun record selezionato")});
        EXPECT_FALSE(InScrittura(finestra));
        EXPECT_FALSE(InTransazione(finestra));
    }
}

// A row another window edits is refused at once, for editing and for deleting, until that window
// lets it go.
TEST_F(FormSediTest, ARowEditedInAnotherWindowIsInUseUntilItIsReleased)
{
    TFormSedi& prima = Apri();
    TFormSedi& seconda = Apri();
    VaiA(prima, QStringLiteral("B"));
    VaiA(seconda, QStringLiteral("B"));
    // The second window now holds B's lock.
    Clicca(seconda.ButtonEdit);
    ASSERT_TRUE(InScrittura(seconda));

    for (QPushButton* pulsante : {prima.ButtonEdit, prima.ButtonElimina}) {
        SCOPED_TRACE(pulsante->text().toStdString());
        Clicca(pulsante);
        EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Record in uso in un'altra sessione")});
        EXPECT_FALSE(InScrittura(prima));
        EXPECT_FALSE(InTransazione(prima));
        // A refusal does not move the first window's grid.
        EXPECT_EQ(CodiceCorrente(prima), QStringLiteral("B"));
    }

    // Annulla ends the second window's transaction, which releases the lock the first window
    // needed.
    Clicca(seconda.ButtonAnnulla);
    EXPECT_FALSE(InTransazione(seconda));
    EXPECT_EQ(CodiceCorrente(seconda), QStringLiteral("B"));
    Clicca(prima.ButtonEdit);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_TRUE(InScrittura(prima));
    Clicca(prima.ButtonAnnulla);
    EXPECT_EQ(Archiviate(), KTutte);
}

TEST_F(FormSediTest, ARowDeletedInAnotherWindowMovesTheGridOn)
{
    TFormSedi& prima = Apri();
    TFormSedi& seconda = Apri();
    VaiA(prima, QStringLiteral("B"));
    VaiA(seconda, QStringLiteral("B"));
    // No answer is queued, and the question counts as confirmed, so B is deleted.
    Clicca(seconda.ButtonElimina); // confirmed
    ASSERT_EQ(Mostrati(), QStringList{QStringLiteral("domanda:Eliminare il record selezionato?")});

    Clicca(prima.ButtonEdit);
    // The first window finds its current row gone and refuses the edit with its own notice.
    EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Record eliminato in un'altra sessione")});
    EXPECT_FALSE(InScrittura(prima));
    EXPECT_FALSE(InTransazione(prima));
    // The grid reloads with 2 rows and moves to C, the row after the deleted B.
    EXPECT_EQ(CodiceCorrente(prima), QStringLiteral("C"));
    EXPECT_EQ(prima.FrameVTRGrid->VTRGrid->model()->rowCount(), 2);
}

TEST_F(FormSediTest, DeletingAsksFirst)
{
    TFormSedi& finestra = Apri();
    TFormSedi& altra = Apri();
    VaiA(finestra, QStringLiteral("B"));

    // A queued No cancels the deletion.
    FDialogs.Answers.push_back(TModalResult::mrNo);
    Clicca(finestra.ButtonElimina);
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("domanda:Eliminare il record selezionato?")});
    EXPECT_EQ(Archiviate(), KTutte);
    EXPECT_EQ(CodiceCorrente(finestra), QStringLiteral("B"));
    EXPECT_FALSE(InTransazione(finestra));
    // The other window can edit B, so asking did not leave the row locked.
    VaiA(altra, QStringLiteral("B"));
    Clicca(altra.ButtonEdit);
    EXPECT_TRUE(InScrittura(altra)) << "the lock was released";
    Clicca(altra.ButtonAnnulla);

    // Yes: the row goes and the grid stands on the next one, or on the one before after the last.
    struct TPasso {
        QString Resta;
        QString Corrente;
    };
    // First step: deleting B leaves the grid on C, the next row. Second step: C was the last row,
    // so the grid moves back to A.
    for (const TPasso& passo : {TPasso{QStringLiteral("A:Osteria del Ponte|C:Pizzeria Marina"), QStringLiteral("C")},
                                TPasso{QStringLiteral("A:Osteria del Ponte"), QStringLiteral("A")}}) {
        Clicca(finestra.ButtonElimina);
        EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("domanda:Eliminare il record selezionato?")});
        EXPECT_EQ(Archiviate(), passo.Resta);
        EXPECT_EQ(CodiceCorrente(finestra), passo.Corrente);
        EXPECT_FALSE(InTransazione(finestra));
    }
}

TEST_F(FormSediTest, TheWindowDoesNotCloseWhileEditing)
{
    // A QPointer, because the window may be freed, and the checks below must see whether it was.
    QPointer<TFormSedi> finestra = &Apri();
    Clicca(finestra->ButtonEdit);
    ASSERT_TRUE(InScrittura(*finestra));
    // close is refused while editing. After the deferred deletes the window still exists and is
    // still visible, and the notice explains why.
    finestra->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(finestra);
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "avviso:Memorizzare o annullare le modifiche in corso prima di chiudere la finestra")});

    Clicca(finestra->ButtonAnnulla);
    // After Annulla the window can be closed, and it is freed.
    Clicca(finestra->ButtonChiudi);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(finestra) << "closed and freed";
    EXPECT_TRUE(Mostrati().isEmpty());
}

// A store whose commit the database refuses keeps everything as it was: the state, what the user
// typed, the row lock. Stored again once the reason is gone, the site is written once.
TEST_F(FormSediTest, ARefusedStoreKeepsTheInputAndTheLock)
{
    // Commits fail with this message while a site has the description "Rifiutata". Both windows
    // are opened after this line, so their connections are affected.
    const TRefusedCommit rifiuto(Archive().Database(), QStringLiteral("EXISTS(SELECT 1 FROM M_SEDI WHERE DESCRIZIONE = 'Rifiutata')"),
                                 QStringLiteral("commit rifiutato"));
    TFormSedi& finestra = Apri(); // connections made now run the trigger
    TFormSedi& altra = Apri();

    struct TCaso {
        const char* Descrizione;
        std::function<void()> Inizia;
        QString Codice;
        QString Archiviate;
        bool RigaBloccata; // an existing row stays locked
    };
    // The new-site case stores D; the existing-site case then edits B and expects D from the
    // earlier round to still be there.
    const std::vector<TCaso> casi = {
        {"new site",
         [&] {
             FDialogs.Inputs.push_back(QStringLiteral("D"));
             Clicca(finestra.ButtonNuovo);
         },
         QStringLiteral("D"), KTutte + QStringLiteral("|D:Accettata"), false},
        {"existing site",
         [&] {
             VaiA(finestra, QStringLiteral("B"));
             Clicca(finestra.ButtonEdit);
         },
         QStringLiteral("B"), QStringLiteral("A:Osteria del Ponte|B:Accettata|C:Pizzeria Marina|D:Accettata"), true},
    };
    for (const TCaso& caso : casi) {
        SCOPED_TRACE(caso.Descrizione);
        // A snapshot of the table before the store, so the test can show the refused store changed
        // nothing.
        const QString prima = Archiviate();
        caso.Inizia();
        ASSERT_TRUE(InScrittura(finestra));
        Scrivi(finestra.EditDescrizione, QStringLiteral("Rifiutata"));
        Clicca(finestra.ButtonMemorizza);

        const QStringList mostrati = Mostrati();
        ASSERT_EQ(mostrati.size(), 1);
        // The refusal arrives as an error notice that carries the message the database gave.
        EXPECT_TRUE(mostrati[0].startsWith(QStringLiteral("errore:Operazione fallita:\r"))) << mostrati[0].toStdString();
        EXPECT_TRUE(mostrati[0].contains(QStringLiteral("commit rifiutato"))) << mostrati[0].toStdString();
        EXPECT_TRUE(InScrittura(finestra));
        EXPECT_TRUE(InTransazione(finestra));
        EXPECT_EQ(finestra.EditCodice->text(), caso.Codice);
        EXPECT_EQ(finestra.EditDescrizione->text(), QStringLiteral("Rifiutata"));
        EXPECT_FALSE(finestra.EditDescrizione->isReadOnly());
        EXPECT_EQ(Archiviate(), prima);
        if (caso.RigaBloccata) {
            // Aggiorna reloads the other window so its grid shows D from the first round, before
            // it moves to B and tries to edit it.
            Clicca(altra.ButtonAggiorna);
            VaiA(altra, QStringLiteral("B"));
            Clicca(altra.ButtonEdit);
            EXPECT_EQ(Mostrati(), QStringList{KNonConsentita + QStringLiteral("Record in uso in un'altra sessione")});
        }

        // With a description that no longer meets the condition, the same edit is stored once,
        // with no second row and no second prompt.
        Scrivi(finestra.EditDescrizione, QStringLiteral("Accettata"));
        Clicca(finestra.ButtonMemorizza);
        EXPECT_TRUE(Mostrati().isEmpty());
        EXPECT_FALSE(InScrittura(finestra));
        EXPECT_FALSE(InTransazione(finestra));
        EXPECT_EQ(Archiviate(), caso.Archiviate);
        EXPECT_EQ(CodiceCorrente(finestra), caso.Codice);
    }
    // The windows are closed here, while the refused-commit object still exists, so their
    // connections go before it is dropped.
    ChiudiFinestre(); // their connections run the trigger: they go before it is dropped
}

} // namespace

/*
 * Checks TFormMansioni, the screen for the M_MANSIONI descriptions. Before each test the fixture
 * rewrites the table to three roles and only then opens the window, so the window's query sees
 * them. The helpers read the grid query's current description, whether the screen is in an editing
 * state, whether the window's transaction is open, and the stored roles in description order.
 * TScriptedDialogs supplies the queued input texts and confirmation answers, and collects the
 * messages and prompts the screen shows.
 */
#include "ScriptedDialogs.h"
#include "ScreenSuite.h"
#include "TestDatabase.h"

#include "dbctrls/DBCtrls.h"
#include "entry/DMMorvane.h"
#include "ib/IBScript.h"
#include "ib/IBTransaction.h"
#include "screens/View.FormMansioni.h"
#include "screens/View.FrameVTRGrid.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>

using namespace testsupport;

namespace {

// The job roles screen as the host opens it, on an archive with three roles.
class FormMansioniTest : public ScreenSuite {
protected:
    void SetUp() override
    {
        // The table is emptied first, so every test starts from the same three rows.
        ExecuteScript(Archive().Database(), QStringLiteral("DELETE FROM M_MANSIONI;"
                                                           "INSERT INTO M_MANSIONI VALUES ('Barista');"
                                                           "INSERT INTO M_MANSIONI VALUES ('Cameriere');"
                                                           "INSERT INTO M_MANSIONI VALUES ('Cuoco');"));
        // FFinestra is a QPointer, so it becomes null once the window is deleted. Two of the tests
        // delete the window themselves.
        FFinestra = &Apri<TFormMansioni>();
    }

    void Clicca(QPushButton* pulsante) { QTest::mouseClick(pulsante, Qt::LeftButton); }

    QString Corrente() const
    {
        // The description of the grid query's current record, that is, the row the screen is on.
        return FFinestra->FrameVTRGrid->IBQuery->FieldByName(QStringLiteral("DESCRIZIONE")).AsString();
    }

    bool InScrittura() const { return InModifica(FFinestra->StatoDataEntry()); }
    bool InTransazione() const { return FFinestra->GetTransaction().InTransaction(); }

    // The stored roles in order, joined with '|'.
    static QString Archiviate()
    {
        // The inner ORDER BY puts the rows in description order before LIST joins them, for
        // example "Barista|Cameriere|Cuoco".
        return QueryValue(Archive().Database(), QStringLiteral("SELECT LIST(DESCRIZIONE, '|') FROM "
                                                               "(SELECT DESCRIZIONE FROM M_MANSIONI ORDER BY DESCRIZIONE)"))
            .toString();
    }

    QStringList Mostrati() { return FDialogs.Mostrati(); }

    TScriptedDialogs FDialogs;
    QPointer<TFormMansioni> FFinestra;
};

// The three roles the fixture stores, in the order Archiviate returns them.
const QString KTutte = QStringLiteral("Barista|Cameriere|Cuoco");

// A new role is stored as soon as its description is accepted: the screen never stays writing.
TEST_F(FormMansioniTest, ANewRoleIsCheckedAndStoredInOneStep)
{
    // "à" is one character but two UTF-8 bytes, so this string has 20 characters and 21 bytes. It
    // shows that the limit counts characters.
    const QString venti = QStringLiteral("Responsabile qualità"); // 20 characters, 21 bytes
    ASSERT_EQ(venti.size(), 20);
    struct TCaso {
        const char* Descrizione;
        std::optional<QString> Digitato; // none: the dialog is cancelled
        QStringList Messaggi;
        QString Archiviate;
        QString Corrente;
    };
    // The cases run in order on one window and one archive, so each later case sees what the
    // earlier ones stored. "cuoco" is accepted next to "Cuoco", so the check for a used
    // description treats case as different.
    const std::vector<TCaso> casi = {
        {"cancelled", std::nullopt, {}, KTutte, QStringLiteral("Barista")},
        {"empty", QString(), {QStringLiteral("E' obbligatorio inserire un valore")}, KTutte, QStringLiteral("Barista")},
        {"21 characters", venti + QLatin1Char('e'), {QStringLiteral("La descrizione può essere lunga fino a 20 caratteri")},
         KTutte, QStringLiteral("Barista")},
        {"existing", QStringLiteral("Cuoco"), {QStringLiteral("La descrizione \"Cuoco\" è già stata usata")}, KTutte,
         QStringLiteral("Barista")},
        {"20 characters", venti, {}, KTutte + QLatin1Char('|') + venti, venti},
        {"any case", QStringLiteral("cuoco"), {}, KTutte + QLatin1Char('|') + venti + QStringLiteral("|cuoco"),
         QStringLiteral("cuoco")},
    };
    for (const TCaso& caso : casi) {
        SCOPED_TRACE(caso.Descrizione);
        // With no input queued, the prompt is cancelled.
        if (caso.Digitato)
            FDialogs.Inputs.push_back(*caso.Digitato);
        // Cleared so that each case checks only its own prompt, given as caption|text.
        FDialogs.Prompts.clear();
        Clicca(FFinestra->ButtonNuovo);
        EXPECT_EQ(FDialogs.Prompts, QStringList{QStringLiteral("Nuovo record|Inserire una descrizione")});
        EXPECT_EQ(Mostrati(), caso.Messaggi);
        // Whether the description is refused or stored, the screen ends up browsing again with no
        // transaction open.
        EXPECT_FALSE(InScrittura());
        EXPECT_FALSE(InTransazione());
        EXPECT_EQ(Archiviate(), caso.Archiviate);
        // After a store, the new role is the current record. Otherwise the screen stays on the
        // first row.
        EXPECT_EQ(Corrente(), caso.Corrente);
        EXPECT_EQ(FFinestra->EditDescrizione->text(), caso.Corrente);
    }
}

TEST_F(FormMansioniTest, ARoleIsNeverEdited)
{
    EXPECT_EQ(FFinestra->windowTitle(), QStringLiteral("Mansioni - Utente: Demo - Ditta: DEMO"));
    EXPECT_EQ(FFinestra->Situazione(), 8);
    EXPECT_EQ(FFinestra->FrameVTRGrid->Situazione(), 9);
    EXPECT_EQ(FFinestra->PanelControlli->height(), 153);
    EXPECT_EQ(FFinestra->ButtonDescrizione->text(), QStringLiteral("Descrizione"));
    EXPECT_EQ(FFinestra->ButtonDescrizione->width(), 350);
    EXPECT_EQ(FFinestra->EditDescrizione->width(), 350);
    // While browsing, the description field is read-only and out of the tab order.
    EXPECT_TRUE(FFinestra->EditDescrizione->isReadOnly());
    EXPECT_FALSE(FFinestra->EditDescrizione->TabStop());
    EXPECT_EQ(FFinestra->EditDescrizione->Color(), 0xFF000001u);

    EXPECT_TRUE(FFinestra->ButtonEdit->isVisible());
    // Edit is shown but disabled, and clicking it starts no editing and opens no transaction.
    EXPECT_FALSE(FFinestra->ButtonEdit->isEnabled());
    Clicca(FFinestra->ButtonEdit);
    EXPECT_FALSE(InScrittura());
    EXPECT_FALSE(InTransazione());
    EXPECT_TRUE(Mostrati().isEmpty());

    // Still disabled after the screen has been writing and browsing again.
    FDialogs.Inputs.push_back(QStringLiteral("Pizzaiolo"));
    // Storing "Pizzaiolo" takes the screen through writing and back to browsing. Edit must still
    // be disabled afterwards.
    Clicca(FFinestra->ButtonNuovo);
    ASSERT_EQ(Corrente(), QStringLiteral("Pizzaiolo"));
    EXPECT_TRUE(FFinestra->ButtonNuovo->isEnabled());
    EXPECT_FALSE(FFinestra->ButtonEdit->isEnabled());
}

TEST_F(FormMansioniTest, DeletingAsksFirst)
{
    // Down moves the grid from "Barista" to the next row.
    QTest::keyClick(FFinestra->FrameVTRGrid->VTRGrid, Qt::Key_Down);
    ASSERT_EQ(Corrente(), QStringLiteral("Cameriere"));

    // The first confirmation is answered No, so nothing is deleted.
    FDialogs.Answers.push_back(TModalResult::mrNo);
    Clicca(FFinestra->ButtonElimina);
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Eliminare il record selezionato?")});
    EXPECT_EQ(Archiviate(), KTutte);
    EXPECT_EQ(Corrente(), QStringLiteral("Cameriere"));
    EXPECT_FALSE(InTransazione());

    // No answer is queued this time, and the expected rows show that the deletion goes ahead.
    Clicca(FFinestra->ButtonElimina);
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Eliminare il record selezionato?")});
    EXPECT_EQ(Archiviate(), QStringLiteral("Barista|Cuoco"));
    // After the deletion, the current record moves to the row that followed.
    EXPECT_EQ(Corrente(), QStringLiteral("Cuoco"));
    EXPECT_FALSE(InTransazione());
}

// When the store of a new role fails, the screen stays writing with the new description, until
// the user stores again or gives up.
TEST_F(FormMansioniTest, AFailedStoreLeavesTheNewRoleToStoreAgainOrCancel)
{
    // The fixture's window is deleted so that the new window is created after the refusal exists
    // and its connection runs the trigger.
    delete FFinestra;
    const TRefusedCommit rifiuto(Archive().Database(), QStringLiteral("EXISTS(SELECT 1 FROM M_MANSIONI WHERE DESCRIZIONE = 'Sommelier')"),
                                 QStringLiteral("commit rifiutato"));
    FFinestra = TFormBase::Crea<TFormMansioni>(1, 0); // its connection runs the trigger
    FFinestra->Show();

    FDialogs.Inputs.push_back(QStringLiteral("Sommelier"));
    Clicca(FFinestra->ButtonNuovo);
    // The first pass checks the failure from Nuovo and the second the failure after pressing
    // Memorizza again. Both leave the screen writing with "Sommelier" still unstored.
    for (int volta = 0; volta < 2; ++volta) {
        const QStringList mostrati = Mostrati();
        ASSERT_EQ(mostrati.size(), 1);
        // The message starts with "Operazione fallita:\r" and carries the text of the database's
        // refusal.
        EXPECT_TRUE(mostrati[0].startsWith(QStringLiteral("Operazione fallita:\r"))) << mostrati[0].toStdString();
        EXPECT_TRUE(mostrati[0].contains(QStringLiteral("commit rifiutato"))) << mostrati[0].toStdString();
        EXPECT_TRUE(InScrittura());
        EXPECT_TRUE(FFinestra->ButtonMemorizza->isVisible());
        EXPECT_EQ(FFinestra->EditDescrizione->text(), QStringLiteral("Sommelier"));
        EXPECT_EQ(Archiviate(), KTutte);
        if (volta == 0)
            Clicca(FFinestra->ButtonMemorizza);
    }

    // Annulla drops the unstored role, closes the transaction and leaves the archive as it was.
    Clicca(FFinestra->ButtonAnnulla);
    EXPECT_FALSE(InScrittura());
    EXPECT_FALSE(InTransazione());
    EXPECT_EQ(Archiviate(), KTutte);
    EXPECT_TRUE(Mostrati().isEmpty());
    delete FFinestra; // its connection runs the trigger: it goes before the trigger is dropped
}

} // namespace

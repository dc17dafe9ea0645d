/*
 * Drives the grid of a list screen against a real database holding a five-person table with a
 * two-column key. Before each test the grid's layout and settings tables are emptied. A modal
 * dialog is handled by a callback queued with a zero-delay timer before the call that opens it.
 * Each test builds a TGriglia, opens it as the grid frame would, and checks the SQL text, the row
 * order, the title colours and the rows written to STOASP1, STOPOS1, SETGRID and TABX. A second
 * TGriglia built later plays a later session of the same user, and message boxes are caught in
 * FDialogs.Shown.
 */
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "data/DataSource.h"
#include "grid/AvVTRGr.h"
#include "grid/PVTRGrid.h"
#include "grid/RVTRGrid.h"
#include "grid/VTRGrid.h"
#include "gridprint/StVTRGrid.h"
#include "ib/IBQuery.h"
#include "sys/Exceptions.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace testsupport;

namespace {

// The project code every grid is created with, and the key of the SETGRID rows the tests insert.
constexpr qint32 KProgetto = 517;

// A list screen's grid on a connection of its own, over the people of two sites: a table with a
// two-column primary key. `Apri` and `Chiudi` do what the grid frame does around an open and a close.
struct TGriglia {
    // Members are destroyed in reverse order, so the grid goes first, before the menu, source,
    // query, transaction and connection it points to.
    std::unique_ptr<TIBDatabase> Database;
    TIBTransaction Transaction;
    TIBQuery Query;
    TDataSource Source;
    QMenu Menu;
    TVTRGrid Grid;

    // Each grid opens its own connection from the archive's connection string. The checks through
    // Archive().Database() therefore see only what the grid has written to the database.
    TGriglia(const QString& connessione, qint32 utente, qint32 situazione) : Database(Connect(connessione))
    {
        Transaction.SetDefaultDatabase(Database.get());
        Transaction.StartTransaction();
        Query.SetTransaction(&Transaction);
        Source.SetDataSet(&Query);
        Grid.SetCodiceProgetto(KProgetto);
        Grid.SetUtente(utente);
        Grid.SetSituazione(situazione);
        Grid.SetDataSource(&Source);
        Grid.SetPopupMenu(&Menu);
        Grid.Loaded();
        // The base statement has no ORDER BY. Any sort line in Testo() is added by the grid when
        // the stored layout is read.
        Grid.SetSQLIniziale({QStringLiteral("SELECT *"), QStringLiteral("FROM \"PERSONE\"")});
        Grid.SetNomeTabellaQuery(QStringLiteral("PERSONE"));
        // NOTE is not in the list, so its title keeps the default colour and sorting on it is
        // refused.
        Grid.SetCampiIndicizzati(QStringLiteral("SEDE;CODICE;NOME;GIORNO;ENTRATA"));
        Grid.SetSorgenteDati(&Query);
        Grid.resize(900, 300);
        Grid.show();
    }

    void Apri()
    {
        // The statement goes back to the base before the stored layout is read. The sort and
        // filter lines then come only from the stored layout, not from an earlier open.
        Query.SetSQL(Grid.SQLIniziale());
        Grid.RecuperaAspettodaStorico();
        Query.Open();
    }
    // Mirrors the frame's close: the layout is stored first, then the dataset is closed.
    void Chiudi()
    {
        Grid.SalvaAspettoSuStorico();
        Query.Close();
    }
    // The window in front with the grid in focus, as a user works in it.
    void Attiva()
    {
        Grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Grid));
        Grid.setFocus();
    }
    // Joining the lines with "\n" lets checks match a clause together with the line break in front
    // of it.
    QString Testo() const { return Query.SQL().join(QStringLiteral("\n")); }

    int Colonna(const QString& campo) const { return Grid.ColumnOf(campo)->Index(); }
    TColor ColoreTitolo(const QString& campo) const { return Grid.ColumnOf(campo)->TitleColor(); }
    // Walks the whole dataset in its current order and leaves the cursor at Eof.
    QStringList Valori(const QString& campo)
    {
        QStringList valori;
        for (Query.First(); !Query.Eof(); Query.Next())
            valori << Query.FieldByName(campo).AsString();
        return valori;
    }

    void DoppioClicTitolo(const QString& campo, Qt::KeyboardModifiers tasti = {})
    {
        QHeaderView* titoli = Grid.horizontalHeader();
        // The point is 5 pixels inside the column's title and 3 pixels down, so it stays on the
        // right title after a column has been moved.
        const QPoint punto(titoli->sectionViewportPosition(Colonna(campo)) + 5, 3);
        QTest::mousePress(titoli->viewport(), Qt::LeftButton, tasti, punto);
        QTest::mouseRelease(titoli->viewport(), Qt::LeftButton, tasti, punto);
        QTest::mouseDClick(titoli->viewport(), Qt::LeftButton, tasti, punto);
    }

    // Runs the field search on `campo`; `utente` acts on the dialog while it is shown, and
    // closes it.
    void Cerca(const QString& campo, const std::function<void(TRVTRGridForm&)>& utente)
    {
        Grid.SetSelectedIndex(Colonna(campo));
        // The dialog is modal, so AttivaRicerche does not return until it closes. The zero-delay
        // callback runs inside the dialog's loop, and its by-reference captures stay valid. The
        // reject closes a dialog the callback left open, so the search call can return.
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<TRVTRGridForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            utente(*dialogo);
            if (dialogo->isVisible())
                dialogo->reject();
        });
        Grid.AttivaRicerche();
    }
};

class VTRGridTest : public DatabaseSuite {
protected:
    static void SetUpTestSuite()
    {
        // The table and its rows are created once for the suite; the per-test clean-up leaves them
        // alone.
        DatabaseSuite::SetUpTestSuite();
        TIBDatabase& db = Archive().Database();
        ExecuteStatement(db, QStringLiteral("CREATE TABLE PERSONE (SEDE VARCHAR(1) NOT NULL, CODICE INTEGER NOT NULL, "
                                            "NOME VARCHAR(30), GIORNO DATE, ENTRATA TIMESTAMP, NOTE VARCHAR(40), "
                                            "CONSTRAINT PK_PERSONE PRIMARY KEY (SEDE, CODICE))"));
        // Sorted by SEDE then CODICE, the names read Bianchi, Verdi, Rossi, D'Amico, Rossini,
        // which is the order the first test expects.
        const char* persone[][5] = {
            {"A", "3", "Rossi", "2024-01-30", "2024-01-30 11:00"}, {"B", "1", "D'Amico", "2024-01-31", "2024-01-31 18:00"},
            {"A", "1", "Bianchi", "2024-02-01", "2024-02-01 11:30"}, {"B", "2", "Rossini", "2024-02-02", "2024-02-02 19:00"},
            {"A", "2", "Verdi", "2024-02-03", "2024-02-03 12:00"},
        };
        for (const auto& p : persone)
            ExecuteStatement(db, QStringLiteral("INSERT INTO PERSONE VALUES ('%1', %2, '%3', '%4', '%5', NULL)")
                                     .arg(QLatin1String(p[0]), QLatin1String(p[1]), QString::fromUtf8(p[2]).replace("'", "''"),
                                          QLatin1String(p[3]), QLatin1String(p[4])));
        // Counts the rows the grids write into their layout table.
        ExecuteStatement(db, QStringLiteral("CREATE GENERATOR G_SCRITTURE"));
        // Every insert into STOASP1 steps the generator, so Scritture() shows whether a store
        // wrote any rows.
        ExecuteStatement(db, QStringLiteral("CREATE TRIGGER T_SCRITTURE FOR STOASP1 AFTER INSERT AS "
                                            "DECLARE X BIGINT; BEGIN X = GEN_ID(G_SCRITTURE, 1); END"));
    }

    void SetUp() override
    {
        // Emptying the layout and settings tables before each test keeps one test's stored layout
        // out of the next one.
        for (const char* tabella : {"STOASP1", "STOPOS1", "SETGRID", "TABX"})
            ExecuteStatement(Archive().Database(), QStringLiteral("DELETE FROM ") + QLatin1String(tabella));
    }

    static std::unique_ptr<TGriglia> Griglia(qint32 utente = 1, qint32 situazione = 40)
    {
        return std::make_unique<TGriglia>(Archive().ConnectionString(), utente, situazione);
    }
    static QVariant Valore(const QString& select) { return QueryValue(Archive().Database(), select); }
    // GEN_ID with a step of 0 reads the counter without changing it.
    static qint64 Scritture() { return Valore(QStringLiteral("SELECT GEN_ID(G_SCRITTURE, 0) FROM RDB$DATABASE")).toLongLong(); }
    // The stored sort value of one column for one user and situation. It is NULL when the column
    // is not a sort key, as checked after a single-key sort.
    static QVariant Ordinamento(const QString& campo, qint32 utente = 1, qint32 situazione = 40)
    {
        return Valore(QStringLiteral("SELECT ORDINAMENTO FROM STOASP1 WHERE NOMECAMPO = '%1' AND CODICEUTENTE = %2 "
                                     "AND CODICESITUAZIONE = %3")
                          .arg(campo)
                          .arg(utente)
                          .arg(situazione));
    }

    TScriptedDialogs FDialogs;
};

TEST_F(VTRGridTest, WithoutSortKeysTheTwoColumnPrimaryKeyOrders)
{
    auto g = Griglia();
    g->Apri();
    // With no stored sort keys the grid orders by the primary key, SEDE then CODICE.
    EXPECT_TRUE(g->Testo().endsWith(QStringLiteral("\nORDER BY PERSONE.SEDE,PERSONE.CODICE")));
    // A1 Bianchi, A2 Verdi, A3 Rossi, B1 D'Amico, B2 Rossini.
    EXPECT_EQ(g->Valori("NOME"), QStringList({"Bianchi", "Verdi", "Rossi", "D'Amico", "Rossini"}));
    EXPECT_EQ(g->ColoreTitolo("NOME"), clYellow) << "indexed";
    EXPECT_EQ(g->ColoreTitolo("NOTE"), TDBGrid::DefaultTitleColor());
    g->Chiudi();
    // The first store writes one row per column, none of them a sort key.
    EXPECT_EQ(Valore("SELECT COUNT(*) FROM STOASP1").toInt(), 6);
    EXPECT_EQ(Valore("SELECT COUNT(ORDINAMENTO) FROM STOASP1").toInt(), 0);
}

TEST_F(VTRGridTest, DoubleClicksOnATitleCycleItsDirection)
{
    auto g = Griglia();
    int doppi = 0;
    g->Grid.SetOnDblClick([&] { ++doppi; });
    g->Apri();
    // The first double click sorts NOME ascending (type 1), the second descending (type 2), the
    // third ascending again. The stored type is checked before any close, so each sort is written
    // at once.
    for (const auto& [tipo, nomi] : {std::pair{1, QStringList{"Bianchi", "D'Amico", "Rossi", "Rossini", "Verdi"}},
                                     {2, QStringList{"Verdi", "Rossini", "Rossi", "D'Amico", "Bianchi"}},
                                     {1, QStringList{"Bianchi", "D'Amico", "Rossi", "Rossini", "Verdi"}}}) {
        g->DoppioClicTitolo(QStringLiteral("NOME"));
        EXPECT_EQ(g->Valori("NOME"), nomi);
        EXPECT_EQ(Ordinamento("NOME").toInt(), tipo);
        EXPECT_EQ(g->ColoreTitolo("NOME"), clRed);
        EXPECT_EQ(g->Grid.SelectedIndex(), g->Colonna("NOME"));
    }
    EXPECT_TRUE(g->Testo().endsWith(QStringLiteral("\nORDER BY PERSONE.NOME")));
    // Double clicks on a title never reach the owner's OnDblClick handler.
    EXPECT_EQ(doppi, 0);

    // A data row and the indicator never sort; the row runs the owner's handler.
    const QString prima = g->Testo();
    // A double click on cell (1, 1), a data row, is the one that counts in doppi.
    QTest::mouseDClick(g->Grid.viewport(), Qt::LeftButton, {}, g->Grid.visualRect(g->Grid.model()->index(1, 1)).center());
    // The corner button above the row indicator is the grid's direct child button.
    auto* angolo = g->Grid.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(angolo, nullptr);
    QTest::mouseDClick(angolo, Qt::LeftButton, {}, angolo->rect().center());
    EXPECT_EQ(doppi, 1);
    EXPECT_EQ(g->Testo(), prima);

    // A column that is not indexed is refused on a large table.
    g->DoppioClicTitolo(QStringLiteral("NOTE"));
    ASSERT_FALSE(FDialogs.Shown.empty());
    EXPECT_EQ(FDialogs.Shown.back().Message, QStringLiteral("Attenzione: Non è possibile eseguire la ricerca su un campo non "
                                                            "indicizzato di una tabella di grandi dimensioni"));
    EXPECT_EQ(g->Testo(), prima);
    g->Chiudi();

    // Back after a restart, with the red title.
    auto dopo = Griglia();
    dopo->Apri();
    EXPECT_TRUE(dopo->Testo().endsWith(QStringLiteral("\nORDER BY PERSONE.NOME")));
    EXPECT_EQ(dopo->ColoreTitolo("NOME"), clRed);
}

TEST_F(VTRGridTest, CtrlKeysSortOnSeveralColumnsAndComeBack)
{
    {
        auto g = Griglia();
        g->Apri();
        // With Ctrl each title joins the sort as the next key. A second Ctrl click on NOME turns
        // it descending and keeps it in place 2.
        for (const char* campo : {"SEDE", "NOME", "GIORNO", "NOME"})
            g->DoppioClicTitolo(QString::fromLatin1(campo), Qt::ControlModifier);
        EXPECT_TRUE(g->Testo().endsWith(QStringLiteral("\nORDER BY PERSONE.SEDE\n,PERSONE.NOME DESC\n,PERSONE.GIORNO")));
        // In site A, NOME descending gives Verdi, Rossi, Bianchi; then site B gives Rossini,
        // D'Amico.
        EXPECT_EQ(g->Valori("NOME"), QStringList({"Verdi", "Rossi", "Bianchi", "Rossini", "D'Amico"}));
        EXPECT_EQ(g->ColoreTitolo("SEDE"), clRed);
        // The title colour follows the key's place: red for the first, then these two colours for
        // the second and third.
        EXPECT_EQ(g->ColoreTitolo("NOME"), 0xB4B4F3u);
        EXPECT_EQ(g->ColoreTitolo("GIORNO"), 0x77A4FFu);
        g->Chiudi();
    }
    // The stored values match ValoreOrdinamento(place, type): (0 + 1) * 10, -(1 + 1) * 10 and (2 +
    // 1) * 10.
    EXPECT_EQ(Ordinamento("SEDE").toInt(), 10);
    EXPECT_EQ(Ordinamento("NOME").toInt(), -20);
    EXPECT_EQ(Ordinamento("GIORNO").toInt(), 30);

    auto g = Griglia();
    g->Apri();
    EXPECT_TRUE(g->Testo().endsWith(QStringLiteral("\nORDER BY PERSONE.SEDE\n,PERSONE.NOME DESC\n,PERSONE.GIORNO")));
    EXPECT_EQ(g->ColoreTitolo("NOME"), 0xB4B4F3u);
    // Without Ctrl back to one key: the first key, ascending, turns descending.
    g->DoppioClicTitolo(QStringLiteral("SEDE"));
    EXPECT_TRUE(g->Testo().endsWith(QStringLiteral("\nORDER BY PERSONE.SEDE DESC")));
    EXPECT_EQ(g->ColoreTitolo("NOME"), clYellow);
    EXPECT_EQ(Ordinamento("SEDE").toInt(), 2);
    EXPECT_TRUE(Ordinamento("NOME").isNull());
}

TEST_F(VTRGridTest, AKeyThatIsNoFieldOfTheStatementAddsNoLine)
{
    auto g = Griglia();
    g->Apri();
    g->DoppioClicTitolo(QStringLiteral("NOME"));
    g->Chiudi();
    // Points the stored key at a field outside the statement, which the next open must leave out.
    ExecuteStatement(Archive().Database(), QStringLiteral("UPDATE STOASP1 SET ORIGINE = 'ALTRA.NOME' WHERE NOMECAMPO = 'NOME'"));
    auto dopo = Griglia();
    dopo->Apri();
    EXPECT_FALSE(dopo->Testo().contains(QStringLiteral("ORDER BY")));
}

TEST_F(VTRGridTest, TheLayoutIsStoredOncePerChangeForItsOwnUserAndGrid)
{
    // Another user on situation 40 and the same user on situation 41 each store a width of 77. The
    // checks at the end show that user 1 on situation 40 never touches their rows.
    auto altro = Griglia(2, 40);
    auto altraGriglia = Griglia(1, 41);
    for (TGriglia* g : {altro.get(), altraGriglia.get()}) {
        g->Apri();
        g->Grid.ColumnOf(QStringLiteral("NOME"))->SetWidth(77);
        g->Chiudi();
    }
    auto g = Griglia();
    g->Apri();
    g->Chiudi();
    // The first Apri/Chiudi of user 1 has already written its rows, so an unchanged second close
    // must add none.
    const qint64 scritture = Scritture();
    g->Apri();
    g->Chiudi();
    EXPECT_EQ(Scritture(), scritture) << "nothing changed, nothing written";

    g->Apri();
    g->Grid.ColumnOf(QStringLiteral("NOME"))->SetWidth(140);
    g->Grid.ColumnOf(QStringLiteral("NOME"))->SetIndex(0);
    g->Chiudi();
    // A width change and a move rewrite all six column rows.
    EXPECT_EQ(Scritture(), scritture + 6);

    auto dopo = Griglia();
    dopo->Apri();
    EXPECT_EQ(dopo->Colonna("NOME"), 0);
    EXPECT_EQ(dopo->Grid.ColumnOf(QStringLiteral("NOME"))->Width(), 140);
    // The stored position also reorders the dataset's fields, not only the grid's columns.
    EXPECT_EQ(dopo->Query.Fields(0).FieldName(), QStringLiteral("NOME"));
    for (TGriglia* h : {altro.get(), altraGriglia.get()}) {
        h->Apri();
        EXPECT_EQ(h->Colonna("NOME"), 2);
        EXPECT_EQ(h->Grid.ColumnOf(QStringLiteral("NOME"))->Width(), 77);
    }
}

TEST_F(VTRGridTest, SettingsComeFromSetgrid)
{
    {
        auto g = Griglia();
        g->Apri();
        // With no SETGRID row the selected-record colour and the indexed title colour are the
        // grid's own values.
        EXPECT_EQ(g->Grid.ColoreRecordSelezionato(), 0xFF000001u);
        EXPECT_EQ(g->ColoreTitolo("CODICE"), clYellow);
        // Without settings the live search waits for the timer.
        g->Cerca(QStringLiteral("NOME"), [&](TRVTRGridForm& d) {
            d.EditTipoRicerca->SetItemIndex(1);
            QTest::keyClicks(d.EditStringa, QStringLiteral("ros"));
            EXPECT_FALSE(g->Testo().contains(QStringLiteral("LIKE")));
            auto* timer = g->Grid.findChild<QTimer*>();
            ASSERT_TRUE(timer && timer->isActive());
            EXPECT_EQ(timer->interval(), 1000);
            // Emits the timer's signal by hand instead of waiting the 1000 ms it was set to.
            QMetaObject::invokeMethod(timer, "timeout"); // a second after the last key
            EXPECT_TRUE(g->Testo().contains(QStringLiteral("WHERE(UPPER(PERSONE.NOME) LIKE '%ROS%')")));
        });
    }
    // With a settings row for the project, the values 255 and 65280 are read as the
    // selected-record colour and the indexed title colour.
    ExecuteStatement(Archive().Database(),
                     QStringLiteral("INSERT INTO SETGRID VALUES (%1, 1, 255, 65280, NULL, NULL, 0)").arg(KProgetto));
    auto g = Griglia();
    g->Apri();
    EXPECT_EQ(g->Grid.ColoreRecordSelezionato(), 255u);
    EXPECT_EQ(g->ColoreTitolo("CODICE"), 65280u);
    // A NULL timer flag means no timer: every change searches at once.
    g->Cerca(QStringLiteral("NOME"), [&](TRVTRGridForm& d) {
        d.EditTipoRicerca->SetItemIndex(1);
        QTest::keyClicks(d.EditStringa, QStringLiteral("ros"));
        EXPECT_TRUE(g->Testo().contains(QStringLiteral("WHERE(UPPER(PERSONE.NOME) LIKE '%ROS%')")));
    });
}

// What the field search writes, from the dialog as a user fills it.
TEST_F(VTRGridTest, FieldSearchConditionLines)
{
    ExecuteStatement(Archive().Database(), QStringLiteral("INSERT INTO SETGRID VALUES (%1, 1, NULL, NULL, 0, 0, NULL)").arg(KProgetto));
    auto g = Griglia();
    g->Apri();
    // Each case names a field, fills the dialog, and gives a line the statement must hold and the
    // names the filter must leave.
    struct TCaso {
        const char* Campo;
        std::function<void(TRVTRGridForm&)> Compila;
        const char* Riga;
        QStringList Nomi;
    };
    const std::vector<TCaso> casi = {
        {"NOME",
         [](TRVTRGridForm& d) {
             d.EditTipoRicerca->SetItemIndex(2);
             QTest::keyClicks(d.EditStringa, QStringLiteral("ros"));
         },
         "WHERE(UPPER(PERSONE.NOME) LIKE 'ROS%')", {"Rossi", "Rossini"}},
        {"CODICE",
         [](TRVTRGridForm& d) {
             // A number field offers only two search types, so index 0 is ">=".
             EXPECT_EQ(d.EditTipoRicerca->Items(), QStringList({">=", "LIKE %%"}));
             d.EditTipoRicerca->SetItemIndex(0);
             QTest::keyClicks(d.EditStringa, QStringLiteral("2"));
         },
         "WHERE(PERSONE.CODICE >= '2')", {"Verdi", "Rossi", "Rossini"}},
        {"GIORNO",
         [](TRVTRGridForm& d) {
             // A date field shows the date edits in place of the type list.
             EXPECT_TRUE(d.EditData1->isVisibleTo(&d));
             EXPECT_FALSE(d.EditTipoRicerca->isVisibleTo(&d));
             d.EditData2->setText(QStringLiteral("01/02/2024"));
             // Dates are typed day/month/year and written month/day/year: 31 January to 1 February
             // finds D'Amico and Bianchi.
             QTest::keyClicks(d.EditData1, QStringLiteral("31/01/2024"));
             QTest::keyClick(d.EditData1, Qt::Key_Return);
         },
         "WHERE(PERSONE.GIORNO >= '01/31/2024')AND(PERSONE.GIORNO <= '02/01/2024')", {"Bianchi", "D'Amico"}},
        {"ENTRATA",
         [](TRVTRGridForm& d) {
             QTest::keyClicks(d.EditData1, QStringLiteral("02/02/2024"));
             QTest::keyClick(d.EditData1, Qt::Key_Return);
         },
         "WHERE(PERSONE.ENTRATA >= '02/02/2024')", {"Verdi", "Rossini"}},
    };
    for (const TCaso& caso : casi) {
        SCOPED_TRACE(caso.Campo);
        g->Cerca(QString::fromLatin1(caso.Campo), [&](TRVTRGridForm& d) {
            caso.Compila(d);
            // Return in a date edit may already have closed the dialog, so Enter is pressed only
            // on one still open.
            if (d.isVisible())
                QTest::keyClick(d.EditStringa, Qt::Key_Return);
        });
        EXPECT_TRUE(g->Testo().contains(QString::fromLatin1(caso.Riga))) << g->Testo().toStdString();
        QStringList nomi = g->Valori("NOME");
        // Both lists are sorted because only the set of names is checked, not the dataset order.
        nomi.sort();
        QStringList attesi = caso.Nomi;
        attesi.sort();
        EXPECT_EQ(nomi, attesi);
        // Drops the filter before the next case so the conditions do not add up.
        g->Grid.AnnullaRicerca();
    }

    // A statement that has a WHERE already gets "AND".
    g->Query.Close();
    g->Grid.SetSQLIniziale({QStringLiteral("SELECT * FROM \"PERSONE\""), QStringLiteral("WHERE SEDE = 'A'")});
    g->Apri();
    g->Cerca(QStringLiteral("NOME"), [](TRVTRGridForm& d) {
        d.EditTipoRicerca->SetItemIndex(0);
        QTest::keyClicks(d.EditStringa, QStringLiteral("s"));
        QTest::keyClick(d.EditStringa, Qt::Key_Return);
    });
    // "ROSSI" and "BIANCHI" come before 'S', so in site A only VERDI passes.
    EXPECT_TRUE(g->Testo().contains(QStringLiteral("\nAND(UPPER(PERSONE.NOME) >= 'S')")));
    EXPECT_EQ(g->Valori("NOME"), QStringList({"Verdi"}));
}

TEST_F(VTRGridTest, EnterEscAndCancelLeaveTheRightFilterForLaterOpens)
{
    ExecuteStatement(Archive().Database(), QStringLiteral("INSERT INTO SETGRID VALUES (%1, 1, NULL, NULL, 0, 0, NULL)").arg(KProgetto));
    auto g = Griglia();
    int inizi = 0;
    int fini = 0;
    g->Grid.SetOnInizioRicerca([&](TVTRGrid&) { ++inizi; });
    g->Grid.SetOnFineRicerca([&](TVTRGrid&) { ++fini; });
    g->Apri();
    const auto conRossi = [&] {
        g->Cerca(QStringLiteral("NOME"), [](TRVTRGridForm& d) {
            d.EditTipoRicerca->SetItemIndex(1);
            QTest::keyClicks(d.EditStringa, QStringLiteral("ross"));
            QTest::keyClick(d.EditStringa, Qt::Key_Return);
        });
    };
    conRossi();
    EXPECT_EQ(inizi, 1);
    // One start, but two ends: one from the key and one when the search command finishes.
    EXPECT_EQ(fini, 2) << "from the key and from the end of the command";
    EXPECT_FALSE(g->Grid.RicercaInCorso());
    g->Chiudi();
    g->Apri();
    // After a store and a reopen the stored layout brings the filter back.
    EXPECT_EQ(g->Valori("NOME"), QStringList({"Rossi", "Rossini"})) << "the filter outlives the dialog";

    // Esc shows everything and forgets the filter.
    g->Cerca(QStringLiteral("NOME"), [](TRVTRGridForm& d) { QTest::keyClick(d.EditStringa, Qt::Key_Escape); });
    EXPECT_EQ(g->Valori("NOME").size(), 5);
    g->Chiudi();
    g->Apri();
    EXPECT_EQ(g->Valori("NOME").size(), 5);

    // So does the cancel command (F6), and an emptied search text confirmed with Enter.
    conRossi();
    // The grid window must be active with focus for the F6 key press to reach the grid.
    g->Attiva();
    QTest::keyClick(&g->Grid, Qt::Key_F6);
    g->Chiudi();
    g->Apri();
    EXPECT_EQ(g->Valori("NOME").size(), 5);
    conRossi();
    g->Cerca(QStringLiteral("NOME"), [](TRVTRGridForm& d) {
        EXPECT_EQ(d.EditTipoRicerca->ItemIndex(), 1) << "the options come back from the last search";
        QTest::keyClick(d.EditStringa, Qt::Key_Return);
    });
    g->Chiudi();
    g->Apri();
    EXPECT_EQ(g->Valori("NOME").size(), 5);
}

TEST_F(VTRGridTest, ApostrophesFindTheirNameAndChangeNothingElse)
{
    ExecuteStatement(Archive().Database(), QStringLiteral("INSERT INTO SETGRID VALUES (%1, 1, NULL, NULL, 0, 0, NULL)").arg(KProgetto));
    auto g = Griglia();
    g->Apri();
    // A pasted name keeps its apostrophe; a typed one becomes the acute accent.
    g->Cerca(QStringLiteral("NOME"), [](TRVTRGridForm& d) {
        d.EditTipoRicerca->SetItemIndex(1);
        // setText puts the apostrophe in as pasted text, with no key press to turn it into an
        // accent.
        d.EditStringa->setText(QStringLiteral("d'amico"));
        QTest::keyClick(d.EditStringa, Qt::Key_Return);
    });
    EXPECT_EQ(g->Valori("NOME"), QStringList({"D'Amico"}));
    g->Cerca(QStringLiteral("NOME"), [](TRVTRGridForm& d) {
        d.EditStringa->clear();
        QTest::keyClicks(d.EditStringa, QStringLiteral("d'"));
        EXPECT_EQ(d.EditStringa->text(), QStringLiteral("d\u00B4"));
        // From the helper tests, the text is kept inside a literal with its apostrophes doubled.
        // It matches no name, so no rows come back.
        d.EditStringa->setText(QStringLiteral("x') OR (1=1"));
        QTest::keyClick(d.EditStringa, Qt::Key_Return);
    });
    EXPECT_TRUE(g->Valori("NOME").isEmpty()) << "a text never changes the statement";

    // The all-fields search, through "Generica".
    g->Cerca(QStringLiteral("NOME"), [&](TRVTRGridForm& d) {
        d.EditGenerica->click();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Ricerca su TUTTI i campi"));
        EXPECT_TRUE(d.ButtonEsegui->isEnabled());
        d.EditStringa->setText(QStringLiteral("'am"));
        d.ButtonEsegui->click();
        // "'am" is upper-cased and its apostrophe doubled, giving '''AM'. Each field of the
        // statement gets a CONTAINING line inside one WHERE( group.
        EXPECT_TRUE(g->Testo().contains(QStringLiteral("WHERE(\n(PERSONE.SEDE CONTAINING '''AM')\nOR(PERSONE.CODICE")));
        EXPECT_EQ(g->Valori("NOME"), QStringList({"D'Amico"}));
        // Unchecked, the field search is back whole.
        d.EditGenerica->click();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Ricerca su NOME"));
        EXPECT_FALSE(d.ButtonEsegui->isEnabled());
        d.EditStringa->setText(QStringLiteral("verdi"));
        QTest::keyClick(d.EditStringa, Qt::Key_Return);
    });
    EXPECT_EQ(g->Valori("NOME"), QStringList({"Verdi"}));
}

TEST_F(VTRGridTest, ATimerTickAfterTheDialogClosedSearchesNothing)
{
    auto g = Griglia();
    g->Apri();
    // With no SETGRID row the typed text only starts the timer, and the callback's reject then
    // closes the dialog.
    g->Cerca(QStringLiteral("NOME"), [](TRVTRGridForm& d) { QTest::keyClicks(d.EditStringa, QStringLiteral("ver")); });
    const QString dopo = g->Testo();
    auto* timer = g->Grid.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    // A timer signal after the close must not run a search with the closed dialog's text.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(g->Testo(), dopo);

    // With the dataset closed there is no field to search: nothing happens.
    g->Query.Close();
    g->Grid.AttivaRicerche();
    // With the dataset closed no dialog is created and no search is left marked as running.
    EXPECT_EQ(g->Grid.RVTRGridForm(), nullptr);
    EXPECT_FALSE(g->Grid.RicercaInCorso());
}

TEST_F(VTRGridTest, CustomisationHidesAColumnForGood)
{
    {
        auto g = Griglia();
        g->Apri();
        QTimer::singleShot(0, [] {
            auto* dialogo = qobject_cast<TPVTRGridForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            // Locates the dialog's row for NOTE and clears its VISIBILE value before closing.
            ASSERT_TRUE(dialogo->IBQuery1->Locate(QStringLiteral("NOMECAMPO"), QStringLiteral("NOTE")));
            dialogo->IBQuery1->Edit();
            dialogo->IBQuery1->FieldByName(QStringLiteral("VISIBILE")).SetAsInteger(0);
            dialogo->ButtonChiudi->click();
        });
        g->Grid.PersonalizzaGriglia();
        EXPECT_FALSE(g->Grid.ColumnOf(QStringLiteral("NOTE"))->Visible());
        g->Chiudi();
    }
    auto g = Griglia();
    g->Apri();
    // The hidden state is stored with the layout and read back by a later session.
    EXPECT_FALSE(g->Grid.ColumnOf(QStringLiteral("NOTE"))->Visible());
    EXPECT_TRUE(g->Grid.isColumnHidden(g->Colonna("NOTE")));
}

TEST_F(VTRGridTest, BaseLayoutAfterTheWarning)
{
    auto g = Griglia();
    g->Apri();
    g->Grid.ColumnOf(QStringLiteral("NOME"))->SetIndex(0);
    g->DoppioClicTitolo(QStringLiteral("NOME"));
    // A STOPOS1 row for this project, situation and user, which the base layout must remove.
    ExecuteStatement(Archive().Database(), QStringLiteral("INSERT INTO STOPOS1 (CODICEPROGETTO, CODICESITUAZIONE, CODICEUTENTE, "
                                                          "POSX) VALUES (%1, 40, 1, 10)")
                                               .arg(KProgetto));
    // The warning is refused first, then confirmed. Refusing keeps NOME at place 0, its sort key
    // and the STOPOS1 row. Confirming puts NOME back at place 2 and clears them.
    for (const bool conferma : {false, true}) {
        SCOPED_TRACE(conferma);
        QTimer::singleShot(0, [conferma] {
            auto* dialogo = qobject_cast<TPVTRGridForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialogo, nullptr);
            // Queued before Aspetto base is clicked, this callback runs inside the warning's own
            // modal loop and answers it.
            QTimer::singleShot(0, [conferma] {
                auto* avviso = qobject_cast<TAvVTRGrForm*>(QApplication::activeModalWidget());
                ASSERT_NE(avviso, nullptr);
                (conferma ? avviso->BitBtn1 : avviso->BitBtn2)->click();
            });
            dialogo->ButtonAspettoBase->click();
            dialogo->ButtonChiudi->click();
        });
        g->Grid.PersonalizzaGriglia();
        EXPECT_EQ(g->Colonna("NOME"), conferma ? 2 : 0);
        EXPECT_EQ(Valore("SELECT COUNT(*) FROM STOPOS1").toInt(), conferma ? 0 : 1);
        EXPECT_EQ(Valore("SELECT COUNT(ORDINAMENTO) FROM STOASP1").toInt(), conferma ? 0 : 1);
        EXPECT_EQ(Valore("SELECT POSIZIONE FROM STOASP1 WHERE NOMECAMPO = 'NOME'").toInt(), conferma ? 2 : 0);
    }
    // The base-layout flag is cleared again once the work ends.
    EXPECT_FALSE(g->Grid.RecuperoAspettoBaseInCorso);
}

TEST_F(VTRGridTest, MenuItemsFollowTheDataset)
{
    int proprio = 0;
    auto g = Griglia();
    QObject::connect(&g->Menu, &QMenu::aboutToShow, [&] { ++proprio; });
    const QList<QAction*> voci = g->Menu.actions();
    // The grid adds its items after the owner's menu items, with a separator first.
    ASSERT_EQ(voci.size(), 8);
    EXPECT_TRUE(voci[0]->isSeparator()) << "the grid's items follow the owner's";
    const auto voce = [&](const char* testo) {
        // The search stops at the first action with that exact text.
        return *std::find_if(voci.begin(), voci.end(), [&](QAction* a) { return a->text() == QLatin1String(testo); });
    };
    EXPECT_FALSE(voce("Ricerca su chiave ")->isVisible());
    emit g->Menu.aboutToShow();
    // The owner's handler on aboutToShow still runs next to the grid's.
    EXPECT_EQ(proprio, 1);
    // Before the dataset opens the query tool is disabled but the field search is not.
    EXPECT_FALSE(voce("Query")->isEnabled());
    EXPECT_TRUE(voce("Ricerca su campo Corrente")->isEnabled());
    g->Apri();
    emit g->Menu.aboutToShow();
    for (const char* testo : {"Query", "Dimezza larghezza colonna", "Personalizza Griglia", "Stampa"})
        EXPECT_TRUE(voce(testo)->isEnabled()) << testo;
    // A base statement without a quoted table and no table name: no query tool.
    g->Grid.SetNomeTabellaQuery({});
    // Without a quoted table in the statement and with no table name set, the grid has no table to
    // give the query or print tools.
    g->Grid.SetSQLIniziale({QStringLiteral("SELECT * FROM PERSONE")});
    emit g->Menu.aboutToShow();
    EXPECT_FALSE(voce("Query")->isEnabled());
    EXPECT_FALSE(voce("Stampa")->isEnabled());

    // F9 halves the selected column.
    g->Grid.SetSelectedIndex(g->Colonna("NOME"));
    const int larghezza = g->Grid.ColumnOf(QStringLiteral("NOME"))->Width();
    g->Attiva();
    QTest::keyClick(&g->Grid, Qt::Key_F9);
    // Integer halving: an odd width loses its half pixel.
    EXPECT_EQ(g->Grid.ColumnOf(QStringLiteral("NOME"))->Width(), larghezza / 2);
}

TEST_F(VTRGridTest, CheckTabVtrGridCreatesWhatIsMissing)
{
    auto g = Griglia();
    g->Apri();
    // Dropping SETGRID leaves the other three layout tables in place for the check to find.
    ExecuteStatement(Archive().Database(), QStringLiteral("DROP TABLE SETGRID"));
    g->Grid.CheckTabVtrGrid();
    EXPECT_EQ(Valore("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN ('STOASP1','STOPOS1','SETGRID','TABX')").toInt(), 4);
    // SETGRID comes back with its seven columns.
    EXPECT_EQ(Valore("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'SETGRID'").toInt(), 7);
    g->Grid.CheckTabVtrGrid(); // all there: nothing to do
}

TEST_F(VTRGridTest, AFailedStoreLeavesNothingActive)
{
    auto g = Griglia();
    g->Apri();
    g->Grid.CampiPersonalizzati() << QStringLiteral("NOME");
    // An origin 60 characters long makes the store fail with a database error.
    g->Query.FieldByName(QStringLiteral("NOME")).SetOrigin(QString(60, QLatin1Char('X')));
    g->Grid.ColumnOf(QStringLiteral("NOME"))->SetWidth(33);
    EXPECT_THROW(g->Grid.SalvaAspettoSuStorico(), EIBInterBaseError);
    // Nothing reaches STOASP1 from the failed store.
    EXPECT_EQ(Valore("SELECT COUNT(*) FROM STOASP1").toInt(), 0);
    g->Query.Close();
    // The base class checks that no transaction of the grid's connection is left active.
}

TEST_F(VTRGridTest, WithMemorisationDisabledEveryStartFindsTheStoredLayout)
{
    {
        auto g = Griglia();
        g->Apri();
        g->Grid.ColumnOf(QStringLiteral("NOME"))->SetWidth(150);
        g->Chiudi();
    }
    // The TABX row that disables memorising grid positions for user 1.
    ExecuteStatement(Archive().Database(), QStringLiteral("INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) "
                                                          "VALUES (1, 'DisabilitaMemPosGriglie', '1', 1)"));
    for (int giro = 0; giro < 2; ++giro) {
        auto g = Griglia();
        g->Apri();
        // The grid still reports situation 40, even though its changes are stored elsewhere.
        EXPECT_EQ(g->Grid.Situazione(), 40);
        EXPECT_EQ(g->Grid.ColumnOf(QStringLiteral("NOME"))->Width(), 150);
        g->Grid.ColumnOf(QStringLiteral("NOME"))->SetWidth(60 + giro);
        g->Chiudi();
        g->Apri();
        EXPECT_EQ(g->Grid.ColumnOf(QStringLiteral("NOME"))->Width(), 60 + giro) << "the session's own copy";
    }
    EXPECT_EQ(Valore("SELECT LARGHEZZA FROM STOASP1 WHERE NOMECAMPO = 'NOME' AND CODICESITUAZIONE = 40").toInt(), 150);
    // Changes go to situation -40, the negated situation, so the last round's 61 is there while
    // situation 40 keeps 150.
    EXPECT_EQ(Valore("SELECT LARGHEZZA FROM STOASP1 WHERE NOMECAMPO = 'NOME' AND CODICESITUAZIONE = -40").toInt(), 61);
}

// Bound to a table, the grid sorts through the table's index names, takes its indexed columns
// from the table and searches with a record filter.
TEST_F(VTRGridTest, TableMode)
{
    auto g = Griglia();
    TIBTable tabella;
    tabella.SetTransaction(&g->Transaction);
    tabella.SetTableName(QStringLiteral("PERSONE"));
    g->Source.SetDataSet(&tabella);
    g->Grid.SetCampiIndicizzati({});
    g->Grid.SetSorgenteDati(&tabella);
    // Bound to a TIBTable, the grid reports table type 1.
    EXPECT_EQ(g->Grid.TipoTabella(), 1);
    tabella.Open();
    // With no list set, the indexed fields come from the table's primary key.
    EXPECT_EQ(g->Grid.CampiIndicizzati(), QStringLiteral("SEDE;CODICE"));
    EXPECT_EQ(g->ColoreTitolo("SEDE"), clYellow);
    g->DoppioClicTitolo(QStringLiteral("CODICE"));
    // In table mode a title double click sorts through IndexFieldNames instead of an ORDER BY.
    EXPECT_EQ(tabella.IndexFieldNames(), QStringLiteral("CODICE"));
    EXPECT_EQ(g->ColoreTitolo("CODICE"), clRed);

    ExecuteStatement(Archive().Database(), QStringLiteral("INSERT INTO SETGRID VALUES (%1, 1, NULL, NULL, 0, 1, NULL)").arg(KProgetto));
    // The settings row is read when the data source is bound, so the bind is repeated after the
    // insert.
    g->Grid.SetSorgenteDati(&tabella); // the settings are read at binding
    g->Cerca(QStringLiteral("NOME"), [](TRVTRGridForm& d) {
        EXPECT_FALSE(d.EditGenerica->isEnabled()) << "all fields only for a query";
        d.EditTipoRicerca->SetItemIndex(1);
        QTest::keyClicks(d.EditStringa, QStringLiteral("ross"));
        QTest::keyClick(d.EditStringa, Qt::Key_Return);
    });
    QStringList nomi;
    for (tabella.First(); !tabella.Eof(); tabella.Next())
        nomi << tabella.FieldByName(QStringLiteral("NOME")).AsString();
    EXPECT_EQ(nomi, QStringList({"Rossi", "Rossini"}));
    g->Grid.AnnullaRicerca();
    // Cancelling the search turns the table's filter off and shows all five records again.
    EXPECT_FALSE(tabella.Filtered());
    EXPECT_EQ(tabella.RecordCount(), 5);

    // No printing of a table.
    g->Grid.Stampa();
    ASSERT_FALSE(FDialogs.Shown.empty());
    EXPECT_EQ(FDialogs.Shown.back().Message, QStringLiteral("Funzionalità non disponibile per questo tipo di vista"));
}

// A missing viewer is reported; printing opens its options (a missing launcher is found only
// when a preview is asked for).
TEST_F(VTRGridTest, QueryReportsAMissingViewerAndPrintOpensItsOptions)
{
    auto g = Griglia();
    g->Apri();
    // The viewer is looked for in the host folder, and a missing one is reported as a warning.
    g->Grid.Query();
    ASSERT_EQ(FDialogs.Shown.size(), 1u);
    EXPECT_EQ(FDialogs.Shown[0].Message,
              QStringLiteral("Utility \"%1SqlViewCmd.exe\" non trovata").arg(HostFolder() + QLatin1Char('/')));
    EXPECT_EQ(FDialogs.Shown[0].Type, TMsgDlgType::mtWarning);

    QString titolo;
    // The print options dialog is modal, so it is read and closed from a queued callback.
    QTimer::singleShot(0, [&] {
        auto* opzioni = qobject_cast<TStVTRGridForm*>(QApplication::activeModalWidget());
        ASSERT_NE(opzioni, nullptr);
        titolo = opzioni->windowTitle();
        opzioni->ButtonChiudi->click();
    });
    g->Grid.Stampa();
    EXPECT_EQ(titolo, QStringLiteral("Stampa PERSONE"));
    // Opening the options shows no further message.
    EXPECT_EQ(FDialogs.Shown.size(), 1u);
}

TEST_F(VTRGridTest, AGridOutlivesItsQuery)
{
    auto g = Griglia();
    {
        TIBQuery breve;
        breve.SetTransaction(&g->Transaction);
        breve.SetSQL(g->Grid.SQLIniziale());
        g->Source.SetDataSet(&breve);
        g->Grid.SetSorgenteDati(&breve);
        // The query is destroyed at the end of this block while the grid stays bound to it.
        breve.Open();
    }
    emit g->Menu.aboutToShow();
    g->Grid.AttivaRicerche();
    g->Grid.Query();
    // Showing the menu, starting a search and calling the query tool all work after the query is
    // gone, and the grid's pointer to it reads null.
    EXPECT_EQ(g->Grid.FQuery, nullptr);
    // Bound again to the screen's query, its handlers go on working.
    g->Source.SetDataSet(&g->Query);
    g->Grid.SetSorgenteDati(&g->Query);
    g->Apri();
    EXPECT_TRUE(g->Testo().contains(QStringLiteral("ORDER BY")));
}

} // namespace

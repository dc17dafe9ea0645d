#include "TestDatabase.h"

#include "data/DataSource.h"
#include "dbctrls/DBCtrls.h"
#include "dbctrls/DBGrids.h"
#include "ib/IBQuery.h"
#include "ib/IBScript.h"
#include "ib/IBUpdateSQL.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

using namespace testsupport;

namespace {

// A grid over a query of 30 people, fetched ten rows at a time, as a list screen shows it; the
// query can be edited through its update statements.
class DBGridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FDb = std::make_unique<TTestDatabase>(QStringLiteral("dbgrid"));
        ExecuteScript(FDb->Database(), QStringLiteral(R"(
            CREATE TABLE PERSONA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), SEDE VARCHAR(1), PAGA NUMERIC(9,2));
        )"));
        QString righe;
        for (int i = 1; i <= 30; ++i)
            righe += QStringLiteral("INSERT INTO PERSONA VALUES (%1, 'Persona %1', '%2', %1.5);").arg(i).arg(i % 2 ? 'A' : 'B');
        ExecuteScript(FDb->Database(), righe);
    }
    static void TearDownTestSuite() { FDb.reset(); }

    void SetUp() override
    {
        FTransaction.SetDefaultDatabase(&FDb->Database());
        FTransaction.StartTransaction();
        FQuery.SetTransaction(&FTransaction);
        FQuery.SetBufferChunks(10);
        FQuery.SetSQL({QStringLiteral("SELECT ID, NOME, SEDE, PAGA FROM PERSONA ORDER BY ID")});
        FUpdate.SetModifySQL({QStringLiteral("UPDATE PERSONA SET NOME = :NOME WHERE ID = :OLD_ID")});
        FQuery.SetUpdateObject(&FUpdate);
        FSource.SetDataSet(&FQuery);
        FGrid.resize(400, 160); // about five rows in sight
        FGrid.SetDataSource(&FSource);
        FGrid.show();
        FQuery.Open();
        QApplication::processEvents();
    }

    QString Cella(int row, int column) const { return FGrid.model()->index(row, column).data().toString(); }

    void Clicca(int row, int column)
    {
        const QRect cell = FGrid.visualRect(FGrid.model()->index(row, column));
        QTest::mouseClick(FGrid.viewport(), Qt::LeftButton, {}, cell.center());
    }

    static inline std::unique_ptr<TTestDatabase> FDb;
    TIBTransaction FTransaction;
    TIBQuery FQuery;
    TIBUpdateSQL FUpdate;
    TDataSource FSource;
    TDBGrid FGrid;
};

TEST_F(DBGridTest, RowsComeInChunksAsTheUserScrolls)
{
    EXPECT_EQ(FGrid.model()->rowCount(), 10);
    EXPECT_EQ(FQuery.FetchedCount(), 10);
    EXPECT_EQ(FGrid.ColumnCount(), 4);
    EXPECT_EQ(FGrid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    EXPECT_EQ(Cella(0, 1), QStringLiteral("Persona 1"));
    EXPECT_EQ(Cella(9, 3), QStringLiteral("10.5"));

    FGrid.verticalScrollBar()->setValue(FGrid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(FGrid.model()->rowCount(), 20);
    EXPECT_EQ(Cella(19, 1), QStringLiteral("Persona 20"));
    EXPECT_EQ(FQuery.RecNo(), 1) << "scrolling moved the cursor";
    while (FGrid.model()->rowCount() < 30) {
        FGrid.verticalScrollBar()->setValue(FGrid.verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    EXPECT_FALSE(FGrid.model()->canFetchMore({}));
}

TEST_F(DBGridTest, CursorAndCurrentRowMoveTogether)
{
    Clicca(3, 1);
    EXPECT_EQ(FQuery.RecNo(), 4);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Persona 4"));
    EXPECT_EQ(FGrid.SelectedIndex(), 1);
    EXPECT_EQ(FGrid.SelectedField()->FieldName(), QStringLiteral("NOME"));

    FQuery.SetRecNo(8);
    EXPECT_EQ(FGrid.currentIndex().row(), 7);
    ASSERT_TRUE(FQuery.Locate(QStringLiteral("ID"), 25)); // beyond the rows fetched so far
    EXPECT_GE(FGrid.model()->rowCount(), 25);
    EXPECT_EQ(FGrid.currentIndex().row(), 24);
    EXPECT_EQ(FGrid.currentIndex().column(), 1);
    EXPECT_EQ(FGrid.model()->headerData(24, Qt::Vertical).toString(), QStringLiteral("\u25B6"));

    QTest::keyClick(&FGrid, Qt::Key_Up);
    EXPECT_EQ(FQuery.RecNo(), 24);

    // Ctrl+End goes to the last record, not to the last row fetched so far.
    FQuery.Close();
    FQuery.Open();
    QTest::keyClick(&FGrid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(FQuery.RecNo(), 30);
    EXPECT_EQ(FGrid.model()->rowCount(), 30);
    EXPECT_EQ(FGrid.currentIndex().row(), 29);
    QTest::keyClick(&FGrid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(FQuery.RecNo(), 1);
}

// A cell shows its column's colour, the current cell the selection's, and a text too long for its
// cell is cut on one line.
TEST_F(DBGridTest, CellsPaintTheirColoursAndText)
{
    FGrid.Columns(2).SetColor(clYellow);
    FGrid.Columns(1).SetWidth(30);
    Clicca(0, 3);
    const QImage image = FGrid.viewport()->grab().toImage();
    const auto corner = [&](int row, int column) {
        return image.pixelColor(FGrid.visualRect(FGrid.model()->index(row, column)).topLeft() + QPoint(2, 2));
    };
    EXPECT_EQ(corner(1, 2), ToQColor(clYellow));
    EXPECT_EQ(corner(1, 3), FGrid.palette().color(QPalette::Base));
    EXPECT_EQ(corner(0, 3), FGrid.palette().color(QPalette::Active, QPalette::Highlight));
    const QRect cut = FGrid.visualRect(FGrid.model()->index(1, 1));
    int inked = 0;
    for (int x = cut.left(); x <= cut.right(); ++x)
        for (int y = cut.top(); y < cut.bottom(); ++y)
            inked += image.pixelColor(x, y) != FGrid.palette().color(QPalette::Base);
    EXPECT_GT(inked, 0);
    EXPECT_EQ(image.pixelColor(cut.right() + 2, cut.center().y()), ToQColor(clYellow)); // nothing spills over
}

// Painting and scrolling read rows without moving the cursor: a half-typed record stays in edit,
// and the grid shows it as typed.
TEST_F(DBGridTest, PaintingNeverPostsAnEdit)
{
    FQuery.SetRecNo(2);
    FQuery.Edit();
    FQuery.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("In corso"));
    FGrid.grab();
    FGrid.verticalScrollBar()->setValue(FGrid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    FGrid.grab();
    EXPECT_EQ(FQuery.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Cella(1, 1), QStringLiteral("In corso"));
    EXPECT_EQ(QueryValue(FDb->Database(), QStringLiteral("SELECT NOME FROM PERSONA WHERE ID = 2")),
              QStringLiteral("Persona 2"));
    FQuery.Cancel();
    EXPECT_EQ(Cella(1, 1), QStringLiteral("Persona 2"));
}

// A reopen, of the same statement or of another, leaves nothing dangling: the columns and a bound
// edit go on working, and a field that is gone leaves its holders empty.
TEST_F(DBGridTest, ReopeningKeepsColumnsAndControlsWorking)
{
    TDBEdit nome;
    nome.SetDataSource(&FSource);
    nome.SetDataField(QStringLiteral("NOME"));
    TColumn* colonna = FGrid.ColumnOf(QStringLiteral("NOME"));
    ASSERT_NE(colonna, nullptr);
    colonna->SetTitleCaption(QStringLiteral("Nome"));
    colonna->SetWidth(150);

    FQuery.Close();
    EXPECT_EQ(nome.text(), QString());
    EXPECT_EQ(colonna->Field(), nullptr);
    FQuery.Open();
    EXPECT_EQ(FGrid.ColumnOf(QStringLiteral("NOME")), colonna);
    EXPECT_EQ(colonna->Field(), &FQuery.FieldByName(QStringLiteral("NOME")));
    EXPECT_EQ(colonna->TitleCaption(), QStringLiteral("NOME")) << "an open shows the dataset's own layout";
    EXPECT_EQ(nome.text(), QStringLiteral("Persona 1"));
    FQuery.Next();
    EXPECT_EQ(nome.text(), QStringLiteral("Persona 2"));

    FQuery.SetSQL({QStringLiteral("SELECT ID, SEDE FROM PERSONA ORDER BY ID DESC")});
    FQuery.Open();
    EXPECT_EQ(FGrid.ColumnCount(), 2);
    EXPECT_EQ(FGrid.ColumnOf(QStringLiteral("NOME")), nullptr);
    EXPECT_EQ(nome.Field(), nullptr);
    EXPECT_EQ(nome.text(), QString());
    EXPECT_EQ(Cella(0, 0), QStringLiteral("30"));
}

TEST_F(DBGridTest, ColumnsFollowTheFieldOrder)
{
    TColumn& paga = *FGrid.ColumnOf(QStringLiteral("PAGA"));
    paga.SetColor(clYellow);
    paga.SetTitleColor(clRed);
    paga.SetIndex(0);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("PAGA")).Index(), 0);
    EXPECT_EQ(&FGrid.Columns(0), &paga);
    EXPECT_EQ(Cella(0, 0), QStringLiteral("1.5"));
    EXPECT_EQ(FGrid.model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(FGrid.model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));

    FQuery.FieldByName(QStringLiteral("ID")).SetIndex(3); // the program moves a field
    EXPECT_EQ(FGrid.Columns(3).FieldName(), QStringLiteral("ID"));
    paga.SetVisible(false);
    EXPECT_TRUE(FGrid.isColumnHidden(paga.Index()));
}

// Titles, the indicator and the cells as MouseCoord numbers them, the position of the last
// press, double-clicks anywhere, and the popup menu's shortcuts.
TEST_F(DBGridTest, MouseAndMenu)
{
    const QPoint titolo = FGrid.horizontalHeader()->geometry().topLeft() +
                          QPoint(FGrid.columnViewportPosition(2) + 5, 3);
    QTest::mousePress(FGrid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      FGrid.horizontalHeader()->viewport()->mapFrom(&FGrid, titolo));
    EXPECT_EQ(FGrid.MouseDownPosition(), titolo);
    const TGridCoord cella = FGrid.MouseCoord(titolo.x(), titolo.y());
    EXPECT_EQ(cella.X, 3);
    EXPECT_EQ(cella.Y, 0);
    const QPoint riga = FGrid.viewport()->mapTo(&FGrid, FGrid.visualRect(FGrid.model()->index(2, 0)).center());
    EXPECT_EQ(FGrid.MouseCoord(riga.x(), riga.y()).Y, 3);
    EXPECT_EQ(FGrid.MouseCoord(riga.x(), riga.y()).X, 1);
    EXPECT_EQ(FGrid.MouseCoord(2, riga.y()).X, 0) << "the indicator";

    int doppi = 0;
    FGrid.SetOnDblClick([&] { ++doppi; });
    QTest::mouseDClick(FGrid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                       FGrid.horizontalHeader()->viewport()->mapFrom(&FGrid, titolo));
    QTest::mouseDClick(FGrid.viewport(), Qt::LeftButton, {}, FGrid.visualRect(FGrid.model()->index(2, 0)).center());
    EXPECT_EQ(doppi, 2);

    QMenu menu;
    int ricerche = 0;
    QAction* ricerca = menu.addAction(QStringLiteral("Ricerca"));
    ricerca->setShortcut(Qt::Key_F5);
    QObject::connect(ricerca, &QAction::triggered, [&] { ++ricerche; });
    FGrid.SetPopupMenu(&menu);
    QAction* dopo = menu.addAction(QStringLiteral("Dopo")); // added after the menu was given
    dopo->setShortcut(Qt::Key_F9);
    int dopi = 0;
    QObject::connect(dopo, &QAction::triggered, [&] { ++dopi; });
    FGrid.activateWindow();
    FGrid.setFocus();
    QTest::keyClick(&FGrid, Qt::Key_F5);
    QTest::keyClick(&FGrid, Qt::Key_F9);
    EXPECT_EQ(ricerche, 1);
    EXPECT_EQ(dopi, 1);
}

} // namespace

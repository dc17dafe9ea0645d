#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "data/DataSource.h"
#include "dbctrls/DBCtrls.h"
#include "dbctrls/DBGrids.h"
#include "ib/IBQuery.h"
#include "ib/IBScript.h"
#include "ib/IBUpdateSQL.h"
#include "sys/Exceptions.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <set>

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

    // The open cell editor (it has the focus), or nullptr.
    QLineEdit* Editor() const
    {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && FGrid.isAncestorOf(editor) && editor->isVisible() ? editor : nullptr;
    }

    // The user starts typing on the current cell, which opens its editor, and goes on in it.
    void Scrivi(const QString& text)
    {
        FGrid.activateWindow();
        FGrid.setFocus();
        QTest::keyClicks(&FGrid, text.left(1));
        ASSERT_NE(Editor(), nullptr);
        QTest::keyClicks(Editor(), text.mid(1));
    }

    // Enter in the editor: the view commits and closes it once the event loop runs.
    void Conferma()
    {
        QTest::keyClick(Editor(), Qt::Key_Return);
        QApplication::processEvents();
    }

    QString Archiviato(int id) const
    {
        return QueryValue(FDb->Database(), QStringLiteral("SELECT NOME FROM PERSONA WHERE ID = %1").arg(id)).toString();
    }

    static inline std::unique_ptr<TTestDatabase> FDb;
    TScriptedDialogs FDialoghi;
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

// Typing into a cell writes the field when the editor is committed; the record is posted when the
// user moves to another row, and is in the database once the transaction commits.
TEST_F(DBGridTest, TypingIntoACellWritesTheFieldAndMovingOnPostsIt)
{
    FGrid.SetReadOnly(false);
    Clicca(6, 1);
    Scrivi(QStringLiteral("Settimo"));
    EXPECT_EQ(Editor()->text(), QStringLiteral("Settimo"));
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse) << "nothing is written before the commit";
    Conferma();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(FQuery.State(), TDataSetState::dsEdit);
    EXPECT_EQ(FQuery.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Settimo"));
    EXPECT_EQ(Archiviato(7), QStringLiteral("Persona 7")) << "committing the editor does not post";

    QTest::keyClick(&FGrid, Qt::Key_Down);
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(FQuery.RecNo(), 8);
    EXPECT_EQ(Cella(6, 1), QStringLiteral("Settimo"));

    // Moving on straight from the editor commits it to its own row before the cursor leaves.
    Scrivi(QStringLiteral("Ottavo"));
    QTest::keyClick(Editor(), Qt::Key_Down);
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(FQuery.RecNo(), 9);
    EXPECT_EQ(Cella(7, 1), QStringLiteral("Ottavo"));
    EXPECT_EQ(Cella(8, 1), QStringLiteral("Persona 9"));

    FTransaction.Commit();
    EXPECT_EQ(Archiviato(7), QStringLiteral("Settimo"));
    EXPECT_EQ(Archiviato(8), QStringLiteral("Ottavo"));
    EXPECT_TRUE(FDialoghi.Shown.empty());
}

// The editor shows the field's text; F2 opens it; Esc leaves without writing, and committing an
// unchanged text starts no edit.
TEST_F(DBGridTest, TheEditorStartsFromTheFieldsTextAndWritesOnlyAChange)
{
    FGrid.SetReadOnly(false);
    Clicca(4, 3);
    FGrid.activateWindow();
    FGrid.setFocus();
    QTest::keyClick(&FGrid, Qt::Key_F2);
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("5.5"));
    QTest::keyClicks(editor, QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Cella(4, 3), QStringLiteral("5.5"));

    QTest::keyClick(&FGrid, Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    Conferma();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
}

// The program moving the cursor while a cell is being edited wins: the editor closes unwritten.
TEST_F(DBGridTest, AMoveOfTheProgramClosesTheEditorUnwritten)
{
    FGrid.SetReadOnly(false);
    Clicca(2, 1);
    Scrivi(QStringLiteral("Mai scritto"));
    FQuery.SetRecNo(10);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(FQuery.RecNo(), 10);
    EXPECT_EQ(FGrid.currentIndex().row(), 9);
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Cella(2, 1), QStringLiteral("Persona 3"));
}

// A text the field refuses is shown to the user and changes nothing: the field keeps its value and
// the record is not left in edit.
TEST_F(DBGridTest, ARefusedTextIsShownAndChangesNothing)
{
    struct TCase {
        int Column;
        QString Text;
        QString Refusal;
    };
    const std::vector<TCase> cases = {
        {3, QStringLiteral("x"), QStringLiteral("'x' is not a valid floating point value")},
        {1, QString(21, QLatin1Char('n')), QStringLiteral("Value too long for field 'NOME': 21 characters, at most 20")},
        {2, QStringLiteral("C"), QStringLiteral("Sede sconosciuta")},
    };
    FQuery.FieldByName(QStringLiteral("SEDE")).SetOnValidate([](TField&, const QVariant& value) {
        if (value != QStringLiteral("A") && value != QStringLiteral("B"))
            throw EAvviso(QStringLiteral("Sede sconosciuta"));
    });
    FGrid.SetReadOnly(false);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        FDialoghi.Shown.clear();
        Clicca(2, c.Column);
        const QString before = Cella(2, c.Column);
        Scrivi(c.Text);
        Conferma();
        ASSERT_EQ(FDialoghi.Shown.size(), 1u);
        EXPECT_EQ(FDialoghi.Shown[0].Message, c.Refusal);
        EXPECT_EQ(FDialoghi.Shown[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
        EXPECT_EQ(Cella(2, c.Column), before);
    }
}

// No editor opens on a cell that cannot be changed: a read-only grid (the default), a read-only
// field, a dataset without update statements; F2, typing and a double-click alike.
TEST_F(DBGridTest, NoEditorOpensWhereNothingCanBeChanged)
{
    struct TCase {
        const char* Name;
        std::function<void()> Setup;
        bool Editable;
    };
    const std::vector<TCase> cases = {
        {"editable", [this] { FGrid.SetReadOnly(false); }, true},
        {"read-only grid", [] {}, false},
        {"read-only field", [this] {
             FGrid.SetReadOnly(false);
             FQuery.FieldByName(QStringLiteral("NOME")).SetReadOnly(true);
         }, false},
        {"dataset without update statements", [this] {
             FGrid.SetReadOnly(false);
             FQuery.SetUpdateObject(nullptr);
         }, false},
        {"made read-only again", [this] {
             FGrid.SetReadOnly(false);
             FGrid.SetReadOnly(true);
         }, false},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> gestures = {
        {"F2", [this] { QTest::keyClick(&FGrid, Qt::Key_F2); }},
        {"typing", [this] { QTest::keyClicks(&FGrid, QStringLiteral("z")); }},
        {"double-click", [this] {
             QTest::mouseDClick(FGrid.viewport(), Qt::LeftButton, {}, FGrid.visualRect(FGrid.currentIndex()).center());
         }},
    };
    for (const TCase& c : cases) {
        for (const auto& [gesture, act] : gestures) {
            SCOPED_TRACE(std::string(c.Name) + ", " + gesture);
            FQuery.FieldByName(QStringLiteral("NOME")).SetReadOnly(false);
            FQuery.SetUpdateObject(&FUpdate);
            FGrid.SetReadOnly(true);
            c.Setup();
            Clicca(1, 1);
            FGrid.activateWindow();
            FGrid.setFocus();
            act();
            EXPECT_EQ(Editor() != nullptr, c.Editable);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
            EXPECT_EQ(Cella(1, 1), QStringLiteral("Persona 2"));
        }
    }
}

// The drawing hook paints the cells it takes (clipped to them) in place of their text, and leaves
// the others to the grid; it sees every data cell painted, with its field and row.
TEST_F(DBGridTest, TheDrawingHookPaintsTheCellsItTakes)
{
    std::set<std::pair<QString, int>> seen;
    FGrid.SetOnDrawDataCell([&](QPainter& painter, const QRect& rect, TField& field, int row) {
        seen.insert({field.FieldName(), row});
        if (field.FieldName() != QStringLiteral("SEDE") || field.TextOf(field.DataSet().RowValue(row, field)) != QStringLiteral("A"))
            return false;
        painter.fillRect(rect.adjusted(-20, -20, 20, 20), ToQColor(clRed));
        return true;
    });
    const QImage image = FGrid.viewport()->grab().toImage();
    // Without the grid line on its right and bottom.
    const auto cell = [&](int row, int column) {
        return FGrid.visualRect(FGrid.model()->index(row, column)).adjusted(0, 0, -1, -1);
    };
    const auto count = [&](const QRect& rect, auto&& wanted) {
        int found = 0;
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                found += wanted(image.pixelColor(x, y));
        return found;
    };
    const QRect painted = cell(2, 2); // ID 3, SEDE A
    EXPECT_EQ(count(painted, [](const QColor& c) { return c != ToQColor(clRed); }), 0) << "no text over the hook's painting";
    const QRect text = cell(1, 2); // ID 2, SEDE B
    EXPECT_GT(count(text, [&](const QColor& c) { return c == FGrid.palette().color(QPalette::Text); }), 0);
    EXPECT_EQ(count(text, [](const QColor& c) { return c == ToQColor(clRed); }), 0) << "the hook's painting spilled over";
    EXPECT_EQ(count(cell(2, 1), [](const QColor& c) { return c == ToQColor(clRed); }), 0);
    for (const char* name : {"ID", "NOME", "SEDE", "PAGA"})
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(seen.contains({QString::fromLatin1(name), row})) << name << " " << row;

    FGrid.SetOnDrawDataCell(nullptr);
    const QImage plain = FGrid.viewport()->grab().toImage();
    EXPECT_NE(plain.pixelColor(painted.center()), ToQColor(clRed));
}

// Filtering the rows resets the view once and keeps what was set on the columns.
TEST_F(DBGridTest, FilteringResetsTheRowsAndKeepsTheColumns)
{
    TColumn& nome = *FGrid.ColumnOf(QStringLiteral("NOME"));
    nome.SetTitleCaption(QStringLiteral("Nome"));
    nome.SetWidth(150);
    QSignalSpy resets(FGrid.model(), &QAbstractItemModel::modelReset);
    FQuery.SetOnFilterRecord([](TDataSet& dataSet, int record) {
        return dataSet.RowValue(record, dataSet.FieldByName(QStringLiteral("SEDE"))) == QStringLiteral("B");
    });
    FQuery.SetFiltered(true);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(FGrid.model()->rowCount(), 10);
    EXPECT_EQ(Cella(0, 0), QStringLiteral("2"));
    EXPECT_EQ(Cella(9, 0), QStringLiteral("20"));
    EXPECT_EQ(FGrid.currentIndex().row(), 0);
    EXPECT_EQ(&FGrid.Columns(1), &nome);
    EXPECT_EQ(FGrid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_EQ(FGrid.columnWidth(1), 150);

    FQuery.SetFiltered(false);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(Cella(0, 0), QStringLiteral("1"));
    EXPECT_EQ(nome.TitleCaption(), QStringLiteral("Nome"));
}

} // namespace

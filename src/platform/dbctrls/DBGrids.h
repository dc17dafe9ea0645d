#pragma once

#include "data/DataSource.h"
#include "ui/Graphics.h"

#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class TDBGrid;
class TDBGridModel;

// A cell of the grid as the toolkit numbers them: column 0 is the indicator left of the first
// field, row 0 the titles; -1 outside any cell.
struct TGridCoord {
    int X = -1;
    int Y = -1;
};

// One column of the grid, showing one field. What is not set follows the field: the title its
// display label, the width its display width, visibility its Visible. Its place is the field's
// place in the dataset's field order.
class TColumn {
public:
    TColumn(TDBGrid& grid, QString fieldName);

    const QString& FieldName() const { return FFieldName; }
    TField* Field() const;
    int Index() const;
    // Moves the column, and with it the field, to `index`.
    void SetIndex(int index);

    QString TitleCaption() const;
    void SetTitleCaption(const QString& caption);
    TColor TitleColor() const { return FTitleColor.value_or(clBtnFace); }
    void SetTitleColor(TColor color);
    // Pixels.
    int Width() const;
    void SetWidth(int width);
    TColor Color() const { return FColor.value_or(clWindow); }
    void SetColor(TColor color);
    bool Visible() const;
    void SetVisible(bool visible);

    // Forgets what was set: the column follows its field again.
    void RestoreDefaults();

private:
    friend class TDBGrid;

    TDBGrid& FGrid;
    QString FFieldName;
    std::optional<QString> FTitleCaption;
    std::optional<TColor> FTitleColor;
    std::optional<int> FWidth;
    std::optional<TColor> FColor;
    std::optional<bool> FVisible;
};

// The toolkit's data-aware grid on a QTableView: one row per record fetched so far, one column
// per field. Scrolling fetches the next chunk of the dataset (canFetchMore, fetchMore), so a grid
// over a million rows opens after one chunk. The current row and the dataset's cursor are one
// thing, kept in step both ways. The grid paints rows without moving the cursor, so painting never
// posts an edit.
//
// Unless ReadOnly, a cell whose field can be changed is edited in place (F2, a double-click or
// typing opens its editor on the field's text). Committing the editor writes the text into the
// field of that row, putting the dataset into edit; the record is posted as anywhere else: when
// the cursor moves to another row, or by the program. A refused text is shown to the user and
// changes nothing. A cell being edited when the program moves the cursor is closed unwritten.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    // Paints the data cell of `field` in dataset row `row` (from 0; read it with RowValue, the
    // cursor stays where it is) inside `rect`, over the cell's background (its colour or the
    // selection's); true when it painted the cell's content, false to have the text painted.
    // The painter is clipped to the cell and restored afterwards.
    using TDrawDataCellEvent = std::function<bool(QPainter& painter, const QRect& rect, TField& field, int row)>;

    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* dataSource);
    TDataSet* DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

    // The columns of the open dataset's fields, in field order. A column object stays valid while
    // the grid lives: after a close or a reopen, the column of a field name is the same object.
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TColumn& Columns(int index) const;
    TColumn* ColumnOf(const QString& fieldName) const;

    // The selected column (-1 without columns) and its field.
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int index);
    TField* SelectedField() const;

    // The popup menu (not owned); its actions' shortcuts work while the grid has the focus.
    QMenu* PopupMenu() const { return qobject_cast<QMenu*>(FPopupMenu.data()); }
    void SetPopupMenu(QMenu* menu);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    const TDrawDataCellEvent& OnDrawDataCell() const { return FOnDrawDataCell; }
    void SetOnDrawDataCell(TDrawDataCellEvent handler);
    // Runs on a double-click that the grid itself does not take.
    void SetOnDblClick(std::function<void()> handler) { FOnDblClick = std::move(handler); }

    // The cell at a point of the grid's own coordinates.
    TGridCoord MouseCoord(int x, int y) const;
    // Where the mouse was last pressed, in the grid's own coordinates.
    QPoint MouseDownPosition() const { return FMouseDown; }
    // The default title colour, for a grid that paints titles and then gives them back.
    static TColor DefaultTitleColor() { return clBtnFace; }

protected:
    // The mouse was pressed at (x, y) of the grid's coordinates; stores the position.
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // A double-click anywhere on the grid, titles included; runs the handler given.
    virtual void DblClick();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    friend class TColumn;
    friend class TDBGridModel;

    void Rebuild();
    // Whether the cell of `column` may be edited now.
    bool CanEditColumn(int column) const;
    // Writes the text committed in the editor of a cell; false, with the refusal shown, when the
    // field does not take it.
    bool WriteCell(const QModelIndex& cell, const QString& text);
    void ReorderColumns();
    void ApplyColumn(int index);
    void FollowCursor();
    int DefaultWidth(const TField& field) const;

    QPointer<TDataSource> FDataSource;
    TDBGridModel* FModel;
    std::vector<std::unique_ptr<TColumn>> FColumns;
    std::vector<std::unique_ptr<TColumn>> FRetired; // columns whose field is gone, kept for their holders
    int FSelectedIndex = -1;
    // Held as a plain object: the menu's own events reach the grid while the menu is destroyed,
    // when it is no longer a QMenu.
    QPointer<QObject> FPopupMenu;
    bool FReadOnly = true;
    bool FFollowing = false; // the view is being moved to the cursor, not by the user
    QPoint FMouseDown;
    std::function<void()> FOnDblClick;
    TDrawDataCellEvent FOnDrawDataCell;
};

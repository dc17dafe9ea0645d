#include "dbctrls/DBGrids.h"

#include "dbctrls/DBCtrls.h"
#include "sys/Exceptions.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QActionEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <iterator>

// The rows fetched so far and the grid's columns, as Qt's views read them. It keeps its own row
// count, moved by the dataset's signals, so that every change reaches the view as the insert,
// removal or reset it is.
class TDBGridModel : public QAbstractTableModel {
public:
    explicit TDBGridModel(TDBGrid& grid) : QAbstractTableModel(&grid), FGrid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FRows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : FGrid.ColumnCount(); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const TDataSet* dataSet = FGrid.DataSet();
        const TColumn* column = index.isValid() ? &FGrid.Columns(index.column()) : nullptr;
        const TField* field = column ? column->Field() : nullptr;
        if (!field || !dataSet)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return field->TextOf(dataSet->RowValue(index.row(), *field));
        case Qt::BackgroundRole:
            return column->Color() == clWindow ? QVariant() : QVariant(ToQColor(column->Color()));
        case Qt::TextAlignmentRole:
            return IsNumber(*field) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Vertical) // the indicator: the cursor's row
            return role == Qt::DisplayRole && FGrid.DataSet() && section == FGrid.DataSet()->CurrentRow()
                       ? QVariant(QStringLiteral("\u25B6"))
                       : QVariant();
        if (section < 0 || section >= FGrid.ColumnCount())
            return {};
        const TColumn& column = FGrid.Columns(section);
        if (role == Qt::DisplayRole)
            return column.TitleCaption();
        if (role == Qt::BackgroundRole && column.TitleColor() != TDBGrid::DefaultTitleColor())
            return ToQColor(column.TitleColor());
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        return FGrid.CanEditColumn(index.column()) ? flags | Qt::ItemIsEditable : flags;
    }

    // Only an editor's commit comes here.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        return role == Qt::EditRole && index.isValid() && FGrid.WriteCell(index, value.toString());
    }

    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !parent.isValid() && FGrid.DataSet() && FGrid.DataSet()->CanFetchMore();
    }

    // The dataset's RowsFetched signal brings the new rows in.
    void fetchMore(const QModelIndex& parent) override
    {
        if (canFetchMore(parent))
            FGrid.DataSet()->FetchRows();
    }

    // Everything read again: rows, columns, titles.
    template <class F>
    void Reset(F&& change)
    {
        beginResetModel();
        change();
        const TDataSet* dataSet = FGrid.DataSet();
        FRows = dataSet && dataSet->Active() ? dataSet->FetchedCount() : 0;
        endResetModel();
    }

    void Fetched(int first, int count)
    {
        if (first != FRows)
            return Reset([] {});
        beginInsertRows({}, first, first + count - 1);
        FRows += count;
        endInsertRows();
    }

    void Inserted(int row)
    {
        if (row > FRows || FGrid.DataSet()->FetchedCount() != FRows + 1)
            return Reset([] {});
        beginInsertRows({}, row, row);
        ++FRows;
        endInsertRows();
    }

    void Removed(int row)
    {
        if (row >= FRows || FGrid.DataSet()->FetchedCount() != FRows - 1)
            return Reset([] {});
        beginRemoveRows({}, row, row);
        --FRows;
        endRemoveRows();
    }

    void RowChanged(int row)
    {
        if (row >= 0 && row < FRows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, std::max(FRows - 1, 0));
    }

    void TitlesChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(columnCount() - 1, 0)); }

    void ColumnChanged(int column)
    {
        if (FRows > 0)
            emit dataChanged(index(0, column), index(FRows - 1, column));
        emit headerDataChanged(Qt::Horizontal, column, column);
    }

private:
    static bool IsNumber(const TField& field)
    {
        switch (field.DataType()) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint:
        case TFieldType::ftFloat:
        case TFieldType::ftBCD:
            return true;
        default:
            return false;
        }
    }

    TDBGrid& FGrid;
    int FRows = 0;
};

// --- TColumn ---

TColumn::TColumn(TDBGrid& grid, QString fieldName) : FGrid(grid), FFieldName(std::move(fieldName)) {}

TField* TColumn::Field() const
{
    const TDataSet* dataSet = FGrid.DataSet();
    return dataSet && dataSet->Active() ? dataSet->FindField(FFieldName) : nullptr;
}

int TColumn::Index() const
{
    for (int i = 0; i < FGrid.ColumnCount(); ++i)
        if (&FGrid.Columns(i) == this)
            return i;
    return -1;
}

void TColumn::SetIndex(int index)
{
    if (TField* field = Field())
        field->SetIndex(index);
}

QString TColumn::TitleCaption() const
{
    if (FTitleCaption)
        return *FTitleCaption;
    const TField* field = Field();
    return field ? field->DisplayLabel() : FFieldName;
}

void TColumn::SetTitleCaption(const QString& caption)
{
    FTitleCaption = caption;
    FGrid.ApplyColumn(Index());
}

void TColumn::SetTitleColor(TColor color)
{
    FTitleColor = color;
    FGrid.ApplyColumn(Index());
}

int TColumn::Width() const
{
    if (FWidth)
        return *FWidth;
    const TField* field = Field();
    return field ? FGrid.DefaultWidth(*field) : 64;
}

void TColumn::SetWidth(int width)
{
    FWidth = std::max(width, 0);
    FGrid.ApplyColumn(Index());
}

void TColumn::SetColor(TColor color)
{
    FColor = color;
    FGrid.ApplyColumn(Index());
}

bool TColumn::Visible() const
{
    if (FVisible)
        return *FVisible;
    const TField* field = Field();
    return !field || field->Visible();
}

void TColumn::SetVisible(bool visible)
{
    FVisible = visible;
    FGrid.ApplyColumn(Index());
}

void TColumn::RestoreDefaults()
{
    FTitleCaption.reset();
    FTitleColor.reset();
    FWidth.reset();
    FColor.reset();
    FVisible.reset();
}

// --- TDBGrid ---

namespace {

// The indicator column: as wide as its marker, whatever the rows. Qt's header measures up to two
// hundred of its sections every time its contents change, and the indicator's change at every
// move of the cursor and every reopen.
class TIndicatorHeader : public QHeaderView {
public:
    explicit TIndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
        setSectionResizeMode(QHeaderView::Fixed);
    }

    QSize sizeHint() const override { return {minimumWidth(), 0}; }
};

// Paints a cell as a data grid does: its colour or the selection's, then what the grid's
// OnDrawDataCell paints or else its text on one line cut with an ellipsis where it does not fit,
// the focus frame on the current cell. The style's own item painting lays every cell out as a
// text document, which makes a screen of rows cost several times what it does here.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    explicit TDBGridDelegate(TDBGrid& grid) : QStyledItemDelegate(&grid), FGrid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        else if (const QVariant background = index.data(Qt::BackgroundRole); background.isValid())
            painter->fillRect(option.rect, background.value<QColor>());
        if (!DrawnByHandler(*painter, option.rect, index)) {
            painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            PaintText(*painter, option, index);
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
            const QWidget* widget = option.widget;
            (widget ? widget->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }

private:
    // Whatever the handler does to the painter ends with the cell.
    class TSavedPainter {
    public:
        explicit TSavedPainter(QPainter& painter) : FPainter(painter) { FPainter.save(); }
        ~TSavedPainter() { FPainter.restore(); }
        TSavedPainter(const TSavedPainter&) = delete;
        TSavedPainter& operator=(const TSavedPainter&) = delete;

    private:
        QPainter& FPainter;
    };

    bool DrawnByHandler(QPainter& painter, const QRect& rect, const QModelIndex& index) const
    {
        const TDBGrid::TDrawDataCellEvent& handler = FGrid.OnDrawDataCell();
        TField* field = handler ? FGrid.Columns(index.column()).Field() : nullptr;
        if (!field)
            return false;
        const TSavedPainter saved(painter);
        painter.setClipRect(rect, Qt::IntersectClip);
        return handler(painter, rect, *field, index.row());
    }

    static void PaintText(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        const QRect area = option.rect.adjusted(KMargin, 0, -KMargin, 0);
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const int flags = (alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter)) | Qt::TextSingleLine;
        painter.drawText(area, flags, option.fontMetrics.elidedText(text, Qt::ElideRight, area.width()));
    }

    static constexpr int KMargin = 3;

    TDBGrid& FGrid;
};

} // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), FModel(new TDBGridModel(*this))
{
    setModel(FModel);
    setItemDelegate(new TDBGridDelegate(*this));
    SetReadOnly(FReadOnly); // the edit triggers
    setSelectionBehavior(SelectItems);
    setSelectionMode(SingleSelection);
    setAlternatingRowColors(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    setVerticalHeader(new TIndicatorHeader(this));
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("\u25B6")) + 8);
    // The mouse on every part of the grid, the corner above the indicator included.
    for (QWidget* surface : {viewport(), horizontalHeader()->viewport(), verticalHeader()->viewport(),
                             static_cast<QWidget*>(findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))})
        if (surface)
            surface->installEventFilter(this);
    // A column dragged to another place moves its field; the columns then follow the fields.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int logical, int from, int to) {
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->moveSection(to, from);
        Columns(logical).SetIndex(to);
    });
    // A width the user drags is the column's width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical < ColumnCount() && size > 0 && !isColumnHidden(logical))
            Columns(logical).FWidth = size;
    });
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSource(TDataSource* dataSource)
{
    if (dataSource == FDataSource)
        return;
    if (FDataSource)
        disconnect(FDataSource, nullptr, this, nullptr);
    FDataSource = dataSource;
    if (dataSource) {
        for (auto signal : {&TDataSource::DataSetChanged, &TDataSource::Opened, &TDataSource::Closed,
                            &TDataSource::FieldsRebuilt})
            connect(dataSource, signal, this, &TDBGrid::Rebuild);
        // Other rows (another order, a filter): the columns stay as they were set. The cursor's
        // move that follows puts the current row back.
        connect(dataSource, &TDataSource::RowsReset, this, [this] { FModel->Reset([] {}); });
        connect(dataSource, &TDataSource::FieldOrderChanged, this, &TDBGrid::ReorderColumns);
        connect(dataSource, &TDataSource::RowsFetched, this, [this](int first, int count) { FModel->Fetched(first, count); });
        connect(dataSource, &TDataSource::RowInserted, this, [this](int row) { FModel->Inserted(row); });
        connect(dataSource, &TDataSource::RowRemoved, this, [this](int row) { FModel->Removed(row); });
        connect(dataSource, &TDataSource::RowChanged, this, [this](int row) { FModel->RowChanged(row); });
        for (auto signal : {&TDataSource::RecordChanged, &TDataSource::StateChanged})
            connect(dataSource, signal, this, [this] {
                if (const TDataSet* dataSet = DataSet())
                    FModel->RowChanged(dataSet->CurrentRow());
            });
        connect(dataSource, &TDataSource::FieldChanged, this, [this] {
            if (const TDataSet* dataSet = DataSet())
                FModel->RowChanged(dataSet->CurrentRow());
        });
        connect(dataSource, &TDataSource::RecordMoved, this, &TDBGrid::FollowCursor);
        connect(dataSource, &QObject::destroyed, this, &TDBGrid::Rebuild);
    }
    Rebuild();
}

TColumn& TDBGrid::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *FColumns[static_cast<size_t>(index)];
}

TColumn* TDBGrid::ColumnOf(const QString& fieldName) const
{
    for (const auto& column : FColumns)
        if (column->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column.get();
    return nullptr;
}

// The dataset opened, closed, or made its fields anew: one column per field in field order, each
// back to its field's defaults (an open shows the dataset's own layout). A column object lives as
// long as the grid: one whose field is gone is set aside and comes back with a field of its name,
// so that whoever holds one never holds a dangling one.
void TDBGrid::Rebuild()
{
    FModel->Reset([this] {
        std::vector<std::unique_ptr<TColumn>> pool = std::move(FColumns);
        std::move(FRetired.begin(), FRetired.end(), std::back_inserter(pool));
        FColumns.clear();
        FRetired.clear();
        const TDataSet* dataSet = DataSet();
        for (int i = 0; dataSet && dataSet->Active() && i < dataSet->FieldCount(); ++i) {
            const QString& name = dataSet->Fields(i).FieldName();
            auto kept = std::find_if(pool.begin(), pool.end(), [&](const auto& c) { return c && c->FieldName() == name; });
            if (kept != pool.end()) {
                (*kept)->RestoreDefaults();
                FColumns.push_back(std::move(*kept));
            } else {
                FColumns.push_back(std::make_unique<TColumn>(*this, name));
            }
        }
        for (auto& column : pool)
            if (column)
                FRetired.push_back(std::move(column));
    });
    FSelectedIndex = ColumnCount() == 0 ? -1 : std::clamp(FSelectedIndex, 0, ColumnCount() - 1);
    for (int i = 0; i < ColumnCount(); ++i)
        ApplyColumn(i);
    FollowCursor();
}

// The fields moved: the columns take their order, each keeping what was set on it.
void TDBGrid::ReorderColumns()
{
    const TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
        return;
    const QString selected = SelectedField() ? SelectedField()->FieldName() : QString();
    FModel->Reset([&] {
        std::stable_sort(FColumns.begin(), FColumns.end(), [&](const auto& a, const auto& b) {
            const TField* fa = a->Field();
            const TField* fb = b->Field();
            return (fa ? fa->Index() : INT_MAX) < (fb ? fb->Index() : INT_MAX);
        });
    });
    for (int i = 0; i < ColumnCount(); ++i)
        ApplyColumn(i);
    if (const TColumn* column = ColumnOf(selected))
        FSelectedIndex = column->Index();
    FollowCursor();
}

// Ctrl+End goes to the dataset's last record, not to the last row fetched so far.
QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    TDataSet* dataSet = DataSet();
    if (action != MoveEnd || !(modifiers & Qt::ControlModifier) || !dataSet || !dataSet->Active())
        return QTableView::moveCursor(action, modifiers);
    dataSet->Last();
    return FModel->index(dataSet->CurrentRow(), std::max(currentIndex().column(), 0));
}

// Puts what a column holds on the view: width, visibility, title and colour.
void TDBGrid::ApplyColumn(int index)
{
    if (index < 0 || index >= ColumnCount())
        return;
    const TColumn& column = Columns(index);
    const QSignalBlocker quiet(horizontalHeader());
    setColumnHidden(index, !column.Visible());
    if (column.Visible())
        setColumnWidth(index, column.Width());
    FModel->ColumnChanged(index);
}

int TDBGrid::DefaultWidth(const TField& field) const
{
    return field.DisplayWidth() * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4;
}

// The view goes where the dataset's cursor stands.
void TDBGrid::FollowCursor()
{
    const TDataSet* dataSet = DataSet();
    const int row = dataSet && dataSet->Active() ? dataSet->CurrentRow() : -1;
    FFollowing = true;
    if (row >= 0 && row < FModel->rowCount() && FSelectedIndex >= 0) {
        const QModelIndex cell = FModel->index(row, FSelectedIndex);
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        scrollTo(cell);
    } else {
        selectionModel()->clearCurrentIndex();
    }
    FFollowing = false;
    FModel->RowChanged(-1);
}

// The user moved to another cell: the cursor follows the row, which posts a pending edit first;
// when that is refused the user learns why and the view goes back to the cursor.
void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (FFollowing || !current.isValid())
        return;
    FSelectedIndex = current.column();
    TDataSet* dataSet = DataSet();
    if (!dataSet || current.row() == dataSet->CurrentRow())
        return;
    try {
        dataSet->SetRecNo(current.row() + 1);
    } catch (const std::exception& e) {
        ShowRefusal(QString::fromUtf8(e.what()));
        FollowCursor();
    }
}

void TDBGrid::SetSelectedIndex(int index)
{
    if (index < 0 || index >= ColumnCount())
        return;
    FSelectedIndex = index;
    FollowCursor();
}

TField* TDBGrid::SelectedField() const
{
    return FSelectedIndex >= 0 && FSelectedIndex < ColumnCount() ? Columns(FSelectedIndex).Field() : nullptr;
}

void TDBGrid::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    setEditTriggers(readOnly ? NoEditTriggers : EditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed));
}

void TDBGrid::SetOnDrawDataCell(TDrawDataCellEvent handler)
{
    FOnDrawDataCell = std::move(handler);
    viewport()->update();
}

bool TDBGrid::CanEditColumn(int column) const
{
    const TField* field = column >= 0 && column < ColumnCount() ? Columns(column).Field() : nullptr;
    return !FReadOnly && field && !field->ReadOnly() && DataSet()->CanModify();
}

// The text goes into the field of the cell's row, the cursor going there first if it stands
// elsewhere (which posts the record it leaves). An unchanged text starts no edit; while the view
// follows a move of the program, the editor it closes writes nothing, so that the move stands.
bool TDBGrid::WriteCell(const QModelIndex& cell, const QString& text)
{
    if (FFollowing || !CanEditColumn(cell.column()))
        return false;
    TDataSet& dataSet = *DataSet();
    TField& field = *Columns(cell.column()).Field();
    if (text == field.TextOf(dataSet.RowValue(cell.row(), field)))
        return false;
    bool started = false;
    try {
        if (cell.row() != dataSet.CurrentRow())
            dataSet.SetRecNo(cell.row() + 1);
        started = !dataSet.Editing();
        dataSet.Edit();
        field.SetText(text);
        return true;
    } catch (const std::exception& e) {
        if (started)
            dataSet.Cancel(); // an edit begun for this text alone ends with it
        ShowRefusal(QString::fromUtf8(e.what()));
        return false;
    }
}

void TDBGrid::SetPopupMenu(QMenu* menu)
{
    if (QMenu* previous = PopupMenu()) {
        previous->removeEventFilter(this);
        for (QAction* action : previous->actions())
            removeAction(action);
    }
    FPopupMenu = menu;
    if (menu) {
        for (QAction* action : menu->actions()) {
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        menu->installEventFilter(this); // items added later get their shortcuts too
    }
}

void TDBGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = PopupMenu())
        menu->exec(event->globalPos());
}

TGridCoord TDBGrid::MouseCoord(int x, int y) const
{
    const QPoint point(x, y);
    const QPoint inView = viewport()->mapFrom(this, point);
    TGridCoord coord;
    if (horizontalHeader()->geometry().contains(point) || (y >= 0 && y < horizontalHeader()->geometry().bottom()))
        coord.Y = 0;
    else if (const int row = rowAt(inView.y()); row >= 0)
        coord.Y = row + 1;
    if (x >= 0 && x <= verticalHeader()->geometry().right())
        coord.X = 0;
    else if (const int column = columnAt(inView.x()); column >= 0)
        coord.X = column + 1;
    if (coord.X < 0 || coord.Y < 0)
        return {};
    return coord;
}

void TDBGrid::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    FMouseDown = QPoint(x, y);
}

void TDBGrid::DblClick()
{
    if (FOnDblClick)
        FOnDblClick();
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FPopupMenu) {
        if (event->type() == QEvent::ActionAdded) {
            QAction* action = static_cast<QActionEvent*>(event)->action();
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        return false;
    }
    // The second press of a double-click is a press too, as the toolkit reports it.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
        MouseDown(mouse->button(), mouse->modifiers(), at.x(), at.y());
    }
    if (event->type() == QEvent::MouseButtonDblClick)
        DblClick();
    return QTableView::eventFilter(watched, event);
}

#pragma once

// The floor of the grid benchmarks: a statement run on the bare Firebird OO API, its rows shown
// by a plain Qt table view; and painting a window as a user sees it.

#include "ib/IBDatabase.h"
#include "ib/IBMessage.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <algorithm>
#include <vector>

// Rows as Firebird delivered them, decoded when a view reads them.
class TRighe : public QAbstractTableModel {
public:
    void Reset(TIBMessageLayout layout, std::vector<std::vector<unsigned char>> rows);
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(FRows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(FLayout.Columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    TIBMessageLayout FLayout;
    std::vector<std::vector<unsigned char>> FRows;
};

// Prepares and opens `select`, fetches `rows` rows (all when negative), into `model` when given;
// its own transaction. Returns the rows fetched.
int FetchRaw(TIBDatabase& db, const QString& select, int rows, TRighe* model = nullptr);

// A window already on screen, shown again after a change of its data.
void Dipingi(QWidget& window);

// The floor's window: a plain table view, on screen before its rows come.
struct TVista {
    TRighe Model;
    QTableView View;

    TVista();
};

template <class T>
T Mediana(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

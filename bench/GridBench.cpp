// A data grid over the daily reports of an archive with a million of them, against the bare
// Firebird OO API on the same statement ("SELECT * FROM M_RAPPORTINI"):
// (a) opening the grid until its first screen is painted, against fetching the first 1,000 rows
//     into a plain Qt table view that paints the same screen: opening costs the same however
//     large the table, and the grid adds little to what any Qt window showing those rows costs;
// (b) going to the last row (Ctrl+End) until it is painted, against fetching every row.
// Both sides prepare the statement and start a transaction of their own each time; rounds
// alternate and the median ratio is printed.

#include "BenchArchive.h"

#include "data/DataSource.h"
#include "dbctrls/DBGrids.h"
#include "ib/FbApi.h"
#include "ib/IBMessage.h"
#include "ib/IBQuery.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Firebird;

namespace {

const QString KSelect = QStringLiteral("SELECT * FROM M_RAPPORTINI");

// The rows of the floor as Firebird delivered them, decoded when a view reads them.
class TRighe : public QAbstractTableModel {
public:
    TIBMessageLayout Layout;
    std::vector<std::vector<unsigned char>> Rows;

    void Reset(std::vector<std::vector<unsigned char>> rows)
    {
        beginResetModel();
        Rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(Rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(Layout.Columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return DecodeField(Layout.Columns[static_cast<size_t>(index.column())], Rows[static_cast<size_t>(index.row())].data());
    }
};

// The floor: prepare, open, fetch `rows` rows (all when negative); into `model` when given.
int FetchRaw(TIBDatabase& db, int rows, TRighe* model = nullptr)
{
    fb::Status status;
    ITransaction* transaction = db.Handle()->startTransaction(&status, 0, nullptr);
    const QByteArray text = KSelect.toUtf8();
    IStatement* statement =
        db.Handle()->prepare(&status, transaction, 0, text.constData(), SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = statement->getOutputMetadata(&status);
    std::vector<unsigned char> row(meta->getMessageLength(&status));
    std::vector<std::vector<unsigned char>> kept;
    IResultSet* cursor = statement->openCursor(&status, transaction, nullptr, nullptr, meta, 0);
    int fetched = 0;
    while ((rows < 0 || fetched < rows) && cursor->fetchNext(&status, row.data()) == IStatus::RESULT_OK) {
        if (model)
            kept.push_back(row);
        ++fetched;
    }
    if (model) {
        model->Layout = DescribeMessage(meta);
        model->Reset(std::move(kept));
    }
    cursor->close(&status);
    meta->release();
    statement->free(&status);
    transaction->commit(&status);
    return fetched;
}

// A window already on screen, shown again after a change of its data.
void Dipingi(QWidget& window)
{
    QApplication::processEvents();
    window.repaint();
}

// The floor's window: a plain table view, on screen before its rows come.
struct TVista {
    TRighe Model;
    QTableView View;

    TVista()
    {
        View.setModel(&Model);
        View.resize(1000, 700);
        View.show();
        QApplication::processEvents();
    }
};

// A list screen's grid on its own transaction and query.
struct TGriglia {
    TIBTransaction Transaction;
    TIBQuery Query;
    TDataSource Source;
    TDBGrid Grid;

    explicit TGriglia(TIBDatabase& db)
    {
        Transaction.SetDefaultDatabase(&db);
        Transaction.StartTransaction();
        Query.SetTransaction(&Transaction);
        Query.SetSQL({KSelect});
        Source.SetDataSet(&Query);
        Grid.SetDataSource(&Source);
        Grid.resize(1000, 700);
        Grid.show();
        QApplication::processEvents();
    }

    void PrimaSchermata()
    {
        Query.Open();
        Dipingi(Grid);
    }

    // As a user goes to the last row: Ctrl+End, until it shows.
    void FinoInFondo()
    {
        QTest::keyClick(&Grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        Grid.repaint();
    }
};

double Mediana(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    auto db = CreaDatabase(QDir(cartella.path()).filePath(QStringLiteral("archivio.fdb")), {QStringLiteral("db/archive.sql")});
    const double generazione = GeneraRapportini(*db, 300, 3334, EncodeDate(2026, 1, 1));
    std::printf("archive: 1,000,200 daily reports written in %.1f s\n", generazione);

    constexpr int KGiriApertura = 21;
    std::vector<double> apertura, aperturaGriglia, aperturaPavimento;
    for (int giro = 0; giro < KGiriApertura; ++giro) {
        TGriglia griglia(*db);
        TVista vista;
        const double g = Secondi([&] { griglia.PrimaSchermata(); });
        const double p = Secondi([&] {
            FetchRaw(*db, 1000, &vista.Model);
            Dipingi(vista.View);
        });
        aperturaGriglia.push_back(g);
        aperturaPavimento.push_back(p);
        apertura.push_back(g / p);
    }
    std::printf("(a) grid open to its first screen: %.2f ms; first 1,000 rows on the OO API in a plain table view: %.2f ms; median ratio of %d "
                "rounds %.2fx (goal <= 1.30x)\n",
                Mediana(aperturaGriglia) * 1000, Mediana(aperturaPavimento) * 1000, KGiriApertura, Mediana(apertura));

    constexpr int KGiriFondo = 3;
    std::vector<double> fondo, fondoGriglia, fondoPavimento;
    for (int giro = 0; giro < KGiriFondo; ++giro) {
        TGriglia griglia(*db);
        griglia.PrimaSchermata();
        const double g = Secondi([&] { griglia.FinoInFondo(); });
        int righe = 0;
        const double p = Secondi([&] { righe = FetchRaw(*db, -1); });
        fondoGriglia.push_back(g);
        fondoPavimento.push_back(p);
        fondo.push_back(g / p);
        if (griglia.Grid.model()->rowCount() != righe)
            std::printf("the grid shows %d rows of %d\n", griglia.Grid.model()->rowCount(), righe);
    }
    std::printf("(b) grid at its last row (Ctrl+End): %.0f ms; every row on the OO API: %.0f ms; median ratio of %d rounds "
                "%.2fx (goal <= 1.50x)\n",
                Mediana(fondoGriglia) * 1000, Mediana(fondoPavimento) * 1000, KGiriFondo, Mediana(fondo));
    return 0;
}

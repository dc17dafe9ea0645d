// A data grid over the daily reports of an archive with a million of them, against the bare
// Firebird OO API on the same statement ("SELECT * FROM M_RAPPORTINI"):
// (a) opening the grid until its first screen is painted, against fetching the first 1,000 rows
//     into a plain Qt table view that paints the same screen: opening costs the same however
//     large the table, and the grid adds little to what any Qt window showing those rows costs;
// (b) going to the last row (Ctrl+End) until it is painted, against fetching every row.
// Both sides prepare the statement and start a transaction of their own each time; rounds
// alternate and the median ratio is printed.

#include "BenchArchive.h"
#include "BenchVista.h"

#include "data/DataSource.h"
#include "dbctrls/DBGrids.h"
#include "ib/IBQuery.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

const QString KSelect = QStringLiteral("SELECT * FROM M_RAPPORTINI");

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
        Dipingi(Grid);
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    auto db = CreaArchivioRapportini(cartella.path());

    constexpr int KGiriApertura = 21;
    std::vector<double> apertura, aperturaGriglia, aperturaPavimento;
    for (int giro = 0; giro < KGiriApertura; ++giro) {
        TGriglia griglia(*db);
        TVista vista;
        const double g = Secondi([&] { griglia.PrimaSchermata(); });
        const double p = Secondi([&] {
            FetchRaw(*db, KSelect, 1000, &vista.Model);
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
        const double p = Secondi([&] { righe = FetchRaw(*db, KSelect, -1); });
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

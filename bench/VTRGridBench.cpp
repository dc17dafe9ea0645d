// The module's data grid over the daily reports of an archive with a million of them, against the
// bare Firebird OO API running the grid's final statement into a plain Qt table view:
// (a) a list screen's grid opened with its stored layout (a moved column, widths) and a two-key
//     sort, until its first screen is painted: the ORDER BY composed and the layout restored at
//     open, against the final statement to its first 1,000 rows;
// (b) a field search typed into the search dialog on an indexed column, from the Enter key until
//     the grid's first screen is painted, against the final statement to its first 1,000 rows.
// Rounds alternate the two sides; the median ratio is printed.

#include "BenchArchive.h"
#include "BenchVista.h"

#include "data/DataSource.h"
#include "grid/RVTRGrid.h"
#include "grid/VTRGrid.h"
#include "ib/IBQuery.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int KGiri = 21;

// The reports list as a screen shows it: its own transaction, the grid bound to its query.
struct TSchermata {
    TIBTransaction Transaction;
    TIBQuery Query;
    TDataSource Source;
    TVTRGrid Grid;

    explicit TSchermata(TIBDatabase& db)
    {
        Transaction.SetDefaultDatabase(&db);
        Transaction.StartTransaction();
        Query.SetTransaction(&Transaction);
        Source.SetDataSet(&Query);
        Grid.SetCodiceProgetto(517);
        Grid.SetUtente(1);
        Grid.SetSituazione(9);
        Grid.SetDataSource(&Source);
        Grid.Loaded();
        Grid.SetSQLIniziale({QStringLiteral("SELECT *"), QStringLiteral("FROM \"M_RAPPORTINI\"")});
        Grid.SetNomeTabellaQuery(QStringLiteral("M_RAPPORTINI"));
        Grid.SetCampiIndicizzati(QStringLiteral("ID;DATA;SEDE"));
        Grid.SetSorgenteDati(&Query);
        Grid.resize(1000, 700);
        Grid.show();
        QApplication::processEvents();
    }

    // What the screen's frame does at an open: the base text, the stored search line, open.
    void Apri()
    {
        Query.SetSQL(Grid.SQLIniziale());
        Grid.RecuperaAspettodaStorico();
        Query.Open();
        Dipingi(Grid);
    }
    QString Istruzione() const { return Query.SQL().join(QStringLiteral("\r\n")); }

    void DoppioClicTitolo(const QString& campo, Qt::KeyboardModifiers tasti)
    {
        QHeaderView* titoli = Grid.horizontalHeader();
        const QPoint punto(titoli->sectionViewportPosition(Grid.ColumnOf(campo)->Index()) + 5, 3);
        QTest::mousePress(titoli->viewport(), Qt::LeftButton, tasti, punto);
        QTest::mouseDClick(titoli->viewport(), Qt::LeftButton, tasti, punto);
    }
};

// The layout a user left: the name first, wider, and the reports sorted by day and site.
void PreparaAspetto(TIBDatabase& db)
{
    TSchermata schermata(db);
    schermata.Apri();
    schermata.Grid.ColumnOf(QStringLiteral("DIPENDENTE"))->SetIndex(0);
    schermata.Grid.ColumnOf(QStringLiteral("DIPENDENTE"))->SetWidth(220);
    schermata.DoppioClicTitolo(QStringLiteral("DATA"), Qt::ControlModifier);
    schermata.DoppioClicTitolo(QStringLiteral("SEDE"), Qt::ControlModifier);
    schermata.Grid.SalvaAspettoSuStorico();
    std::printf("stored layout, sorted by: %s\n", qPrintable(schermata.Query.SQL().mid(2).join(QLatin1Char(' '))));
}

void Stampa(const char* cosa, const std::vector<double>& griglia, const std::vector<double>& pavimento,
            const std::vector<double>& rapporti)
{
    std::printf("%s: grid %.2f ms, OO API into a plain table view %.2f ms; median ratio of %d rounds %.2fx (goal <= 1.30x)\n",
                cosa, Mediana(griglia) * 1000, Mediana(pavimento) * 1000, KGiri, Mediana(rapporti));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    auto db = CreaArchivioRapportini(cartella.path());
    PreparaAspetto(*db);

    std::vector<double> apertura, aperturaGriglia, aperturaPavimento;
    for (int giro = 0; giro < KGiri; ++giro) {
        TSchermata schermata(*db);
        TVista vista;
        aperturaGriglia.push_back(Secondi([&] { schermata.Apri(); }));
        aperturaPavimento.push_back(Secondi([&] {
            FetchRaw(*db, schermata.Istruzione(), 1000, &vista.Model);
            Dipingi(vista.View);
        }));
        apertura.push_back(aperturaGriglia.back() / aperturaPavimento.back());
    }
    Stampa("(a) open with a stored layout and a two-key sort", aperturaGriglia, aperturaPavimento, apertura);

    std::vector<double> ricerca, ricercaGriglia, ricercaPavimento;
    for (int giro = 0; giro < KGiri; ++giro) {
        TSchermata schermata(*db);
        schermata.Apri();
        TVista vista;
        schermata.Grid.SetSelectedIndex(schermata.Grid.ColumnOf(QStringLiteral("DATA"))->Index());
        std::chrono::steady_clock::time_point invio;
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<TRVTRGridForm*>(QApplication::activeModalWidget());
            QTest::keyClicks(dialogo->EditData1, QStringLiteral("01/06/2025"));
            invio = std::chrono::steady_clock::now();
            QTest::keyClick(dialogo->EditData1, Qt::Key_Return);
        });
        schermata.Grid.AttivaRicerche();
        Dipingi(schermata.Grid);
        ricercaGriglia.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - invio).count());
        ricercaPavimento.push_back(Secondi([&] {
            FetchRaw(*db, schermata.Istruzione(), 1000, &vista.Model);
            Dipingi(vista.View);
        }));
        ricerca.push_back(ricercaGriglia.back() / ricercaPavimento.back());
        if (giro == 0)
            std::printf("search statement: %s\n", qPrintable(schermata.Query.SQL().mid(2).join(QLatin1Char(' '))));
    }
    Stampa("(b) field search typed into the dialog", ricercaGriglia, ricercaPavimento, ricerca);
    return 0;
}

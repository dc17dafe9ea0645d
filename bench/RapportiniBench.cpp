// The daily reports screen on an archive with a million reports: a day picked in its calendar,
// from the click until the grid's first screen is painted (the statement of the day and the site
// written, the frame's read transaction restarted, the layout restored, the rows fetched), against
// the bare Firebird OO API running the same statement into a plain Qt table view. Each round picks
// another day; every day's pages are read once before the rounds, so that neither side pays the
// disk for the other. The median ratio is printed.

#include "BenchArchive.h"
#include "BenchVista.h"

#include "entry/Control.Sessione.h"
#include "entry/DMMorvane.h"
#include "ib/IBScript.h"
#include "screens/View.FormRapportini.h"
#include "screens/View.FrameVTRGrid.h"
#include "sys/Paths.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int KGiri = 21;

// The archive's days run up to 31 December 2025; the rounds walk back from it a week at a time.
QDate Giorno(int giro)
{
    return QDate(2025, 12, 31).addDays(-7 * (giro + 1));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir cartella;
    auto db = CreaArchivioRapportini(cartella.path());
    ExecuteScript(*db, QStringLiteral("INSERT INTO M_SEDI VALUES ('A', 'Osteria del Ponte');"
                                      "INSERT INTO TABX (CODICE, NOME, TESTO, UTENTE) VALUES (1, 'FormRapportini_UltimaSede', 'A', 1);"));
    CreaUtenti(cartella.path(), {{QStringLiteral("Bench"), db->DatabaseName()}});
    DataModuleMorvane = new TDataModuleMorvane;
    {
        TSessione sessione;
        sessione.Avvia(1);
        TFormRapportini finestra(nullptr, &sessione);
        finestra.Show();
        TVista vista;
        const auto schermata = [&](int giro) {
            return Secondi([&] {
                finestra.CalendarView->setSelectedDate(Giorno(giro));
                Dipingi(finestra);
            });
        };
        const auto pavimento = [&] {
            return Secondi([&] {
                FetchRaw(*db, finestra.FrameVTRGrid->IBQuery->SQL().join(QLatin1Char('\n')), -1, &vista.Model);
                Dipingi(vista.View);
            });
        };
        for (int giro = 0; giro <= KGiri; ++giro)
            schermata(giro);
        pavimento();
        std::printf("statement: %s (%lld rows)\n", qPrintable(finestra.FrameVTRGrid->IBQuery->SQL().join(QLatin1Char(' '))),
                    static_cast<long long>(finestra.FrameVTRGrid->IBQuery->FetchedCount()));

        std::vector<double> tempiSchermata, tempiPavimento, rapporti;
        for (int giro = 0; giro < KGiri; ++giro) {
            tempiSchermata.push_back(schermata(giro));
            tempiPavimento.push_back(pavimento());
            rapporti.push_back(tempiSchermata.back() / tempiPavimento.back());
        }
        std::printf("a day's reports of one site: screen %.2f ms, OO API into a plain table view %.2f ms; "
                    "median ratio of %d rounds %.2fx (goal <= 1.30x)\n",
                    Mediana(tempiSchermata) * 1000, Mediana(tempiPavimento) * 1000, KGiri, Mediana(rapporti));
    }
    delete DataModuleMorvane;
    return 0;
}

/*
 * Builds the read-only window that is shown beside the preview in design mode. A label sums up the
 * page set-up, and a grid lists each column of the project with its field, title, width and text
 * fit.
 */
#include "RepLaunchProgetto.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString DescrizionePagina(const TProgettoReport& Progetto)
{
    const auto si = [](bool Valore) { return Valore ? QStringLiteral("sì") : QStringLiteral("no"); };
    // The header's lines are joined with " / " so that they fit on one line of the label.
    return QStringLiteral("Pagina: A4 %1\nFont dati: Arial %2\nIntestazione: %3\nNumerazione pagine: %4")
        .arg(Progetto.Orizzontale ? QStringLiteral("orizzontale") : QStringLiteral("verticale"))
        .arg(Progetto.DimensioneFontDati)
        .arg(Progetto.Intestazione.Righe.join(QStringLiteral(" / ")), si(Progetto.NumeroPagina.Visibile));
}

} // namespace

TFinestraProgetto::TFinestraProgetto(const QString& NomeFile, const TProgettoReport& Progetto, QWidget* AOwner)
    : QWidget(AOwner)
    , LabelPagina(new QLabel(DescrizionePagina(Progetto), this))
    , GrigliaColonne(new QTableWidget(int(Progetto.Colonne.size()), 4, this))
{
    setWindowTitle(QStringLiteral("Progetto ") + QFileInfo(NomeFile).fileName());
    GrigliaColonne->setHorizontalHeaderLabels(
        {QStringLiteral("Campo"), QStringLiteral("Titolo"), QStringLiteral("Larghezza (mm)"), QStringLiteral("Testo")});
    GrigliaColonne->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int riga = 0; riga < GrigliaColonne->rowCount(); ++riga) {
        const TColonnaReport& colonna = Progetto.Colonne[size_t(riga)];
        // Widths are shown in millimetres with one decimal: 30000 thousandths gives "30.0".
        const QStringList celle {colonna.Campo, colonna.Titolo, QString::number(colonna.Larghezza / 1000.0, 'f', 1),
            colonna.Tronca ? QStringLiteral("troncato") : QStringLiteral("a capo")};
        for (int i = 0; i < celle.size(); ++i)
            GrigliaColonne->setItem(riga, i, new QTableWidgetItem(celle[i]));
    }
    GrigliaColonne->horizontalHeader()->setStretchLastSection(true);
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(LabelPagina);
    colonna->addWidget(GrigliaColonne);
    resize(480, 400);
}

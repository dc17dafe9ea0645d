/*
 * The viewer's window. It wires a statement box, a TDBGrid fed through a TDataSource from the
 * TSqlViewQuery, and a message label. The constructor connects first, runs the table's SELECT, and
 * ties the export action's enabled state to the query's Opened and Closed signals; the export
 * button follows the action. EseguiIstruzione puts any refusal or Firebird message in the label.
 * EsportaCsv writes the query's rows with the grid's visible columns, in display order, through
 * SalvaFile.
 */
#include "View.SqlViewForm.h"

#include "Control.SqlViewQuery.h"
#include "dbctrls/DBGrids.h"
#include "ib/IBQuery.h"
#include "sys/Exceptions.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The grid keeps its columns in its display order (a column dragged elsewhere moves its field).
std::vector<TColonnaTesto> ColonneMostrate(const TDBGrid& Griglia)
{
    // Hidden columns and columns bound to no field are left out of the export.
    std::vector<TColonnaTesto> colonne;
    for (int i = 0; i < Griglia.ColumnCount(); ++i)
        if (const TColumn& colonna = Griglia.Columns(i); colonna.Visible() && colonna.Field())
            colonne.push_back({colonna.TitleCaption(), colonna.Field()});
    return colonne;
}

// The action belongs to the window. WidgetWithChildrenShortcut lets the keys work while focus is
// inside the statement box or the grid, but not in other windows.
QAction* Scorciatoia(QWidget& Finestra, const QKeySequence& Tasti)
{
    auto* azione = new QAction(&Finestra);
    azione->setShortcut(Tasti);
    azione->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Finestra.addAction(azione);
    return azione;
}

} // namespace

TSqlViewForm::TSqlViewForm(const TSqlViewArgomenti& Argomenti, QWidget* AParent)
    : QWidget(AParent), Istruzione(new QPlainTextEdit(this)),
      Esegui(new QPushButton(QStringLiteral("Esegui (F9)"), this)),
      Esporta(new QPushButton(QStringLiteral("Esporta CSV..."), this)), Griglia(new TDBGrid(this)),
      Messaggio(new QLabel(this)), FQuery(new TSqlViewQuery(this)), FDataSource(new TDataSource(this)),
      FEsporta(Scorciatoia(*this, QKeySequence(Qt::CTRL | Qt::Key_E))),
      FFileCsv(Argomenti.Tabella + QStringLiteral(".csv"))
{
    // Connecting first means a failed connection throws out of the constructor before any signal
    // is wired.
    FQuery->Connetti(Argomenti.DatabaseName);
    setWindowTitle(QStringLiteral("Query %1 - %2 - Utente %3")
                       .arg(Argomenti.Tabella, Argomenti.NomeProgetto)
                       .arg(Argomenti.Utente));
    FDataSource->SetDataSet(&FQuery->Query());
    Griglia->SetDataSource(FDataSource);
    Istruzione->setPlainText(SelectTabella(Argomenti.Tabella));
    Disponi();

    connect(Scorciatoia(*this, Qt::Key_F9), &QAction::triggered, this, &TSqlViewForm::EseguiIstruzione);
    connect(Esegui, &QPushButton::clicked, this, &TSqlViewForm::EseguiIstruzione);
    connect(FEsporta, &QAction::triggered, this, &TSqlViewForm::EsportaCsv);
    connect(Esporta, &QPushButton::clicked, this, &TSqlViewForm::EsportaCsv);
    // The export is there while the query is open. The action holds that state, and the handlers
    // hold the action itself: the query closes while the window is being destroyed, when neither
    // the window (no longer a TSqlViewForm) nor its button may be reached.
    connect(FEsporta, &QAction::enabledChanged, Esporta, &QWidget::setEnabled);
    connect(&FQuery->Query(), &TDataSet::Opened, FEsporta, [Azione = FEsporta] { Azione->setEnabled(true); });
    connect(&FQuery->Query(), &TDataSet::Closed, FEsporta, [Azione = FEsporta] { Azione->setEnabled(false); });
    // The action starts disabled. The first run below enables it through Opened only if that
    // SELECT succeeds.
    FEsporta->setEnabled(false);
    // The box already holds the table's SELECT, so the window opens showing all of the table's
    // rows.
    EseguiIstruzione();
}

void TSqlViewForm::Disponi()
{
    // The statement box grows to at most six lines, which leaves the rest of the height to the
    // grid.
    Istruzione->setMaximumHeight(Istruzione->fontMetrics().lineSpacing() * 6);
    Messaggio->setWordWrap(true);
    Messaggio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* pulsanti = new QVBoxLayout;
    pulsanti->addWidget(Esegui);
    pulsanti->addWidget(Esporta);
    pulsanti->addStretch();
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Istruzione, 1);
    comandi->addLayout(pulsanti);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(comandi);
    layout->addWidget(Griglia, 1);
    layout->addWidget(Messaggio);
    resize(900, 600);
}

// A refusal of a non-SELECT is raised before the previous transaction ends, so the earlier rows
// stay shown and exportable. A failing SELECT leaves the query closed, which disables export.
void TSqlViewForm::EseguiIstruzione()
{
    try {
        FQuery->Esegui(Istruzione->toPlainText());
        Messaggio->clear();
    } catch (const Exception& e) {
        Messaggio->setText(e.Message());
    }
}

void TSqlViewForm::EsportaCsv()
{
    // FFileCsv is proposed as the starting name and holds the chosen name afterwards, so the next
    // export proposes it. Cancelling writes nothing.
    if (!Dialogs().SaveFileName(QStringLiteral("Esporta CSV"), QStringLiteral("File CSV (*.csv)"), FFileCsv))
        return;
    int righe = 0;
    QString errore;
    try {
        // `righe` is set only when the writer runs to the end. It is reported only when no error
        // text came back.
        errore = SalvaFile(FFileCsv, [this, &righe](QIODevice& File) {
            righe = ScriviCsv(FQuery->Query(), ColonneMostrate(*Griglia), File);
        });
    } catch (const Exception& e) { // the rows could not be read: the file stays as it was
        errore = e.Message();
    }
    // A success is reported quietly in the label, e.g. "120 righe esportate in T.csv"; a failure
    // gets a message box.
    if (errore.isEmpty())
        Messaggio->setText(QStringLiteral("%1 righe esportate in %2").arg(righe).arg(FFileCsv));
    else
        Dialogs().MessageDlg(QStringLiteral("Esportazione non riuscita:\n%1\n%2").arg(FFileCsv, errore),
                             TMsgDlgType::mtError);
}

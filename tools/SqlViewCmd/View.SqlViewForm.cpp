#include "View.SqlViewForm.h"

#include "Control.SqlViewQuery.h"
#include "dbctrls/DBGrids.h"
#include "ib/IBQuery.h"
#include "sys/Exceptions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSqlViewForm::TSqlViewForm(const TSqlViewArgomenti& Argomenti, QWidget* AParent)
    : QWidget(AParent), Istruzione(new QPlainTextEdit(this)),
      Esegui(new QPushButton(QStringLiteral("Esegui (F9)"), this)), Griglia(new TDBGrid(this)),
      Messaggio(new QLabel(this)), FQuery(new TSqlViewQuery(this)), FDataSource(new TDataSource(this))
{
    FQuery->Connetti(Argomenti.DatabaseName);
    setWindowTitle(QStringLiteral("Query %1 - %2 - Utente %3")
                       .arg(Argomenti.Tabella, Argomenti.NomeProgetto)
                       .arg(Argomenti.Utente));
    FDataSource->SetDataSet(&FQuery->Query());
    Griglia->SetDataSource(FDataSource);
    Istruzione->setPlainText(SelectTabella(Argomenti.Tabella));
    Disponi();

    auto* esegui = new QAction(this);
    esegui->setShortcut(Qt::Key_F9);
    esegui->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(esegui);
    connect(esegui, &QAction::triggered, this, &TSqlViewForm::EseguiIstruzione);
    connect(Esegui, &QPushButton::clicked, this, &TSqlViewForm::EseguiIstruzione);
    EseguiIstruzione();
}

void TSqlViewForm::Disponi()
{
    Istruzione->setMaximumHeight(Istruzione->fontMetrics().lineSpacing() * 6);
    Messaggio->setWordWrap(true);
    Messaggio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Istruzione, 1);
    comandi->addWidget(Esegui, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(comandi);
    layout->addWidget(Griglia, 1);
    layout->addWidget(Messaggio);
    resize(900, 600);
}

void TSqlViewForm::EseguiIstruzione()
{
    try {
        FQuery->Esegui(Istruzione->toPlainText());
        Messaggio->clear();
    } catch (const Exception& e) {
        Messaggio->setText(e.Message());
    }
}

#include "grid/PVTRGrid.h"

#include "data/DataSource.h"
#include "dbctrls/DBCtrls.h"
#include "dbctrls/DBGrids.h"
#include "ib/IBQuery.h"
#include "ib/IBUpdateSQL.h"
#include "persistence/EDITDAT1.h"
#include "persistence/IBDatabaseHelper.h"
#include "persistence/VTRUtility.h"
#include "sys/Exceptions.h"
#include "ui/Dialogs.h"
#include "ui/Screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString KNomeCampo = QStringLiteral("NOMECAMPO");
const QString KColoreColonna = QStringLiteral("COLORECOLONNA");
const QString KPosizione = QStringLiteral("POSIZIONE");

// The column of buttons on the right, stacked from the top.
QWidget* Pannello(QWidget* AOwner)
{
    auto* pannello = new QWidget(AOwner);
    pannello->setFixedWidth(116);
    auto* colonna = new QVBoxLayout(pannello);
    colonna->setContentsMargins(8, 0, 8, 0);
    colonna->setSpacing(8);
    colonna->setAlignment(Qt::AlignTop);
    return pannello;
}

} // namespace

TPVTRGridForm::TPVTRGridForm(QWidget* AOwner, TIBDatabase& Database, qint32 Situazione1, qint32 Utente1,
                             qint32 Progetto1, const QString& TabellaAspettoGriglia1)
    : QDialog(AOwner), DBGrid1(new TDBGrid(this)), PanelPulsanti(Pannello(this)),
      SpeedButton1(Pulsante(QStringLiteral("Cambia Colore"), &TPVTRGridForm::SpeedButton1Click)),
      ButtonColoreDefault(Pulsante(QStringLiteral("Colore Default"), &TPVTRGridForm::ButtonColoreDefaultClick)),
      ButtonAspettoBase(Pulsante(QStringLiteral("Aspetto Base"), nullptr)),
      ButtonChiudi(Pulsante(QStringLiteral("Ch&iudi"), &TPVTRGridForm::ButtonChiudiClick)),
      IBTransaction1(NuovaTransazione(Database, this)), IBQuery1(new TIBQuery(this)), IBUpdateSQL1(new TIBUpdateSQL(this)),
      DataSource1(new TDataSource(this)), Situazione(Situazione1), Utente(Utente1), Progetto(Progetto1),
      TabellaAspettoGriglia(TabellaAspettoGriglia1)
{
    QFont carattere(QStringLiteral("Tahoma"), 10);
    carattere.setStyleHint(QFont::SansSerif);
    setFont(carattere);
    resize(681, 377);
    CenterOnScreen(*this);
    auto* area = new QHBoxLayout(this);
    area->setContentsMargins(8, 8, 0, 8);
    area->setSpacing(0);
    area->addWidget(DBGrid1, 1);
    area->addWidget(PanelPulsanti);

    IBQuery1->SetDatabase(&Database);
    IBQuery1->SetTransaction(IBTransaction1);
    IBQuery1->SetUpdateObject(IBUpdateSQL1);
    // Before the data source, so that nothing showing the rows ever sees an insert begin.
    connect(IBQuery1, &TDataSet::StateChanged, this, &TPVTRGridForm::IBQuery1BeforeInsert);
    DataSource1->SetDataSet(IBQuery1);
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetReadOnly(false);
    DBGrid1->SetOnDrawDataCell([this](QPainter& Canvas, const QRect& Rect, TField& Field, int Riga) {
        return DBGrid1DrawDataCell(Canvas, Rect, Field, Riga);
    });
    CaricaGriglia();
}

// A speed button of the panel: clicked with the mouse or its shortcut, never in the tab order.
QToolButton* TPVTRGridForm::Pulsante(const QString& Testo, void (TPVTRGridForm::*Comando)())
{
    auto* pulsante = new QToolButton(PanelPulsanti);
    pulsante->setText(Testo);
    pulsante->setFixedSize(100, 28);
    pulsante->setFocusPolicy(Qt::NoFocus);
    PanelPulsanti->layout()->addWidget(pulsante);
    if (Comando)
        connect(pulsante, &QToolButton::clicked, this, [this, Comando] { Esegui([this, Comando] { (this->*Comando)(); }); });
    return pulsante;
}

void TPVTRGridForm::Esegui(const std::function<void()>& Comando)
{
    try {
        ChiudiCella();
        Comando();
    } catch (const Exception& E) {
        ShowRefusal(E.Message());
    }
}

// The buttons take no focus, so a cell's editor may still be open when one acts: the focus goes
// back to the grid, and the editor that loses it writes what was typed into the record.
void TPVTRGridForm::ChiudiCella()
{
    const QWidget* fuoco = QApplication::focusWidget();
    if (fuoco && DBGrid1->viewport()->isAncestorOf(fuoco))
        DBGrid1->setFocus();
}

void TPVTRGridForm::CaricaGriglia()
{
    IBQuery1->Close();
    IBQuery1->SetSQL(QStringList{QStringLiteral("SELECT NomeCampo, NomeColonna, ColoreColonna, Visibile, Posizione FROM ") +
                                 Delimitato(TabellaAspettoGriglia)} +
                     RigheChiave(Situazione, Utente, Progetto));
    FLavoro.reset();
    FLavoro.emplace(*IBTransaction1);
    // A row is identified by its position.
    GeneraSQLAggiornamento(*IBQuery1, TabellaAspettoGriglia, QStringLiteral("UPDATE"), *IBUpdateSQL1);
    IBUpdateSQL1->SetModifySQL(IBUpdateSQL1->ModifySQL() +
                               QStringList{QStringLiteral("WHERE (CodiceSituazione=%1)").arg(Situazione),
                                           QStringLiteral("AND(CodiceUtente=%1)").arg(Utente),
                                           QStringLiteral("AND(Posizione=:Posizione)"),
                                           QStringLiteral("AND(CodiceProgetto=%1)").arg(Progetto)});
    IBQuery1->Open();
    DBGrid1->ColumnOf(KPosizione)->SetVisible(false);
    IBQuery1->FieldByName(KNomeCampo).SetReadOnly(true);
}

void TPVTRGridForm::AnnullaModifiche()
{
    FLavoro.reset();
}

// Leaving without "Ch&iudi" stores nothing: the edits pending in the grid and those already
// written in the transaction are rolled back with it, so no transaction outlives the dialog.
void TPVTRGridForm::reject()
{
    AnnullaModifiche();
    QDialog::reject();
}

void TPVTRGridForm::ButtonChiudiClick()
{
    if (IBQuery1->Editing())
        IBQuery1->Post();
    if (FLavoro && IBTransaction1->InTransaction())
        FLavoro->Commit();
    accept();
}

// The colour cell shows the colour alone, the grid's own where none is stored.
bool TPVTRGridForm::DBGrid1DrawDataCell(QPainter& Canvas, const QRect& Rect, TField& Field, int Riga)
{
    if (Field.FieldName().compare(KColoreColonna, Qt::CaseInsensitive) != 0)
        return false;
    const qint32 colore = IBQuery1->RowValue(Riga, Field).toInt();
    Canvas.fillRect(Rect, ToQColor(colore == 0 ? clWindow : static_cast<TColor>(colore)));
    return true;
}

void TPVTRGridForm::SpeedButton1Click()
{
    if (!IBQuery1->Active() || IBQuery1->IsEmpty())
        return;
    TField& colore = IBQuery1->FieldByName(KColoreColonna);
    TColor scelto = static_cast<TColor>(colore.AsInteger());
    if (!Dialogs().ColorDialog(scelto))
        return;
    IBQuery1->Edit();
    colore.SetAsInteger(static_cast<qint32>(scelto));
}

void TPVTRGridForm::ButtonColoreDefaultClick()
{
    if (!IBQuery1->Active() || IBQuery1->IsEmpty())
        return;
    IBQuery1->Edit();
    IBQuery1->FieldByName(KColoreColonna).Clear();
}

// Rows are never added here. The dataset has no hook before an insert, so an insert is
// cancelled the moment it begins, before anything can be written into it.
void TPVTRGridForm::IBQuery1BeforeInsert()
{
    if (IBQuery1->State() == TDataSetState::dsInsert)
        IBQuery1->Cancel();
}

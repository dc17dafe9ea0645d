#pragma once

#include "ib/IBTransactionGuard.h"

#include <QDialog>
#include <functional>
#include <optional>

class QPainter;
class QToolButton;
class TDBGrid;
class TDataSource;
class TField;
class TIBDatabase;
class TIBQuery;
class TIBUpdateSQL;

// The grid's customisation dialog: one row per column of one grid of one user and situation,
// whose title and visibility the user edits in place and whose colour is chosen here. The edits
// belong to the dialog's own snapshot transaction: "Ch&iudi" stores them; closing the window
// otherwise drops them. The grid connects "Aspetto Base" to its own reset.
class TPVTRGridForm : public QDialog {
    Q_OBJECT
public:
    TPVTRGridForm(QWidget* AOwner, TIBDatabase& Database, qint32 Situazione1, qint32 Utente1, qint32 Progetto1,
                  const QString& TabellaAspettoGriglia1);

    // Reads the rows again in a new transaction, which sees what was stored meanwhile (a reset);
    // edits not yet stored are dropped.
    void CaricaGriglia();
    // Drops the edits not yet stored and ends the transaction, so that the rows are free for
    // someone else to write (a reset) until CaricaGriglia reads them again.
    void AnnullaModifiche();

    // Closing the window (its close box, Esc) leaves without storing anything.
    void reject() override;

    TDBGrid* DBGrid1;
    QWidget* PanelPulsanti;
    QToolButton* SpeedButton1;
    QToolButton* ButtonColoreDefault;
    QToolButton* ButtonAspettoBase;
    QToolButton* ButtonChiudi;
    TIBTransaction* IBTransaction1;
    TIBQuery* IBQuery1;
    TIBUpdateSQL* IBUpdateSQL1;
    TDataSource* DataSource1;

private:
    bool DBGrid1DrawDataCell(QPainter& Canvas, const QRect& Rect, TField& Field, int Riga);
    void ButtonChiudiClick();
    void SpeedButton1Click();
    void ButtonColoreDefaultClick();
    void IBQuery1BeforeInsert();
    void ChiudiCella();
    // Runs a command of a button on what the user typed; a failure is shown and the dialog stays.
    void Esegui(const std::function<void()>& Comando);
    QToolButton* Pulsante(const QString& Testo, void (TPVTRGridForm::*Comando)());

    qint32 Situazione;
    qint32 Utente;
    qint32 Progetto;
    QString TabellaAspettoGriglia;
    // The transaction of the rows shown. Whatever ends the dialog, it is never left active: a
    // dialog that goes without "Ch&iudi" (close box, Esc, destroyed) rolls it back.
    std::optional<TIBTransactionGuard> FLavoro;
};

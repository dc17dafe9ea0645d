#pragma once

#include "data/DataSource.h"
#include "grid/VTRGrid.h"
#include "ib/IBQuery.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

class TSessione;

enum class TRelocateMode { rmRecordCorrente, rmRecordSuccessivo };

// Every list of the module: the data grid over a query on one table of the archive, in a read
// transaction of its own that each open starts afresh, so that a reopen sees what others
// committed. The grid stores its layout at every close of the query and restores it at every open.
class TFrameVTRGrid : public QWidget {
    Q_OBJECT
public:
    explicit TFrameVTRGrid(QWidget* AOwner = nullptr);
    ~TFrameVTRGrid() override;

    TVTRGrid* VTRGrid;
    TDataSource* DataSource;
    TIBQuery* IBQuery;
    TIBTransaction* IBTransaction;

    TSessione* Sessione() const { return FSessione; }
    void SetSessione(TSessione* Value);
    QString NomeTabellaQuery() const { return VTRGrid->NomeTabellaQuery(); }
    void SetNomeTabellaQuery(const QString& Value) { VTRGrid->SetNomeTabellaQuery(Value); }
    qint32 Situazione() const { return VTRGrid->Situazione(); }
    void SetSituazione(qint32 Value) { VTRGrid->SetSituazione(Value); }
    QStringList& CampiChiave() { return FCampiChiave; }
    bool TransactionAutoRefresh() const { return FTransactionAutoRefresh; }
    void SetTransactionAutoRefresh(bool Value) { FTransactionAutoRefresh = Value; }
    // The statement the query runs; the frame writes "SELECT * FROM <table>" when it is empty at
    // the first open.
    QStringList FSQL;

    void Open();
    void Close();
    bool IsRecordAttivo() const;
    void SalvaAspetto();
    // Reopens, keeping the selected column.
    void Refresh();
    void Refresh(TRelocateMode ARelocateMode);
    // Reopens on the row whose key columns hold these values (a list for several columns).
    void Refresh(const QVariant& AKeyValues);

    void ComandoRicercaSuCampoCorrente() { EseguiComando(Qt::Key_F5); }
    void ComandoAnnullaRicerca() { EseguiComando(Qt::Key_F6); }
    void ComandoQuery() { EseguiComando(Qt::Key_F8); }
    void ComandoDimezzaLarghezzaColonna() { EseguiComando(Qt::Key_F9); }

private:
    void InizializzaSeNecessario();
    void CaricaCampiChiave();
    void IBQueryBeforeOpen(TDataSet& DataSet);
    void IBQueryBeforeClose(TDataSet& DataSet);
    // The current row's values of the key columns: one value, or a list for several.
    QVariant ValoriChiave() const;
    // Clicks the first item of the grid's menu bound to the key.
    void EseguiComando(Qt::Key Tasto);

    TSessione* FSessione = nullptr;
    bool FFlagInitialize = false;
    QStringList FCampiChiave;
    bool FTransactionAutoRefresh = true;
};

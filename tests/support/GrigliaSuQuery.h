#pragma once

#include "data/DataSource.h"
#include "grid/VTRGrid.h"
#include "ib/IBQuery.h"

// A list's grid over a table of an archive, bound to its query in a transaction of its own, as a
// screen holds it; the test sets the grid's codes and settings, then `Apri` opens it.
struct TGrigliaSuQuery {
    TIBTransaction Transazione;
    TIBQuery Query;
    TDataSource Sorgente;
    TVTRGrid Griglia;

    explicit TGrigliaSuQuery(TIBDatabase& Database)
    {
        Transazione.SetDefaultDatabase(&Database);
        Transazione.StartTransaction();
        Query.SetTransaction(&Transazione);
        Sorgente.SetDataSet(&Query);
        Griglia.SetDataSource(&Sorgente);
        Griglia.Loaded();
    }

    void Apri(const QStringList& SQLIniziale)
    {
        Griglia.SetSQLIniziale(SQLIniziale);
        Griglia.SetSorgenteDati(&Query);
        Query.SetSQL(SQLIniziale);
        Query.Open();
    }
};

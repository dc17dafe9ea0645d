#pragma once

#include <QString>

class TVTRGrid;

// What the grid's "Query" command hands to the query tool.
struct TRichiestaQuery {
    QString Tabella;
    QString DatabaseName;
    QString BinDir;
    QString NomeProgetto;
    qint32 Utente = 0;
};

// The external tools that the grid's "Query" and "Stampa" commands start (the suite's own, from
// the printing layer). Tests put others in their place.
class TStrumentiGriglia {
public:
    virtual ~TStrumentiGriglia() = default;

    // Checks the query tool and runs it; false when it could not be started. Raises with the
    // tool's message when it is missing.
    virtual bool ApriStrumentoQuery(const TRichiestaQuery& Richiesta) = 0;
    // The print options of the grid's rows, as laid out in the grid.
    virtual void Stampa(TVTRGrid& Griglia) = 0;
};

TStrumentiGriglia& StrumentiGriglia();
// Installs other tools (not owned); nullptr gives back the suite's.
void SetStrumentiGriglia(TStrumentiGriglia* Strumenti);

// The external tools behind the grid's "Query" and "Stampa" commands.

#include "grid/VTRGridStrumenti.h"
#include "gridprint/SqlViewCmd.h"
#include "sys/Exceptions.h"

namespace {

class TStrumentiSuite : public TStrumentiGriglia {
public:
    bool ApriStrumentoQuery(const TRichiestaQuery& Richiesta) override
    {
        TSqlViewCmdComando_VisualizzaConQuery comando;
        comando.FTabella = Richiesta.Tabella;
        comando.FDatabaseName = Richiesta.DatabaseName;
        comando.FBinDir = Richiesta.BinDir;
        comando.FNomeProgetto = Richiesta.NomeProgetto;
        comando.FUtente = Richiesta.Utente;
        TSqlViewCmdFacade facciata;
        facciata.FComando = &comando;
        facciata.Check();
        return facciata.Esegui();
    }

    // The report launcher comes with the grid's printing.
    void Stampa(TVTRGrid&) override
    {
        throw Exception(QStringLiteral("Utility \"") + CartellaStrumenti() + QStringLiteral("RepLaunch.exe\" non trovata"));
    }
};

TStrumentiGriglia*& Installati()
{
    static TStrumentiGriglia* installati = nullptr;
    return installati;
}

} // namespace

TStrumentiGriglia& StrumentiGriglia()
{
    static TStrumentiSuite suite;
    return Installati() ? *Installati() : suite;
}

void SetStrumentiGriglia(TStrumentiGriglia* Strumenti)
{
    Installati() = Strumenti;
}

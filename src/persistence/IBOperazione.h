#pragma once

#include "ib/IBSQL.h"
#include "ib/IBTransactionGuard.h"

#include <QStringList>
#include <memory>
#include <vector>

// One operation on a database: a transaction of its own and the statements that run in it. The
// transaction is rolled back unless the operation commits it, so that a failure leaves nothing
// active.
class TIBOperazione {
public:
    explicit TIBOperazione(TIBDatabase& Database) : FGuardia(Avvia(FTransazione, Database)) {}

    TIBTransaction& Transazione() { return FTransazione; }

    // A statement of `Righe` in the operation's transaction, parameters parsed or not.
    TIBSQL& Istruzione(const QStringList& Righe, bool ParamCheck = false)
    {
        auto istruzione = std::make_unique<TIBSQL>();
        istruzione->SetTransaction(&FTransazione);
        istruzione->SetParamCheck(ParamCheck);
        istruzione->SetSQL(Righe);
        FIstruzioni.push_back(std::move(istruzione));
        return *FIstruzioni.back();
    }
    // Runs a statement that returns no rows.
    void Esegui(const QStringList& Righe) { Istruzione(Righe).ExecQuery(); }
    void Commit() { FGuardia.Commit(); }

private:
    static TIBTransaction& Avvia(TIBTransaction& Transazione, TIBDatabase& Database)
    {
        Transazione.SetDefaultDatabase(&Database);
        return Transazione;
    }

    TIBTransaction FTransazione;
    TIBTransactionGuard FGuardia;
    std::vector<std::unique_ptr<TIBSQL>> FIstruzioni;
};

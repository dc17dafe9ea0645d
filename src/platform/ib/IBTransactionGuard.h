#pragma once

#include "ib/IBTransaction.h"

// One unit of work in one scope: the transaction starts with the guard and, unless committed,
// is rolled back when the scope ends, by an exception or a return alike. A commit that fails is
// rolled back too, so whatever ends the scope the transaction is never left active.
class TIBTransactionGuard {
public:
    explicit TIBTransactionGuard(TIBTransaction& ATransaction);
    ~TIBTransactionGuard();
    TIBTransactionGuard(const TIBTransactionGuard&) = delete;
    TIBTransactionGuard& operator=(const TIBTransactionGuard&) = delete;

    // Takes charge of a transaction started elsewhere (an update bracket being closed).
    static TIBTransactionGuard Adopt(TIBTransaction& ATransaction);

    void Commit();
    // Leaves the transaction running for its owner to end later (a row lock held while a record
    // is edited).
    void Keep() { FKept = true; }

private:
    struct TAdopted {};
    TIBTransactionGuard(TIBTransaction& ATransaction, TAdopted);

    TIBTransaction& FTransaction;
    bool FKept = false;
};

#pragma once

#include "persistence/Control.IBDAO.h"

class TDatiLogLetture;

// The scan log (M_LOGLETTURE): insert only; new ids come from M_LOGLETTURE_COUNTER.
class TIBDAOLogLetture : public TIBDataAccessObject {
    Q_OBJECT
public:
    using TIBDataAccessObject::TIBDataAccessObject;

    // Stores the line; id 0 first takes a new id, kept in ADati. No operator and no report are
    // stored as NULL.
    void Inserisci(TDatiLogLetture& ADati);

private:
    QString NomeTabella() const override;

    TIBSQL* FSQLInsert = nullptr;
};

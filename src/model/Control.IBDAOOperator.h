#pragma once

#include "persistence/Control.IBDAO.h"

#include <memory>
#include <vector>

class TDatiOperator;

// Operators (M_OPERATOR), the employees who carry a badge; new codes come from
// M_OPERATOR_COUNTER.
class TIBDAOOperator : public TIBDataAccessObject {
    Q_OBJECT
public:
    using TIBDataAccessObject::TIBDataAccessObject;

    // False, with ADati untouched, when no operator has the code.
    bool Carica(qint32 ACodice, TDatiOperator& ADati);
    // Deleting a missing operator is no error.
    void Elimina(qint32 ACodice);
    // Inserts the operator, or updates it when the code exists. Code 0 first takes a new code,
    // kept in ADati even when the save then fails.
    void Salva(TDatiOperator& ADati);
    // Appends the operators of one site, inactive ones included; the character 0 lists those
    // without a site. True when at least one was found.
    bool CaricaList(QChar ASede, std::vector<std::unique_ptr<TDatiOperator>>& AList);

private:
    QString NomeTabella() const override;
    static void Leggi(TIBSQL& ASQL, TDatiOperator& ADati);

    TIBSQL* FSQLSelect = nullptr;
    TIBSQL* FSQLDelete = nullptr;
    TIBSQL* FSQLUpdateOrInsert = nullptr;
};

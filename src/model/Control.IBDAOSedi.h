#pragma once

#include "persistence/Control.IBDAO.h"

#include <memory>
#include <vector>

class TDatiSedi;

// Sites (M_SEDI), keyed by their one-character code.
class TIBDAOSedi : public TIBDataAccessObject {
    Q_OBJECT
public:
    using TIBDataAccessObject::TIBDataAccessObject;

    // False, with ADati untouched, when no site has the code.
    bool Carica(QChar ACodice, TDatiSedi& ADati);
    // Deleting a missing site is no error. Nothing else is checked: operators keep the code.
    void Elimina(QChar ACodice);
    // Inserts the site, or updates it when the code exists.
    void Salva(const TDatiSedi& ADati);
    // Appends every site, in the order the database delivers them.
    void CaricaList(std::vector<std::unique_ptr<TDatiSedi>>& AList);
    bool IsCodicePresente(QChar ACodice);

private:
    QString NomeTabella() const override;
    // Runs the select by code; true when it stands on a row.
    bool Cerca(QChar ACodice);
    static void Leggi(TIBSQL& ASQL, TDatiSedi& ADati);

    TIBSQL* FSQLSelect = nullptr;
    TIBSQL* FSQLDelete = nullptr;
    TIBSQL* FSQLUpdateOrInsert = nullptr;
};

#pragma once

#include "persistence/Control.IBDAO.h"

#include <memory>
#include <vector>

class TDatiMansioni;

// Job roles (M_MANSIONI); a role's description is its key.
class TIBDAOMansioni : public TIBDataAccessObject {
    Q_OBJECT
public:
    using TIBDataAccessObject::TIBDataAccessObject;

    // Deleting a missing role is no error. Operators and reports keep the description.
    void Elimina(const QString& ADescrizione);
    // Inserts the role, or rewrites it when the description exists.
    void Salva(const TDatiMansioni& ADati);
    // Appends every role, in the order the database delivers them.
    void CaricaList(std::vector<std::unique_ptr<TDatiMansioni>>& AList);
    bool IsDescrizionePresente(const QString& ADescrizione);

private:
    QString NomeTabella() const override;

    TIBSQL* FSQLSelect = nullptr;
    TIBSQL* FSQLDelete = nullptr;
    TIBSQL* FSQLUpdateOrInsert = nullptr;
};

#pragma once

#include "persistence/Control.IBDAO.h"

class TDatiRapportini;

// Daily reports (M_RAPPORTINI): one per day, site and employee; new ids come from
// M_RAPPORTINI_COUNTER. Besides load, save and delete by id it answers the two questions of every
// badge scan: is there a report for this day already, and which report has a shift still open.
class TIBDAORapportini : public TIBDataAccessObject {
    Q_OBJECT
public:
    using TIBDataAccessObject::TIBDataAccessObject;

    // The loads return false, leaving ADati untouched, when there is no such report.
    bool Carica(qint32 AId, TDatiRapportini& ADati);
    bool Carica(TDateTime AData, QChar ASede, qint32 ACodiceDipendente, TDatiRapportini& ADati);
    bool IsPresente(TDateTime AData, QChar ASede, qint32 ACodiceDipendente);
    // The employee's report at that site, latest day first, whose lunch or dinner has a start and
    // no end. Shifts not recorded are NULL, which is what makes this query work.
    bool TrovaUltimoCicloAperto(qint32 ACodiceDipendente, QChar ASede, TDatiRapportini& ADati);
    void Elimina(qint32 AId);
    // Id 0 first takes a new id, kept in ADati even when the save then fails.
    void Salva(TDatiRapportini& ADati);

private:
    QString NomeTabella() const override;
    // The lookup by day, site and employee, executed.
    TIBSQL& CercaGiorno(TDateTime AData, QChar ASede, qint32 ACodiceDipendente);
    static void ImpostaDipendente(TIBSQL& ASQL, QChar ASede, qint32 ACodiceDipendente);
    // Fills ADati from the statement's current row; false, leaving it untouched, when there is none.
    static bool LeggiRiga(TIBSQL& ASQL, TDatiRapportini& ADati);

    TIBSQL* FSQLSelect = nullptr;
    TIBSQL* FSQLSelect2 = nullptr;
    TIBSQL* FSQLSelect3 = nullptr;
    TIBSQL* FSQLDelete = nullptr;
    TIBSQL* FSQLUpdateOrInsert = nullptr;
};

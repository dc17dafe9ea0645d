#pragma once

#include "model/Model.Dati.h"
#include "sys/DateTime.h"

// A daily report: one employee's lunch ("pranzo") and dinner ("cena") shifts at one site on one
// day. Shift times are "hh:nn" texts, empty when not recorded.
class TDatiRapportini : public TDati {
public:
    explicit TDatiRapportini(bool ACleared = true);

    void Clear() override;
    void Assign(const TDati& ADati) override;
    void AssignTo(TDati& ADati) const override;

    qint32 Id() const { return FId; }
    void SetId(qint32 AValore) { FId = AValore; }
    TDateTime Data() const { return FData; }
    void SetData(TDateTime AValore) { FData = AValore; }
    QChar Sede() const { return FSede; }
    void SetSede(QChar AValore) { FSede = AValore; }
    qint32 Codice_Dipendente() const { return FCodice_Dipendente; }
    void SetCodice_Dipendente(qint32 AValore) { FCodice_Dipendente = AValore; }
    QString Dipendente() const { return FDipendente; }
    void SetDipendente(const QString& AValore) { FDipendente = AValore; }
    QString Inizio_Pranzo() const { return FInizio_Pranzo; }
    void SetInizio_Pranzo(const QString& AValore) { FInizio_Pranzo = AValore; }
    QString Fine_Pranzo() const { return FFine_Pranzo; }
    void SetFine_Pranzo(const QString& AValore) { FFine_Pranzo = AValore; }
    QString Inizio_Cena() const { return FInizio_Cena; }
    void SetInizio_Cena(const QString& AValore) { FInizio_Cena = AValore; }
    QString Fine_Cena() const { return FFine_Cena; }
    void SetFine_Cena(const QString& AValore) { FFine_Cena = AValore; }
    QString Mansione() const { return FMansione; }
    void SetMansione(const QString& AValore) { FMansione = AValore; }
    QString Note() const { return FNote; }
    void SetNote(const QString& AValore) { FNote = AValore; }

    QString GetSede() const { return TestoDaCodice(FSede); }
    void SetSede(const QString& AValore) { FSede = CodiceDaTesto(AValore); }

    // The shift texts as times of day; an empty or malformed text raises EConvertError. The
    // setters store "hh:nn", dropping the seconds. The texts have a `:` whatever the locale
    // (StorageFormatSettings).
    TDateTime GetInizioPranzo() const;
    void SetInizioPranzo(TDateTime AValore);
    TDateTime GetFinePranzo() const;
    void SetFinePranzo(TDateTime AValore);
    TDateTime GetInizioCena() const;
    void SetInizioCena(TDateTime AValore);
    TDateTime GetFineCena() const;
    void SetFineCena(TDateTime AValore);

    // Both times of the shift are filled in.
    bool IsOrarioPranzoCompilato() const;
    bool IsOrarioCenaCompilato() const;

    // False when the shift is not recorded at all, true when it is recorded and valid; an invalid
    // shift raises Exception with the message for the user. Lunch lies within one day; dinner may
    // run past midnight.
    bool CheckOrarioPranzo() const;
    bool CheckOrarioCena() const;
    // Lunch must not end after dinner starts; both shifts must be recorded.
    void CheckSovrapposizioni() const;

private:
    qint32 FId = 0;
    TDateTime FData = 0;
    QChar FSede;
    qint32 FCodice_Dipendente = 0;
    QString FDipendente;
    QString FInizio_Pranzo;
    QString FFine_Pranzo;
    QString FInizio_Cena;
    QString FFine_Cena;
    QString FMansione;
    QString FNote;
};

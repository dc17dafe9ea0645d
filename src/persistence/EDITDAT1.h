#pragma once

#include "sys/DateTime.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QWidget;
class TIBDatabase;
class TIBQuery;
class TIBUpdateSQL;

// The lines that select the row of one window, grid or dialog of one user in the positions and
// grid layout tables.
QStringList RigheChiave(qint32 Situazione, qint32 Utente, qint32 Progetto);

// Integer columns of a row of a positions table (such as STOPOS1), by column name.
using TValoriPosizione = std::vector<std::pair<QString, qint32>>;
// Reads the columns named in `Valori` from the row of `Tabella`; false, and `Valori` unchanged,
// without a row.
bool LeggiPosizione(TIBDatabase& Database, const QString& Tabella, qint32 Utente, qint32 Situazione, qint32 Progetto,
                    TValoriPosizione& Valori);
// Writes the values into the row, created when missing, only when one of them differs (a NULL
// differs from every value); in a transaction of its own.
void ScriviPosizione(TIBDatabase& Database, const QString& Tabella, qint32 Utente, qint32 Situazione, qint32 Progetto,
                     const TValoriPosizione& Valori);

// Window positions in STOPOS1, one row per project, situation and user: restore moves and sizes
// the window from its row (nothing without one); store writes the row only when it changed.
void CaricaPosizioneForm(QWidget& Form, qint32 CodiceUtente, qint32 CodiceSituazione, TIBDatabase& Database,
                         qint32 CodiceProgetto);
void SalvaPosizioneForm(QWidget& Form, qint32 CodiceUtente, qint32 CodiceSituazione, TIBDatabase& Database,
                        qint32 CodiceProgetto);

// Fills the modify ("UPDATE") or insert ("INSERT") statement of `UpdateSQL` for `NomeTabella` with
// one assignment or value per column of `Query`. The modify statement has no WHERE part.
void GeneraSQLAggiornamento(TIBQuery& Query, const QString& NomeTabella, const QString& Tipo, TIBUpdateSQL& UpdateSQL);

// The date as a quoted literal month/day/year with the date separator of the regional settings.
QString DataSQL(TDateTime Data);

// A one-line text box that completes a date typed as dd/mm/yyyy.
class TEditData : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditData(QWidget* parent = nullptr);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Completa();
};

#pragma once

#include "ib/IBDatabase.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TIBSQL;
class TIBTransaction;

// Named values of the archive's TABX table, global (user 0) or of one user, in the short form
// (TESTO) or the long one (MEMO). Each call runs in a short transaction of its own, unless an
// update bracket (BeginUpdate ... EndUpdate) groups the calls into one.
class TVTRTabX : public QObject {
    Q_OBJECT
public:
    explicit TVTRTabX(QObject* AOwner = nullptr);
    // Commits an open bracket.
    ~TVTRTabX() override;

    TIBDatabase* Database() const { return FDatabase; }
    // Set before the first use: the transaction takes the database it finds then.
    void SetDatabase(TIBDatabase* Value) { FDatabase = Value; }

    // Empty when there is no row.
    QString GetParametroTesto(const QString& Nome, qint32 Utente);
    QString GetParametroMemo(const QString& Nome, qint32 Utente);
    // Store the value, creating the row if needed; the other form of the row stays.
    void SetParametroTesto(const QString& Nome, const QString& Valore, qint32 Utente);
    void SetParametroMemo(const QString& Nome, const QString& Valore, qint32 Utente);

    void BeginUpdate();
    void EndUpdate();
    // Closes the bracket undoing every write made in it; outside a bracket it does nothing.
    void CancelUpdate();

private:
    TIBTransaction& Transaction();
    TIBSQL& CreaSQL(TIBSQL*& SQL, const QStringList& Testo);
    TIBSQL& SQLRead();
    TIBSQL& SQLWrite(TIBSQL*& SQL, const QString& Colonna);
    QString GetParametro(const QString& Nome, qint32 Utente, const QString& Colonna);
    void SetParametro(TIBSQL& SQL, const QString& Nome, const QString& Valore, qint32 Utente);
    template <class F>
    void Esegui(bool Conferma, F&& Operazione);

    bool FOnUpdating = false;
    QPointer<TIBDatabase> FDatabase;
    TIBTransaction* FTransaction = nullptr;
    TIBSQL* FSQLRead = nullptr;
    TIBSQL* FSQLWriteTesto = nullptr;
    TIBSQL* FSQLWriteMemo = nullptr;
};

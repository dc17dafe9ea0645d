#pragma once

#include "ib/IBTransaction.h"
#include "persistence/IBSQLHelper.h"
#include "sys/DateTime.h"

#include <QChar>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class Exception;
class TIBSQL;
class TIBSQLParam;
class TIBXSQLVAR;

// Base of the data access objects. They work in the transaction the owning window gives them and
// never start or end it. One rule for empty values: NULL reads as 0, the empty text, the
// character 0 or the date 0, and empty values are written as NULL (integers only on request).
class TIBDataAccessObject : public QObject {
    Q_OBJECT
public:
    explicit TIBDataAccessObject(QObject* AOwner = nullptr);

    virtual TIBDatabase* Database() const;
    virtual void SetDatabase(TIBDatabase* Value);
    virtual TIBTransaction* Transaction() const;
    virtual void SetTransaction(TIBTransaction* Value);

    // Raise an Exception with a fixed text, a carriage return and E's message.
    [[noreturn]] virtual void ErroreInserimento(const Exception& E);
    [[noreturn]] virtual void ErroreAggiornamento(const Exception& E);
    [[noreturn]] virtual void ErroreSalvataggio(const Exception& E);
    [[noreturn]] virtual void ErroreEliminazione(const Exception& E);

protected:
    // The table this object stores its records in.
    virtual QString NomeTabella() const = 0;

    // A statement owned by this object, on its database and transaction.
    void CreaSQL(TIBSQL*& ASQL, bool ParamCheck);
    // A statement made on first use and kept: generated for the object's table, or with the
    // text given (parameter parsing on in both).
    TIBSQL& Istruzione(TIBSQL*& ASQL, TTipoIstruzioneSQL ATipo);
    TIBSQL& Istruzione(TIBSQL*& ASQL, const QStringList& ATesto);
    // The next value of a generator, read in the object's transaction by a statement kept
    // prepared. A transaction of its own per id would cost a write of the database header each
    // time; generators ignore transactions, so the value is the same.
    qint32 GeneraId(const QString& NomeGeneratore);

    static qint32 GetInteger(const TIBXSQLVAR& Column);
    static QString GetString(const TIBXSQLVAR& Column);
    static QChar GetChar(const TIBXSQLVAR& Column);
    static TDateTime GetDate(const TIBXSQLVAR& Column);

    static void SetInteger(qint32 Value, TIBSQLParam& Param, bool ZeroIsNull);
    static void SetString(const QString& Value, TIBSQLParam& Param);
    static void SetChar(QChar Value, TIBSQLParam& Param);
    static void SetDate(TIBSQLParam& Param, TDateTime Value);
    static void SetDateTime(TIBSQLParam& Param, TDateTime Value);

    QPointer<TIBDatabase> FDatabase;
    QPointer<TIBTransaction> FTransaction;

private:
    QHash<QString, TIBSQL*> FSQLGeneratori;
};

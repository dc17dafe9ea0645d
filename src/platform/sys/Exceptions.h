#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// Failures carry a message meant for the user. `EAvviso` marks a notice the user can act on;
// every other exception is a failure.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define MORVANE_EXCEPTION(Name, Base) \
    class Name : public Base {        \
    public:                           \
        using Base::Base;             \
    };

MORVANE_EXCEPTION(EAvviso, Exception)
MORVANE_EXCEPTION(EConvertError, Exception)
MORVANE_EXCEPTION(EInvalidCast, Exception)
MORVANE_EXCEPTION(EInOutError, Exception)
MORVANE_EXCEPTION(EListError, Exception)
MORVANE_EXCEPTION(EDatabaseError, Exception)

// Errors of the Firebird access layer: the engine's own (`EIBInterBaseError`, with its SQLCODE
// and error code) and those the layer raises itself (`EIBClientError`, both codes 0).
class EIBError : public EDatabaseError {
public:
    EIBError(QString message, int sqlCode, long ibErrorCode)
        : EDatabaseError(std::move(message)), FSQLCode(sqlCode), FIBErrorCode(ibErrorCode) {}
    int SQLCode() const noexcept { return FSQLCode; }
    long IBErrorCode() const noexcept { return FIBErrorCode; }

private:
    int FSQLCode;
    long FIBErrorCode;
};

MORVANE_EXCEPTION(EIBInterBaseError, EIBError)
// The link to the server broke under the connection (or the server cannot be reached): the
// attachment is dead and must be made again.
MORVANE_EXCEPTION(EIBConnectionLost, EIBInterBaseError)

class EIBClientError : public EIBError {
public:
    explicit EIBClientError(QString message) : EIBError(std::move(message), 0, 0) {}
};

#undef MORVANE_EXCEPTION

#pragma once

#include <QStringList>

// The fixed administrator login with which every database of the system is connected: the
// suite's user database and the archive, by the module, the host and the tools that create them.
inline QStringList ParametriLoginAmministratore()
{
    return {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=qjnqqcejz")};
}

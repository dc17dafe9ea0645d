/*
 * Turns the viewer's command-line items into a TSqlViewArgomenti. LeggiVoci walks the items in
 * order: it takes --dump and --sql together with the item after them, sends Name=value items to
 * AssegnaParametro, and keeps the first bare word as the command. Verifica then checks the command
 * and the two required parameters, but only if reading found no error. Errore keeps the first
 * problem found, and the struct is returned either way, holding whatever was read before it.
 * UsoSqlView builds the usage line with the same command name that Verifica expects.
 */
#include "Control.SqlViewArgomenti.h"

#include <array>
#include <utility>

namespace {

const QString ComandoVisualizza = QStringLiteral("VisualizzaConQuery");

// Stores one Name=value item; the error text when the name or the value is not taken.
QString AssegnaParametro(TSqlViewArgomenti& A, const QString& Nome, const QString& Valore)
{
    // Each text parameter's name maps to the member it fills through a pointer to member, so a new
    // text parameter needs only a row here. Utente is handled apart because its value must convert
    // to a number.
    static const std::array<std::pair<QLatin1String, QString TSqlViewArgomenti::*>, 4> testi{{
        {QLatin1String("Tabella"), &TSqlViewArgomenti::Tabella},
        {QLatin1String("DatabaseName"), &TSqlViewArgomenti::DatabaseName},
        {QLatin1String("BinDir"), &TSqlViewArgomenti::BinDir},
        {QLatin1String("NomeProgetto"), &TSqlViewArgomenti::NomeProgetto},
    }};
    for (const auto& [nome, campo] : testi)
        if (Nome.compare(nome, Qt::CaseInsensitive) == 0) {
            // A name given twice overwrites the earlier value, so the last one wins.
            A.*campo = Valore;
            return {};
        }
    if (Nome.compare(QLatin1String("Utente"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("Parametro \"%1\" sconosciuto").arg(Nome);
    bool numero = false;
    // A value such as "12a" or an empty one leaves `numero` false, and Utente is then 0.
    A.Utente = Valore.toInt(&numero);
    return numero ? QString() : QStringLiteral("Parametro Utente non numerico: \"%1\"").arg(Valore);
}

// Reads the items one by one; the error text of the first one that is not taken.
QString LeggiVoci(TSqlViewArgomenti& A, const QStringList& Argomenti)
{
    for (qsizetype i = 0; i < Argomenti.size(); ++i) {
        const QString& voce = Argomenti.at(i);
        if (voce == QLatin1String("--dump") || voce == QLatin1String("--sql")) {
            // The increment both steps past the option and checks that a value follows. The next
            // item is taken as the value even when it begins with "--".
            if (++i == Argomenti.size())
                return QStringLiteral("Opzione %1 senza valore").arg(voce);
            (voce == QLatin1String("--dump") ? A.FileDump : A.Istruzione) = Argomenti.at(i);
        } else if (const qsizetype uguale = voce.indexOf(QLatin1Char('=')); uguale > 0) {
            // Only an '=' after the first character makes a parameter, so "=x" falls through to
            // the command or the error below. "Tabella=a=b" splits at the first '=', giving the
            // value "a=b".
            if (QString errore = AssegnaParametro(A, voce.left(uguale), voce.mid(uguale + 1)); !errore.isEmpty())
                return errore;
        } else if (A.Comando.isEmpty()) {
            // The first bare item is the command wherever it stands; a second bare item is refused
            // below.
            A.Comando = voce;
        } else {
            return QStringLiteral("Argomento \"%1\" non riconosciuto").arg(voce);
        }
    }
    return {};
}

QString Verifica(const TSqlViewArgomenti& A)
{
    // Only the command, Tabella and DatabaseName are required. BinDir, NomeProgetto and Utente may
    // be left out, with Utente then 0.
    if (A.Comando.isEmpty())
        return QStringLiteral("Comando mancante: atteso %1").arg(ComandoVisualizza);
    if (A.Comando.compare(ComandoVisualizza, Qt::CaseInsensitive) != 0)
        return QStringLiteral("Comando \"%1\" sconosciuto: atteso %2").arg(A.Comando, ComandoVisualizza);
    if (A.Tabella.isEmpty())
        return QStringLiteral("Parametro Tabella mancante");
    if (A.DatabaseName.isEmpty())
        return QStringLiteral("Parametro DatabaseName mancante");
    return {};
}

} // namespace

TSqlViewArgomenti LeggiArgomenti(const QStringList& Argomenti)
{
    TSqlViewArgomenti A;
    A.Errore = LeggiVoci(A, Argomenti);
    // Verification runs only after a clean read, so Errore reports the first problem, not a later
    // one.
    if (A.Errore.isEmpty())
        A.Errore = Verifica(A);
    return A;
}

QString UsoSqlView()
{
    return QStringLiteral("Uso: SqlViewCmd.exe %1 Tabella=<tabella> \"DatabaseName=<archivio>\" \"BinDir=<cartella>\" "
                          "\"NomeProgetto=<ditta>\" Utente=<n> [--dump <file> [--sql <istruzione>]]")
        .arg(ComandoVisualizza);
}

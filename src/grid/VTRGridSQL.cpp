/*
 * Builds the statement text the grid needs: the quoted table name after FROM, a check of a field
 * against an index list, sort values and ORDER BY lines, and the conditions of the field search
 * and the all-fields search. Each function works only on strings, taking statement lines or dialog
 * settings and returning a line or lines that callers append to the statement.
 */
#include "grid/VTRGridSQL.h"

#include "persistence/EDITDAT1.h"
#include "persistence/VTRUtility.h"

QString TabellaDaSQL(const QStringList& SQL)
{
    QString testo = SQL.join(QStringLiteral("\r\n"));
    // The search is case-sensitive, so a lowercase "from" is not found. For example, SELECT * FROM
    // "CLIENTI" gives CLIENTI.
    const qsizetype from = testo.indexOf(QStringLiteral("FROM"));
    if (from < 0)
        return {};
    testo = testo.mid(from + 4);
    const qsizetype apertura = testo.indexOf(QLatin1Char('"'));
    if (apertura < 0)
        return {};
    testo = testo.mid(apertura + 1);
    const qsizetype chiusura = testo.indexOf(QLatin1Char('"'));
    return chiusura < 0 ? QString() : testo.left(chiusura);
}

bool CampoIndicizzato(const QString& Campo, const QString& CampiIndicizzati)
{
    for (QString nome : CampiIndicizzati.split(QLatin1Char(';'))) {
        nome.remove(QLatin1Char(' '));
        // For example, in "A; ;B" the middle item is empty once blanks are removed, so B is never
        // found.
        if (nome.isEmpty())
            return false;
        if (nome.compare(Campo, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qint32 ValoreOrdinamento(int k, int Tipo)
{
    // For example, k=0 ascending gives 10, and k=2 with Tipo 2 gives -30.
    const qint32 valore = 10 * k + 10;
    return Tipo == 2 ? -valore : valore;
}

QStringList RigheOrderBy(const std::vector<TChiaveOrdinamento>& Chiavi,
                         const std::function<bool(const TChiaveOrdinamento&)>& Utilizzabile)
{
    QStringList righe;
    for (const TChiaveOrdinamento& chiave : Chiavi) {
        if (chiave.Campo.isEmpty() || !Utilizzabile(chiave))
            continue;
        // The lines use Origine, not Campo. For example, keys A ascending and B descending give
        // "ORDER BY A" and ",B DESC".
        const QString inizio = righe.isEmpty() ? QStringLiteral("ORDER BY ") : QStringLiteral(",");
        righe << inizio + chiave.Origine + (chiave.Tipo == 2 ? QStringLiteral(" DESC") : QString());
    }
    return righe;
}

namespace {

// The date as month/day/year, the literal of the date without its quotes.
QString DataLetterale(TDateTime Data)
{
    const QString letterale = DataSQL(Data);
    // The first and last characters of DataSQL's result are dropped.
    return letterale.mid(1, letterale.size() - 2);
}

} // namespace

QString CondizioneRicerca(const TRicercaCampo& Ricerca)
{
    QString colonna = Ricerca.Colonna;
    QString valore = Ricerca.Valore;
    // UPPER applies only to text; other kinds compare as stored.
    if (Ricerca.Upper && Ricerca.Genere == TGenereCampo::Testo) {
        valore = valore.toUpper();
        colonna = QStringLiteral("UPPER(") + colonna + QLatin1Char(')');
    }
    valore = RaddoppiaApici(valore);
    const QString& c = Ricerca.Connettore;
    // Date kinds ignore Valore and TipoRicerca. For example, column D with connector WHERE and
    // both dates gives "WHERE(D >= '…')AND(D <= '…')", with no space between the two parts.
    if (Ricerca.Genere == TGenereCampo::Data || Ricerca.Genere == TGenereCampo::DataOra) {
        QString riga = c + QLatin1Char('(') + colonna + QStringLiteral(" >= '") + DataLetterale(Ricerca.Data1) + QStringLiteral("')");
        if (Ricerca.Data2 != 0)
            riga += QStringLiteral("AND(") + colonna + QStringLiteral(" <= '") + DataLetterale(Ricerca.Data2) + QStringLiteral("')");
        return riga;
    }
    // For example, Valore "ab" with type 2 on column NOME after AND gives "AND(NOME LIKE 'ab%')".
    switch (Ricerca.TipoRicerca) {
    case 1:
        return c + QLatin1Char('(') + colonna + QStringLiteral(" LIKE '%") + valore + QStringLiteral("%')");
    case 2:
        return c + QLatin1Char('(') + colonna + QStringLiteral(" LIKE '") + valore + QStringLiteral("%')");
    default:
        return c + QLatin1Char('(') + colonna + QStringLiteral(" >= '") + valore + QStringLiteral("')");
    }
}

QStringList RigheTuttiICampi(const QStringList& SQLIniziale, const QStringList& Origini, const QString& Testo)
{
    // The text is always upper-cased, with no regard to the dialog's upper-case option.
    const QString testo = RaddoppiaApici(Testo.toUpper());
    QStringList condizioni;
    for (const QString& origine : Origini)
        if (!origine.isEmpty())
            condizioni << (condizioni.isEmpty() ? QStringLiteral("(") : QStringLiteral("OR(")) + origine +
                              QStringLiteral(" CONTAINING '") + testo + QStringLiteral("')");
    if (condizioni.isEmpty())
        return {};
    // Only an upper-case WHERE is recognised in the joined lines.
    const bool where = SQLIniziale.join(QString()).contains(QStringLiteral("WHERE"));
    // For example, origins A and B with text x and no WHERE give "WHERE(", "(A CONTAINING 'X')",
    // "OR(B CONTAINING 'X')", ")".
    return QStringList{where ? QStringLiteral("AND(") : QStringLiteral("WHERE(")} + condizioni + QStringList{QStringLiteral(")")};
}

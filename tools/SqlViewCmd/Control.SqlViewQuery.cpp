#include "Control.SqlViewQuery.h"

#include "config/VTRDBUtility.h"
#include "data/Field.h"
#include "ib/IBQuery.h"
#include "ib/IBTransactionGuard.h"
#include "sys/Exceptions.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Where the comment, string literal or quoted name starting at `i` ends; `i` when none starts
// there. A doubled quote reads as two adjacent literals, which blank out the same.
qsizetype FineElementoCitato(const QString& Testo, qsizetype i)
{
    const QStringView resto = QStringView(Testo).mid(i);
    const auto fine = [&](qsizetype trovato, qsizetype lunghezza) {
        return trovato < 0 ? Testo.size() : trovato + lunghezza;
    };
    if (resto.startsWith(QLatin1String("--")))
        return fine(Testo.indexOf(QLatin1Char('\n'), i), 0);
    if (resto.startsWith(QLatin1String("/*")))
        return fine(Testo.indexOf(QLatin1String("*/"), i + 2), 2);
    if (resto.startsWith(QLatin1Char('\'')) || resto.startsWith(QLatin1Char('"')))
        return fine(Testo.indexOf(resto.front(), i + 1), 1);
    return i;
}

// The statement with its comments, literals and quoted names blanked out: what is left are the
// statement's own words and separators.
QString Scheletro(QString Testo)
{
    for (qsizetype i = 0; i < Testo.size();) {
        const qsizetype fine = FineElementoCitato(Testo, i);
        if (fine == i) {
            ++i;
            continue;
        }
        Testo.replace(i, fine - i, QString(fine - i, QLatin1Char(' ')));
        i = fine;
    }
    return Testo;
}

// `Testo` in double quotes, its own doubled: how SQL quotes a name and CSV a value.
QString TraVirgolette(QString Testo)
{
    return QLatin1Char('"') + Testo.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// How a writer lays out the texts of a line.
struct TFormatoRiga {
    QChar Separatore;
    QLatin1String FineRiga;
    QString (*Cella)(QString Testo);
};

// A tab-separated line has no way to hold a separator inside a value.
QString CellaTab(QString Testo)
{
    static const QRegularExpression separatori(QStringLiteral("[\t\r\n]"));
    return Testo.replace(separatori, QStringLiteral(" "));
}

QString CellaCsv(QString Testo)
{
    static const QRegularExpression speciali(QStringLiteral("[;\"\r\n]"));
    return Testo.contains(speciali) ? TraVirgolette(Testo) : Testo;
}

void ScriviRiga(const QStringList& Testi, const TFormatoRiga& Formato, QTextStream& Uscita)
{
    QStringList celle;
    celle.reserve(Testi.size());
    for (const QString& testo : Testi)
        celle << Formato.Cella(testo);
    Uscita << celle.join(Formato.Separatore) << Formato.FineRiga;
}

int ScriviTabella(TDataSet& DataSet, const std::vector<TColonnaTesto>& Colonne, const TFormatoRiga& Formato,
                  QTextStream& Uscita)
{
    QStringList testi;
    for (const TColonnaTesto& colonna : Colonne)
        testi << colonna.Titolo;
    ScriviRiga(testi, Formato, Uscita);
    const int righe = DataSet.RecordCount();
    for (int riga = 0; riga < righe; ++riga) {
        testi.clear();
        for (const TColonnaTesto& colonna : Colonne)
            testi << colonna.Campo->TextOf(DataSet.RowValue(riga, *colonna.Campo));
        ScriviRiga(testi, Formato, Uscita);
    }
    return righe;
}

} // namespace

QString SelectTabella(const QString& Tabella)
{
    return QStringLiteral("SELECT * FROM ") + TraVirgolette(Tabella);
}

bool IsSelectSingola(const QString& Istruzione)
{
    static const QRegularExpression inizio(QStringLiteral("^(SELECT|WITH)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString parole = Scheletro(Istruzione).trimmed();
    if (parole.endsWith(QLatin1Char(';')))
        parole.chop(1);
    return !parole.contains(QLatin1Char(';')) && inizio.match(parole).hasMatch();
}

QString MessaggioSoloSelect()
{
    return QStringLiteral("Sono ammesse solo singole istruzioni SELECT: la transazione è di sola lettura e "
                          "rifiuterebbe comunque ogni scrittura.");
}

TSqlViewQuery::TSqlViewQuery(QObject* AOwner)
    : QObject(AOwner), FDatabase(new TIBDatabase(this)), FTransazione(new TIBTransaction(this)),
      FQuery(new TIBQuery(this))
{
    FTransazione->SetDefaultDatabase(FDatabase);
    FTransazione->Params() = {QStringLiteral("read"), QStringLiteral("read_committed"), QStringLiteral("rec_version")};
    FQuery->SetDatabase(FDatabase);
    FQuery->SetTransaction(FTransazione);
    // The user's text goes to Firebird as typed: a colon in it names no parameter.
    FQuery->SetParamCheck(false);
}

void TSqlViewQuery::Connetti(const QString& DatabaseName)
{
    ApriDatabase(*FDatabase, DatabaseName);
}

void TSqlViewQuery::Esegui(const QString& Istruzione)
{
    if (!IsSelectSingola(Istruzione))
        throw EAvviso(MessaggioSoloSelect());
    // The previous statement only read: ending its transaction loses nothing and closes its rows.
    if (FTransazione->InTransaction())
        FTransazione->Rollback();
    FQuery->SetSQL({Istruzione});
    TIBTransactionGuard lettura(*FTransazione);
    FQuery->Open();
    lettura.Keep();
}

void ScriviRighe(TDataSet& DataSet, QTextStream& Uscita)
{
    std::vector<TColonnaTesto> colonne;
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        colonne.push_back({DataSet.Fields(i).FieldName(), &DataSet.Fields(i)});
    ScriviTabella(DataSet, colonne, {QLatin1Char('\t'), QLatin1String("\n"), CellaTab}, Uscita);
}

int ScriviCsv(TDataSet& DataSet, const std::vector<TColonnaTesto>& Colonne, QIODevice& Uscita)
{
    QTextStream testo(&Uscita);
    testo.setEncoding(QStringConverter::Utf8);
    testo.setGenerateByteOrderMark(true);
    return ScriviTabella(DataSet, Colonne, {QLatin1Char(';'), QLatin1String("\r\n"), CellaCsv}, testo);
}

QString SalvaFile(const QString& NomeFile, const std::function<void(QIODevice&)>& Scrivi)
{
    QSaveFile file(NomeFile);
    if (file.open(QIODevice::WriteOnly)) {
        Scrivi(file);
        if (file.commit())
            return {};
    }
    return file.errorString();
}

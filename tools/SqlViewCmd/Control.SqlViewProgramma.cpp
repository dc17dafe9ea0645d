/*
 * Runs the viewer in one of its two modes. Both return 2 before touching the archive when the
 * command line was wrong, and 1 when an Exception comes out. ScriviDump connects, runs the given
 * statement or else the table's SELECT, and writes the rows as tab-separated text through
 * SalvaFile. A write failure becomes EInOutError, so it leaves by the same path as archive errors.
 */
#include "Control.SqlViewProgramma.h"

#include "Control.SqlViewQuery.h"
#include "View.SqlViewForm.h"
#include "ib/IBQuery.h"
#include "sys/Exceptions.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QTextStream>

namespace {

QString ErroreArgomenti(const TSqlViewArgomenti& Argomenti)
{
    // The reason first, then the usage line, so the user sees both what was wrong and what is
    // expected.
    return Argomenti.Errore + QLatin1Char('\n') + UsoSqlView();
}

void ScriviDump(const TSqlViewArgomenti& Argomenti)
{
    TSqlViewQuery query;
    query.Connetti(Argomenti.DatabaseName);
    query.Esegui(Argomenti.Istruzione.isEmpty() ? SelectTabella(Argomenti.Tabella) : Argomenti.Istruzione);
    const QString errore = SalvaFile(Argomenti.FileDump, [&query](QIODevice& File) {
        QTextStream uscita(&File);
        ScriviRighe(query.Query(), uscita);
    });
    if (!errore.isEmpty())
        throw EInOutError(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(Argomenti.FileDump, errore));
}

} // namespace

int EseguiDump(const TSqlViewArgomenti& Argomenti)
{
    QTextStream errori(stderr);
    if (!Argomenti.Errore.isEmpty()) {
        errori << ErroreArgomenti(Argomenti) << '\n';
        return 2;
    }
    try {
        ScriviDump(Argomenti);
        return 0;
    } catch (const Exception& e) {
        errori << e.Message() << '\n';
        return 1;
    }
}

int EseguiFinestra(const TSqlViewArgomenti& Argomenti)
{
    if (!Argomenti.Errore.isEmpty()) {
        Dialogs().MessageDlg(ErroreArgomenti(Argomenti), TMsgDlgType::mtError);
        return 2;
    }
    try {
        TSqlViewForm finestra(Argomenti);
        finestra.show();
        return QApplication::exec();
    } catch (const Exception& e) {
        Dialogs().MessageDlg(e.Message(), TMsgDlgType::mtError);
        return 1;
    }
}

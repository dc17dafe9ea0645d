#include "Control.SqlViewProgramma.h"

#include "ui/CloseOnTerminate.h"

#include <QApplication>

// A dump runs without a display, so only the window needs a GUI application.
int main(int argc, char** argv)
{
    QStringList argomenti;
    for (int i = 1; i < argc; ++i)
        argomenti << QString::fromLocal8Bit(argv[i]);
    const TSqlViewArgomenti letti = LeggiArgomenti(argomenti);
    if (!letti.FileDump.isEmpty()) {
        QCoreApplication applicazione(argc, argv);
        return EseguiDump(letti);
    }
    const TCloseOnTerminate chiusura;
    QApplication applicazione(argc, argv);
    chiusura.Watch(applicazione);
    return EseguiFinestra(letti);
}

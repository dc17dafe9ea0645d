#include "RepLaunch.h"

#include "RepLaunchFile.h"
#include "RepLaunchProgetto.h"
#include "RepLaunchStampa.h"

#include "entry/Control.Sessione.h"
#include "sys/Exceptions.h"
#include "sys/Paths.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScreen>
#include <QTextStream>
#include <memory>

namespace {

const QString KUso = QStringLiteral("Uso: RepLaunch.exe <utente> \"<file comandi>\" [--pdf <file>]");

// Where the run's messages go: always to stderr, and in a message box unless no window may show.
void Segnala(const QString& Messaggio, bool SenzaFinestre)
{
    QTextStream(stderr) << Messaggio << Qt::endl;
    if (!SenzaFinestre)
        Dialogs().MessageDlg(Messaggio, TMsgDlgType::mtError);
}

// The count of rows done in the current pass, with Cancel, shown once a pass lasts; nothing
// without windows.
class TProgresso {
public:
    explicit TProgresso(bool SenzaFinestre)
    {
        if (SenzaFinestre)
            return;
        FDialogo = std::make_unique<QProgressDialog>();
        FDialogo->setWindowTitle(QStringLiteral("RepLaunch"));
        FDialogo->setRange(0, 0);
        FDialogo->setAutoReset(false);
        FDialogo->reset();
    }

    // A pass that cannot be stopped shows no Cancel.
    TAvanzamento Avanzamento(const QString& Fase, bool Interrompibile)
    {
        FAggiornato.start();
        if (FDialogo)
            FDialogo->setCancelButtonText(Interrompibile ? QStringLiteral("Annulla") : QString());
        return [this, Fase](int Righe) {
            // The user's events are looked at a few times a second, not at every row.
            if (!FDialogo || FAggiornato.elapsed() < KIntervallo)
                return true;
            FAggiornato.start();
            FDialogo->setLabelText(QStringLiteral("%1: %2 righe").arg(Fase).arg(Righe));
            FDialogo->show();
            QCoreApplication::processEvents();
            return !FDialogo->wasCanceled();
        };
    }

    // Hides the dialog and forgets a Cancel, ready for the next pass.
    void Chiudi()
    {
        if (FDialogo)
            FDialogo->reset();
    }

private:
    static constexpr qint64 KIntervallo = 200; // ms

    std::unique_ptr<QProgressDialog> FDialogo;
    QElapsedTimer FAggiornato;
};

// Connects the user's archive the way a window of the module does.
void ApriSessione(TSessione& Sessione, qint32 Utente, const QString& CartellaProgramma)
{
    SetExecutableDirectory(CartellaUtenti(CartellaProgramma));
    try {
        Sessione.Avvia(Utente);
    } catch (const Exception& E) {
        throw Exception(QStringLiteral("Archivio dell'utente %1 non disponibile:\n").arg(Utente) + E.Message());
    }
}

// Runs `Lavoro` on the statement's rows: a failure of the archive is the statement's.
template <class F>
auto SuIstruzione(F&& Lavoro)
{
    try {
        return Lavoro();
    } catch (const EIBError& E) {
        throw Exception(QStringLiteral("Istruzione di stampa fallita:\n") + E.Message());
    }
}

// Lays out and prints the rows on `Stampante`; false when the user stopped it.
bool Stampa(QPrinter& Stampante, const TProgettoReport& Progetto, TLetturaRighe& Righe, TProgresso& Progresso)
{
    const auto chiusura = qScopeGuard([&] { Progresso.Chiudi(); });
    TImpaginazione impaginazione(Progetto, Stampante);
    return SuIstruzione([&] {
        return impaginazione.Calcola(Righe, Progresso.Avanzamento(QStringLiteral("Impaginazione"), true)) &&
               impaginazione.Stampa(
                   Stampante, Righe, Progresso.Avanzamento(QStringLiteral("Stampa"), TImpaginazione::Interrompibile(Stampante)));
    });
}

// The PDF is written beside `NomeFile` and takes its name once whole, so that a run that fails
// halfway leaves no half document (and whatever was there stays).
void ScriviPdf(const QString& NomeFile, const TComandoStampa& Comando, const TProgettoReport& Progetto, TLetturaRighe& Righe,
    TProgresso& Progresso)
{
    const QString parziale = NomeFile + QStringLiteral(".parziale");
    const auto pulizia = qScopeGuard([&parziale] { QFile::remove(parziale); });
    if (QFile prova(parziale); !prova.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("PDF non scritto in \"%1\": %2").arg(NomeFile, prova.errorString()));
    {
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(parziale);
        ImpostaStampante(stampante, Progetto, Comando.TitoloStampa);
        Stampa(stampante, Progetto, Righe, Progresso);
    }
    QFile::remove(NomeFile);
    if (!QFile::rename(parziale, NomeFile))
        throw Exception(QStringLiteral("PDF non scritto in \"%1\"").arg(NomeFile));
}

// The preview, from which the user prints to any queue or to a file; in design mode the project's
// layout beside it.
void Anteprima(const TComandoStampa& Comando, const TProgettoReport& Progetto, TLetturaRighe& Righe, TProgresso& Progresso)
{
    QPrinter stampante(QPrinter::HighResolution);
    ImpostaStampante(stampante, Progetto, Comando.TitoloStampa);
    QPrintPreviewDialog anteprima(&stampante);
    anteprima.setWindowTitle(Comando.TitoloStampa);
    QObject::connect(&anteprima, &QPrintPreviewDialog::paintRequested, &anteprima, [&](QPrinter* Stampante) {
        // Nothing may leave the preview's event loop: a failure is shown and ends the preview.
        try {
            if (Stampa(*Stampante, Progetto, Righe, Progresso))
                return;
        } catch (const Exception& E) {
            Segnala(E.Message(), false);
        }
        anteprima.reject();
    });
    std::unique_ptr<TFinestraProgetto> progetto;
    if (Comando.EditaReport) {
        progetto = std::make_unique<TFinestraProgetto>(Comando.NomeReport, Progetto);
        const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
        progetto->move(schermo.topLeft());
        progetto->show();
        anteprima.move(progetto->frameGeometry().topRight() + QPoint(1, 0));
    }
    anteprima.exec();
}

int Esegui(const TArgomentiRepLaunch& Argomenti, const QString& CartellaProgramma)
{
    const bool senzaFinestre = !Argomenti.FilePdf.isEmpty();
    const TComandoStampa comando = LeggiComandoStampa(Argomenti.FileComandi);
    const TProgettoReport progetto = LeggiProgettoReport(comando.NomeReport);
    TSessione sessione;
    ApriSessione(sessione, Argomenti.Utente, CartellaProgramma);
    TLetturaRighe righe = SuIstruzione([&] { return TLetturaRighe(*sessione.IBDatabase(), comando.SQL, progetto.Colonne); });
    TProgresso progresso(senzaFinestre);
    if (senzaFinestre)
        ScriviPdf(Argomenti.FilePdf, comando, progetto, righe, progresso);
    else
        Anteprima(comando, progetto, righe, progresso);
    return 0;
}

} // namespace

TArgomentiRepLaunch LeggiArgomentiRepLaunch(const QStringList& Argomenti)
{
    TArgomentiRepLaunch risultato;
    QStringList posizionali;
    for (qsizetype i = 0; i < Argomenti.size(); ++i) {
        if (Argomenti[i] != QStringLiteral("--pdf"))
            posizionali << Argomenti[i];
        else if (++i < Argomenti.size())
            risultato.FilePdf = Argomenti[i];
        else
            throw Exception(KUso);
    }
    bool numero = false;
    if (posizionali.size() == 2)
        risultato.Utente = posizionali[0].toInt(&numero);
    if (!numero || posizionali[1].isEmpty())
        throw Exception(KUso);
    risultato.FileComandi = posizionali[1];
    return risultato;
}

QString CartellaUtenti(const QString& CartellaProgramma)
{
    const QFileInfo cartella(QDir::cleanPath(CartellaProgramma));
    return IncludeTrailingPathDelimiter(cartella.fileName() == QStringLiteral("Combit") ? cartella.path() : cartella.filePath());
}

int EseguiRepLaunch(const QStringList& Argomenti, const QString& CartellaProgramma)
{
    const bool senzaFinestre = Argomenti.contains(QStringLiteral("--pdf"));
    TArgomentiRepLaunch argomenti;
    try {
        argomenti = LeggiArgomentiRepLaunch(Argomenti);
    } catch (const Exception& E) {
        Segnala(E.Message(), senzaFinestre);
        return 2;
    }
    try {
        return Esegui(argomenti, CartellaProgramma);
    } catch (const Exception& E) {
        Segnala(E.Message(), senzaFinestre);
        return 1;
    }
}

#include "labels/Control.StampaEtichetta.h"

#include "config/Control.Parametri.h"
#include "entry/Control.Sessione.h"
#include "spool/Spooler.h"
#include "sys/Exceptions.h"
#include "sys/Format.h"
#include "sys/Paths.h"

#include <QFile>

#include <algorithm>

namespace {

// Reads a template once, left to right: at each placeholder of `AValori` calls `AValore` with its
// value, anywhere else `ATesto` with the position, which returns where the reading goes on.
template <class FValore, class FTesto>
void Leggi(const QString& AModello, const TSegnaposti& AValori, FValore&& AValore, FTesto&& ATesto)
{
    qsizetype i = 0;
    while (i < AModello.size()) {
        const QStringView resto = QStringView(AModello).sliced(i);
        const auto segnaposto =
            std::find_if(AValori.begin(), AValori.end(), [&](const auto& s) { return resto.startsWith(s.first); });
        if (segnaposto == AValori.end()) {
            i = ATesto(i);
        } else {
            AValore(segnaposto->second);
            i += segnaposto->first.size();
        }
    }
}

bool IsZPL(const QString& AModello)
{
    return AModello.contains(QLatin1String("^XA"), Qt::CaseInsensitive);
}

// Fills a ZPL template so that every value prints as the text it is.
// Commands start with the caret (format) or the tilde (control), as the template sets them with
// ^CC and ^CT; a printer runs a tilde command even inside field data. Field data (^FD, ^FV, ^SN)
// runs up to the next command; after a ^FH in the same field (up to ^FS, or the label's end) the
// indicator (`_` unless ^FH names another) and two hex digits in the data print that byte.
// - A value in field data has its command characters written in hex, and so has the indicator
//   when the field has ^FH. A field without ^FH gets one before its data only when a value needs
//   hex, and then the template's own `_` in that data is written in hex too, so that it prints as
//   before: a field whose values need no hex stays as the template has it.
// - A value elsewhere (in a command's parameters) has no way to print a command character: those
//   are dropped, so that the value can only change that parameter.
class TScriptZPL {
public:
    explicit TScriptZPL(const QString& AModello) : FModello(AModello) {}

    void Valore(const QString& AValore)
    {
        if (!FInDati) {
            for (const QChar c : AValore)
                if (!IsComando(c))
                    FScript += c;
            return;
        }
        for (const QChar c : AValore) {
            if (FHex) {
                FDati += IsComando(c) || c == FIndicatore ? Esadecimale(c, FIndicatore) : QString(c);
            } else {
                FServeHex = FServeHex || IsComando(c);
                FDati += c;
                FDatiHex += IsComando(c) || c == KIndicatore ? Esadecimale(c, KIndicatore) : QString(c);
            }
        }
    }

    qsizetype Testo(qsizetype APos)
    {
        const QChar c = FModello[APos];
        if (c != FCaret && c != FTilde) {
            if (FInDati) {
                FDati += c;
                FDatiHex += c == KIndicatore ? Esadecimale(c, KIndicatore) : QString(c);
            } else {
                FScript += c;
            }
            return APos + 1;
        }
        FineDati();
        return Comando(APos);
    }

    QString Script()
    {
        FineDati();
        return FScript;
    }

private:
    static constexpr QChar KIndicatore = u'_';

    bool IsComando(QChar c) const { return c == u'^' || c == u'~' || c == FCaret || c == FTilde; }

    // The bytes of a character as "indicator + two hex digits" each.
    static QString Esadecimale(QChar ACarattere, QChar AIndicatore)
    {
        QString testo;
        for (const char byte : QString(ACarattere).toUtf8())
            testo += AIndicatore + QStringLiteral("%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
        return testo;
    }

    // The command at `APos` (on its prefix): copies its name, and the one-character parameter of
    // those that take one, and returns the position after them. Carriage returns and line feeds
    // are no parameter: the printer skips them.
    qsizetype Comando(qsizetype APos)
    {
        const QStringView nome = QStringView(FModello).sliced(APos + 1).left(2);
        const auto is = [&](const char* ANome) { return nome.compare(QLatin1String(ANome), Qt::CaseInsensitive) == 0; };
        const qsizetype dopo = APos + 1 + nome.size();
        const bool conParametro = dopo < FModello.size() && FModello[dopo] != u'\r' && FModello[dopo] != u'\n';
        qsizetype fine = dopo;
        if (is("FD") || is("FV") || is("SN")) {
            FInizioDati = FScript.size();
            FInDati = true;
        } else if (is("FS") || is("XA") || is("XZ")) {
            FHex = false; // the field, or the label, is over
        } else if (is("FH")) {
            FHex = true;
            FIndicatore = KIndicatore;
            if (conParametro && FModello[dopo] != FCaret && FModello[dopo] != FTilde)
                FIndicatore = FModello[fine++];
        } else if ((is("CC") || is("CT")) && conParametro) {
            (is("CC") ? FCaret : FTilde) = FModello[fine++];
        } else {
            fine = APos + 1; // any other command: its name and parameters are read as text
        }
        FScript += QStringView(FModello).sliced(APos, fine - APos);
        return fine;
    }

    void FineDati()
    {
        if (!FInDati)
            return;
        if (FServeHex) {
            FScript.insert(FInizioDati, FCaret + QStringLiteral("FH"));
            FScript += FDatiHex;
        } else {
            FScript += FDati;
        }
        FInDati = false;
        FServeHex = false;
        FDati.clear();
        FDatiHex.clear();
    }

    const QString& FModello;
    QString FScript;
    QChar FCaret = u'^';
    QChar FTilde = u'~';
    // The field has its own ^FH, with this indicator.
    bool FHex = false;
    QChar FIndicatore = KIndicatore;
    // Inside field data: where its command starts in the script; the data as it goes out, and as
    // it goes out after a ^FH inserted before it, which a value with a command character asks for
    // in a field without ^FH.
    bool FInDati = false;
    qsizetype FInizioDati = 0;
    QString FDati;
    QString FDatiHex;
    bool FServeHex = false;
};

} // namespace

TStampaEtichetta::TModello::TModello(QString ABinDir, QString AFile) : FBinDir(std::move(ABinDir)), FFile(std::move(AFile)) {}

void TStampaEtichetta::TModello::Check()
{
    const QString cartella = IncludeTrailingPathDelimiter(FBinDir) + QStringLiteral("report/");
    if (!DirectoryExists(cartella))
        throw Exception(Format(QStringLiteral("Percorso %s non trovato"), {cartella}));
    const QString file = cartella + FFile;
    QFile modello(file);
    if (!FileExists(file) || !modello.open(QIODevice::ReadOnly))
        throw Exception(Format(QStringLiteral("Report %s non trovato"), {file}));
    FReport = QString::fromUtf8(modello.readAll());
}

QString TStampaEtichetta::TModello::Compila(const TSegnaposti& AValori) const
{
    if (IsZPL(FReport)) {
        TScriptZPL script(FReport);
        Leggi(FReport, AValori, [&](const QString& AValore) { script.Valore(AValore); },
              [&](qsizetype APos) { return script.Testo(APos); });
        return script.Script();
    }
    QString script;
    Leggi(FReport, AValori, [&](const QString& AValore) { script += AValore; },
          [&](qsizetype APos) {
              script += FReport[APos];
              return APos + 1;
          });
    return script;
}

TStampaEtichetta::TStampaEtichetta(QObject* AOwner, TSessione* ASessione, QString ANomeProcesso)
    : QObject(AOwner), FSessione(ASessione), FStampante(ASessione->Parametri()->Get_StampanteBadge()),
      FNomeProcesso(std::move(ANomeProcesso))
{
}

// The printer of a setting: its name is the text before the first comma. Returns the spooler's
// name of the printer, after checking that it takes scripts in its own language.
QString TStampaEtichetta::SelezionaStampante(const QString& ANomeStampante)
{
    const QString nome = ANomeStampante.section(QLatin1Char(','), 0, 0);
    TPrintSpooler& spooler = Spooler();
    QString dispositivo;
    for (const QString& installata : spooler.InstalledPrinters())
        if (installata.compare(nome, Qt::CaseInsensitive) == 0)
            dispositivo = installata;
    if (dispositivo.isEmpty())
        throw Exception(Format(QStringLiteral("Stampante \"%s\" non trovata tra le stampanti di sistema"), {ANomeStampante}));
    if (!spooler.AcceptsRaw(dispositivo))
        throw Exception(Format(QStringLiteral("La stampante \"%s\" non supporta l'invio di script"), {ANomeStampante}));
    return dispositivo;
}

void TStampaEtichetta::CheckStampante(const QString& ANomeStampante)
{
    SelezionaStampante(ANomeStampante);
}

void TStampaEtichetta::Prepara()
{
    if (FStampante.isEmpty())
        throw Exception(QStringLiteral("Stampante badge non impostata"));
    FDispositivo = SelezionaStampante(FStampante);
    CaricaEtichetta(FSessione->Parametri()->Get_BinDir());
    FPrepared = true;
}

void TStampaEtichetta::Invia(const QString& AScript)
{
    if (!FPrepared)
        Prepara();
    // The connection cancels a job it started and did not finish, and always closes.
    const std::unique_ptr<TPrinterConnection> stampante = Spooler().OpenPrinter(FDispositivo);
    if (!stampante)
        throw Exception(Format(QStringLiteral("Stampante %s non raggiungibile dallo spooler di stampa"), {FStampante}));
    if (stampante->StartDoc(FNomeProcesso) == 0)
        throw Exception(QStringLiteral("Processo di stampa rifiutato dallo spooler di stampa"));
    if (!stampante->StartPage())
        throw Exception(QStringLiteral("Processo di stampa non avviato dallo spooler di stampa"));
    stampante->Write(AScript.toUtf8());
    if (!stampante->EndDoc())
        throw Exception(QStringLiteral("Impossibile concludere il processo di stampa"));
}

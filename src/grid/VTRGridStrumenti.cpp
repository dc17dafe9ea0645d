#include "grid/VTRGridStrumenti.h"

#include "sys/Exceptions.h"
#include "sys/Paths.h"

namespace {

// The folder of the suite's tools: the host's, or its "Combit" subfolder when there is one.
QString CartellaStrumenti()
{
    const QString cartella = ExecutableDirectory();
    return DirectoryExists(cartella + QStringLiteral("Combit")) ? cartella + QStringLiteral("Combit/") : cartella;
}

[[noreturn]] void StrumentoMancante(const QString& NomeFile)
{
    throw Exception(QStringLiteral("Utility \"") + CartellaStrumenti() + NomeFile + QStringLiteral("\" non trovata"));
}

// Until the tools are installed, both commands find them missing.
class TStrumentiMancanti : public TStrumentiGriglia {
public:
    bool ApriStrumentoQuery(const TRichiestaQuery&) override { StrumentoMancante(QStringLiteral("SqlViewCmd.exe")); }
    void Stampa(TVTRGrid&) override { StrumentoMancante(QStringLiteral("RepLaunch.exe")); }
};

TStrumentiGriglia*& Installati()
{
    static TStrumentiGriglia* installati = nullptr;
    return installati;
}

} // namespace

TStrumentiGriglia& StrumentiGriglia()
{
    static TStrumentiMancanti mancanti;
    return Installati() ? *Installati() : mancanti;
}

void SetStrumentiGriglia(TStrumentiGriglia* Strumenti)
{
    Installati() = Strumenti;
}

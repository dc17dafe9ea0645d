/*
 * Reads and writes named settings from two stores. Some come from FVTRUser; TabX settings come
 * from FVTRTabX, either for a given user or under user 0, shared by all. Each text is cached in
 * FDictionary by name on its first read or after a write the store accepted. Typed getters convert
 * the text: a site is its first character, and the card print type is an integer with 0 as
 * default. TAggiornamento brackets a group of TabX writes; destroying it without Conferma cancels
 * them and empties the cache.
 */
#include "config/Control.Parametri.h"

#include "sys/Convert.h"

namespace {

// The names under which the settings are stored, also their keys in the cache.
const QString KArchivio = QStringLiteral("Archivio");
const QString KBinDir = QStringLiteral("Directory bin");
const QString KTmpDir = QStringLiteral("Directory tabelle temporanee");
const QString KTipoStampaScheda = QStringLiteral("TipoStampaScheda");
const QString KFormRapportiniUltimaSede = QStringLiteral("FormRapportini_UltimaSede");
const QString KSedeCorrente = QStringLiteral("SedeCorrente");
const QString KOrarioInizioPranzo = QStringLiteral("OrarioInizioPranzo");
const QString KOrarioInizioCena = QStringLiteral("OrarioInizioCena");
const QString KStampanteBadge = QStringLiteral("StampanteBadge");

// TABX user of the settings shared by every user.
constexpr qint32 KGlobale = 0;

QChar Carattere(const QString& Testo)
{
    // An empty text gives QChar(0), which callers read as "not set". A longer text keeps only its
    // first character.
    return Testo.isEmpty() ? QChar(0) : Testo.front();
}

QString TestoDi(QChar Carattere)
{
    // The reverse of Carattere: a null character is stored as empty text.
    return Carattere.isNull() ? QString() : QString(Carattere);
}

} // namespace

TParametri::TParametri(QObject* AOwner) : QObject(AOwner) {}

// The cached text of a setting, fetched with `Carica` on first use; an empty text is cached too.
template <class F>
QString TParametri::Leggi(const QString& Nome, F&& Carica)
{
    // The cache key is the setting name only, and an empty result is cached as well, so a missing
    // setting is not fetched again.
    const auto cached = FDictionary.constFind(Nome);
    if (cached != FDictionary.constEnd())
        return *cached;
    const QString testo = Carica();
    FDictionary.insert(Nome, testo);
    return testo;
}

QString TParametri::LeggiSarvel(const QString& Nome)
{
    return Leggi(Nome, [&] { return FVTRUser->GetParamSarvel(Nome); });
}

QString TParametri::LeggiTabX(const QString& Nome, qint32 Utente)
{
    return Leggi(Nome, [&] { return FVTRTabX->GetParametroTesto(Nome, Utente); });
}

// The cache takes the text only once the store accepted it.
void TParametri::ScriviTabX(const QString& Nome, const QString& Testo, qint32 Utente)
{
    // If the store throws, the cache is not touched and keeps the previous text.
    FVTRTabX->SetParametroTesto(Nome, Testo, Utente);
    FDictionary.insert(Nome, Testo);
}

qint32 TParametri::UtenteCorrente() const
{
    return FVTRUser->CodiceUtente();
}

QString TParametri::Get_Archivio()
{
    return LeggiSarvel(KArchivio);
}

QString TParametri::Get_BinDir()
{
    return LeggiSarvel(KBinDir);
}

QString TParametri::Get_TmpDir()
{
    return LeggiSarvel(KTmpDir);
}

TTipoStampaScheda TParametri::Get_TipoStampaScheda()
{
    int valore;
    // Text that is not a number gives 0; "2" gives 2.
    return static_cast<TTipoStampaScheda>(TryStrToInt(LeggiTabX(KTipoStampaScheda, KGlobale), valore) ? valore : 0);
}

void TParametri::Set_TipoStampaScheda(TTipoStampaScheda AValore)
{
    ScriviTabX(KTipoStampaScheda, QString::number(AValore), KGlobale);
}

QChar TParametri::Get_FormRapportini_UltimaSede()
{
    // Stored for the current user, unlike the other TabX settings, which use KGlobale.
    return Carattere(LeggiTabX(KFormRapportiniUltimaSede, UtenteCorrente()));
}

void TParametri::Set_FormRapportini_UltimaSede(QChar AValore)
{
    ScriviTabX(KFormRapportiniUltimaSede, TestoDi(AValore), UtenteCorrente());
}

QChar TParametri::Get_SedeCorrente()
{
    return Carattere(LeggiTabX(KSedeCorrente, KGlobale));
}

void TParametri::Set_SedeCorrente(QChar AValore)
{
    ScriviTabX(KSedeCorrente, TestoDi(AValore), KGlobale);
}

QString TParametri::Get_OrarioInizioPranzo()
{
    return LeggiTabX(KOrarioInizioPranzo, KGlobale);
}

void TParametri::Set_OrarioInizioPranzo(const QString& AValore)
{
    ScriviTabX(KOrarioInizioPranzo, AValore, KGlobale);
}

QString TParametri::Get_OrarioInizioCena()
{
    return LeggiTabX(KOrarioInizioCena, KGlobale);
}

void TParametri::Set_OrarioInizioCena(const QString& AValore)
{
    ScriviTabX(KOrarioInizioCena, AValore, KGlobale);
}

QString TParametri::Get_StampanteBadge()
{
    return LeggiTabX(KStampanteBadge, KGlobale);
}

void TParametri::Set_StampanteBadge(const QString& AValore)
{
    ScriviTabX(KStampanteBadge, AValore, KGlobale);
}

TParametri::TAggiornamento::TAggiornamento(TParametri& AParametri) : FParametri(AParametri)
{
    FParametri.FVTRTabX->BeginUpdate();
}

// A bracket whose commit failed is closed already: only the cache is left to forget.
TParametri::TAggiornamento::~TAggiornamento()
{
    // After Conferma, the destructor does nothing.
    if (FConfermato)
        return;
    FParametri.FVTRTabX->CancelUpdate();
    // The whole cache is cleared, because writes made inside the bracket entered the cache but
    // were cancelled in the store.
    FParametri.FDictionary.clear();
}

void TParametri::TAggiornamento::Conferma()
{
    FParametri.FVTRTabX->EndUpdate();
    // Set only after EndUpdate returns, so if EndUpdate throws, the destructor still runs its
    // cleanup.
    FConfermato = true;
}

/*
 * The job roles screen on the shared data-entry protocol, where a role's description is both its
 * only field and its key. Nuovo asks for the description through ChiediNuovaChiave, which checks
 * its length and that it is unused. The description then goes into the one-row buffer through
 * DatiAControlli. The screen switches to editing and hands the record to ComandoMemorizza. Loading
 * a role only checks that its description still exists. Every database call goes through the DAO
 * made on first use by GetIBDAO.
 */
#include "screens/View.FormMansioni.h"

#include "data/ClientDataSet.h"
#include "entry/Control.Sessione.h"
#include "model/Control.IBDAOMansioni.h"
#include "model/Model.DatiMansioni.h"
#include "screens/View.FormSedi.h"
#include "sys/Exceptions.h"
#include "sys/Format.h"

#include <QPushButton>

namespace {

const QString KDescrizione = QStringLiteral("DESCRIZIONE");
// As long as the key column.
constexpr int KLunghezzaMassima = 20;

} // namespace

// Window code 8, grid layout 9, table M_MANSIONI, a 153-high controls panel. The fields are made
// in the member initializers, which run once the TFormDataEntry base is built. The label button
// has no focus target because the description field is frozen.
TFormMansioni::TFormMansioni(QWidget* AOwner, TSessione* ASessione)
    : TFormDataEntry(AOwner, ASessione, {8, QStringLiteral("Mansioni"), 9, QStringLiteral("M_MANSIONI"), 153}),
      EditDescrizione(CampoFisso(KDescrizione, {0, 22, 350, 22})),
      ButtonDescrizione(PulsanteEtichetta(QStringLiteral("Descrizione"), nullptr, {0, 0, 350, 22}))
{
    // A role is never changed: only Nuovo and Elimina apply.
    ButtonEdit->setEnabled(false);
}

std::optional<QString> TFormMansioni::ChiediNuovaDescrizione()
{
    return ChiediNuovaChiave(QStringLiteral("Inserire una descrizione"), [this](const QString& Testo) {
        // Counted in UTF-16 units: a 21-character text is refused and a 20-character one passes.
        if (Testo.size() > KLunghezzaMassima)
            throw EAvviso(QStringLiteral("La descrizione può essere lunga fino a 20 caratteri"));
        // A duplicate is refused here, before anything is written, so Salva never meets an
        // existing key.
        if (GetIBDAO().IsDescrizionePresente(Testo))
            throw EAvviso(Format(QStringLiteral("La descrizione \"%s\" è già stata usata"), {Testo}));
    });
}

// Stored at once: the writing state stays only when the store fails, for Memorizza or Annulla.
void TFormMansioni::ComandoNuovo()
{
    const std::optional<QString> descrizione = ChiediNuovaDescrizione();
    if (!descrizione)
        return;
    TDatiMansioni dati;
    dati.SetDescrizione(*descrizione);
    DatiAControlli(dati);
    SetStatoDataEntry(TStatoDataEntry::sdeEditazione);
    ComandoMemorizza();
}

bool TFormMansioni::CaricaInControlli(const QVariant& Chiave)
{
    // A description that has since been deleted gives false, the protocol's "row gone".
    if (!GetIBDAO().IsDescrizionePresente(Chiave.toString()))
        return false;
    TDatiMansioni dati;
    dati.SetDescrizione(Chiave.toString());
    DatiAControlli(dati);
    return true;
}

QVariant TFormMansioni::SalvaDaControlli()
{
    const std::unique_ptr<TDatiMansioni> dati = DatiDaControlli();
    GetIBDAO().Salva(*dati);
    return dati->Descrizione();
}

void TFormMansioni::EliminaChiave(const QVariant& Chiave)
{
    GetIBDAO().Elimina(Chiave.toString());
}

TIBDAOMansioni& TFormMansioni::GetIBDAO()
{
    return DAO(FIBDAO);
}

void TFormMansioni::DatiAControlli(const TDatiMansioni& Dati)
{
    NuovaRigaBuffer();
    BufferControls->FieldByName(KDescrizione).SetAsString(Dati.Descrizione());
}

std::unique_ptr<TDatiMansioni> TFormMansioni::DatiDaControlli()
{
    // Post commits any pending change of the bound edit before the field is read.
    BufferControls->Post();
    auto dati = std::make_unique<TDatiMansioni>();
    dati->SetDescrizione(BufferControls->FieldByName(KDescrizione).AsString());
    return dati;
}

/*
 * Edits one site record at a time inside the shared data-entry form: the base form calls the
 * overrides to create, load, save and delete, and each call goes through the site DAO held in
 * FIBDAO. Values move between a DAO record and the controls through the BufferControls dataset.
 * DatiAControlli opens a fresh buffer row and fills it, and DatiDaControlli posts the row and
 * reads the fields back into a new record. The code is asked for once, on creation, and only the
 * description is listed as editable and takes first focus.
 */
#include "screens/View.FormSedi.h"

#include "data/ClientDataSet.h"
#include "dbctrls/DBCtrls.h"
#include "entry/Control.Sessione.h"
#include "entry/View.Dialogs.h"
#include "ib/IBTransactionGuard.h"
#include "model/Control.IBDAOSedi.h"
#include "model/Model.DatiSedi.h"
#include "sys/Exceptions.h"
#include "sys/Format.h"
#include "ui/Dialogs.h"

#include <QPushButton>

namespace {

// Column names of the buffer, used both to bind the controls in the constructor and to read or
// write the fields.
const QString KCodice = QStringLiteral("CODICE");
const QString KDescrizione = QStringLiteral("DESCRIZIONE");

} // namespace

// The code edit is built as a fixed field and the description as a bound one. The description's
// label button is linked to its edit, while the code's label has no control.
TFormSedi::TFormSedi(QWidget* AOwner, TSessione* ASessione)
    : TFormDataEntry(AOwner, ASessione, {5, QStringLiteral("Sedi"), 6, QStringLiteral("M_SEDI"), 153}),
      EditCodice(CampoFisso(KCodice, {0, 22, 75, 22})),
      EditDescrizione(CampoLegato<TDBEdit>(KDescrizione, {0, 74, 350, 22})),
      ButtonCodice(PulsanteEtichetta(QStringLiteral("Codice"), nullptr, {0, 0, 75, 22})),
      ButtonDescrizione(PulsanteEtichetta(QStringLiteral("Descrizione"), EditDescrizione, {0, 52, 350, 22}))
{
}

std::optional<QChar> TFormSedi::ChiediNuovoCodice()
{
    const std::optional<QString> codice =
        ChiediNuovaChiave(QStringLiteral("Inserire un codice"), [this](const QString& Testo) {
            // These checks run inside the prompt, and throwing EAvviso refuses the typed text:
            // "AB" is refused for its length, and "A" is refused if the DAO already has it.
            if (Testo.size() > 1)
                throw EAvviso(QStringLiteral("Il codice deve essere di 1 carattere"));
            if (GetIBDAO().IsCodicePresente(Testo.front()))
                throw EAvviso(Format(QStringLiteral("Il codice \"%s\" è già stato usato"), {Testo}));
        });
    if (!codice)
        return std::nullopt;
    // Only the first character is kept, since the check above lets through at most one.
    return codice->front();
}

void TFormSedi::ComandoNuovo()
{
    const std::optional<QChar> codice = ChiediNuovoCodice();
    if (!codice)
        return;
    // A new record with only the code set; the description stays at the record's default.
    TDatiSedi dati;
    dati.SetCodice(*codice);
    DatiAControlli(dati);
    SetStatoDataEntry(TStatoDataEntry::sdeEditazione);
}

bool TFormSedi::CaricaInControlli(const QVariant& Chiave)
{
    TDatiSedi dati;
    // The key arrives from the base form as text and is turned back into a code; false tells the
    // caller that nothing was loaded.
    if (!GetIBDAO().Carica(CodiceDaTesto(Chiave.toString()), dati))
        return false;
    DatiAControlli(dati);
    return true;
}

QVariant TFormSedi::SalvaDaControlli()
{
    const std::unique_ptr<TDatiSedi> dati = DatiDaControlli();
    GetIBDAO().Salva(*dati);
    // The saved code is handed back as the record's key.
    return dati->GetCodice();
}

void TFormSedi::EliminaChiave(const QVariant& Chiave)
{
    GetIBDAO().Elimina(CodiceDaTesto(Chiave.toString()));
}

QWidget* TFormSedi::PrimoCampo() const
{
    return EditDescrizione;
}

std::vector<QWidget*> TFormSedi::ControlliModificabili() const
{
    return {EditDescrizione};
}

TIBDAOSedi& TFormSedi::GetIBDAO()
{
    return DAO(FIBDAO);
}

void TFormSedi::DatiAControlli(const TDatiSedi& Dati)
{
    // A new buffer row is opened before the fields are written, so the values land in a row of
    // their own.
    NuovaRigaBuffer();
    BufferControls->FieldByName(KCodice).SetAsString(Dati.GetCodice());
    BufferControls->FieldByName(KDescrizione).SetAsString(Dati.Descrizione());
}

std::unique_ptr<TDatiSedi> TFormSedi::DatiDaControlli()
{
    // Posting first moves any pending edit from the bound controls into the row, so the fields
    // read below hold what the user typed.
    BufferControls->Post();
    auto dati = std::make_unique<TDatiSedi>();
    dati->SetCodice(BufferControls->FieldByName(KCodice).AsString());
    dati->SetDescrizione(BufferControls->FieldByName(KDescrizione).AsString());
    return dati;
}

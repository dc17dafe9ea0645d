#pragma once

#include "screens/View.FormDataEntry.h"

#include <memory>
#include <optional>

class TDBEdit;
class TDatiMansioni;
class TIBDAOMansioni;

// The job roles. A role is only its description, which is also its key: roles are added and
// deleted, never edited. A new role is stored as soon as its description is accepted.
class TFormMansioni : public TFormDataEntry {
    Q_OBJECT
public:
    TFormMansioni(QWidget* AOwner, TSessione* ASessione);

    TDBEdit* EditDescrizione;
    QPushButton* ButtonDescrizione;

protected:
    void ComandoNuovo() override;
    // Edit X is disabled, so nothing loads a role to change it; a role that exists is its key alone.
    bool CaricaInControlli(const QVariant& Chiave) override;
    QVariant SalvaDaControlli() override;
    void EliminaChiave(const QVariant& Chiave) override;

private:
    // The description of a new role, typed by the user and not yet used; empty when cancelled or
    // refused.
    std::optional<QString> ChiediNuovaDescrizione();
    TIBDAOMansioni& GetIBDAO();
    void DatiAControlli(const TDatiMansioni& Dati);
    std::unique_ptr<TDatiMansioni> DatiDaControlli();

    TIBDAOMansioni* FIBDAO = nullptr;
};

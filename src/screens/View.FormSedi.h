#pragma once

#include "screens/View.FormDataEntry.h"

#include <QChar>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

class TDBEdit;
class TDatiSedi;
class TIBDAOSedi;

// The sites: a one-character code, chosen by the user when the site is created and never changed
// afterwards, and a description.
class TFormSedi : public TFormDataEntry {
    Q_OBJECT
public:
    TFormSedi(QWidget* AOwner, TSessione* ASessione);

    TDBEdit* EditCodice;
    TDBEdit* EditDescrizione;
    QPushButton* ButtonCodice;
    QPushButton* ButtonDescrizione;

protected:
    void ComandoNuovo() override;
    bool CaricaInControlli(const QVariant& Chiave) override;
    QVariant SalvaDaControlli() override;
    void EliminaChiave(const QVariant& Chiave) override;
    QWidget* PrimoCampo() const override;
    std::vector<QWidget*> ControlliModificabili() const override;

private:
    // The code of a new site, typed by the user and not yet used; empty when cancelled or refused.
    std::optional<QChar> ChiediNuovoCodice();
    TIBDAOSedi& GetIBDAO();
    void DatiAControlli(const TDatiSedi& Dati);
    std::unique_ptr<TDatiSedi> DatiDaControlli();

    TIBDAOSedi* FIBDAO = nullptr;
};

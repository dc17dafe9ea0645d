/*
 * Gives data-entry controls their frozen or editable look, and debounces input changes.
 * TFreezingList::Applica tries each control as every data-bound type in turn, then as a plain line
 * edit, then as a memo. TDelayedChange restarts a single-shot timer on each change.
 */
#include "screens/DataEntryUtils.h"

#include "dbctrls/DBCtrls.h"

#include <QLineEdit>
#include <QTimer>

namespace {

// A data-bound control takes the look; `Colore` false leaves its colour alone (a check box).
template <class TControllo>
bool Applica(QWidget* Widget, bool Congela, TColor Colore, bool ConColore = true)
{
    // Any other type yields false, so the caller tries the next type.
    auto* controllo = dynamic_cast<TControllo*>(Widget);
    if (!controllo)
        return false;
    controllo->SetReadOnly(Congela);
    if (ConColore)
        controllo->SetColor(Colore);
    controllo->SetTabStop(!Congela);
    return true;
}

} // namespace

void TFreezingList::Applica(bool Congela) const
{
    const TColor colore = Congela ? FFreezedColor : FUnFreezedColor;
    for (QWidget* controllo : FList) {
        if (::Applica<TDBEdit>(controllo, Congela, colore) || ::Applica<TDBLookupComboBox>(controllo, Congela, colore) ||
            ::Applica<TDBComboBox>(controllo, Congela, colore) || ::Applica<TDBCheckBox>(controllo, Congela, colore, false))
            continue;
        // ClickFocus takes a frozen line edit out of the tab order, while a click can still focus
        // it.
        if (auto* testo = qobject_cast<QLineEdit*>(controllo)) {
            testo->setReadOnly(Congela);
            QPalette colori = testo->palette();
            colori.setColor(QPalette::Base, ToQColor(colore));
            testo->setPalette(colori);
            testo->setFocusPolicy(Congela ? Qt::ClickFocus : Qt::StrongFocus);
            continue;
        }
        ::Applica<TDBMemo>(controllo, Congela, colore);
    }
}

TDelayedChange::TDelayedChange(QObject* AOwner) : QObject(AOwner), FTimer(new QTimer(this))
{
    FTimer->setInterval(400);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TDelayedChange::Changed);
}

void TDelayedChange::Changing()
{
    // Stopping and restarting measures the 400 ms from the last change: changes at 0 and 300 ms
    // notify once, at 700 ms.
    FTimer->stop();
    if (FOnChanging)
        FOnChanging(*this);
    FTimer->start();
}

void TDelayedChange::Changed()
{
    FTimer->stop();
    if (FOnChanged)
        FOnChanged(*this);
}

bool TDelayedChange::IsTiming() const
{
    return FTimer->isActive();
}

#pragma once

#include "ui/Graphics.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

// Browsing, or editing (a new row or an existing one: every test treats both alike).
enum class TStatoDataEntry { sdeConsultazione, sdeInserimento, sdeEditazione };

inline bool InModifica(TStatoDataEntry Stato)
{
    return Stato == TStatoDataEntry::sdeInserimento || Stato == TStatoDataEntry::sdeEditazione;
}

// The messages of the data-entry protocol.
inline const QString KNessunRecordSelezionato = QStringLiteral("Nessun record selezionato");
inline const QString KRecordNonTrovato = QStringLiteral("Record non trovato in archivio");
inline const QString KConfermaEliminazione = QStringLiteral("Eliminare il record selezionato?");
inline const QString KModificheInCorso =
    QStringLiteral("Memorizzare o annullare le modifiche in corso prima di chiudere la finestra");
inline const QString KRecordEliminato = QStringLiteral("Record eliminato in un'altra sessione");
inline const QString KRecordInUso = QStringLiteral("Record in uso in un'altra sessione");

// The controls a screen edits: frozen (read-only, the frozen colour, out of the tab order) while
// browsing, editable while editing. The list does not own them.
class TFreezingList {
public:
    void Add(QWidget* AComponent) { FList.push_back(AComponent); }
    void Freeze() const { Applica(true); }
    void UnFreeze() const { Applica(false); }

    TColor FreezedColor() const { return FFreezedColor; }
    void SetFreezedColor(TColor Value) { FFreezedColor = Value; }
    TColor UnFreezedColor() const { return FUnFreezedColor; }
    void SetUnFreezedColor(TColor Value) { FUnFreezedColor = Value; }

private:
    void Applica(bool Congela) const;

    std::vector<QWidget*> FList;
    TColor FFreezedColor = 0xFF000001;
    TColor FUnFreezedColor = clWindow;
};

// Debounce of a watched input: `Changing` at every change, `OnChanged` 400 ms after the last one.
class TDelayedChange : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TDelayedChange& Sender)>;

    explicit TDelayedChange(QObject* AOwner = nullptr);

    void Changing();
    // Notifies now; a pending tick is cancelled.
    void Changed();
    bool IsTiming() const;
    void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }
    void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }
    QTimer* Timer() const { return FTimer; }

private:
    QTimer* FTimer;
    TNotifyEvent FOnChanging;
    TNotifyEvent FOnChanged;
};

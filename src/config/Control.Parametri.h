#pragma once

#include "config/VTRTabX.h"
#include "config/VTRUser.h"

#include <QChar>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

// How an operator's card is printed; stored as its number.
enum TTipoStampaScheda : qint32 { tssStandard, tssAlternativa };

// The module's settings: three read-only ones from the user's Sarvel configuration, the others in
// TABX, global or of the current user. Each setting is fetched at most once: what was read or
// written is kept as text, and typed settings are converted on each read.
class TParametri : public QObject {
    Q_OBJECT
public:
    explicit TParametri(QObject* AOwner = nullptr);

    TVTRUser* VTRUser() const { return FVTRUser; }
    void SetVTRUser(TVTRUser* Value) { FVTRUser = Value; }
    TVTRTabX* VTRTabX() const { return FVTRTabX; }
    void SetVTRTabX(TVTRTabX* Value) { FVTRTabX = Value; }

    QString Get_Archivio();
    QString Get_BinDir();
    QString Get_TmpDir();

    // A text that is not a decimal integer reads as 0.
    TTipoStampaScheda Get_TipoStampaScheda();
    void Set_TipoStampaScheda(TTipoStampaScheda AValore);
    // Site codes: the character 0 stands for the empty text.
    QChar Get_FormRapportini_UltimaSede();
    void Set_FormRapportini_UltimaSede(QChar AValore);
    QChar Get_SedeCorrente();
    void Set_SedeCorrente(QChar AValore);
    QString Get_OrarioInizioPranzo();
    void Set_OrarioInizioPranzo(const QString& AValore);
    QString Get_OrarioInizioCena();
    void Set_OrarioInizioCena(const QString& AValore);
    QString Get_StampanteBadge();
    void Set_StampanteBadge(const QString& AValore);

    // Settings stored together, all or none: the writes made while it lives go to TABX in one
    // bracket, which `Conferma` commits. Unless that succeeded, the end of its scope undoes them
    // and forgets every value read or written, so that the next reads fetch the stored ones.
    class TAggiornamento {
    public:
        explicit TAggiornamento(TParametri& AParametri);
        ~TAggiornamento();
        TAggiornamento(const TAggiornamento&) = delete;
        TAggiornamento& operator=(const TAggiornamento&) = delete;

        void Conferma();

    private:
        TParametri& FParametri;
        bool FConfermato = false;
    };

private:
    template <class F>
    QString Leggi(const QString& Nome, F&& Carica);
    QString LeggiSarvel(const QString& Nome);
    QString LeggiTabX(const QString& Nome, qint32 Utente);
    void ScriviTabX(const QString& Nome, const QString& Testo, qint32 Utente);
    qint32 UtenteCorrente() const;

    QHash<QString, QString> FDictionary;
    QPointer<TVTRUser> FVTRUser;
    QPointer<TVTRTabX> FVTRTabX;
};

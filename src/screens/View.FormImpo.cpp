#include "screens/View.FormImpo.h"

#include "config/Control.Parametri.h"
#include "entry/Control.Sessione.h"
#include "entry/DMMorvane.h"
#include "ib/IBTransaction.h"
#include "ib/IBTransactionGuard.h"
#include "labels/Control.StampaEtichetta.h"
#include "model/Control.IBDAOSedi.h"
#include "model/Model.DatiSedi.h"
#include "persistence/IBDatabaseHelper.h"
#include "persistence/VTRUtility.h"
#include "spool/Spooler.h"
#include "sys/Convert.h"
#include "sys/Exceptions.h"
#include "sys/FormatSettings.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr int KMargine = 8;
constexpr int KAltezzaBottoni = 57;
constexpr int KColonnaControlli = 112;
constexpr int KIcoOk = 2;
constexpr int KIcoCancel = 3;

bool PrimaSenzaMaiuscole(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) < 0;
}

// One row of the settings panel: the label on the left, the control in the controls' column.
void Riga(QLabel* ALabel, QWidget* AControllo, int ATop, int ALarghezza)
{
    ALabel->setGeometry(0, ATop + 3, KColonnaControlli - KMargine, 17);
    AControllo->setGeometry(KColonnaControlli, ATop, ALarghezza, 23);
}

// A focus that moves inside the window; leaving the window (a message box, another window) is no
// exit from the field.
bool UscitaNellaFinestra(const QEvent& AEvento)
{
    const Qt::FocusReason motivo = static_cast<const QFocusEvent&>(AEvento).reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

} // namespace

TFormImpo::TFormImpo(QWidget* AOwner, TSessione* ASessione)
    : TFormBase(AOwner, ASessione)
{
    setFixedSize(388, 219);
    auto* panelImpostazioni = new QWidget(this);
    panelImpostazioni->setGeometry(KMargine, KMargine, width() - 2 * KMargine, height() - KMargine - KAltezzaBottoni);
    auto* panelBottoni = new QWidget(this);
    panelBottoni->setGeometry(0, height() - KAltezzaBottoni, width(), KAltezzaBottoni);

    LabelSedeCorrente = new QLabel(QStringLiteral("Sede:"), panelImpostazioni);
    ComboSedeCorrente = new QComboBox(panelImpostazioni);
    LabelOrarioInizioPranzo = new QLabel(QStringLiteral("Ora inizio pranzo:"), panelImpostazioni);
    EditOrarioInizioPranzo = new QLineEdit(panelImpostazioni);
    LabelOrarioInizioCena = new QLabel(QStringLiteral("Ora inizio cena:"), panelImpostazioni);
    EditOrarioInizioCena = new QLineEdit(panelImpostazioni);
    LabelStampanteBadge = new QLabel(QStringLiteral("Stampante badge:"), panelImpostazioni);
    ComboStampanteBadge = new QComboBox(panelImpostazioni);
    LabelStampanteBadgeInfo = new QLabel(QStringLiteral("(Usata anche per la stampa ricevute)"), panelImpostazioni);
    ButtonOk = new QPushButton(QStringLiteral("Ok"), panelBottoni);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), panelBottoni);

    Riga(LabelSedeCorrente, ComboSedeCorrente, 4, 248);
    Riga(LabelOrarioInizioPranzo, EditOrarioInizioPranzo, 36, 65);
    Riga(LabelOrarioInizioCena, EditOrarioInizioCena, 68, 65);
    Riga(LabelStampanteBadge, ComboStampanteBadge, 100, 248);
    LabelStampanteBadgeInfo->setGeometry(KColonnaControlli, 126, 248, 17);
    ButtonOk->setGeometry(width() - 2 * (75 + KMargine), 16, 75, 25);
    ButtonCancel->setGeometry(width() - 75 - KMargine, 16, 75, 25);
    ButtonOk->setDefault(true);

    setTabOrder(ComboSedeCorrente, EditOrarioInizioPranzo);
    setTabOrder(EditOrarioInizioPranzo, EditOrarioInizioCena);
    setTabOrder(EditOrarioInizioCena, ComboStampanteBadge);
    setTabOrder(ComboStampanteBadge, ButtonOk);
    setTabOrder(ButtonOk, ButtonCancel);

    EditOrarioInizioPranzo->installEventFilter(this);
    EditOrarioInizioCena->installEventFilter(this);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormImpo::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormImpo::ButtonCancelClick);
}

void TFormImpo::Inizializza()
{
    FSituazione = 7;
    FTitolo = QStringLiteral("Impostazioni");
    TFormBase::Inizializza();
    if (DataModuleMorvane) {
        DataModuleMorvane->SetBitBtnIcon(*ButtonOk, KIcoOk);
        DataModuleMorvane->SetBitBtnIcon(*ButtonCancel, KIcoCancel);
    }
    CaricaSedi();
    CaricaStampanti();
    MostraImpostazioni();
}

// The exit handlers of the time fields run when the focus leaves them for another control.
bool TFormImpo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && UscitaNellaFinestra(*event)) {
        if (watched == EditOrarioInizioPranzo)
            EditOrarioInizioPranzoExit();
        else if (watched == EditOrarioInizioCena)
            EditOrarioInizioCenaExit();
    }
    return TFormBase::eventFilter(watched, event);
}

void TFormImpo::ButtonOkClick()
{
    if (ComandoOk())
        close();
}

void TFormImpo::ButtonCancelClick()
{
    close();
}

void TFormImpo::EditOrarioInizioPranzoExit()
{
    UscitaOrario(*EditOrarioInizioPranzo);
}

void TFormImpo::EditOrarioInizioCenaExit()
{
    UscitaOrario(*EditOrarioInizioCena);
}

// Runs inside the toolkit's focus handling, which must never see an exception.
void TFormImpo::UscitaOrario(QLineEdit& AEdit)
{
    try {
        NormalizzaOrario(AEdit);
    } catch (const EAvviso& E) {
        MostraOperazioneNonConsentita(E);
    }
}

// The sites sorted by description, each item holding its code. The read transaction is rolled
// back at the end: it only read.
void TFormImpo::CaricaSedi()
{
    const std::unique_ptr<TIBTransaction> transazione(NuovaTransazione(*FSessione->IBDatabase(), nullptr));
    TIBDAOSedi dao;
    dao.SetDatabase(FSessione->IBDatabase());
    dao.SetTransaction(transazione.get());
    std::vector<std::unique_ptr<TDatiSedi>> sedi;
    {
        const TIBTransactionGuard lettura(*transazione);
        dao.CaricaList(sedi);
    }
    std::ranges::sort(sedi, PrimaSenzaMaiuscole, &TDatiSedi::Descrizione);
    for (const std::unique_ptr<TDatiSedi>& sede : sedi)
        ComboSedeCorrente->addItem(sede->Descrizione(), sede->GetCodice());
}

// An empty item first, for no printer, then the spooler's printers sorted.
void TFormImpo::CaricaStampanti()
{
    QStringList stampanti = Spooler().InstalledPrinters();
    std::ranges::sort(stampanti, PrimaSenzaMaiuscole);
    ComboStampanteBadge->addItem(QString());
    ComboStampanteBadge->addItems(stampanti);
}

// A stored site or printer that no longer exists leaves its combo without a selection.
void TFormImpo::MostraImpostazioni()
{
    TParametri& parametri = *FSessione->Parametri();
    SelezionaSede(parametri.Get_SedeCorrente());
    EditOrarioInizioPranzo->setText(parametri.Get_OrarioInizioPranzo());
    EditOrarioInizioCena->setText(parametri.Get_OrarioInizioCena());
    // Printer names are compared without regard to case, as the spooler does.
    ComboStampanteBadge->setCurrentIndex(ComboStampanteBadge->findText(parametri.Get_StampanteBadge(), Qt::MatchFixedString));
}

void TFormImpo::SelezionaSede(QChar ACodice)
{
    ComboSedeCorrente->setCurrentIndex(ACodice.isNull() ? -1 : ComboSedeCorrente->findData(TestoDaCodice(ACodice)));
}

QChar TFormImpo::GetSedeSelezionata() const
{
    return CodiceDaTesto(ComboSedeCorrente->currentData().toString());
}

// The typed time in its stored form (1230 becomes 12:30); a text that is no time raises a
// notice and stays as typed.
void TFormImpo::NormalizzaOrario(QLineEdit& AEdit)
{
    if (AEdit.text().isEmpty())
        return;
    try {
        AEdit.setText(ParseOrario(AEdit.text()));
    } catch (const Exception& E) {
        throw EAvviso(E.Message());
    }
}

// The exit of the time field that has the focus, run now and raising its notice: Enter presses
// Ok while the focus is still in the field, and the time typed there is checked in its final form.
void TFormImpo::InviaUscitaControlloAttivo()
{
    QWidget* attivo = focusWidget();
    if (attivo == EditOrarioInizioPranzo || attivo == EditOrarioInizioCena)
        NormalizzaOrario(*static_cast<QLineEdit*>(attivo));
}

void TFormImpo::VerificaImpostazioni()
{
    VerificaOrari();
    VerificaStampante();
}

// Only a complete pair is compared. The times are read in their stored form, the one the
// clocking window reads.
void TFormImpo::VerificaOrari()
{
    const QString pranzo = EditOrarioInizioPranzo->text();
    const QString cena = EditOrarioInizioCena->text();
    if (pranzo.isEmpty() || cena.isEmpty())
        return;
    if (StrToTime(pranzo, StorageFormatSettings) >= StrToTime(cena, StorageFormatSettings))
        throw EAvviso(QStringLiteral("L'orario inizio cena deve essere successivo all'orario inizio pranzo"));
}

void TFormImpo::VerificaStampante()
{
    const QString stampante = ComboStampanteBadge->currentText();
    if (!stampante.isEmpty())
        TStampaEtichetta::CheckStampante(stampante);
}

// A terminal must never run on half new settings (a new lunch start with the old dinner start
// would refuse every scan): the four values are stored together or not at all.
void TFormImpo::SalvaImpostazioni()
{
    TParametri& parametri = *FSessione->Parametri();
    TParametri::TAggiornamento aggiornamento(parametri);
    parametri.Set_SedeCorrente(GetSedeSelezionata());
    parametri.Set_OrarioInizioPranzo(EditOrarioInizioPranzo->text());
    parametri.Set_OrarioInizioCena(EditOrarioInizioCena->text());
    parametri.Set_StampanteBadge(ComboStampanteBadge->currentText());
    aggiornamento.Conferma();
}

bool TFormImpo::ComandoOk()
{
    try {
        InviaUscitaControlloAttivo();
        VerificaImpostazioni();
    } catch (const Exception& E) {
        MostraOperazioneNonConsentita(E);
        return false;
    }
    try {
        SalvaImpostazioni();
    } catch (const Exception& E) {
        MostraOperazioneFallita(E);
        return false;
    }
    return true;
}

/*
 * A modal dialog that picks the employee for a new report of a given date and site. SetData and
 * SetSede come first, because Inizializza reads FSede to fill the combo with the site's operators,
 * sorted by nickname, and to open the grid on the site's M_OPERATOR rows. Typing in the search box
 * refilters the grid through a TDelayedChange. A grid row picked by Enter or double click selects
 * the combo entry with its code. Ok is refused when no employee is picked or when the DAO finds a
 * report for that employee, date and site already.
 */
#include "screens/View.FormRapportiniIns.h"

#include "entry/DMMorvane.h"
#include "entry/View.Dialogs.h"
#include "ib/IBTransactionGuard.h"
#include "model/Control.IBDAOOperator.h"
#include "model/Control.IBDAORapportini.h"
#include "model/Model.DatiOperator.h"
#include "model/Model.DatiSedi.h"
#include "persistence/IBDatabaseHelper.h"
#include "persistence/VTRUtility.h"
#include "screens/DataEntryUtils.h"
#include "screens/View.FrameVTRGrid.h"
#include "sys/Exceptions.h"
#include "sys/Format.h"
#include "sys/FormatDateTime.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// A caption button that never takes the focus and never becomes the default button.
QPushButton* Etichetta(const QString& Caption, QWidget* Finestra, const QRect& Posizione)
{
    auto* pulsante = new QPushButton(Caption, Finestra);
    pulsante->setGeometry(Posizione);
    pulsante->setFocusPolicy(Qt::NoFocus);
    pulsante->setAutoDefault(false);
    return pulsante;
}

// A value the dialog shows and the user does not change.
QLineEdit* Valore(QWidget* Finestra, const QRect& Posizione)
{
    auto* valore = new QLineEdit(Finestra);
    valore->setGeometry(Posizione);
    // The field is frozen through a TFreezingList and never takes the focus.
    TFreezingList fisso;
    fisso.Add(valore);
    fisso.Freeze();
    valore->setFocusPolicy(Qt::NoFocus);
    return valore;
}

// A focusable button that never becomes the default, so Enter in other controls reaches
// eventFilter and does not click it.
QPushButton* Pulsante(const QString& Caption, QWidget* Finestra, const QRect& Posizione)
{
    auto* pulsante = new QPushButton(Caption, Finestra);
    pulsante->setGeometry(Posizione);
    pulsante->setAutoDefault(false);
    return pulsante;
}

bool IsInvio(int Tasto)
{
    // Both the main Return key and the keypad Enter count.
    return Tasto == Qt::Key_Return || Tasto == Qt::Key_Enter;
}

} // namespace

TFormRapportiniIns::TFormRapportiniIns(QWidget* AOwner, TSessione* ASessione)
    : TFormBase(AOwner, ASessione), ButtonData(Etichetta(QStringLiteral("Data"), this, {8, 8, 100, 22})),
      EditData(Valore(this, {8, 30, 100, 22})), ButtonSede(Etichetta(QStringLiteral("Sede"), this, {116, 8, 250, 22})),
      EditSede(Valore(this, {116, 30, 250, 22})),
      ButtonDipendente(Etichetta(QStringLiteral("Dipendente"), this, {8, 56, 270, 22})), ComboDipendente(new QComboBox(this)),
      Label1(new QLabel(QStringLiteral("Ricerca: "), this)), EditRicerca(new QLineEdit(this)), FrameVTRGrid(new TFrameVTRGrid(this)),
      ButtonOk(Pulsante(QStringLiteral("Ok"), this, {374, 303, 88, 28})),
      ButtonCancel(Pulsante(QStringLiteral("Cancel"), this, {470, 303, 88, 28})), FRicercaChange(new TDelayedChange(this))
{
    setFixedSize(566, 337);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ComboDipendente->setGeometry(8, 78, 270, 22);
    Label1->setGeometry(286, 78, 60, 22);
    EditRicerca->setGeometry(346, 78, 212, 22);
    FrameVTRGrid->setGeometry(8, 104, 550, 193);
    // Tab goes from the combo to the search box.
    setTabOrder(ComboDipendente, EditRicerca);

    // It runs from the timer or a key: a failure is shown, never left to the event loop.
    FRicercaChange->SetOnChanged([this](TDelayedChange&) {
        try {
            AggiornaRicerca();
        } catch (const Exception& E) {
            MostraOperazioneFallita(E);
        }
    });
    // Every text change goes to Changing; the refilter runs later through the callback set above.
    connect(EditRicerca, &QLineEdit::textChanged, FRicercaChange, &TDelayedChange::Changing);
    // Keys in the search box, the combo and the grid are routed through eventFilter.
    for (QObject* controllo : {static_cast<QObject*>(EditRicerca), static_cast<QObject*>(ComboDipendente),
                               static_cast<QObject*>(FrameVTRGrid->VTRGrid)})
        controllo->installEventFilter(this);
    FrameVTRGrid->VTRGrid->SetOnDblClick([this] { PrendiDipendenteDaGriglia(); });
    connect(ButtonDipendente, &QPushButton::clicked, ComboDipendente, qOverload<>(&QWidget::setFocus));
    connect(ButtonOk, &QPushButton::clicked, this, &TFormRapportiniIns::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormRapportiniIns::~TFormRapportiniIns()
{
    try {
        // The grid's layout is stored when the dialog closes.
        FrameVTRGrid->SalvaAspetto();
    } catch (const Exception&) {
        // A layout that cannot be stored is not worth an error at closing.
    }
}

void TFormRapportiniIns::Inizializza()
{
    FTitolo = QStringLiteral("Inserimento rapportino");
    TFormBase::Inizializza();
    // The icons are set only when the data module exists.
    if (DataModuleMorvane) {
        DataModuleMorvane->SetBitBtnIcon(*ButtonOk, 2);
        DataModuleMorvane->SetBitBtnIcon(*ButtonCancel, 3);
    }
    // Session, situation and table name are set before AggiornaRicerca opens the grid; both that
    // call and CaricaDipendenti read FSede.
    FrameVTRGrid->SetSessione(FSessione);
    FrameVTRGrid->SetSituazione(12);
    FrameVTRGrid->SetNomeTabellaQuery(QStringLiteral("M_OPERATOR"));
    AggiornaRicerca();
    CaricaDipendenti();
}

void TFormRapportiniIns::showEvent(QShowEvent* Evento)
{
    TFormBase::showEvent(Evento);
    // The base showEvent runs first, then the focus lands on the combo.
    ComboDipendente->setFocus();
}

void TFormRapportiniIns::SetData(TDateTime AValue)
{
    FData = AValue;
    // The display uses dd/mm/yyyy, while the message in VerificaDipendente repeats the same form.
    EditData->setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), FData));
}

void TFormRapportiniIns::SetSede(const TDatiSedi* AValue)
{
    FSede = AValue;
    // AValue must not be null; the pointer is kept and dereferenced by CaricaDipendenti,
    // AggiornaRicerca and VerificaDipendente.
    EditSede->setText(FSede->Descrizione());
}

const TDatiOperator* TFormRapportiniIns::Dipendente() const
{
    const int indice = ComboDipendente->currentIndex();
    // The combo index equals the FDipendenti index, because both are filled in the sorted order.
    return indice < 0 ? nullptr : FDipendenti[static_cast<size_t>(indice)].get();
}

void TFormRapportiniIns::CaricaDipendenti()
{
    TIBDAOOperator dao;
    dao.SetDatabase(FSessione->IBDatabase());
    dao.SetTransaction(NuovaTransazione(*FSessione->IBDatabase(), &dao));
    {
        TIBTransactionGuard lettura(*dao.Transaction());
        // Reads only the site's operators, in a transaction closed before the sort.
        dao.CaricaList(FSede->Codice(), FDipendenti);
    }
    std::stable_sort(FDipendenti.begin(), FDipendenti.end(), [](const auto& A, const auto& B) {
        return QString::localeAwareCompare(A->Soprannome(), B->Soprannome()) < 0;
    });
    for (const auto& dipendente : FDipendenti)
        ComboDipendente->addItem(dipendente->Soprannome());
    // The dialog opens with no employee, so Ok without a choice is refused.
    ComboDipendente->setCurrentIndex(-1);
}

void TFormRapportiniIns::AggiornaRicerca()
{
    const QString ricerca = RaddoppiaApici(EditRicerca->text());
    FrameVTRGrid->Close();
    FrameVTRGrid->FSQL = QStringList{QStringLiteral("SELECT"),
                                     QStringLiteral("  *"),
                                     QStringLiteral("FROM"),
                                     QStringLiteral("  M_OPERATOR"),
                                     QStringLiteral("WHERE"),
                                     QStringLiteral("  SEDE='") + RaddoppiaApici(FSede->GetCodice()) + QLatin1Char('\'')};
    // With text, the three CONTAINING tests are ORed inside parentheses and then ANDed with the
    // site. For example, "ros" matches NOME, COGNOME or SOPRANNOME containing it, but only at
    // FSede's site.
    if (!ricerca.isEmpty())
        FrameVTRGrid->FSQL << QStringLiteral("  AND") << QStringLiteral("  (")
                           << QStringLiteral("    NOME CONTAINING '") + ricerca + QLatin1Char('\'') << QStringLiteral("    OR")
                           << QStringLiteral("    COGNOME CONTAINING '") + ricerca + QLatin1Char('\'') << QStringLiteral("    OR")
                           << QStringLiteral("    SOPRANNOME CONTAINING '") + ricerca + QLatin1Char('\'') << QStringLiteral("  )");
    FrameVTRGrid->Open();
}

void TFormRapportiniIns::SelezionaDipendente(qint32 ACodice)
{
    const auto dipendente =
        std::find_if(FDipendenti.begin(), FDipendenti.end(), [ACodice](const auto& D) { return D->Codice() == ACodice; });
    // A code not in the combo clears the selection (index -1).
    ComboDipendente->setCurrentIndex(dipendente == FDipendenti.end() ? -1 : static_cast<int>(dipendente - FDipendenti.begin()));
}

void TFormRapportiniIns::PrendiDipendenteDaGriglia()
{
    // With no active row, nothing is picked.
    if (!FrameVTRGrid->IsRecordAttivo())
        return;
    SelezionaDipendente(FrameVTRGrid->IBQuery->FieldByName(QStringLiteral("CODICE")).AsInteger());
    ComboDipendente->setFocus();
}

void TFormRapportiniIns::VerificaDipendente()
{
    const TDatiOperator* dipendente = Dipendente();
    if (!dipendente)
        throw EAvviso(QStringLiteral("Selezionare un dipendente"));
    TIBDAORapportini dao;
    dao.SetDatabase(FSessione->IBDatabase());
    // A read transaction of its own; the guard lives until the function returns or throws.
    dao.SetTransaction(NuovaTransazione(*FSessione->IBDatabase(), &dao));
    TIBTransactionGuard lettura(*dao.Transaction());
    // The message carries the date, the employee's nickname and the site's description.
    if (dao.IsPresente(FData, FSede->Codice(), dipendente->Codice()))
        throw Exception(Format(QStringLiteral("E' già presente un rapportino in data %s per il dipendente \"%s\" presso %s"),
                               {FormatDateTime(QStringLiteral("dd/mm/yyyy"), FData), dipendente->Soprannome(), FSede->Descrizione()}));
}

void TFormRapportiniIns::ButtonOkClick()
{
    // On failure, the warning is shown and the dialog stays open.
    try {
        VerificaDipendente();
    } catch (const Exception& E) {
        MostraAvviso(E.Message());
        return;
    }
    accept();
}

bool TFormRapportiniIns::eventFilter(QObject* Oggetto, QEvent* Evento)
{
    // Non-key events go to the base class unchanged.
    if (Evento->type() != QEvent::KeyPress)
        return TFormBase::eventFilter(Oggetto, Evento);
    const int tasto = static_cast<QKeyEvent*>(Evento)->key();
    if (Oggetto == EditRicerca)
        return EditRicercaKeyDown(tasto);
    // Keys other than Enter in the combo and the grid keep their normal handling.
    if (!IsInvio(tasto))
        return false;
    // Enter in the combo acts as Ok; Enter in the grid picks its row. Either way, the key is
    // consumed.
    if (Oggetto == ComboDipendente)
        ButtonOk->click();
    else
        PrendiDipendenteDaGriglia();
    return true;
}

// Enter filters now when a filter is pending, otherwise takes the grid's operator; the arrows
// move the grid's cursor while the focus stays in the box.
bool TFormRapportiniIns::EditRicercaKeyDown(int Tasto)
{
    if (IsInvio(Tasto)) {
        // A pending filter runs at once through Changed, so Enter never picks from a stale grid.
        if (FRicercaChange->IsTiming())
            FRicercaChange->Changed();
        else
            PrendiDipendenteDaGriglia();
        return true;
    }
    if (Tasto == Qt::Key_Up || Tasto == Qt::Key_Down) {
        // A fresh arrow event is sent to the grid, and the original is consumed, so the cursor in
        // the search box does not move.
        QKeyEvent freccia(QEvent::KeyPress, Tasto, Qt::NoModifier);
        QCoreApplication::sendEvent(FrameVTRGrid->VTRGrid, &freccia);
        return true;
    }
    return false;
}

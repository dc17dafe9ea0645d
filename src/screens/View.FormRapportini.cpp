/*
 * Shows the reports of the day picked in the calendar and the site picked in the combo in the
 * inherited grid, and edits one report at a time through a buffer whose fields are bound to the
 * edits. The grid's statement is rebuilt from the calendar and the combo whenever the user changes
 * either, and Inizializza fills both before the base class first uses the statement. A new report
 * starts from the employee chosen in TFormRapportiniIns, and DatiAControlli copies it into the
 * buffer. Storing posts the buffer into a TDatiRapportini, checks its shift rules, and only then
 * lets the base class save through SalvaDaControlli. The hours-worked label sums the lunch and
 * dinner shifts, read from the edits while editing and from the grid's current row otherwise.
 */
#include "screens/View.FormRapportini.h"

#include "config/Control.Parametri.h"
#include "data/ClientDataSet.h"
#include "dbctrls/DBCtrls.h"
#include "entry/Control.Sessione.h"
#include "ib/IBTransactionGuard.h"
#include "model/Control.IBDAORapportini.h"
#include "model/Control.IBDAOSedi.h"
#include "model/Model.DatiOperator.h"
#include "model/Model.DatiRapportini.h"
#include "model/Model.DatiSedi.h"
#include "model/Model.Orario.h"
#include "persistence/IBDatabaseHelper.h"
#include "persistence/VTRUtility.h"
#include "screens/View.FormRapportiniIns.h"
#include "screens/View.FrameVTRGrid.h"
#include "sys/Convert.h"
#include "sys/Exceptions.h"
#include "sys/FormatDateTime.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <algorithm>

namespace {

// Names of the buffer fields; the constructor's bindings, DatiAControlli and DatiDaControlli all
// use them, so a field added or renamed must change in all three.
const QString KId = QStringLiteral("ID");
const QString KData = QStringLiteral("DATA");
const QString KSede = QStringLiteral("SEDE");
const QString KCodiceDipendente = QStringLiteral("CODICE_DIPENDENTE");
const QString KDipendente = QStringLiteral("DIPENDENTE");
const QString KInizioPranzo = QStringLiteral("INIZIO_PRANZO");
const QString KFinePranzo = QStringLiteral("FINE_PRANZO");
const QString KInizioCena = QStringLiteral("INIZIO_CENA");
const QString KFineCena = QStringLiteral("FINE_CENA");
const QString KMansione = QStringLiteral("MANSIONE");
const QString KNote = QStringLiteral("NOTE");

// The filter panel on the left of the top band; the fields start right of it.
constexpr int KLarghezzaFiltro = 313;
// The fields start 8 pixels right of the filter panel, at x 321.
constexpr int KX = KLarghezzaFiltro + 8;
constexpr int KOrario = 65;

// Places a field relative to the start of the fields; for example Posizione(0, 22, 60) gives the
// rectangle {321, 22, 60, 22}.
QRect Posizione(int x, int y, int larghezza, int altezza = 22)
{
    return {KX + x, y, larghezza, altezza};
}

// A centred caption over a pair of time fields, owned by Panel.
QLabel* Intestazione(const QString& Testo, QWidget* Panel, const QRect& Area)
{
    auto* etichetta = new QLabel(Testo, Panel);
    etichetta->setGeometry(Area);
    etichetta->setAlignment(Qt::AlignCenter);
    return etichetta;
}

// A shift's length; one whose times are missing or unreadable counts nothing.
TOreMinuti Durata(bool ACena, const QString& AInizio, const QString& AFine)
{
    // The shift texts are "hh:nn" whatever the user's locale (the stored form).
    TDateTime inizio = 0, fine = 0;
    // Both times must parse before a length is computed; if either fails, the empty TOreMinuti is
    // returned without calling CalcolaDurata.
    if (!TryStrToTime(AInizio, inizio, StorageFormatSettings) || !TryStrToTime(AFine, fine, StorageFormatSettings))
        return {};
    // ACena is passed on, so the dinner shift is computed under its own rule inside CalcolaDurata.
    try {
        return CalcolaDurata(ACena, inizio, fine);
    } catch (const Exception&) {
        return {};
    }
}

// Weeks start on Monday and week numbers are hidden.
void PreparaCalendario(QCalendarWidget& Calendario)
{
    Calendario.setFirstDayOfWeek(Qt::Monday);
    Calendario.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QFont mese(QStringLiteral("Tahoma"));
    mese.setPixelSize(19);
    // The navigation bar is found by Qt's internal object name; when it is not found, the month
    // keeps its default font.
    if (auto* intestazione = Calendario.findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar")))
        intestazione->setFont(mese);
    QFont giorni(QStringLiteral("Segoe UI"));
    giorni.setPixelSize(13);
    QTextCharFormat nomiGiorni = Calendario.headerTextFormat();
    nomiGiorni.setFont(giorni);
    Calendario.setHeaderTextFormat(nomiGiorni);
    QTextCharFormat oggi;
    oggi.setBackground(QColor(166, 202, 240));
    // The highlight goes on the date of today as it is when the calendar is prepared.
    Calendario.setDateTextFormat(ToQDate(Date()), oggi);
}

} // namespace

// Members are initialised in the header's declaration order, where each edit comes before the
// button that labels it, so PulsanteEtichetta always receives an edit that already exists. The
// employee fields are built with CampoFisso and the shift and note fields with CampoLegato.
TFormRapportini::TFormRapportini(QWidget* AOwner, TSessione* ASessione)
    : TFormDataEntry(AOwner, ASessione, {10, QStringLiteral("Rapportini"), 11, QStringLiteral("M_RAPPORTINI"), 225}),
      PanelFiltro(new QFrame(PanelCampi)), ButtonSede(new QPushButton(QStringLiteral("Sede"), PanelFiltro)),
      ComboSede(new QComboBox(PanelFiltro)), CalendarView(new QCalendarWidget(PanelFiltro)),
      ButtonDipendente(PulsanteEtichetta(QStringLiteral("Dipendente"), nullptr, Posizione(0, 0, 454))),
      EditCodiceDipendente(CampoFisso(KCodiceDipendente, Posizione(0, 22, 60))),
      EditDipendente(CampoFisso(KDipendente, Posizione(60, 22, 240))), EditMansione(CampoFisso(KMansione, Posizione(300, 22, 154))),
      LabelPranzo(Intestazione(QStringLiteral("Pranzo"), PanelCampi, Posizione(0, 52, 2 * KOrario, 18))),
      EditInizioPranzo(CampoLegato<TDBEdit>(KInizioPranzo, Posizione(0, 92, KOrario))),
      EditFinePranzo(CampoLegato<TDBEdit>(KFinePranzo, Posizione(KOrario, 92, KOrario))),
      ButtonInizioPranzo(PulsanteEtichetta(QStringLiteral("Inizio"), EditInizioPranzo, Posizione(0, 70, KOrario))),
      ButtonFinePranzo(PulsanteEtichetta(QStringLiteral("Fine"), EditFinePranzo, Posizione(KOrario, 70, KOrario))),
      LabelCena(Intestazione(QStringLiteral("Cena"), PanelCampi, Posizione(150, 52, 2 * KOrario, 18))),
      EditInizioCena(CampoLegato<TDBEdit>(KInizioCena, Posizione(150, 92, KOrario))),
      EditFineCena(CampoLegato<TDBEdit>(KFineCena, Posizione(150 + KOrario, 92, KOrario))),
      ButtonInizioCena(PulsanteEtichetta(QStringLiteral("Inizio"), EditInizioCena, Posizione(150, 70, KOrario))),
      ButtonFineCena(PulsanteEtichetta(QStringLiteral("Fine"), EditFineCena, Posizione(150 + KOrario, 70, KOrario))),
      LabelOreLavorate(new QLabel(QStringLiteral("Ore lavorate:"), PanelCampi)),
      TextOreLavorate(new QLabel(QStringLiteral("00:00"), PanelCampi)),
      MemoNote(CampoLegato<TDBMemo>(KNote, Posizione(0, 146, 454, 49))),
      ButtonNote(PulsanteEtichetta(QStringLiteral("Note"), MemoNote, Posizione(0, 124, 454)))
{
    resize(984, 561);
    PanelFiltro->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel is 225 pixels tall; the calendar below the combo starts at y 30 and is 225 - 34 =
    // 191 pixels tall, which leaves a 4-pixel margin top and bottom.
    PanelFiltro->setGeometry(0, 0, KLarghezzaFiltro, 225);
    ButtonSede->setGeometry(4, 4, 60, 22);
    ButtonSede->setFocusPolicy(Qt::NoFocus);
    ButtonSede->setAutoDefault(false);
    ComboSede->setGeometry(68, 4, KLarghezzaFiltro - 72, 22);
    CalendarView->setGeometry(4, 30, KLarghezzaFiltro - 8, 225 - 34);
    PreparaCalendario(*CalendarView);
    LabelOreLavorate->setGeometry(Posizione(300, 92, 80));
    TextOreLavorate->setGeometry(Posizione(380, 92, 60));
    QFont grassetto = TextOreLavorate->font();
    grassetto.setBold(true);
    TextOreLavorate->setFont(grassetto);

    // The four time edits send their events to eventFilter, so leaving one normalises its text.
    for (TDBEdit* orario : {EditInizioPranzo, EditFinePranzo, EditInizioCena, EditFineCena})
        orario->installEventFilter(this);
    // Outside editing the button only moves the focus to the combo.
    connect(ButtonSede, &QPushButton::clicked, this, [this] {
        if (!InModifica(FStatoDataEntry))
            ComboSede->setFocus();
    });
    // selectionChanged is blocked in SetDataSelezionata, and QComboBox::activated fires only on a
    // user's choice. As a result, the programmatic selection in Inizializza and CaricaSedi does
    // not reload the grid.
    connect(CalendarView, &QCalendarWidget::selectionChanged, this, [this] { Esegui([this] { AggiornaFiltro(); }); });
    connect(ComboSede, &QComboBox::activated, this, [this] { Esegui([this] { AggiornaFiltro(); }); });
    // While browsing, the label follows the grid's row. While editing, it is refreshed by
    // UscitaOrario and StatoCambiato instead.
    for (auto segnale : {&TDataSource::Opened, &TDataSource::Closed, &TDataSource::RecordMoved, &TDataSource::RecordChanged})
        connect(FrameVTRGrid->DataSource, segnale, this, [this] {
            if (!InModifica(FStatoDataEntry))
                MostraOreLavorate();
        });
}

TFormRapportini::~TFormRapportini()
{
    try {
        const TDatiSedi* sede = GetSedeSelezionata();
        // The character 0 stands for no site. On the next opening, SelezionaSede turns it back
        // into no selection.
        FSessione->Parametri()->Set_FormRapportini_UltimaSede(sede ? sede->Codice() : QChar(0));
    } catch (const Exception&) {
        // The window goes anyway: it opens on no site next time.
    }
}

void TFormRapportini::Inizializza()
{
    // The sites and the date must be set before IstruzioneFiltro runs. Otherwise the statement
    // would be built on DATA IS NULL and SEDE IS NULL.
    CaricaSedi();
    SetDataSelezionata(Date());
    // The frame opens once, on the statement of the day and the site.
    FrameVTRGrid->FSQL = IstruzioneFiltro();
    TFormDataEntry::Inizializza();
}

void TFormRapportini::CaricaSedi()
{
    TIBDAOSedi dao;
    dao.SetDatabase(FSessione->IBDatabase());
    // The sites are read in a transaction of their own; the guard's scope closes before the sort
    // and the combo filling.
    dao.SetTransaction(NuovaTransazione(*FSessione->IBDatabase(), &dao));
    {
        TIBTransactionGuard lettura(*dao.Transaction());
        dao.CaricaList(FSedi);
    }
    // The stable sort keeps the DAO's order for sites with the same description. The combo is then
    // filled in the same order, so combo index and FSedi index always match.
    std::stable_sort(FSedi.begin(), FSedi.end(), [](const auto& A, const auto& B) {
        return QString::localeAwareCompare(A->Descrizione(), B->Descrizione()) < 0;
    });
    for (const auto& sede : FSedi)
        ComboSede->addItem(sede->Descrizione());
    SelezionaSede(FSessione->Parametri()->Get_FormRapportini_UltimaSede());
}

void TFormRapportini::SelezionaSede(QChar ACodice)
{
    const auto sede = std::find_if(FSedi.begin(), FSedi.end(), [ACodice](const auto& S) { return S->Codice() == ACodice; });
    // A null code or a code that no site has clears the combo (index -1). Otherwise the first
    // matching site is selected.
    ComboSede->setCurrentIndex(ACodice.isNull() || sede == FSedi.end() ? -1 : static_cast<int>(sede - FSedi.begin()));
}

const TDatiSedi* TFormRapportini::GetSedeSelezionata() const
{
    const int indice = ComboSede->currentIndex();
    // Relies on the combo and FSedi sharing one order. A negative index means nothing is picked.
    return indice < 0 ? nullptr : FSedi[static_cast<size_t>(indice)].get();
}

TDateTime TFormRapportini::GetDataSelezionata() const
{
    return FromQDate(CalendarView->selectedDate());
}

void TFormRapportini::SetDataSelezionata(TDateTime AData)
{
    // The blocker keeps selectionChanged from reaching the connection that runs AggiornaFiltro.
    const QSignalBlocker senzaRicarica(CalendarView);
    CalendarView->setSelectedDate(ToQDate(AData));
}

void TFormRapportini::CheckFiltro() const
{
    // Throws EAvviso before anything starts, so ComandoNuovo opens no dialog without a day and a
    // site.
    if (!DataValida(GetDataSelezionata()))
        throw EAvviso(QStringLiteral("Selezionare una data"));
    if (!GetSedeSelezionata())
        throw EAvviso(QStringLiteral("Selezionare una sede"));
}

// Builds the statement as lines: the date as a literal in dd.mm.yyyy form and the site code passed
// through RaddoppiaApici. A missing date or site becomes an IS NULL predicate, so the grid then
// lists only rows lacking that value.
QStringList TFormRapportini::IstruzioneFiltro() const
{
    const TDateTime data = GetDataSelezionata();
    const TDatiSedi* sede = GetSedeSelezionata();
    return {QStringLiteral("SELECT"),
            QStringLiteral("  *"),
            QStringLiteral("FROM"),
            QStringLiteral("  M_RAPPORTINI"),
            QStringLiteral("WHERE"),
            DataValida(data) ? QStringLiteral("  DATA='") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), data) + QLatin1Char('\'')
                             : QStringLiteral("  DATA IS NULL"),
            QStringLiteral("  AND"),
            sede && !sede->Codice().isNull() ? QStringLiteral("  SEDE='") + RaddoppiaApici(sede->GetCodice()) + QLatin1Char('\'')
                                             : QStringLiteral("  SEDE IS NULL")};
}

void TFormRapportini::AggiornaFiltro()
{
    // FSQL is replaced only while the frame is closed, and then the frame reopens on the new
    // statement.
    FrameVTRGrid->Close();
    FrameVTRGrid->FSQL = IstruzioneFiltro();
    FrameVTRGrid->Open();
}

void TFormRapportini::ComandoNuovo()
{
    // CheckFiltro must come first, because ChiediNuovoRapportino dereferences GetSedeSelezionata()
    // without testing it.
    CheckFiltro();
    TDatiRapportini dati;
    // A cancelled dialog leaves the buffer and the state untouched.
    if (!ChiediNuovoRapportino(dati))
        return;
    DatiAControlli(dati);
    // The edit state is set only after the buffer is filled, so the edits open on the new report.
    SetStatoDataEntry(TStatoDataEntry::sdeEditazione);
}

bool TFormRapportini::ChiediNuovoRapportino(TDatiRapportini& ADati)
{
    TFormRapportiniIns dialogo(this, FSessione);
    dialogo.SetData(GetDataSelezionata());
    dialogo.SetSede(GetSedeSelezionata());
    if (dialogo.ShowModal() != QDialog::Accepted)
        return false;
    // The dialog is accepted only through ButtonOkClick after VerificaDipendente found an
    // employee, so the pointer is set here.
    const TDatiOperator& dipendente = *dialogo.Dipendente();
    ADati.SetData(GetDataSelezionata());
    ADati.SetSede(GetSedeSelezionata()->Codice());
    ADati.SetCodice_Dipendente(dipendente.Codice());
    ADati.SetDipendente(dipendente.Soprannome());
    ADati.SetMansione(dipendente.Mansione());
    return true;
}

bool TFormRapportini::CaricaInControlli(const QVariant& Chiave)
{
    TDatiRapportini dati;
    // The key is read as an integer ID; false when the DAO finds no report for it.
    if (!GetIBDAO().Carica(Chiave.toInt(), dati))
        return false;
    DatiAControlli(dati);
    return true;
}

// The shift rules are checked before the transaction starts, so that a refusal leaves none.
void TFormRapportini::ComandoMemorizza()
{
    // A time still being typed is normalised into the buffer before DatiDaControlli posts it.
    InviaUscitaControlloAttivo();
    const std::unique_ptr<TDatiRapportini> dati = DatiDaControlli();
    try {
        dati->CheckOrarioPranzo();
        dati->CheckOrarioCena();
        // The overlap check runs only when both shifts are filled in.
        if (dati->IsOrarioPranzoCompilato() && dati->IsOrarioCenaCompilato())
            dati->CheckSovrapposizioni();
    } catch (const Exception& E) {
        // Any Exception from the checks reaches the user as an EAvviso with the same message, and
        // the base save is not reached.
        throw EAvviso(E.Message());
    }
    TFormDataEntry::ComandoMemorizza();
}

QVariant TFormRapportini::SalvaDaControlli()
{
    const std::unique_ptr<TDatiRapportini> dati = DatiDaControlli();
    GetIBDAO().Salva(*dati);
    // The key returned is the report's Id, read after Salva.
    return dati->Id();
}

void TFormRapportini::EliminaChiave(const QVariant& Chiave)
{
    GetIBDAO().Elimina(Chiave.toInt());
}

QWidget* TFormRapportini::PrimoCampo() const
{
    return EditInizioPranzo;
}

std::vector<QWidget*> TFormRapportini::ControlliModificabili() const
{
    // Only the shift times and the note are editable; the employee fields stay fixed.
    return {EditInizioPranzo, EditFinePranzo, EditInizioCena, EditFineCena, MemoNote};
}

void TFormRapportini::StatoCambiato()
{
    // The filter panel is disabled while editing, so the day and the site cannot change under an
    // open report. The label is recomputed because TestoOrario switches its source with the state.
    PanelFiltro->setEnabled(!InModifica(FStatoDataEntry));
    MostraOreLavorate();
}

bool TFormRapportini::ChiudiInModifica()
{
    // The rollback runs only when the transaction is active. Returning true always lets the window
    // close.
    if (GetTransaction().InTransaction())
        GetTransaction().Rollback();
    return true;
}

bool TFormRapportini::eventFilter(QObject* Oggetto, QEvent* Evento)
{
    // The event is still passed on to the base class, so the focus leaves normally after
    // normalisation.
    if (Evento->type() == QEvent::FocusOut && IsCampoOrario(Oggetto))
        Esegui([this, Oggetto] { UscitaOrario(static_cast<TDBEdit*>(Oggetto)); });
    return TFormDataEntry::eventFilter(Oggetto, Evento);
}

bool TFormRapportini::IsCampoOrario(const QObject* Oggetto) const
{
    return Oggetto == EditInizioPranzo || Oggetto == EditFinePranzo || Oggetto == EditInizioCena || Oggetto == EditFineCena;
}

void TFormRapportini::UscitaOrario(TDBEdit* AEdit)
{
    // Outside editing, a focus change must not put the buffer in edit state.
    if (!InModifica(FStatoDataEntry))
        return;
    NormalizzaOrario(AEdit);
    MostraOreLavorate();
}

void TFormRapportini::NormalizzaOrario(TDBEdit* AEdit)
{
    // An empty field is left empty, so a shift can be cleared.
    if (AEdit->text().isEmpty())
        return;
    // The buffer is put into edit state before the normalised text is written into a bound edit.
    if (!BufferControls->Editing())
        BufferControls->Edit();
    QString orario;
    try {
        orario = ParseOrario(AEdit->text());
    } catch (const Exception& E) {
        // When ParseOrario fails, the text stays as typed and the user sees an EAvviso.
        throw EAvviso(E.Message());
    }
    AEdit->setText(orario);
}

void TFormRapportini::InviaUscitaControlloAttivo()
{
    // focusWidget is this window's focused child; only the four time edits qualify.
    if (QWidget* attivo = focusWidget(); IsCampoOrario(attivo))
        UscitaOrario(static_cast<TDBEdit*>(attivo));
}

QString TFormRapportini::TestoOrario(const TDBEdit* AEdit) const
{
    if (InModifica(FStatoDataEntry))
        return AEdit->text();
    // While browsing with no active row, the result is empty, and Durata then counts nothing.
    // Otherwise the value comes from the row's field named by the edit's DataField.
    return FrameVTRGrid->IsRecordAttivo() ? FrameVTRGrid->IBQuery->FieldByName(AEdit->DataField()).AsString() : QString();
}

TOreMinuti TFormRapportini::CalcolaOreLavorate() const
{
    // The lunch shift is computed with ACena false and the dinner shift with true, and the two
    // lengths are added.
    return SommaDurate(Durata(false, TestoOrario(EditInizioPranzo), TestoOrario(EditFinePranzo)),
                       Durata(true, TestoOrario(EditInizioCena), TestoOrario(EditFineCena)));
}

void TFormRapportini::MostraOreLavorate()
{
    TextOreLavorate->setText(CalcolaOreLavorate().Formatta());
    TextOreLavorate->update();
}

TIBDAORapportini& TFormRapportini::GetIBDAO()
{
    return DAO(FIBDAO);
}

void TFormRapportini::DatiAControlli(const TDatiRapportini& ADati)
{
    // A fresh buffer row comes first, so no value of a previous report remains.
    NuovaRigaBuffer();
    BufferControls->FieldByName(KId).SetAsInteger(ADati.Id());
    BufferControls->FieldByName(KData).SetAsDateTime(ADati.Data());
    BufferControls->FieldByName(KSede).SetAsString(ADati.GetSede());
    BufferControls->FieldByName(KCodiceDipendente).SetAsInteger(ADati.Codice_Dipendente());
    BufferControls->FieldByName(KDipendente).SetAsString(ADati.Dipendente());
    BufferControls->FieldByName(KInizioPranzo).SetAsString(ADati.Inizio_Pranzo());
    BufferControls->FieldByName(KFinePranzo).SetAsString(ADati.Fine_Pranzo());
    BufferControls->FieldByName(KInizioCena).SetAsString(ADati.Inizio_Cena());
    BufferControls->FieldByName(KFineCena).SetAsString(ADati.Fine_Cena());
    BufferControls->FieldByName(KMansione).SetAsString(ADati.Mansione());
    BufferControls->FieldByName(KNote).SetAsString(ADati.Note());
}

std::unique_ptr<TDatiRapportini> TFormRapportini::DatiDaControlli()
{
    // Post moves what is in the edits into the buffer fields before they are read.
    BufferControls->Post();
    auto dati = std::make_unique<TDatiRapportini>();
    dati->SetId(BufferControls->FieldByName(KId).AsInteger());
    dati->SetData(BufferControls->FieldByName(KData).AsDateTime());
    dati->SetSede(BufferControls->FieldByName(KSede).AsString());
    dati->SetCodice_Dipendente(BufferControls->FieldByName(KCodiceDipendente).AsInteger());
    dati->SetDipendente(BufferControls->FieldByName(KDipendente).AsString());
    dati->SetInizio_Pranzo(BufferControls->FieldByName(KInizioPranzo).AsString());
    dati->SetFine_Pranzo(BufferControls->FieldByName(KFinePranzo).AsString());
    dati->SetInizio_Cena(BufferControls->FieldByName(KInizioCena).AsString());
    dati->SetFine_Cena(BufferControls->FieldByName(KFineCena).AsString());
    dati->SetMansione(BufferControls->FieldByName(KMansione).AsString());
    dati->SetNote(BufferControls->FieldByName(KNote).AsString());
    return dati;
}

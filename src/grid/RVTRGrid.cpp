#include "grid/RVTRGrid.h"

#include "persistence/EDITDAT1.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Puts a control at its place in the dialog; a size not given is the control's own.
void Posiziona(QWidget* Controllo, int X, int Y, int Larghezza = 0, int Altezza = 0)
{
    const QSize proprio = Controllo->sizeHint();
    Controllo->setGeometry(X, Y, Larghezza > 0 ? Larghezza : proprio.width(), Altezza > 0 ? Altezza : proprio.height());
}

TRadioGroup* Opzioni(QWidget* AOwner, const QString& Titolo, const QStringList& Voci, int Scelta)
{
    auto* gruppo = new TRadioGroup(AOwner);
    gruppo->SetCaption(Titolo);
    gruppo->SetColumns(3);
    gruppo->SetItems(Voci);
    gruppo->SetItemIndex(Scelta);
    return gruppo;
}

QCheckBox* Casella(QWidget* AOwner, const QString& Testo, bool Spuntata)
{
    auto* casella = new QCheckBox(Testo, AOwner);
    casella->setChecked(Spuntata);
    return casella;
}

// A speed button: clicked with the mouse, never in the tab order.
QToolButton* Pulsante(QWidget* AOwner, const QString& Testo)
{
    auto* pulsante = new QToolButton(AOwner);
    pulsante->setText(Testo);
    pulsante->setFocusPolicy(Qt::NoFocus);
    return pulsante;
}

} // namespace

// The controls are made in tab order: the search text comes first.
TRVTRGridForm::TRVTRGridForm(QWidget* AOwner)
    : QDialog(AOwner), Label1(new QLabel(QStringLiteral("Stringa di ricerca"), this)), EditStringa(new QLineEdit(this)),
      Label2(new QLabel(QStringLiteral("e (facoltativo):"), this)),
      EditTipoRicerca(Opzioni(this, QStringLiteral(" Tipo ricerca "),
                              {QStringLiteral(">="), QStringLiteral("LIKE %%"), QStringLiteral("LIKE %")}, 0)),
      EditUpper(Casella(this, QStringLiteral("Upper"), true)), ButtonAggRete(Pulsante(this, QStringLiteral("&+"))),
      EditOrdinamento(Opzioni(this, QStringLiteral(" Tipo ordinamento "),
                              {QStringLiteral("No"), QStringLiteral("Cresc."), QStringLiteral("Decres.")}, 1)),
      EditGenerica(Casella(this, QStringLiteral("Generica"), false)), ButtonEsegui(Pulsante(this, QStringLiteral("Esegui"))),
      EditData1(new TEditData(this)), EditData2(new TEditData(this))
{
    QFont carattere(QStringLiteral("MS Sans Serif"), 8);
    carattere.setStyleHint(QFont::SansSerif);
    setFont(carattere);
    setFixedSize(262, 183);

    // The labels are as wide as the controls below them, so that the grid can change their text.
    Posiziona(Label1, 16, 8, 217);
    Posiziona(EditStringa, 16, 24, 217);
    Posiziona(Label2, 16, 50, 217);
    Posiziona(EditTipoRicerca, 16, 56, 217, 33);
    Posiziona(EditUpper, 16, 96);
    Posiziona(ButtonAggRete, 208, 94, 25, 25);
    Posiziona(EditOrdinamento, 16, 120, 217, 33);
    Posiziona(EditGenerica, 16, 160);
    Posiziona(ButtonEsegui, 89, 160, 74, 17);
    Posiziona(EditData1, 16, 0, 217);
    Posiziona(EditData2, 16, 65, 217);

    Label2->hide();
    EditGenerica->setEnabled(false);
    ButtonEsegui->setEnabled(false);
    EditData1->hide();
    EditData2->hide();
}

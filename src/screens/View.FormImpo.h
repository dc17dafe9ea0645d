#pragma once

#include "entry/View.FormBase.h"

#include <QChar>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings the clocking terminals share: the current site, the starts of the lunch and dinner
// shifts, and the label printer (also used for the cycle receipts). They are checked, then stored
// all together or not at all.
class TFormImpo : public TFormBase {
    Q_OBJECT
public:
    TFormImpo(QWidget* AOwner, TSessione* ASessione);

    // Checks and stores the settings; true when they were stored.
    bool ComandoOk();

    QLabel* LabelSedeCorrente;
    QComboBox* ComboSedeCorrente;
    QLabel* LabelOrarioInizioPranzo;
    QLineEdit* EditOrarioInizioPranzo;
    QLabel* LabelOrarioInizioCena;
    QLineEdit* EditOrarioInizioCena;
    QLabel* LabelStampanteBadge;
    QComboBox* ComboStampanteBadge;
    QLabel* LabelStampanteBadgeInfo;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;

protected:
    void Inizializza() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ButtonOkClick();
    void ButtonCancelClick();
    void EditOrarioInizioPranzoExit();
    void EditOrarioInizioCenaExit();
    // The exit of a time field: the notice of a time that is not one is shown, never raised.
    void UscitaOrario(QLineEdit& AEdit);

    void CaricaSedi();
    void CaricaStampanti();
    void MostraImpostazioni();
    void SelezionaSede(QChar ACodice);
    QChar GetSedeSelezionata() const;
    static void NormalizzaOrario(QLineEdit& AEdit);
    void InviaUscitaControlloAttivo();
    void VerificaImpostazioni();
    void VerificaOrari();
    void VerificaStampante();
    void SalvaImpostazioni();
};

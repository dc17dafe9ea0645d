#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TIBDatabase;
class TRadioGroup;

// Prints a grid's rows through the suite's report launcher: writes a report project whose table
// has the grid's visible columns with their stored widths and titles (STOASP1), and a command file
// naming the statement, the project and the title; runs the launcher and waits for it, then
// deletes both files.
class TVTRGridStampa : public QObject {
    Q_OBJECT
public:
    explicit TVTRGridStampa(QObject* AOwner = nullptr);
    // Deletes the project file.
    ~TVTRGridStampa() override;

    void Anteprima();
    void EditaReport();

    // Key of the stored layout.
    qint32 Progetto = 0;
    qint32 Situazione = 0;
    qint32 Utente = 0;
    // The print's title.
    QString Tabella;
    // The statement whose rows are printed, each line ending with CR LF.
    QString SQLRif;
    QString BinDir;
    // Holds STOASP1; not owned.
    TIBDatabase* DatabaseRif = nullptr;
    QString Intestazione_Riga1;
    QString Intestazione_Riga2;
    // 0 left, 1 centred.
    quint8 Intestazione_Allineamento = 0;
    // "VERTICALE" is portrait; any other text landscape.
    QString OrientamentoPagina = QStringLiteral("VERTICALE");
    qint32 DimensioneFontDati = 10;
    bool FlagNumeraPagine = false;
    bool FlagTroncaTesti = false;
    bool FlagForzaUltimaColonna = false;

private:
    // A printed column: field, title and width in millimetres.
    struct TColonnaStampa {
        QString NomeCampo;
        QString NomeColonna;
        qint32 Larghezza = 0;
    };

    QString NomeFileReport() const;
    QString NomeFileComandi() const;
    void CancellaProgetto() const;
    void ScriviProgetto();
    // 0 preview, 1 design.
    void AvviaReport(int Modo);

    std::vector<TColonnaStampa> LeggiColonne() const;
    std::vector<TColonnaStampa> ColonneStampate(std::vector<TColonnaStampa> Colonne) const;
    QStringList TestoProgetto(const std::vector<TColonnaStampa>& Colonne) const;
    QStringList OggettoTabella(const std::vector<TColonnaStampa>& Colonne) const;
    QStringList Righe(const std::vector<TColonnaStampa>& Colonne, bool Titoli) const;
    QStringList Colonna(const TColonnaStampa& Colonna, bool Titolo, bool Ultima) const;
    QStringList Intestazione() const;
    QStringList NumeroPagina() const;

    QString pNomeReport;
};

// The print options of a grid: the headings, orientation, page numbers, cut or wrapped texts, the
// last column forced into the page and the font size; "Anteprima" previews with them, the popup
// item opens the project in the designer.
class TStVTRGridForm : public QDialog {
    Q_OBJECT
public:
    TStVTRGridForm(QWidget* AOwner, TVTRGridStampa& AVTRGridStampa);

    QGroupBox* GroupIntestazione;
    QLabel* Label1;
    QLineEdit* EditIntestazione1;
    QLabel* Label2;
    QLineEdit* EditIntestazione2;
    TRadioGroup* RadioAllineaIntestazione;
    QGroupBox* GroupOpzioni;
    TRadioGroup* RadioOrientamentoPagina;
    QCheckBox* CheckNumeraPagine;
    QCheckBox* CheckTroncaTesti;
    QCheckBox* CheckForzaUltimaColonna;
    QLabel* Label3;
    TRadioGroup* RadioDimensioneFont;
    QPushButton* ButtonAnteprima;
    QPushButton* ButtonChiudi;
    QMenu* PopupMenu1;
    QAction* Aprieditazionereportassistenzatecnica1;

    // Not owned.
    TVTRGridStampa& VTRGridStampa;

protected:
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    void ButtonAnteprimaClick();
    void ButtonChiudiClick();
    void Aprieditazionereportassistenzatecnica1Click();
    void ImpostaOpzioni();
    // Sets the options, then runs `Azione` of the job; a failure is shown, the dialog stays.
    void Avvia(void (TVTRGridStampa::*Azione)());
    QGroupBox* CreaIntestazione();
    QGroupBox* CreaOpzioni();
};

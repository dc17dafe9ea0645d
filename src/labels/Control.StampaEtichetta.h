#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TSessione;

// The placeholders of a template, each with the text that replaces it.
using TSegnaposti = std::vector<std::pair<QString, QString>>;

// What the badge and the cycle receipt printers share: the label printer of the settings, its
// check, the template file of the "report" folder under the program folder, and the raw job.
class TStampaEtichetta : public QObject {
    Q_OBJECT
public:
    // Checks the printer and loads the template. Raises with the message of the first problem.
    void Prepara();
    // Checks a printer setting ("name" or "name,driver,port") without any instance.
    static void CheckStampante(const QString& ANomeStampante);

protected:
    // A template file: loaded by Check, filled by the printer classes.
    class TModello {
    public:
        TModello(QString ABinDir, QString AFile);
        void Check();
        // The template with its placeholders replaced in one reading, so that a value is never
        // taken for a placeholder. In a ZPL template a value prints as the text it is, never as
        // printer commands.
        QString Compila(const TSegnaposti& AValori) const;

    private:
        QString FBinDir;
        QString FFile;
        QString FReport;
    };

    TStampaEtichetta(QObject* AOwner, TSessione* ASessione, QString ANomeProcesso);

    // Creates and checks the template object of the concrete label.
    virtual void CaricaEtichetta(const QString& ABinDir) = 0;
    // A template object of class T for `ABinDir`, checked; `AEtichetta` changes only on success.
    template <class T>
    static void Carica(std::unique_ptr<T>& AEtichetta, const QString& ABinDir)
    {
        auto etichetta = std::make_unique<T>(ABinDir);
        etichetta->Check();
        AEtichetta = std::move(etichetta);
    }
    // Prepares when needed, then sends the script as a raw job.
    void Invia(const QString& AScript);
    bool Prepared() const { return FPrepared; }

private:
    static QString SelezionaStampante(const QString& ANomeStampante);

    TSessione* FSessione;
    QString FStampante;
    QString FNomeProcesso;
    QString FDispositivo; // the spooler's name of the selected printer
    bool FPrepared = false;
};

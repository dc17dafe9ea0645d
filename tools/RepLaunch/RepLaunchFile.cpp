/*
 * Reads the launcher's two text inputs into plain structures and checks each one before it is
 * used. The command file gives the statement between its SQLStampa tags. The report name, the
 * title and the edit flag come from the lines outside the statement. The project file is split by
 * Sezioni into braced top-level sections, each with its header, and Sezione picks one section by
 * its header and a line it holds. The table section is then read column by column for its Body and
 * Header parts, and two text objects give the page header and the page number. Every failure
 * raises Exception with a message that names the file.
 */
#include "RepLaunchFile.h"

#include "sys/Exceptions.h"

#include <QFile>
#include <QStringList>
#include <optional>

namespace {

// A missing file and a file that cannot be opened get different messages, both starting with
// `Tipo`. The whole content is decoded as UTF-8.
QString LeggiTesto(const QString& NomeFile, const QString& Tipo)
{
    QFile file(NomeFile);
    if (!file.exists())
        throw Exception(QStringLiteral("%1 \"%2\" non trovato").arg(Tipo, NomeFile));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1 \"%2\" non leggibile: %3").arg(Tipo, NomeFile, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// The text after `Chiave` on a line that starts with it.
std::optional<QString> Valore(const QString& Riga, const QString& Chiave)
{
    // For example, "Width=30000" with the key "Width=" gives "30000". A line that starts with
    // anything else gives no value, while an empty remainder after the key is still a value.
    if (!Riga.startsWith(Chiave))
        return std::nullopt;
    return Riga.mid(Chiave.size());
}

// A text between double quotes, as the project writes literals.
QString SenzaVirgolette(const QString& Testo)
{
    // Quotes are dropped only when they sit at both ends: "\"Totale\"" gives Totale. A lone quote
    // character, or a text without quotes, comes back unchanged.
    if (Testo.size() >= 2 && Testo.startsWith(QLatin1Char('"')) && Testo.endsWith(QLatin1Char('"')))
        return Testo.mid(1, Testo.size() - 2);
    return Testo;
}

Qt::Alignment Allineamento(const QString& Codice)
{
    // Project code 1 centres the text and 2 aligns it right. Any other number, and any text that
    // is not a number (toInt gives 0), falls back to left.
    switch (Codice.toInt()) {
    case 1:
        return Qt::AlignHCenter;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// The value of the one-line element `<Tag>value</Tag>` among `Righe`.
QString Elemento(const QStringList& Righe, const QString& Tag)
{
    const QString apertura = QLatin1Char('<') + Tag + QLatin1Char('>');
    const QString chiusura = QStringLiteral("</") + Tag + QLatin1Char('>');
    // The first line that both opens and closes the tag wins, so the lines must already be
    // trimmed. An absent tag gives an empty string, which the callers treat as missing.
    for (const QString& riga : Righe)
        if (riga.startsWith(apertura) && riga.endsWith(chiusura))
            return riga.mid(apertura.size(), riga.size() - apertura.size() - chiusura.size());
    return {};
}

// The top-level sections of a project, each as its header and its lines trimmed; the sections
// open and close with braces at the start of a line, the nested ones are indented.
std::vector<QStringList> Sezioni(const QString& Testo)
{
    std::vector<QStringList> sezioni;
    // The header is the last line seen outside any section, so the line just before each opening
    // brace names that section. It is kept as the first entry of the section's list.
    QString intestazione;
    bool dentro = false;
    for (const QString& riga : Testo.split(QLatin1Char('\n'))) {
        const QString pulita = riga.trimmed();
        // The brace test is made on the untrimmed line, so the indented brace of a nested section
        // stays a content line of the section around it.
        if (riga.startsWith(QLatin1Char('{'))) {
            dentro = true;
            sezioni.push_back({intestazione});
        } else if (riga.startsWith(QLatin1Char('}')))
            dentro = false;
        else if (dentro)
            sezioni.back() << pulita;
        else
            intestazione = pulita;
    }
    return sezioni;
}

// A section whose header is `Intestazione` and which holds the line `Riga`.
const QStringList* Sezione(const std::vector<QStringList>& Sezioni, const QString& Intestazione, const QString& Riga)
{
    // The match is exact on the trimmed line, e.g. "ObjectName=Table". The first such section is
    // returned as a pointer into `Sezioni`, which must outlive it.
    for (const QStringList& sezione : Sezioni)
        if (sezione.value(0) == Intestazione && sezione.contains(Riga))
            return &sezione;
    return nullptr;
}

QRectF Posizione(const QStringList& Oggetto)
{
    // The project stores positions in thousandths of a millimetre: "Position/Left=15000" gives 15
    // mm. A side that is missing is 0.
    const auto millimetri = [&](const QString& Lato) {
        for (const QString& riga : Oggetto)
            if (const auto valore = Valore(riga, QStringLiteral("Position/") + Lato + QLatin1Char('=')))
                return valore->toDouble() / 1000;
        return 0.0;
    };
    return {millimetri(QStringLiteral("Left")), millimetri(QStringLiteral("Top")), millimetri(QStringLiteral("Width")),
        millimetri(QStringLiteral("Height"))};
}

// The parts of the table, each with its own line definitions.
const QStringList KParti {QStringLiteral("[Body]"), QStringLiteral("[Header]"), QStringLiteral("[Footer]"),
    QStringLiteral("[GroupHeader]"), QStringLiteral("[GroupFooter]")};

// The columns of one line definition of the table ("[Body]" or "[Header]"), in order.
std::vector<TColonnaReport> ColonneDi(const QStringList& Tabella, const QString& Parte)
{
    std::vector<TColonnaReport> colonne;
    // `inParte` switches at each part marker, so keys are collected only between the wanted marker
    // and the next one. Keys that come before the first [Column] of that part have no column to go
    // to and are dropped.
    bool inParte = false;
    for (const QString& riga : Tabella) {
        if (KParti.contains(riga))
            inParte = riga == Parte;
        else if (inParte && riga == QStringLiteral("[Column]"))
            colonne.emplace_back();
        else if (inParte && !colonne.empty()) {
            TColonnaReport& colonna = colonne.back();
            // Each line is matched against the keys in this order. LineWrap=0 marks the column as
            // cut; any other value marks it as wrapped.
            if (const auto v = Valore(riga, QStringLiteral("Width=")))
                colonna.Larghezza = v->toLongLong();
            else if (const auto v = Valore(riga, QStringLiteral("Text=")))
                colonna.Campo = *v;
            else if (const auto v = Valore(riga, QStringLiteral("LineWrap=")))
                colonna.Tronca = *v == QStringLiteral("0");
            else if (const auto v = Valore(riga, QStringLiteral("Align=")))
                colonna.AllineamentoTitolo = Allineamento(*v);
        }
    }
    return colonne;
}

int DimensioneFont(const QStringList& Tabella)
{
    // The first Size= line anywhere in the table section sets the data font size. With none, the
    // size is 10 points.
    for (const QString& riga : Tabella)
        if (const auto v = Valore(riga, QStringLiteral("Size=")))
            return v->toInt();
    return 10;
}

void LeggiTabella(const QStringList& Tabella, TProgettoReport& Progetto)
{
    Progetto.PosizioneTabella = Posizione(Tabella);
    Progetto.DimensioneFontDati = DimensioneFont(Tabella);
    Progetto.Colonne = ColonneDi(Tabella, QStringLiteral("[Body]"));
    // Body and Header columns are paired by position: the i-th header column gives the i-th body
    // column its unquoted title and its alignment. Surplus columns on either side get nothing.
    const std::vector<TColonnaReport> titoli = ColonneDi(Tabella, QStringLiteral("[Header]"));
    for (size_t i = 0; i < Progetto.Colonne.size() && i < titoli.size(); ++i) {
        Progetto.Colonne[i].Titolo = SenzaVirgolette(titoli[i].Campo);
        Progetto.Colonne[i].AllineamentoTitolo = titoli[i].AllineamentoTitolo;
    }
}

TTestoReport LeggiOggettoTesto(const QStringList* Oggetto)
{
    TTestoReport testo;
    // When no object was found, the defaults stand: visible, left-aligned, with an empty rectangle
    // and no lines.
    if (Oggetto == nullptr)
        return testo;
    testo.Posizione = Posizione(*Oggetto);
    for (const QString& riga : *Oggetto) {
        // Only Condition=True keeps the object visible; any other condition hides it. Every Text=
        // line adds one printed line, in file order.
        if (const auto v = Valore(riga, QStringLiteral("Condition=")))
            testo.Visibile = *v == QStringLiteral("True");
        else if (const auto v = Valore(riga, QStringLiteral("Align=")))
            testo.Allineamento = Allineamento(*v);
        else if (const auto v = Valore(riga, QStringLiteral("Text=")))
            testo.Righe << SenzaVirgolette(*v);
    }
    return testo;
}

} // namespace

TComandoStampa LeggiComandoStampa(const QString& NomeFile)
{
    const QString testo = LeggiTesto(NomeFile, QStringLiteral("File comandi"));
    const QString inizioSQL = QStringLiteral("<SQLStampa>");
    const QString fineSQL = QStringLiteral("</SQLStampa>");
    const qsizetype inizio = testo.indexOf(inizioSQL);
    // The statement runs from the first opening tag to the last closing tag, so a closing-tag text
    // inside the statement does not end it early. The file is invalid when either tag is missing,
    // when the closing tag comes before the opening one, or when there is no <VTRForm>.
    const qsizetype fine = testo.lastIndexOf(fineSQL);
    if (!testo.contains(QStringLiteral("<VTRForm>")) || inizio < 0 || fine < inizio)
        throw Exception(QStringLiteral("File comandi \"%1\" non valido").arg(NomeFile));
    // The statement spans lines; the other elements are read outside it, where a text of the
    // statement cannot be taken for one of them.
    const QStringList altre
        = (testo.left(inizio) + testo.mid(fine + fineSQL.size())).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    QStringList righe;
    for (const QString& riga : altre)
        righe << riga.trimmed();
    TComandoStampa comando;
    comando.SQL = testo.mid(inizio + inizioSQL.size(), fine - inizio - inizioSQL.size()).trimmed();
    comando.NomeReport = Elemento(righe, QStringLiteral("NomeReport"));
    comando.TitoloStampa = Elemento(righe, QStringLiteral("TitoloStampa"));
    // Only the value "1" asks for the project window. Any other value, or a missing element, means
    // the preview.
    comando.EditaReport = Elemento(righe, QStringLiteral("EditaReportDiretto")) == QStringLiteral("1");
    // An empty statement or a missing report name makes the file as invalid as a missing tag.
    if (comando.SQL.isEmpty() || comando.NomeReport.isEmpty())
        throw Exception(QStringLiteral("File comandi \"%1\" non valido").arg(NomeFile));
    return comando;
}

TProgettoReport LeggiProgettoReport(const QString& NomeFile)
{
    const QString testo = LeggiTesto(NomeFile, QStringLiteral("Progetto di stampa"));
    const std::vector<QStringList> sezioni = Sezioni(testo);
    // The table object is required: it is the [Object] section that holds ObjectName=Table. The
    // text must also start with the [List description] line.
    const QStringList* tabella = Sezione(sezioni, QStringLiteral("[Object]"), QStringLiteral("ObjectName=Table"));
    if (!testo.startsWith(QStringLiteral("[List description]")) || tabella == nullptr)
        throw Exception(QStringLiteral("Progetto di stampa \"%1\" non valido").arg(NomeFile));
    TProgettoReport progetto;
    // The page is landscape only when a [Layout] section holds Orientation=2; otherwise it is
    // portrait.
    progetto.Orizzontale = Sezione(sezioni, QStringLiteral("[Layout]"), QStringLiteral("Orientation=2")) != nullptr;
    LeggiTabella(*tabella, progetto);
    // A project without body columns is refused, since there would be nothing to print.
    if (progetto.Colonne.empty())
        throw Exception(QStringLiteral("Progetto di stampa \"%1\" senza colonne").arg(NomeFile));
    // The [Object] sections that hold LinkID=5 and LinkID=16 give the header text and the page
    // number text. Either of them may be absent.
    progetto.Intestazione = LeggiOggettoTesto(Sezione(sezioni, QStringLiteral("[Object]"), QStringLiteral("LinkID=5")));
    progetto.NumeroPagina = LeggiOggettoTesto(Sezione(sezioni, QStringLiteral("[Object]"), QStringLiteral("LinkID=16")));
    return progetto;
}

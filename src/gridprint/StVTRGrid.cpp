/*
 * Prints a grid through the suite's report launcher and offers a dialog for the print options.
 * AvviaReport drives one run. ScriviProgetto reads the visible columns of STOASP1, trims them to
 * the page width in ColonneStampate, and writes the project text that TestoProgetto assembles from
 * its section helpers. A command file naming the statement, the project and the title is then
 * written, RepLaunch.exe is run and waited for, and a scope guard deletes both files on the way
 * out. The page geometry comes from one of two constant tables, chosen by OrientamentoPagina. The
 * dialog copies its controls into the job's public fields before each run and shows an Exception
 * raised by the run in a message box.
 */
#include "gridprint/StVTRGrid.h"

#include "gridprint/SqlViewCmd.h"
#include "persistence/IBOperazione.h"
#include "sys/DateTime.h"
#include "sys/Exceptions.h"
#include "sys/FormatDateTime.h"
#include "sys/Paths.h"
#include "sys/Process.h"
#include "ui/Dialogs.h"
#include "ui/RadioGroup.h"
#include "ui/Screen.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Formatted with Now() for the project name, once per object, and again for each command file
// name.
const QString KMarcaTempo = QStringLiteral("yyyymmddhhnnsszzz");
// %1 is the line's distance from the edge; Cornice fills it with 1000 on the sides and 500 above
// and below.
const QString KBordo = QStringLiteral("(Line,RGB(0,0,0),0,%1)");

// What changes with the orientation, in thousandths of a millimetre where it is a length.
struct TPagina {
    qint32 LarghezzaStampabile; // millimetres
    int LarghezzaCarta;
    int AltezzaCarta;
    int Orientamento;
    // LarghezzaTabella and AltezzaTabella give both the table object's size and its default size
    // in the layout.
    int LarghezzaTabella;
    int AltezzaTabella;
    // Written as the layout's ObjectCount.
    int NumeroOggetti;
    // The three Verifica values are, in turn, the LinkTest of the table, the heading and the
    // page-number objects.
    int VerificaTabella;
    int VerificaIntestazione;
    int LarghezzaIntestazione;
    int VerificaPagina;
    // Left and top of the page-number object.
    int SinistraPagina;
    int AltoPagina;
    // Align of the header cells; body cells always get 0.
    int AllineamentoTitoli;
};

// The two sheets swap width and height. LarghezzaStampabile is LarghezzaTabella in whole
// millimetres, rounded down: 195000 gives 195 and 282600 gives 282.
const TPagina KVerticale {195, 210000, 296900, 1, 195000, 257600, 2, -27934, -13081, 194900, -29119, 125300, 282500, 1};
const TPagina KOrizzontale {282, 296900, 210000, 2, 282600, 173200, 3, -17025, -21085, 282500, -19101, 213300, 197500, 0};

// Portrait exactly for "VERTICALE".
const TPagina& Pagina(const QString& Orientamento)
{
    // The comparison is case-sensitive, so "verticale" or an empty text selects landscape.
    return Orientamento == QStringLiteral("VERTICALE") ? KVerticale : KOrizzontale;
}

QString Vero(bool Valore)
{
    // Spelling of the project's boolean values; only the page-number Condition uses it.
    return Valore ? QStringLiteral("True") : QStringLiteral("False");
}

// A section and its keys, the keys one level in: `Rientro` before the braces and the name.
QStringList Sezione(const QString& Rientro, const QString& Nome, const QStringList& Corpo)
{
    // Corpo is not indented by this call; its lines carry their own leading blanks. Sezione(" ",
    // "[A]", {"  x"}) gives " [A]", " {", "  x", " }". An empty Corpo still writes the name and
    // both braces.
    return QStringList {Rientro + Nome, Rientro + QLatin1Char('{')} + Corpo + QStringList {Rientro + QLatin1Char('}')};
}

QStringList ConPrefisso(const QString& Prefisso, const QStringList& Righe)
{
    QStringList risultato;
    for (const QString& riga : Righe)
        risultato << Prefisso + riga;
    return risultato;
}

// A frame of four black lines of width 0, 1000 apart on the sides and 500 above and below.
QStringList Cornice(const QString& Rientro)
{
    return ConPrefisso(Rientro,
        {QStringLiteral("Default=True"), QStringLiteral("Left=") + KBordo.arg(1000), QStringLiteral("Top=") + KBordo.arg(500),
            QStringLiteral("Right=") + KBordo.arg(1000), QStringLiteral("Bottom=") + KBordo.arg(500)});
}

// A paragraph of a text object in Arial 12.
QStringList Paragrafo(const QStringList& Righe)
{
    // Every paragraph of the heading and of the page number gets the same font keys; the caller's
    // lines follow them inside the same [Line] section.
    return Sezione(QStringLiteral("  "), QStringLiteral("[Line]"),
        QStringList {QStringLiteral("   Font.Default=True"), QStringLiteral("   Font.FaceName=Arial"),
            QStringLiteral("   Font.Size=12"), QStringLiteral("   Font.Bold=False")}
            + Righe);
}

// The keys shared by the two text objects, before their position.
QStringList TestaOggettoTesto(int LinkID, int Verifica, const QString& Condizione)
{
    // ObjectID and ObjectName are the same for both text objects; the caller's LinkID, LinkTest
    // and Condition are what differ between the heading and the page number.
    return {QStringLiteral(" ObjectID=1"), QStringLiteral(" ObjectName=Text"), QStringLiteral(" LinkID=%1").arg(LinkID),
        QStringLiteral(" LinkTest=%1").arg(Verifica), QStringLiteral(" Layer=0"), QStringLiteral(" Group=0"),
        QStringLiteral(" Condition=") + Condizione};
}

void ScriviFile(const QString& Nome, const QStringList& Righe)
{
    QFile file(Nome);
    QByteArray testo;
    // Each line, the last one too, ends with CR LF and is encoded as UTF-8; an empty list gives an
    // empty file.
    for (const QString& riga : Righe)
        testo += riga.toUtf8() + "\r\n";
    // An existing file is truncated. A failed open, a short write or a failed flush raises
    // EInOutError with the path and Qt's error text. The file is closed when `file` goes out of
    // scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(testo) != testo.size() || !file.flush())
        throw EInOutError(QStringLiteral("Cannot write \"%1\": %2").arg(Nome, file.errorString()));
}

} // namespace

// pNomeReport is fixed here, so the preview, the design run and the destructor all name the same
// project file.
TVTRGridStampa::TVTRGridStampa(QObject* AOwner)
    : QObject(AOwner)
    , pNomeReport(QStringLiteral("StVTRGrid_") + FormatDateTime(KMarcaTempo, Now()) + QStringLiteral(".LST"))
{
}

TVTRGridStampa::~TVTRGridStampa()
{
    // The project is removed even when the last run already removed it.
    CancellaProgetto();
}

void TVTRGridStampa::Anteprima()
{
    AvviaReport(0);
}

void TVTRGridStampa::EditaReport()
{
    AvviaReport(1);
}

QString TVTRGridStampa::NomeFileReport() const
{
    // Without BinDir the project lies beside the executable. With BinDir it goes in the "report/"
    // subfolder, which must already exist, since ScriviFile does not create folders and raises
    // when the open fails.
    if (BinDir.isEmpty())
        return ExecutableDirectory() + pNomeReport;
    return IncludeTrailingPathDelimiter(BinDir) + QStringLiteral("report/") + pNomeReport;
}

// Without a program folder the command file goes beside the project in the host's folder: a
// "Report" folder under an empty path would be one at the root, which a user cannot write.
QString TVTRGridStampa::NomeFileComandi() const
{
    const QString cartella
        = BinDir.isEmpty() ? ExecutableDirectory() : IncludeTrailingPathDelimiter(BinDir) + QStringLiteral("Report/");
    // Each call reads the clock again and can return a different name, so AvviaReport keeps the
    // one it got in `comandi`.
    return cartella + FormatDateTime(KMarcaTempo, Now()) + QStringLiteral(".txt");
}

void TVTRGridStampa::CancellaProgetto() const
{
    // A missing file only makes remove return false, and that result is ignored.
    QFile::remove(NomeFileReport());
}

// The visible columns of the stored layout in their order, widths in millimetres.
std::vector<TVTRGridStampa::TColonnaStampa> TVTRGridStampa::LeggiColonne() const
{
    // Columns whose VISIBILE is not 1 are left out; an empty result gives a table with Columns=0
    // in the project.
    TIBOperazione lavoro(*DatabaseRif);
    TIBSQL& lettura = lavoro.Istruzione({QStringLiteral("SELECT"), QStringLiteral("  NOMECAMPO,"),
        QStringLiteral("  NOMECOLONNA,"), QStringLiteral("  LARGHEZZA"), QStringLiteral("FROM"), QStringLiteral("  STOASP1"),
        QStringLiteral("WHERE"), QStringLiteral("  CODICEPROGETTO=%1").arg(Progetto), QStringLiteral("  AND"),
        QStringLiteral("  CODICESITUAZIONE=%1").arg(Situazione), QStringLiteral("  AND"),
        QStringLiteral("  CODICEUTENTE=%1").arg(Utente), QStringLiteral("  AND"), QStringLiteral("  VISIBILE=1"),
        QStringLiteral("ORDER BY"), QStringLiteral("  POSIZIONE")});
    std::vector<TColonnaStampa> colonne;
    for (lettura.ExecQuery(); !lettura.Eof(); lettura.Next()) {
        // Pixels at the design resolution to millimetres, ties to even (the default rounding mode).
        const double millimetri = lettura.FieldByName(QStringLiteral("LARGHEZZA")).AsDouble() / 3.7795;
        // For example, 100 pixels give 100 / 3.7795 ≈ 26.46, stored as 26 mm.
        colonne.push_back({lettura.FieldByName(QStringLiteral("NOMECAMPO")).AsString(),
            lettura.FieldByName(QStringLiteral("NOMECOLONNA")).AsString(), static_cast<qint32>(std::nearbyint(millimetri))});
    }
    // Commit is reached only after every row has been read.
    lavoro.Commit();
    return colonne;
}

// The columns that fit in the printable width. With the last column forced, the first that does
// not fit is printed too, and the last printed one takes what the others leave of the width.
std::vector<TVTRGridStampa::TColonnaStampa> TVTRGridStampa::ColonneStampate(std::vector<TColonnaStampa> Colonne) const
{
    const qint32 larghezza = Pagina(OrientamentoPagina).LarghezzaStampabile;
    size_t stampate = 0;
    qint32 somma = 0;
    // Portrait, widths 80, 70, 60: running sums 80 and 150 fit, 210 exceeds 195. Unforced, two
    // columns print. Forced, the third column is kept too. A first column wider than the page
    // gives no columns when unforced.
    for (; stampate < Colonne.size(); ++stampate) {
        if (somma + Colonne[stampate].Larghezza > larghezza) {
            if (FlagForzaUltimaColonna)
                ++stampate;
            break;
        }
        somma += Colonne[stampate].Larghezza;
    }
    Colonne.resize(stampate);
    // The forced column's width is the printable width less the others', so the printed widths add
    // up to exactly the page width. In the example the third column becomes 195 − 150 = 45, and a
    // lone too-wide first column becomes 195. When every column fits, the last one is widened;
    // when the others fill the width exactly, it gets 0.
    if (FlagForzaUltimaColonna && !Colonne.empty()) {
        qint32 precedenti = 0;
        for (size_t i = 0; i + 1 < Colonne.size(); ++i)
            precedenti += Colonne[i].Larghezza;
        Colonne.back().Larghezza = larghezza - precedenti;
    }
    return Colonne;
}

void TVTRGridStampa::ScriviProgetto()
{
    // Deleting first means that a failed column read leaves no earlier project behind.
    CancellaProgetto();
    ScriviFile(NomeFileReport(), TestoProgetto(ColonneStampate(LeggiColonne())));
}

QStringList TVTRGridStampa::TestoProgetto(const std::vector<TColonnaStampa>& Colonne) const
{
    const TPagina& pagina = Pagina(OrientamentoPagina);
    QStringList layout;
    // The paper size is written three times, unprefixed and with P1. and P2.; the orientation
    // below is written the same way.
    for (const QString& prefisso : {QString(), QStringLiteral("P1."), QStringLiteral("P2.")})
        layout << QStringLiteral(" ") + prefisso + QStringLiteral("xSize=%1").arg(pagina.LarghezzaCarta)
               << QStringLiteral(" ") + prefisso + QStringLiteral("ySize=%1").arg(pagina.AltezzaCarta);
    // Paper format and its forcing are written only for P1. and P2.
    for (const QString& prefisso : {QStringLiteral("P1."), QStringLiteral("P2.")})
        layout << QStringLiteral(" ") + prefisso + QStringLiteral("nPaperFormat=9")
               << QStringLiteral(" ") + prefisso + QStringLiteral("bForcePaperFormat=True");
    layout << QStringLiteral(" Grid=(1000,1000)") << QStringLiteral(" ShowGrid=False") << QStringLiteral(" SnapToGrid=False")
           << QStringLiteral(" PhysicalPage=True");
    for (const QString& prefisso : {QString(), QStringLiteral("P1."), QStringLiteral("P2.")})
        layout << QStringLiteral(" %1Orientation=%2").arg(prefisso).arg(pagina.Orientamento);
    layout << QStringLiteral(" EnhancedExpressions=True") << QStringLiteral(" Decimals=2")
           << QStringLiteral(" DefFont={(0,0,0),12,-16,0,0,0,400,0,0,0,0,4,0,5,0,Arial}") << QStringLiteral(" HelpLines.Horz=")
           << QStringLiteral(" HelpLines.Vert=") << QStringLiteral(" PDF.MaxOutlineDepth=2")
           << QStringLiteral(" DefaultSize.Objecttype1=(0,0,76500,6000)")
           << QStringLiteral(" DefaultSize.Objecttype6=(0,0,%1,%2)").arg(pagina.LarghezzaTabella).arg(pagina.AltezzaTabella)
           << QStringLiteral(" ObjectCount=%1").arg(pagina.NumeroOggetti);

    // Sections follow in a fixed order: description, layout, the empty user and sum sections, the
    // base layer, then the table, heading and page-number objects, then the empty user variables
    // and the nested parameters.
    return QStringList {QStringLiteral("[List description]")}
    + Sezione({}, QStringLiteral("[Description]"),
        {QStringLiteral(" Text=? (default)"), QStringLiteral(" FileVersion=6"), QStringLiteral(" Units=SCM-Units"),
            QStringLiteral(" Metric=0"), QStringLiteral(" TextQuote.Start=1"), QStringLiteral(" TextQuote.End=1"),
            QStringLiteral(" RepresentationCode.CondStart=171"), QStringLiteral(" RepresentationCode.CondSep=166"),
            QStringLiteral(" RepresentationCode.CondEnd=187"), QStringLiteral(" RepresentationCode.Tab=247"),
            QStringLiteral(" RepresentationCode.Ret=182"), QStringLiteral(" RepresentationCode.PhantomSpace=2"),
            QStringLiteral(" RepresentationCode.LockNextChar=3"), QStringLiteral(" RepresentationCode.ExprSep=164"),
            QStringLiteral(" LCID=16")})
        + Sezione({}, QStringLiteral("[Layout]"),
            QStringList {QStringLiteral(" Template.P1="), QStringLiteral(" Template.P2="), QStringLiteral(" Offset.P1=(0,0)"),
                QStringLiteral(" Offset.P2=(0,0)")}
                + layout)
        + Sezione({}, QStringLiteral("[UserSection]"), {}) + Sezione({}, QStringLiteral("[SumVariables]"), {})
        + Sezione({}, QStringLiteral("[Layer]"),
            {QStringLiteral(" Name=Base"), QStringLiteral(" Condition="), QStringLiteral(" WorkspaceColor=RGB(0,0,0)"),
                QStringLiteral(" Visible=True"), QStringLiteral(" LayerID=0")})
        + OggettoTabella(Colonne) + Intestazione() + NumeroPagina() + Sezione({}, QStringLiteral("[UserVariables]"), {})
        + Sezione({}, QStringLiteral("[Parameters]"),
            Sezione(QStringLiteral(" "), QStringLiteral("[@Parameters]"),
                Sezione(QStringLiteral("  "), QStringLiteral("[Parameters]"), {})));
}

QStringList TVTRGridStampa::OggettoTabella(const std::vector<TColonnaStampa>& Colonne) const
{
    const TPagina& pagina = Pagina(OrientamentoPagina);
    // Body cells hold field names and header cells hold titles; the footer and group sections are
    // written empty.
    const QStringList parti = Sezione(QStringLiteral("\t"), QStringLiteral("[Body]"), Righe(Colonne, false))
        + Sezione(QStringLiteral("\t"), QStringLiteral("[Header]"), Righe(Colonne, true))
        + Sezione(QStringLiteral("\t"), QStringLiteral("[Footer]"), {})
        + Sezione(QStringLiteral("\t"), QStringLiteral("[GroupHeader]"), {})
        + Sezione(QStringLiteral("\t"), QStringLiteral("[GroupFooter]"), {});
    // The table frame uses the same four-line border as every cell.
    const QStringList tabella
        = QStringList {QStringLiteral("    TableID="), QStringLiteral("    RelationID="),
              QStringLiteral("    [GroupHeaderLines]"), QStringLiteral("    {"), QStringLiteral(" bConcatDataLines=True"),
              QStringLiteral("    }"), QStringLiteral("    [GroupFooterLines]"), QStringLiteral("    {"), QStringLiteral("    }"),
              QStringLiteral("    DataLines.KeepTogether=True"), QStringLiteral("    DataLines.Suppress=False"),
              QStringLiteral("    ZebraPattern=False"), QStringLiteral("    FooterLines.KeepTogether=True"),
              QStringLiteral("    PageBreakCondition=False"), QStringLiteral("    [Frame]"), QStringLiteral("    {")}
        + Cornice(QStringLiteral("     ")) + QStringList {QStringLiteral("    }")} + parti;
    // The table's top-left corner is the same for both orientations; only its size and LinkTest
    // come from the page table.
    return Sezione({}, QStringLiteral("[Object]"),
        QStringList {QStringLiteral(" ObjectID=6"), QStringLiteral(" ObjectName=Table"), QStringLiteral(" LinkID=3"),
            QStringLiteral(" LinkToID=0"), QStringLiteral(" LinkMode=32"),
            QStringLiteral(" LinkTest=%1").arg(pagina.VerificaTabella), QStringLiteral(" Layer=0"), QStringLiteral(" Group=0"),
            QStringLiteral(" Condition=True"), QStringLiteral(" Position/Left=7300"), QStringLiteral(" Position/Top=21200"),
            QStringLiteral(" Position/Width=%1").arg(pagina.LarghezzaTabella),
            QStringLiteral(" Position/Height=%1").arg(pagina.AltezzaTabella),
            QStringLiteral(" DefaultFont={(0,0,0),10,-13,0,0,0,400,0,0,0,0,3,2,1,34,Arial}"),
            QStringLiteral(" FgColor=RGB(0,0,0)"), QStringLiteral(" bFill=False"), QStringLiteral(" BkColor=RGB(255,255,255)")}
            + Sezione(QStringLiteral(" "), QStringLiteral("[@Tables]"),
                Sezione(QStringLiteral("   "), QStringLiteral("[Table]"), tabella)));
}

// One line definition of the body (data) or of the header (titles).
QStringList TVTRGridStampa::Righe(const std::vector<TColonnaStampa>& Colonne, bool Titoli) const
{
    // The last column is flagged so that Colonna can turn off its wrapping when it is forced.
    QStringList colonne {QStringLiteral("\t\tColumns=%1").arg(Colonne.size())};
    for (size_t i = 0; i < Colonne.size(); ++i)
        colonne << Colonna(Colonne[i], Titoli, i + 1 == Colonne.size());
    QStringList opzioni;
    // Each of the four sides gets its own [LFrame.<side>] section with SpaceOut=0.
    for (const QString& lato : {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"), QStringLiteral("Bottom")})
        opzioni << Sezione(
            QStringLiteral("\t\t"), QStringLiteral("[LFrame.") + lato + QLatin1Char(']'), {QStringLiteral("\t\t SpaceOut=0")});
    opzioni << QStringLiteral("\t\tLFont=default") << QStringLiteral("\t\tLCondition=") << QStringLiteral("\t\tIgnoreEmpty=TRUE")
            << QStringLiteral("\t\tDescription=Line Definition  1") << QStringLiteral("\t\tDisplayInDesigner=TRUE");
    return Sezione(QStringLiteral("\t "), QStringLiteral("[Line]"),
        QStringList {QStringLiteral("\t  LineID=0")} + Sezione(QStringLiteral("\t   "), QStringLiteral("[Columns]"), colonne)
            + opzioni);
}

QStringList TVTRGridStampa::Colonna(const TColonnaStampa& Colonna, bool Titolo, bool Ultima) const
{
    const int allineamento = Titolo ? Pagina(OrientamentoPagina).AllineamentoTitoli : 0;
    // The forced last column is cut rather than wrapped even when FlagTroncaTesti is off, because
    // its width is whatever the page leaves.
    const bool tronca = FlagTroncaTesti || (Ultima && FlagForzaUltimaColonna);
    // Titles go as quoted text; the body cell holds the field name without quotes.
    const QString testo = Titolo ? QLatin1Char('"') + Colonna.NomeColonna + QLatin1Char('"') : Colonna.NomeCampo;
    // Width is written in thousandths of a millimetre, so 26 mm gives 26000; widening to qint64
    // keeps the product from overflowing qint32.
    QStringList corpo {QStringLiteral("\t\t Width=%1").arg(qint64(Colonna.Larghezza) * 1000), QStringLiteral("\t\t Height=10000"),
        QStringLiteral("\t\t bIsotropic=True"), QStringLiteral("\t\t PlainTextFormat=True"),
        QStringLiteral("\t\t Align=%1").arg(allineamento), QStringLiteral("\t\t AlignDecPosition=-10000"),
        QStringLiteral("\t\t VAlign=0"), QStringLiteral("\t\t Adjusted=False"),
        QStringLiteral("\t\t LineWrap=%1").arg(tronca ? 0 : 1), QStringLiteral("\t\t bFill=False"),
        QStringLiteral("\t\t BkColor=RGB(224,224,224)"), QStringLiteral("\t\t Raster=1"),
        QStringLiteral("\t\t FgColor=RGB(0,0,0)"), QStringLiteral("\t\t SpaceOptimization=True"),
        QStringLiteral("\t\t Link.URL="), QStringLiteral("\t\t WithText=False")};
    // Header and body cells share the data font size from DimensioneFontDati.
    corpo << Sezione(QStringLiteral("\t\t "), QStringLiteral("[Frame]"), Cornice(QStringLiteral("\t\t  ")))
          << Sezione(QStringLiteral("\t\t "), QStringLiteral("[Font]"),
                 {QStringLiteral("\t\t  Default=False"), QStringLiteral("\t\t  FaceName=Arial"),
                     QStringLiteral("\t\t  CharSet=0"), QStringLiteral("\t\t  Size=%1").arg(DimensioneFontDati),
                     QStringLiteral("\t\t  Bold=False"), QStringLiteral("\t\t  Italic=False"),
                     QStringLiteral("\t\t  Color=RGB(0,0,0)"), QStringLiteral("\t\t  PitchAndFamily=34"),
                     QStringLiteral("\t\t  OutPrecision=3")})
          << QStringLiteral("\t\t OutputFormatter=") << QStringLiteral("\t\t Direction=0")
          << QStringLiteral("\t\t Text=") + testo;
    return Sezione(QStringLiteral("\t\t"), QStringLiteral("[Column]"), corpo);
}

QStringList TVTRGridStampa::Intestazione() const
{
    const TPagina& pagina = Pagina(OrientamentoPagina);
    // The first heading line has paragraph spacing 1 and the second 0. Both use the chosen
    // alignment as its number and wrap unless FlagTroncaTesti is set.
    const auto riga = [&](const QString& Testo, int Spaziatura) {
        return Paragrafo({QStringLiteral("\tAlign=%1").arg(Intestazione_Allineamento),
            QStringLiteral("\tLineWrap=%1").arg(FlagTroncaTesti ? 0 : 1),
            QStringLiteral("\tSpacing.Paragraph=%1").arg(Spaziatura), QStringLiteral("\tText=\"") + Testo + QLatin1Char('"')});
    };
    // The heading object is written with Condition True even when both lines are empty.
    return Sezione({}, QStringLiteral("[Object]"),
        TestaOggettoTesto(5, pagina.VerificaIntestazione, QStringLiteral("True"))
            + QStringList {QStringLiteral(" Position/Left=7400"), QStringLiteral(" Position/Top=7700"),
                QStringLiteral(" Position/Width=%1").arg(pagina.LarghezzaIntestazione), QStringLiteral(" Position/Height=10400"),
                QStringLiteral(" Frame.Left=None"), QStringLiteral(" Frame.Top=None"), QStringLiteral(" Frame.Right=None"),
                QStringLiteral(" Frame.Bottom=None")}
            + Sezione(
                QStringLiteral(" "), QStringLiteral("[@Lines]"), riga(Intestazione_Riga1, 1) + riga(Intestazione_Riga2, 0)));
}

QStringList TVTRGridStampa::NumeroPagina() const
{
    const TPagina& pagina = Pagina(OrientamentoPagina);
    // The page-number object is always written; FlagNumeraPagine only sets its Condition to True
    // or False.
    return Sezione({}, QStringLiteral("[Object]"),
        TestaOggettoTesto(16, pagina.VerificaPagina, Vero(FlagNumeraPagine))
            + QStringList {QStringLiteral(" Position/Left=%1").arg(pagina.SinistraPagina),
                QStringLiteral(" Position/Top=%1").arg(pagina.AltoPagina), QStringLiteral(" Position/Width=76500"),
                QStringLiteral(" Position/Height=6000")}
            + Sezione(QStringLiteral(" "), QStringLiteral("[@Lines]"),
                Paragrafo({QStringLiteral("\tAlign=2"), QStringLiteral("\tLineWrap=1"),
                    QStringLiteral("\tText=\"Pag. \"+Page$()+\" di \"+TotalPages$()")})));
}

void TVTRGridStampa::AvviaReport(int Modo)
{
    // `comandi` stays empty until the command file is named, so a failure in ScriviProgetto leaves
    // the guard only the project to remove.
    QString comandi;
    // Whatever happens, nothing of this run stays on disk.
    const auto pulizia = qScopeGuard([&] {
        CancellaProgetto();
        if (!comandi.isEmpty())
            QFile::remove(comandi);
    });
    // A raise here or in ScriviFile leaves AvviaReport through the guard and reaches the caller,
    // such as Avvia.
    ScriviProgetto();
    comandi = NomeFileComandi();
    // SQLRif, the project path and Tabella go between the tags as they are. Modo 0 asks for a
    // preview; any other value asks for the designer.
    ScriviFile(comandi,
        {QStringLiteral("<VTRForm>"), QStringLiteral("<SQLStampa>") + SQLRif + QStringLiteral("</SQLStampa>"),
            QStringLiteral("<NomeReport>") + NomeFileReport() + QStringLiteral("</NomeReport>"),
            QStringLiteral("<TitoloStampa>") + Tabella + QStringLiteral("</TitoloStampa>"),
            Modo == 0 ? QStringLiteral("<AnteprimaDiretta>1</AnteprimaDiretta>")
                      : QStringLiteral("<EditaReportDiretto>1</EditaReportDiretto>"),
            QStringLiteral("</VTRForm>")});
    // The launcher's own failures are its own to show; one that cannot start goes unnoticed.
    RunAndWait(QLatin1Char('"') + CartellaStrumenti() + QStringLiteral("RepLaunch.exe\" ") + QString::number(Utente)
        + QStringLiteral(" \"") + comandi + QLatin1Char('"'));
}

// Aprieditazionereportassistenzatecnica1 is filled from PopupMenu1 in this list, so it must stay
// declared after PopupMenu1, because members initialise in declaration order. The two groups,
// Label1 and Label2 are made later by CreaIntestazione and CreaOpzioni.
TStVTRGridForm::TStVTRGridForm(QWidget* AOwner, TVTRGridStampa& AVTRGridStampa)
    : QDialog(AOwner)
    , EditIntestazione1(new QLineEdit(this))
    , EditIntestazione2(new QLineEdit(this))
    , RadioAllineaIntestazione(new TRadioGroup(this))
    , RadioOrientamentoPagina(new TRadioGroup(this))
    , CheckNumeraPagine(new QCheckBox(QStringLiteral("Esponi numerazione pagine"), this))
    , CheckTroncaTesti(new QCheckBox(QStringLiteral("Tronca testi che eccedono i bordi in griglia"), this))
    , CheckForzaUltimaColonna(new QCheckBox(QStringLiteral("Forza esposizione ultima colonna"), this))
    , Label3(new QLabel(
          QStringLiteral("(verrà utilizzato tutto lo spazio disponibile in stampa, troncando l'ultima colonna)"), this))
    , RadioDimensioneFont(new TRadioGroup(this))
    , ButtonAnteprima(new QPushButton(QStringLiteral("Anteprima"), this))
    , ButtonChiudi(new QPushButton(QStringLiteral("Chiudi"), this))
    , PopupMenu1(new QMenu(this))
    , Aprieditazionereportassistenzatecnica1(PopupMenu1->addAction(QStringLiteral("Apri editazione report (assistenza tecnica)")))
    , VTRGridStampa(AVTRGridStampa)
{
    // Tabella is read once here; setting it after construction does not change the title.
    setWindowTitle(QStringLiteral("Stampa ") + VTRGridStampa.Tabella);
    setFont(QFont(QStringLiteral("Tahoma"), 10));

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonAnteprima);
    pulsanti->addWidget(ButtonChiudi);
    auto* colonna = new QVBoxLayout(this);
    // CreaIntestazione and CreaOpzioni assign the group and label members, so those members are
    // unset before these calls.
    colonna->addWidget(CreaIntestazione());
    colonna->addWidget(CreaOpzioni());
    colonna->addLayout(pulsanti);
    // A dialog border: the size its contents need, not resizable.
    colonna->setSizeConstraint(QLayout::SetFixedSize);
    CenterOnScreen(*this);

    // Pressing Enter in the dialog presses Anteprima.
    ButtonAnteprima->setDefault(true);
    connect(ButtonAnteprima, &QPushButton::clicked, this, &TStVTRGridForm::ButtonAnteprimaClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &TStVTRGridForm::ButtonChiudiClick);
    connect(Aprieditazionereportassistenzatecnica1, &QAction::triggered, this,
        &TStVTRGridForm::Aprieditazionereportassistenzatecnica1Click);
}

QGroupBox* TStVTRGridForm::CreaIntestazione()
{
    GroupIntestazione = new QGroupBox(QStringLiteral("Intestazione"), this);
    Label1 = new QLabel(QStringLiteral("Riga 1:"), GroupIntestazione);
    Label2 = new QLabel(QStringLiteral("Riga 2:"), GroupIntestazione);
    RadioAllineaIntestazione->SetCaption(QStringLiteral("Allineamento"));
    // Index 0 (left) or 1 (centred) goes straight into Intestazione_Allineamento.
    RadioAllineaIntestazione->SetItems({QStringLiteral("A sinistra"), QStringLiteral("Centrale")});
    RadioAllineaIntestazione->SetItemIndex(0);
    auto* righe = new QFormLayout(GroupIntestazione);
    righe->addRow(Label1, EditIntestazione1);
    righe->addRow(Label2, EditIntestazione2);
    righe->addRow(RadioAllineaIntestazione);
    return GroupIntestazione;
}

QGroupBox* TStVTRGridForm::CreaOpzioni()
{
    GroupOpzioni = new QGroupBox(QStringLiteral("Opzioni stampa"), this);
    RadioOrientamentoPagina->SetCaption(QStringLiteral("Orientamento pagina"));
    RadioOrientamentoPagina->SetItems({QStringLiteral("Verticale"), QStringLiteral("Orizzontale")});
    RadioOrientamentoPagina->SetColumns(2);
    // In ImpostaOpzioni, index 0 becomes "VERTICALE" and index 1 "ORIZZONTALE".
    RadioOrientamentoPagina->SetItemIndex(0);
    // Forcing the last column starts on; page numbers and text cutting start off.
    CheckForzaUltimaColonna->setChecked(true);
    Label3->setWordWrap(true);
    RadioDimensioneFont->SetCaption(QStringLiteral("Dimensione font dati"));
    RadioDimensioneFont->SetItems(
        {QStringLiteral("Piccola (Arial 8)"), QStringLiteral("Media (Arial 10)"), QStringLiteral("Grande (Arial 12)")});
    // Index 1 starts the data font at 10, matching the job's default.
    RadioDimensioneFont->SetItemIndex(1);
    auto* opzioni = new QVBoxLayout(GroupOpzioni);
    for (QWidget* controllo : std::initializer_list<QWidget*> {
             RadioOrientamentoPagina, CheckNumeraPagine, CheckTroncaTesti, CheckForzaUltimaColonna, Label3, RadioDimensioneFont})
        opzioni->addWidget(controllo);
    return GroupOpzioni;
}

void TStVTRGridForm::contextMenuEvent(QContextMenuEvent* Event)
{
    // A right-click anywhere on the dialog opens the menu with the design item.
    PopupMenu1->exec(Event->globalPos());
}

void TStVTRGridForm::ImpostaOpzioni()
{
    TVTRGridStampa& stampa = VTRGridStampa;
    stampa.Intestazione_Riga1 = EditIntestazione1->text();
    stampa.Intestazione_Riga2 = EditIntestazione2->text();
    stampa.Intestazione_Allineamento = static_cast<quint8>(RadioAllineaIntestazione->ItemIndex());
    stampa.OrientamentoPagina
        = RadioOrientamentoPagina->ItemIndex() == 0 ? QStringLiteral("VERTICALE") : QStringLiteral("ORIZZONTALE");
    stampa.FlagNumeraPagine = CheckNumeraPagine->isChecked();
    stampa.FlagTroncaTesti = CheckTroncaTesti->isChecked();
    stampa.FlagForzaUltimaColonna = CheckForzaUltimaColonna->isChecked();
    // Indexes 0, 1 and 2 give 8, 10 and 12, the sizes named in the item captions.
    stampa.DimensioneFontDati = 8 + 2 * RadioDimensioneFont->ItemIndex();
}

void TStVTRGridForm::Avvia(void (TVTRGridStampa::*Azione)())
{
    // The options are copied on every run, so the job takes the controls as they are at the click.
    ImpostaOpzioni();
    try {
        (VTRGridStampa.*Azione)();
    } catch (const Exception& e) {
        // Exception types other than Exception are not caught here and leave the slot.
        Dialogs().MessageDlg(e.Message(), TMsgDlgType::mtError);
    }
}

void TStVTRGridForm::ButtonAnteprimaClick()
{
    Avvia(&TVTRGridStampa::Anteprima);
}

void TStVTRGridForm::ButtonChiudiClick()
{
    // Closes without copying the options into the job.
    close();
}

void TStVTRGridForm::Aprieditazionereportassistenzatecnica1Click()
{
    // Same options and error handling as the preview, with the launcher asked for the designer
    // instead.
    Avvia(&TVTRGridStampa::EditaReport);
}

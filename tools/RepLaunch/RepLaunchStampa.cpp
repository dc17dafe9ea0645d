/*
 * Reads the statement's rows and prints them as the project's table on A4 pages. TLetturaRighe
 * runs the statement in its own read-only transaction and finds each column's field once. Each
 * Scorri call executes the statement again and hands every row's texts to a callback.
 * TImpaginazione makes two passes over the rows: Calcola measures each row and records how many
 * rows fit on each page. Stampa then draws the rows and starts a new page when a page's count is
 * reached, so Calcola must run first. Each page begins with the header text, the page number and
 * the column titles.
 */
#include "RepLaunchStampa.h"

#include "sys/Exceptions.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

namespace {

// The space between a cell's frame and its text, in millimetres.
constexpr qreal KMargineOrizzontale = 1.0;
// Together with the horizontal margin, these take 2 mm from a cell's text width and 1 mm from its
// height.
constexpr qreal KMargineVerticale = 0.5;

QFont Arial(int Punti)
{
    QFont font(QStringLiteral("Arial"), Punti);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

const QFont& FontTesti()
{
    // Built once, on first use, and shared by every text object.
    static const QFont font = Arial(12);
    return font;
}

int FlagTesto(bool Tronca)
{
    // Wrapped text may also break inside a word, so a long word never runs out of its column. A
    // cut column keeps a single line.
    return Tronca ? Qt::TextSingleLine : Qt::TextWordWrap | Qt::TextWrapAnywhere;
}

// `Transazione` set up as a read-only snapshot of `Archivio`, for its guard to start.
TIBTransaction& SoloLettura(TIBTransaction& Transazione, TIBDatabase& Archivio)
{
    Transazione.SetDefaultDatabase(&Archivio);
    Transazione.Params() = {QStringLiteral("read"), QStringLiteral("concurrency"), QStringLiteral("nowait")};
    return Transazione;
}

} // namespace

TLetturaRighe::TLetturaRighe(TIBDatabase& Archivio, const QString& SQL, const std::vector<TColonnaReport>& Colonne)
    : FGuardia(SoloLettura(FTransazione, Archivio))
{
    FLettura.SetDatabase(&Archivio);
    FLettura.SetTransaction(&FTransazione);
    // The statement is the grid's own text: a colon in it is no parameter.
    FLettura.SetParamCheck(false);
    // Carriage returns are dropped and the text is passed line by line, so a statement written
    // with Windows line ends gives the same lines.
    FLettura.SetSQL(QString(SQL).remove(QLatin1Char('\r')).split(QLatin1Char('\n')));
    // FCampi keeps the order of `Colonne`, so the i-th text of each row belongs to the i-th
    // column. A column whose field the statement does not return stops the run here.
    for (const TColonnaReport& colonna : Colonne) {
        const TIBSQLColumn* campo = FLettura.FindField(colonna.Campo);
        if (campo == nullptr)
            throw Exception(QStringLiteral("Campo \"%1\" non restituito dall'istruzione di stampa").arg(colonna.Campo));
        FCampi.push_back(campo);
    }
}

bool TLetturaRighe::Scorri(const std::function<bool(const QStringList& Testi)>& Riga)
{
    // The statement runs again at each call, so the layout pass and the printing pass each read
    // the rows afresh. The guard closes the cursor however the loop ends, including an exception
    // thrown from the callback.
    FLettura.ExecQuery();
    const auto chiusura = qScopeGuard([this] { FLettura.Close(); });
    QStringList testi;
    for (; !FLettura.Eof(); FLettura.Next()) {
        // One list is reused for every row, so the callback must copy whatever it keeps.
        testi.clear();
        for (const TIBSQLColumn* campo : FCampi)
            testi << campo->AsString();
        if (!Riga(testi))
            return false;
    }
    return true;
}

void ImpostaStampante(QPrinter& Stampante, const TProgettoReport& Progetto, const QString& Titolo)
{
    Stampante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
        Progetto.Orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    // The project places its objects from the paper's corner.
    Stampante.setFullPage(true);
    Stampante.setDocName(Titolo);
}

TImpaginazione::TImpaginazione(const TProgettoReport& Progetto, const QPrinter& Stampante)
    : FProgetto(Progetto), FStampante(Stampante), FFontDati(Arial(Progetto.DimensioneFontDati)), FScala(Stampante.resolution() / 25.4),
      FAltezzaTitoli(AltezzaRiga(Titoli()))
{
}

qreal TImpaginazione::AltezzaRiga(const QStringList& Testi) const
{
    const QFontMetricsF metrica(FFontDati, &FStampante);
    // Every row is at least one line of the data font high. Each wrapped column is measured in its
    // width less 2 mm, with an unbounded height, while a cut column counts as one line. For
    // example, a 30 mm column gives 28 mm of text width, and three wrapped lines there make the
    // row three lines high plus 1 mm.
    qreal altezza = metrica.height();
    for (size_t i = 0; i < FProgetto.Colonne.size(); ++i) {
        const TColonnaReport& colonna = FProgetto.Colonne[i];
        if (colonna.Tronca)
            continue;
        const QRectF spazio(0, 0, Millimetri(colonna.Larghezza / 1000.0 - 2 * KMargineOrizzontale), 1e9);
        altezza = std::max(altezza, metrica.boundingRect(spazio, FlagTesto(false), Testi.value(int(i))).height());
    }
    return altezza + Millimetri(2 * KMargineVerticale);
}

QStringList TImpaginazione::Titoli() const
{
    QStringList titoli;
    for (const TColonnaReport& colonna : FProgetto.Colonne)
        titoli << colonna.Titolo;
    return titoli;
}

bool TImpaginazione::Calcola(TLetturaRighe& Righe, const TAvanzamento& Avanzamento)
{
    // This is the room for data rows on each page: the table's height less its titles.
    const qreal disponibile = Millimetri(FProgetto.PosizioneTabella.height()) - FAltezzaTitoli;
    // The list starts with one empty page, so an empty result still gives one page with titles.
    FRighePerPagina = {0};
    qreal occupato = 0;
    int righe = 0;
    return Righe.Scorri([&](const QStringList& Testi) {
        const qreal altezza = AltezzaRiga(Testi);
        // A row taller than a page gets a page of its own, cut at the bottom.
        if (occupato + altezza > disponibile && FRighePerPagina.back() > 0) {
            // Example: with 100 mm of room and rows 40 mm high, the third row would reach 120 mm,
            // so it opens the second page and the counts become {2, 1}.
            FRighePerPagina.push_back(0);
            occupato = 0;
        }
        occupato += altezza;
        ++FRighePerPagina.back();
        // A false from the progress callback means the user cancelled; it stops the pass, and
        // Calcola returns false.
        return Avanzamento(++righe);
    });
}

bool TImpaginazione::Stampa(QPrinter& Stampante, TLetturaRighe& Righe, const TAvanzamento& Avanzamento) const
{
    QPainter pittore;
    // A printer that cannot start raises Exception naming the output file, or the queue when there
    // is no file.
    if (!pittore.begin(&Stampante))
        throw Exception(QStringLiteral("Stampa non avviata su \"%1\"")
                            .arg(Stampante.outputFileName().isEmpty() ? Stampante.printerName() : Stampante.outputFileName()));
    // Stopped or failed halfway, the pages drawn are dropped where the printer can drop them.
    auto interrotta = qScopeGuard([&Stampante] { Stampante.abort(); });
    size_t pagina = 0;
    size_t sullaPagina = 0;
    qreal alto = IniziaPagina(pittore, 0);
    int righe = 0;
    const bool interrompibile = Interrompibile(Stampante);
    const bool completa = Righe.Scorri([&](const QStringList& Testi) {
        // A page is closed once it holds the count Calcola gave it. On the last page no break is
        // made.
        if (sullaPagina == FRighePerPagina[pagina] && pagina + 1 < FRighePerPagina.size()) {
            Stampante.newPage();
            sullaPagina = 0;
            alto = IniziaPagina(pittore, int(++pagina));
        }
        alto += DisegnaRiga(pittore, Testi, alto, false);
        ++sullaPagina;
        // Where the pass cannot be stopped, a Cancel is ignored and every row is printed.
        return Avanzamento(++righe) || !interrompibile;
    });
    // Dismissing the guard is what keeps the document; on a false return the abort still runs.
    if (completa)
        interrotta.dismiss();
    return completa;
}

bool TImpaginazione::Interrompibile(QPrinter& Stampante)
{
    // The preview draws its pages as pictures kept in memory.
    return Stampante.paintEngine()->type() == QPaintEngine::Picture;
}

qreal TImpaginazione::IniziaPagina(QPainter& Pittore, int Numero) const
{
    if (FProgetto.Intestazione.Visibile)
        DisegnaTesto(Pittore, FProgetto.Intestazione, FProgetto.Intestazione.Righe);
    // Numero counts from 0, so the second page prints "Pag. 2 di " followed by NumeroPagine().
    if (FProgetto.NumeroPagina.Visibile)
        DisegnaTesto(Pittore, FProgetto.NumeroPagina, {QStringLiteral("Pag. %1 di %2").arg(Numero + 1).arg(NumeroPagine())});
    // The titles are drawn at the table's top on every page. The returned position, below them, is
    // where the first data row goes.
    const qreal alto = Millimetri(FProgetto.PosizioneTabella.top());
    return alto + DisegnaRiga(Pittore, Titoli(), alto, true);
}

qreal TImpaginazione::DisegnaRiga(QPainter& Pittore, const QStringList& Testi, qreal Alto, bool Titoli) const
{
    // Titles reuse the height measured at construction. Data rows are measured again here in the
    // same way as in Calcola, so each page holds the rows that were counted for it.
    const qreal altezza = Titoli ? FAltezzaTitoli : AltezzaRiga(Testi);
    // Nothing is drawn below the table's area.
    Pittore.setClipRect(QRectF(0, 0, Millimetri(FProgetto.PosizioneTabella.right()), Millimetri(FProgetto.PosizioneTabella.bottom())));
    Pittore.setFont(FFontDati);
    qreal sinistra = Millimetri(FProgetto.PosizioneTabella.left());
    for (size_t i = 0; i < FProgetto.Colonne.size(); ++i) {
        const TColonnaReport& colonna = FProgetto.Colonne[i];
        // Cells are laid left to right from the table's left edge, each as wide as its column. For
        // example, columns of 30 and 45 mm start at the left edge and at the left edge + 30 mm.
        const QRectF cella(sinistra, Alto, Millimetri(colonna.Larghezza / 1000.0), altezza);
        Pittore.drawRect(cella);
        const QRectF testo = cella.adjusted(Millimetri(KMargineOrizzontale), Millimetri(KMargineVerticale),
            -Millimetri(KMargineOrizzontale), -Millimetri(KMargineVerticale));
        Pittore.save();
        // The extra clip keeps each text within its cell less the margins, inside the table's
        // clip. Save and restore bring back the table's clip for the next cell.
        Pittore.setClipRect(testo, Qt::IntersectClip);
        // Only titles take the project's alignment; data is always left-aligned.
        Pittore.drawText(testo, FlagTesto(colonna.Tronca) | (Titoli ? colonna.AllineamentoTitolo : Qt::AlignLeft), Testi.value(int(i)));
        Pittore.restore();
        sinistra += cella.width();
    }
    // Clipping is turned off so that later drawing, such as the next page's text objects, is not
    // cut to the table's area.
    Pittore.setClipping(false);
    return altezza;
}

void TImpaginazione::DisegnaTesto(QPainter& Pittore, const TTestoReport& Testo, const QStringList& Righe) const
{
    const QRectF area(Millimetri(Testo.Posizione.left()), Millimetri(Testo.Posizione.top()),
        Millimetri(Testo.Posizione.width()), Millimetri(Testo.Posizione.height()));
    Pittore.setFont(FontTesti());
    // Text objects use the fixed 12-point font, aligned to the top and wrapped in their rectangle.
    // Their lines are joined by line breaks, so each one stays a line of its own.
    Pittore.drawText(area, int(Testo.Allineamento) | Qt::AlignTop | Qt::TextWordWrap, Righe.join(QLatin1Char('\n')));
}

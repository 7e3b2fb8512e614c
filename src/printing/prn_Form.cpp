/*
 * Lays out and draws a printed page made of named boxes, and sends it to a printer, a preview, or
 * a PDF, SVG, PNG or BMP file. Each TPrintBox finds its position and size on demand by following
 * constraints to the page margins or to other boxes, in device pixels that TPrintFormDriver
 * computes from the current resolution and a scale between the real paper and a reference
 * Letter-sized layout. Every output path runs through DrawPage: BeginRender sets the painter,
 * resolution and scale, DrawBoxes draws the chosen boxes in list order, and EndRender puts the
 * idle resolution back. Text boxes shrink their fonts with FitTextInBox down to a floor and cut
 * what still does not fit. Graphic boxes keep their picture's aspect ratio inside a square or
 * stretched area.
 */
#include "printing/prn_Form.h"

#include "graphics/PictureWriter.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

// Coordinates of the reference page.
double RefWidth(PageOrientation o) { return o == PagePortrait ? kLetterShortSide : kLetterLongSide; }
// Both helpers swap the short and long Letter sides by orientation, so a landscape reference page
// is wider than it is high.
double RefHeight(PageOrientation o) { return o == PagePortrait ? kLetterLongSide : kLetterShortSide; }

// Guards one level of a box's geometry against reference cycles.
class TDepthGuard {
public:
    // Counts nested geometry calls on one box through the shared counter; more than 64 levels can
    // only come from boxes whose constraints lead back to each other, for example A to the right
    // of B while B is to the left of A.
    TDepthGuard(int& aDepth, const std::string& aName) : fDepth(aDepth) {
        if (++fDepth > 64) {
            // A constructor that throws never runs its destructor, so the counter is reset here
            // instead of being decremented.
            fDepth = 0;
            throw EPrintPage("Box \"" + aName + "\": its position refers back to itself");
        }
    }
    // Undoes this level's increment when the getter that made the guard returns or unwinds.
    ~TDepthGuard() { --fDepth; }

private:
    int& fDepth;
};

QColor PenColor(TGraphColor c) { return GraphColorToQColor(c); }

std::string Lower(std::string s) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string Extension(const std::string& aFileName) {
    // QFileInfo::suffix takes the text after the last dot, so "a.tar.PNG" gives "png" and a name
    // without a dot gives an empty string.
    return Lower(QFileInfo(QString::fromStdString(aFileName)).suffix().toStdString());
}

} // namespace

// Picks the installed family to print with, trying in turn: an installed family equal to the name
// ignoring case (returned in its installed spelling), then the family the font matcher
// substitutes, then the system's general font, then the first installed family, and an empty
// string only when no family is installed at all.
QString ResolvePrintFontFamily(const QString& aName) {
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(aName, Qt::CaseInsensitive) == 0)
            return f;
    // Not installed: let the font matching pick its substitute (Arial becomes a metric twin where one is
    // installed), and take the general font when even that finds nothing.
    const QString matched = QFontInfo(QFont(aName)).family();
    // The matched family is accepted only if it is itself installed, so a name the matcher merely
    // echoes back does not count.
    if (!matched.isEmpty() && families.contains(matched))
        return matched;
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!general.isEmpty())
        return general;
    return families.isEmpty() ? QString() : families.front();
}

QPageSize LocalePaperSize() {
    // Letter for the US imperial measurement system of the current locale, A4 for all others.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                       : QPageSize(QPageSize::A4);
}

// ---------------------------------------------------------------------------------------------------
// Text measurement and wrapping

TTextMetric_Canvas::TTextMetric_Canvas(const QFont& aFont, QPaintDevice* aDevice)
    : fFont(aFont), fDevice(aDevice) {}

int TTextMetric_Canvas::TextWidth(const QString& str) const {
    // With no device the metrics come from the font alone, which is how FitTextInBox measures too,
    // so a wrap made here agrees with its fit check.
    const QFontMetricsF fm = fDevice ? QFontMetricsF(fFont, fDevice) : QFontMetricsF(fFont);
    // Rounds up, so a line measured as fitting is never wider than the limit by a fraction of a
    // pixel.
    return int(std::ceil(fm.horizontalAdvance(str)));
}

// Gives the font's line height; the string is ignored.
int TTextMetric_Canvas::TextHeight(const QString&) const {
    const QFontMetricsF fm = fDevice ? QFontMetricsF(fFont, fDevice) : QFontMetricsF(fFont);
    return int(std::ceil(fm.height()));
}

TTextWrapper::TTextWrapper(std::unique_ptr<TTextMetric> textMetrics, int linewidth)
    : flineLength(linewidth), fMetric(std::move(textMetrics)) {}

// Breaks one paragraph into lines no wider than flineLength, as measured by fMetric. Words move
// whole to the next line when they fit there, and only a word wider than a whole line is split
// between characters. Example with one unit per character and a width of 10: "hello world again"
// gives "hello ", "world ", "again".
void TTextWrapper::WrapText(const QString& inputText, QStringList& wrappedLines) const {
    wrappedLines.clear();
    // Tokens: maximal runs of blanks or of other characters.
    QStringList tokens;
    for (int i = 0; i < inputText.size();) {
        // Each token is a run of only blanks or only non-blanks, so words and the gaps between
        // them alternate.
        const bool blank = inputText[i] == u' ';
        int j = i;
        while (j < inputText.size() && (inputText[j] == u' ') == blank)
            ++j;
        tokens << inputText.mid(i, j - i);
        i = j;
    }
    QString line;
    for (const QString& token : tokens) {
        if (fMetric->TextWidth(line + token) <= flineLength) {
            line += token;
            continue;
        }
        // A gap that overflows stays on the line it ends, and the next line starts with a word;
        // fits trims lines before measuring, so these trailing blanks do not count against the
        // width.
        if (token.trimmed().isEmpty()) {
            line += token;
            wrappedLines << line;
            line.clear();
            continue;
        }
        // An overflowing word closes the current line first and then starts a fresh one.
        if (!line.isEmpty())
            wrappedLines << line;
        QString piece;
        for (const QChar c : token) {
            // The first character of a piece is always taken even if it alone is too wide, so
            // every line holds at least one character and the loop always moves forward.
            if (piece.isEmpty() || fMetric->TextWidth(piece + c) <= flineLength) {
                piece += c;
            } else {
                wrappedLines << piece;
                piece = c;
            }
        }
        // The last piece of the word (the whole word when it fits a line) starts the next line and
        // may take more tokens.
        line = piece;
    }
    // Empty input still yields one empty line, so a caller gets a line for every paragraph.
    if (!line.isEmpty() || wrappedLines.isEmpty())
        wrappedLines << line;
}

// Shrinks the font step by step until every line fits both the width and the height, re-wrapping
// at each size when aWrap is set. If even the floor size overflows, keeps as many lines as fit and
// cuts them with an ellipsis, setting Cut. Lines is returned as laid out, with any trailing blanks
// from wrapping.
TFittedText FitTextInBox(const QStringList& aParagraphs, QFont aFont, int aWidth, int aHeight, int aFloorPixels,
                         int aLineSpace, bool aWrap) {
    TFittedText fitted;
    const int width = std::max(1, aWidth);
    // The floor never lies above the starting size, so a font that starts below the floor is used
    // as it is.
    const int floor = std::max(1, std::min(aFloorPixels, aFont.pixelSize()));
    auto layout = [&](const QFont& font) {
        QStringList lines;
        if (!aWrap) {
            lines = aParagraphs;
        } else {
            const TTextWrapper wrapper(std::make_unique<TTextMetric_Canvas>(font), width);
            for (const QString& paragraph : aParagraphs) {
                QStringList wrapped;
                wrapper.WrapText(paragraph, wrapped);
                lines << wrapped;
            }
        }
        return lines;
    };
    auto fits = [&](const QFont& font, const QStringList& lines) {
        const QFontMetricsF fm(font);
        const int lineHeight = int(std::ceil(fm.height()));
        const qsizetype n = lines.size();
        // n lines take n line heights plus n - 1 gaps; zero lines always fit.
        if (n * lineHeight + std::max<qsizetype>(0, n - 1) * aLineSpace > aHeight)
            return false;
        for (const QString& line : lines)
            if (fm.horizontalAdvance(line.trimmed()) > width)
                return false;
        return true;
    };
    QFont font = aFont;
    QStringList lines = layout(font);
    while (!fits(font, lines) && font.pixelSize() > floor) {
        // Large steps first: a page at 1200 dpi has a hundred sizes between 8 and 6 points.
        font.setPixelSize(std::max(floor, std::min(font.pixelSize() - 1, int(font.pixelSize() * 0.95))));
        lines = layout(font);
    }
    const QFontMetricsF fm(font);
    fitted.Font = font;
    fitted.LineHeight = int(std::ceil(fm.height()));
    if (fits(font, lines)) {
        fitted.Lines = lines;
        return fitted;
    }
    // At the floor: the lines that fit, the last of them (and any too wide) cut with an ellipsis.
    const int room = (aHeight + aLineSpace) / std::max(1, fitted.LineHeight + aLineSpace);
    const qsizetype keep = std::min<qsizetype>(lines.size(), std::max(0, room));
    const QString ellipsis(QChar(0x2026));
    const qreal ellipsisWidth = fm.horizontalAdvance(ellipsis);
    for (qsizetype i = 0; i < keep; ++i) {
        QString line = lines[i];
        // Only the last kept line is cut for height, and only when lines were dropped after it.
        const bool last = i == keep - 1 && keep < lines.size();
        if (last || fm.horizontalAdvance(line.trimmed()) > width) {
            // Room is left for the ellipsis, which is added below when elidedText returned the
            // line whole because it fitted the reduced width.
            line = fm.elidedText(line.trimmed(), Qt::ElideRight, std::max<qreal>(0, width - ellipsisWidth));
            if (!line.endsWith(ellipsis))
                line += ellipsis;
            fitted.Cut = true;
        }
        fitted.Lines << line;
    }
    // Dropped lines count as a cut even when no kept line needed an ellipsis.
    fitted.Cut = fitted.Cut || keep < lines.size();
    return fitted;
}

// ---------------------------------------------------------------------------------------------------
// TPrintBox

TPrintBox::TPrintBox(TPrintFormDriver& aParent, std::string aName) : Name(std::move(aName)), fParent(aParent) {}

void TPrintBox::SetEdges(bool aTop, bool aRight, bool aBottom, bool aLeft) {
    DrawTop = aTop;
    DrawRight = aRight;
    DrawBottom = aBottom;
    DrawLeft = aLeft;
}

// Layout lengths are in reference-page inches; the page scale is applied before the conversion to
// device pixels.
int TPrintBox::XPix(double inches) const { return fParent.XPixelPos(inches * fParent.fscaleX); }
int TPrintBox::YPix(double inches) const { return fParent.YPixelPos(inches * fParent.fscaleY); }

// The left edge in device pixels, following ConstraintHoriz to a page margin or to another box. A
// box constrained to a box that is not set gets 0, and a box without a horizontal constraint
// throws.
int TPrintBox::getBoxleft() const {
    TDepthGuard guard(fDepth, Name);
    switch (ConstraintHoriz) {
    case MarginLeft:
        return fParent.PixelLeftMargin();
    case MarginRight:
        // Flush right: the right margin minus this box's own width.
        return fParent.PixelRightMargin() - getBoxWidth();
    case ToLeftOf:
        return ConstraintHorizBox ? ConstraintHorizBox->getBoxleft() - getBoxWidth() : 0;
    case ToRightOf:
        return ConstraintHorizBox ? ConstraintHorizBox->getBoxleft() + ConstraintHorizBox->getBoxWidth() : 0;
    case noHConstraint:
        break;
    }
    throw EAssertionFailed("Assertion Failed: getBoxLeft - noHConstraint not allowed");
}

// The vertical counterpart of getBoxleft: the top edge from ConstraintVert, 0 for a box constraint
// that is not set, and a throw for noVConstraint.
int TPrintBox::getBoxtop() const {
    TDepthGuard guard(fDepth, Name);
    switch (ConstraintVert) {
    case MarginTop:
        return fParent.PixelTopMargin();
    case MarginBottom:
        return fParent.PixelBottomMargin() - getBoxHeight();
    case OnTopOf:
        return ConstraintVertBox ? ConstraintVertBox->getBoxtop() - getBoxHeight() : 0;
    case OnBottomOf:
        return ConstraintVertBox ? ConstraintVertBox->getBoxtop() + ConstraintVertBox->getBoxHeight() : 0;
    case noVConstraint:
        break;
    }
    throw EAssertionFailed("Assertion Failed: getBoxTop - noVconstraint not allowed");
}

// The width in device pixels: BoxWidth scaled, unless ConstraintWidth stretches the box from its
// left edge to a margin or to another box's edge. Example: with the box's left at 1200 px and the
// right margin at 4500 px, MarginRight gives a width of 3300.
int TPrintBox::getBoxWidth() const {
    TDepthGuard guard(fDepth, Name);
    const int own = XPix(BoxWidth);
    // A width constraint needs a left edge that does not depend on the width itself.
    if (ConstraintWidth == noHConstraint || (ConstraintHoriz != MarginLeft && ConstraintHoriz != ToRightOf))
        return own;
    const int left = getBoxleft();
    int width = -1;
    const TPrintBox* x = ConstraintWidthBox;
    switch (ConstraintWidth) {
    case MarginRight:
        width = fParent.PixelRightMargin() - left;
        break;
    case MarginLeft:
        width = fParent.PixelLeftMargin() - left;
        break;
    case ToLeftOf:
        width = x ? x->getBoxleft() - left : -1;
        break;
    case ToRightOf:
        width = x ? x->getBoxleft() + x->getBoxWidth() - left : -1;
        break;
    case noHConstraint:
        break;
    }
    // A constraint that would give a negative width, or that points to a box that is not set,
    // falls back to the box's own width.
    return width < 0 ? own : width;
}

// The vertical counterpart of getBoxWidth, honouring ConstraintHeight only for boxes placed by
// their top edge and falling back to BoxHeight when the result would be negative.
int TPrintBox::getBoxHeight() const {
    TDepthGuard guard(fDepth, Name);
    const int own = YPix(BoxHeight);
    if (ConstraintHeight == noVConstraint || (ConstraintVert != MarginTop && ConstraintVert != OnBottomOf))
        return own;
    const int top = getBoxtop();
    int height = -1;
    const TPrintBox* x = ConstraintHeightBox;
    switch (ConstraintHeight) {
    case MarginBottom:
        height = fParent.PixelBottomMargin() - top;
        break;
    case MarginTop:
        height = fParent.PixelTopMargin() - top;
        break;
    case OnTopOf:
        height = x ? x->getBoxtop() - top : -1;
        break;
    case OnBottomOf:
        height = x ? x->getBoxtop() + x->getBoxHeight() - top : -1;
        break;
    case noVConstraint:
        break;
    }
    return height < 0 ? own : height;
}

// The box clamped into the margin rectangle, so fill and frame never reach outside the margins
// whatever the constraints give.
QRect TPrintBox::CalculateAdjustedBox() const {
    const int L = fParent.PixelLeftMargin(), R = fParent.PixelRightMargin();
    const int T = fParent.PixelTopMargin(), B = fParent.PixelBottomMargin();
    const int l = getBoxleft(), t = getBoxtop();
    const int r = l + getBoxWidth(), b = t + getBoxHeight();
    // std::max(L, R) keeps clamp's lower bound no higher than its upper bound when margins cross
    // on a small paper; all edges then collapse onto L.
    const int cl = std::clamp(l, L, std::max(L, R)), cr = std::clamp(r, L, std::max(L, R));
    const int ct = std::clamp(t, T, std::max(T, B)), cb = std::clamp(b, T, std::max(T, B));
    return QRect(QPoint(cl, ct), QPoint(cr, cb)); // right/bottom inclusive as edge coordinates
}

// Builds the device font for a TPrintFont: the family resolved to an installed one, the size
// scaled with the page but kept at or above the floor, in pixels of the current resolution; Style
// bits 1, 2, 4 and 8 give bold, italic, underline and strike-out.
QFont TPrintBox::ScaledFont(const TPrintFont& aFont) const {
    QFont font(ResolvePrintFontFamily(aFont.Name));
    // Scaled to a smaller paper, but not under the floor (unless the font itself is smaller).
    const int points =
        std::max({1, fParent.ScaledFontSize(aFont.Size), std::min(aFont.Size, int(kPrintTextFloorPoints))});
    // Points to pixels: 9 pt at 600 dpi is 9 x 600 / 72 = 75 px.
    font.setPixelSize(std::max(1, RoundEvenInt(points * fParent.ResolutionY() / 72.0)));
    font.setBold(aFont.Style & 1);
    font.setItalic(aFont.Style & 2);
    font.setUnderline(aFont.Style & 4);
    font.setStrikeOut(aFont.Style & 8);
    return font;
}

// Fills the clamped box with Color and draws the chosen sides, then calls OnDrawBox with the
// unclamped geometry so callers can draw into the box.
void TPrintBox::DrawFrame() {
    QPainter* canvas = fParent.driverCanvas();
    if (canvas == nullptr || !PrintBoxVisible)
        return;
    const QRect f = CalculateAdjustedBox();
    // The rectangle was built from two inclusive corner points, so left + width - 1 is the clamped
    // right edge again.
    const int l = f.left(), t = f.top(), r = f.left() + f.width() - 1, b = f.top() + f.height() - 1;
    if (Color != clGraphNone)
        canvas->fillRect(QRect(l, t, r - l + 1, b - t + 1), GraphColorToQColor(Color));
    // The thickness counts pixels of a 600-dpi printer, so a frame looks the same on every device; the
    // thinnest is a hairline of the device.
    const double width = fParent.BorderThickness() * fParent.ResolutionY() / 600.0;
    QPen pen(Qt::black);
    // A width of 0 asks Qt for a cosmetic pen of one device pixel: a thickness of 3 at 96 dpi
    // gives 0.48 and becomes a hairline, while at 1200 dpi it gives 6 px.
    pen.setWidthF(width < 1.0 ? 0.0 : width);
    pen.setCapStyle(Qt::SquareCap);
    canvas->setPen(pen);
    if (DrawTop)
        canvas->drawLine(l, t, r, t);
    if (DrawRight)
        canvas->drawLine(r, t, r, b);
    if (DrawBottom)
        canvas->drawLine(r, b, l, b);
    if (DrawLeft)
        canvas->drawLine(l, b, l, t);
    if (OnDrawBox)
        OnDrawBox(*this, *canvas, getBoxleft(), getBoxtop(), getBoxWidth(), getBoxHeight());
}

void TPrintBox::Draw() {
    try {
        DrawFrame();
    } catch (const std::exception& e) {
        // Wraps any error with the box's class and name so the trace shows which box failed.
        throw EStackTrace::CreateTrace(e, std::string("trpintbox.draw - ") + ClassName() + " " + Name);
    }
}

// ---------------------------------------------------------------------------------------------------
// Caption, label and memo boxes

int TCaptionBox::CaptionReserve() const {
    // The height from the box top that the caption takes: its top offset plus one line of the
    // caption font.
    const QFont font = ScaledFont(CaptionFont);
    return YPix(CaptionOffsetTop) + int(std::ceil(QFontMetricsF(font).height()));
}

void TCaptionBox::DrawCaption() {
    QPainter* canvas = fParent.driverCanvas();
    if (canvas == nullptr || CaptionText.isEmpty())
        return;
    const QFont font = ScaledFont(CaptionFont);
    const QFontMetricsF fm(font);
    const int l = getBoxleft(), t = getBoxtop(), w = getBoxWidth();
    const int tw = int(std::ceil(fm.horizontalAdvance(CaptionText)));
    // Left alignment uses the offset, centring ignores it, and right alignment keeps the same
    // offset from the right edge.
    int x = l + XPix(CaptionOffsetLeft);
    if (CaptionAlign == hLabelCenter)
        x = l + (w - tw) / 2;
    else if (CaptionAlign == hLabelRight)
        x = l + w - XPix(CaptionOffsetLeft) - tw;
    const int y = t + YPix(CaptionOffsetTop);
    canvas->setFont(font);
    canvas->setPen(PenColor(CaptionFont.Color));
    // drawText with a point places the baseline, so ascent is added to put the text's top at y.
    canvas->drawText(QPointF(x, y + fm.ascent()), CaptionText);
}

void TCaptionBox::Draw() {
    try {
        // The frame and fill go first so the caption is drawn over them.
        TPrintBox::Draw();
        if (PrintBoxVisible && ShowBox)
            DrawCaption();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "TCaptionBox.draw");
    }
}

void TLabelBox::Draw() {
    try {
        TCaptionBox::Draw();
        QPainter* canvas = fParent.driverCanvas();
        if (canvas == nullptr || !PrintBoxVisible || !ShowBox || BoxText.isEmpty())
            return;
        const QRect f = CalculateAdjustedBox();
        const int l = f.left(), t = f.top(), r = f.left() + f.width(), b = f.top() + f.height();
        const int dx = XPix(labelOffsetLeft), dy = YPix(labelOffsetTop);
        // With vLabelCenterC the text area starts below the caption and uses no vertical offset;
        // otherwise both offsets inset the area on all four sides.
        QRect text = labelPosVert == vLabelCenterC ? QRect(QPoint(l + dx, t + CaptionReserve()), QPoint(r - dx, b))
                                                   : QRect(QPoint(l + dx, t + dy), QPoint(r - dx, b - dy));
        // A text wider than its box gets a smaller font, down to the floor, and is cut there.
        const TFittedText fitted = FitTextInBox({BoxText}, ScaledFont(BoxFont), text.width(), std::max(1, text.height()),
                                                fParent.TextFloorPixels(), 0, false);
        // Only the box's single line of text is fitted, without wrapping and with no line gap.
        if (fitted.Lines.isEmpty())
            return;
        const QFont font = fitted.Font;
        // Alignment comes from the flags rather than from a computed position; TextDontClip lets
        // the text pass the area's edge rather than be cut by it.
        int flags = Qt::TextSingleLine | Qt::TextDontClip;
        flags |= labelPosHorz == hLabelLeft ? Qt::AlignLeft : labelPosHorz == hLabelRight ? Qt::AlignRight
                                                                                          : Qt::AlignHCenter;
        flags |= labelPosVert == vLabelTop ? Qt::AlignTop : labelPosVert == vLabelBottom ? Qt::AlignBottom
                                                                                         : Qt::AlignVCenter;
        canvas->setFont(font);
        canvas->setPen(PenColor(BoxFont.Color));
        canvas->drawText(text, flags, fitted.Lines.front());
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "DrawText");
    }
}

void TMemoBox::Draw() {
    try {
        TCaptionBox::Draw();
        // Cleared before any early return, so LastDrawnLines always shows the lines of the most
        // recent draw, empty when nothing was drawn.
        LastDrawnLines.clear();
        QPainter* canvas = fParent.driverCanvas();
        if (canvas == nullptr || !PrintBoxVisible || !ShowBox || BoxLines.isEmpty())
            return;
        const int l = getBoxleft(), t = getBoxtop(), w = getBoxWidth();
        // A box drawn over this one's lower part ends its text area.
        int h = getBoxHeight();
        // Only a bottom box that starts below this box's top shortens it; one above or level is
        // ignored.
        if (TextBottomBox != nullptr && TextBottomBox->getBoxtop() > t)
            h = std::min(h, TextBottomBox->getBoxtop() - t);
        const int dx = XPix(labelOffsetLeft), dy = YPix(labelOffsetTop);
        // The text area below the caption (or the offset), inside the box.
        int areaTop = t + dy, areaBottom = t + h;
        // The four vertical modes: below the caption (or at the box top when there is no caption),
        // the whole height for centring, down to the bottom offset for bottom alignment, and from
        // the top offset otherwise.
        if (labelPosVert == vLabelCenterC)
            areaTop = t + (CaptionText.isEmpty() ? 0 : CaptionReserve());
        else if (labelPosVert == vLabelCenter)
            areaTop = t;
        else if (labelPosVert == vLabelBottom)
            areaTop = t, areaBottom = t + h - dy;
        // Each side loses the horizontal offset and the right side also loses TextRightReserve; at
        // least one pixel is kept so the fitting has a width to work with.
        const int areaWidth = std::max(1, w - 2 * dx - XPix(TextRightReserve));
        const int space = YPix(LineSpace);
        const TFittedText fitted = FitTextInBox(BoxLines, ScaledFont(BoxFont), areaWidth, areaBottom - areaTop,
                                                fParent.TextFloorPixels(), space);
        const QStringList& lines = fitted.Lines;
        const QFontMetricsF fm(fitted.Font);
        const int lineHeight = fitted.LineHeight;
        const int step = space + lineHeight;
        const int blockHeight = int(lines.size()) * lineHeight + std::max(0, int(lines.size()) - 1) * space;
        int blockWidth = 0;
        // The block is placed by its widest trimmed line, and all lines start at the same x, so a
        // centred block has its lines left-aligned within it.
        for (const QString& line : lines)
            blockWidth = std::max(blockWidth, int(std::ceil(fm.horizontalAdvance(line.trimmed()))));
        int x = l + dx;
        if (labelPosHorz == hLabelCenter)
            x = l + (w - blockWidth) / 2;
        else if (labelPosHorz == hLabelRight)
            x = l + w - blockWidth - dx;
        int y = areaTop;
        if (labelPosVert == vLabelCenter || labelPosVert == vLabelCenterC)
            y = areaTop + (areaBottom - areaTop - blockHeight) / 2;
        else if (labelPosVert == vLabelBottom)
            y = areaBottom - blockHeight;
        canvas->setFont(fitted.Font);
        canvas->setPen(PenColor(BoxFont.Color));
        for (const QString& line : lines) {
            canvas->drawText(QPointF(x, y + fm.ascent()), line);
            LastDrawnLines << line;
            // Each line takes its own height plus the LineSpace gap, the same spacing FitTextInBox
            // used to decide what fits.
            y += step;
        }
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "Tmemobox.draw");
    }
}

void THorizMarginLabel::Draw() {
    try {
        QPainter* canvas = fParent.driverCanvas();
        if (canvas == nullptr || !PrintBoxVisible || !ShowBox || labelText.isEmpty())
            return;
        // Draws a one-line label outside the margins, above the top margin or below the bottom
        // one, flush with the left or right margin.
        const QFont font = ScaledFont(LabelFont);
        const QFontMetricsF fm(font);
        // The labels at the left and the right of a margin share it: each keeps to its half.
        const int half = (fParent.PixelRightMargin() - fParent.PixelLeftMargin()) / 2 - XPix(0.1);
        const QString text = fm.elidedText(labelText, Qt::ElideMiddle, std::max(1, half));
        const int tw = int(std::ceil(fm.horizontalAdvance(text)));
        const int th = int(std::ceil(fm.height()));
        // The gap between label and margin is a thirty-second of an inch: 600 / 32 = 18.75,
        // rounded to 19 px at 600 dpi.
        const int gap = RoundEvenInt(fParent.ResolutionY() / 32.0);
        // A right-margin label ends at the right margin; any other value of posHorz starts at the
        // left margin.
        const int x = posHorz == MarginRight ? fParent.PixelRightMargin() - tw : fParent.PixelLeftMargin();
        const int y = posVert == MarginTop ? fParent.PixelTopMargin() - th - gap : fParent.PixelBottomMargin() + gap;
        canvas->setFont(font);
        canvas->setPen(PenColor(LabelFont.Color));
        canvas->drawText(QPointF(x, y + fm.ascent()), text);
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "THorizMarginLabel.draw");
    }
}

// ---------------------------------------------------------------------------------------------------
// Graphic boxes

void TGraphicPrintBox::SetMarginPercent(int aValue) {
    // Values outside 0 to 50 are ignored and the old margin stays; 50 percent on each side would
    // leave no area.
    if (aValue >= 0 && aValue <= 50)
        fMarginPercent = aValue;
}

void TGraphicPrintBox::Clear() {}

// The area the graphic may use: a square of the shorter side, placed by ImagePosHorz and
// ImagePosVert, or the whole box when Stretch is set. Example: a 400 x 300 box centred gives a 300
// x 300 square starting 50 px from its left.
QRect TGraphicPrintBox::ImageArea() const {
    const int l = getBoxleft(), t = getBoxtop(), w = getBoxWidth(), h = getBoxHeight();
    const int side = std::min(w, h);
    const int iw = Stretch ? w : side, ih = Stretch ? h : side;
    int y = t;
    if (ImagePosVert == vimageCenter)
        y = t + RoundEvenInt((h - ih) / 2.0);
    else if (ImagePosVert == vImageBottom)
        y = t + h - ih;
    int x = l;
    if (ImagePosHorz == hImageCenter)
        x = l + RoundEvenInt((w - iw) / 2.0);
    else if (ImagePosHorz == hImageRight)
        x = l + w - iw;
    return QRect(x, y, iw, ih);
}

// Draws the graphic centred and scaled to keep its aspect ratio inside the image area less the
// margin, then the frame over it; LastGraphicRect is the rectangle actually used, empty when
// nothing was drawn.
void TGraphicPrintBox::Draw() {
    try {
        LastGraphicRect = QRect();
        QPainter* canvas = fParent.driverCanvas();
        if (canvas != nullptr && PrintBoxVisible && ShowBox) {
            const QRect image = ImageArea();
            const int mx = RoundEvenInt(image.width() * fMarginPercent / 100.0);
            const int my = RoundEvenInt(image.height() * fMarginPercent / 100.0);
            const QRect area = image.adjusted(mx, my, -mx, -my);
            // A graphic is filled only while it is empty, and at the size of the current area, so
            // it keeps its first size until Clear.
            if (GraphicSize().isEmpty())
                FillGraphic(area);
            const QSize g = GraphicSize();
            // A graphic with no size or a margin that leaves no area draws nothing.
            if (g.width() > 0 && g.height() > 0 && area.width() > 0 && area.height() > 0) {
                const int wanted = RoundEvenInt(double(area.height()) * g.width() / g.height());
                QRect target;
                // Example: an area of 300 x 200 and a 400 x 100 graphic want a width of 800; that
                // is too wide, so the height becomes 300 x 200 / 800 = 75, placed 62 px down to
                // centre it.
                if (area.width() < wanted) {
                    const int height = RoundEvenInt(double(area.width()) * area.height() / wanted);
                    target = QRect(area.left(), area.top() + (area.height() - height) / 2, area.width(), height);
                } else {
                    target = QRect(area.left() + (area.width() - wanted) / 2, area.top(), wanted, area.height());
                }
                // The subclass may transform the painter, so its state is kept and put back around
                // the call.
                canvas->save();
                DrawGraphic(*canvas, target);
                canvas->restore();
                LastGraphicRect = target;
                if (ImageBorder) {
                    canvas->setPen(QPen(Qt::black, 0));
                    canvas->setBrush(Qt::NoBrush);
                    // The border goes round the whole image area, not just the graphic, and one
                    // pixel inside it.
                    canvas->drawRect(image.adjusted(0, 0, -1, -1));
                }
            }
        }
        // The base draw comes last, so the box fill and frame are drawn over the graphic.
        TPrintBox::Draw();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "TGraphicPrintBox.Draw");
    }
}

// Records the callback's drawing into a picture whose area starts at the origin and has the size
// of the target area; nothing is recorded without a callback or for an empty area.
void TMetaFilePrintBox::FillGraphic(const QRect& aArea) {
    if (!OnFillGraphic || aArea.width() <= 0 || aArea.height() <= 0)
        return;
    try {
        QPicture picture;
        QPainter painter(&picture);
        // The recording starts with a 10-unit black pen; a callback that sets its own pen replaces
        // it.
        painter.setPen(QPen(Qt::black, 10));
        OnFillGraphic(*this, painter, QRect(0, 0, aArea.width(), aArea.height()));
        painter.end();
        Graphic = picture;
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "TMetaFilePrintBox.FillGraphic");
    }
}

void TMetaFilePrintBox::Clear() { Graphic = QPicture(); }

// QPicture::size is the byte size of the recorded data, so 0 means nothing was recorded; otherwise
// the size is the extent of what was drawn.
QSize TMetaFilePrintBox::GraphicSize() const { return Graphic.size() == 0 ? QSize() : Graphic.boundingRect().size(); }

void TMetaFilePrintBox::DrawGraphic(QPainter& aCanvas, const QRect& aTarget) {
    const QRect bounds = Graphic.boundingRect();
    if (bounds.isEmpty())
        return;
    // Maps the picture's bounding rectangle onto the target: move to the target's corner, scale
    // bounds to target, then shift the bounds' corner to the origin.
    aCanvas.translate(aTarget.topLeft());
    aCanvas.scale(double(aTarget.width()) / bounds.width(), double(aTarget.height()) / bounds.height());
    aCanvas.translate(-bounds.topLeft());
    aCanvas.drawPicture(0, 0, Graphic);
}

// Clears first, so a file that cannot be read leaves the box empty and returns false.
bool TPicturePrintBox::LoadFromFile(const QString& aFileName) {
    Clear();
    QImage image(aFileName);
    if (image.isNull())
        return false;
    Graphic = image;
    FileName = aFileName;
    return true;
}

void TPicturePrintBox::Clear() {
    Graphic = QImage();
    FileName.clear();
}

void TPicturePrintBox::DrawGraphic(QPainter& aCanvas, const QRect& aTarget) {
    // Smooth scaling, since the image is usually drawn at a size other than its own.
    aCanvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    aCanvas.drawImage(aTarget, Graphic);
}

// ---------------------------------------------------------------------------------------------------
// Drawing-space box

QRect TDrawSpaceBox::ImageRect() const {
    // The area for the drawing space inside the box. With axes, a = 9 pt in pixels (75 px at 600
    // dpi) sets a reserve of 4a taken off the square and a gap of 2a kept to the left of and below
    // the image. With Stretch the whole box is used, and the gap still shifts its position.
    const int l = getBoxleft(), t = getBoxtop(), w = getBoxWidth(), h = getBoxHeight();
    const int a = 9 * fParent.ResolutionY() / 72;
    const int reserve = HasAxes ? 4 * a : 0, gap = HasAxes ? 2 * a : 0;
    const int side = std::min(w, h);
    const int iw = Stretch ? w : std::max(0, side - reserve), ih = Stretch ? h : std::max(0, side - reserve);
    int y = t;
    if (ImagePosVert == vimageCenter)
        y = t + (h - (ih + gap)) / 2;
    else if (ImagePosVert == vImageBottom)
        y = t + h - ih - gap;
    int x = l;
    if (ImagePosHorz == hImageLeft)
        x = l + gap;
    else if (ImagePosHorz == hImageCenter)
        x = l + (w - (iw + gap)) / 2 + gap;
    else if (ImagePosHorz == hImageRight)
        x = l + w - iw;
    return QRect(x, y, iw, ih);
}

// Hands the page painter to the drawing space for one draw, clipped to the image area and scaled
// so its extent is measured in 96-per-inch units, then gives the space back its own control size
// and no canvas.
void TDrawSpaceBox::Draw() {
    try {
        QPainter* canvas = fParent.driverCanvas();
        if (canvas != nullptr && PrintBoxVisible && ShowBox && drawSpace != nullptr) {
            const QRect image = ImageRect();
            if (image.width() > 0 && image.height() > 0) {
                TDrawSpace2D& space = *drawSpace;
                const int controlWidth = space.Width(), controlHeight = space.Height();
                canvas->save();
                canvas->setClipRect(image, Qt::IntersectClip);
                // The space sizes its texts in device pixels of a screen; it is drawn at 96 units per
                // inch and scaled, so the rose keeps on paper the proportions it has in the window.
                const double factor = fParent.ResolutionY() / 96.0;
                canvas->translate(image.topLeft());
                canvas->scale(factor, factor);
                space.SetCanvas(canvas);
                space.dleft = 0;
                space.dTop = 0;
                // The extent in those units: an image 1250 px wide at 600 dpi has a factor of 6.25
                // and gives a width of 200.
                space.dwidth = std::max(1, RoundEvenInt(image.width() / factor));
                space.dheight = std::max(1, RoundEvenInt(image.height() / factor));
                try {
                    space.Draw();
                } catch (...) {
                    space.SetCanvas(nullptr);
                    space.SetControlSize(controlWidth, controlHeight);
                    canvas->restore();
                    throw;
                }
                space.SetCanvas(nullptr);
                space.SetControlSize(controlWidth, controlHeight);
                canvas->restore();
                if (ImageBorder) {
                    canvas->setPen(QPen(Qt::black, 0));
                    canvas->setBrush(Qt::NoBrush);
                    canvas->drawRect(image.adjusted(0, 0, -1, -1));
                }
            }
        }
        TPrintBox::Draw();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "TdrawSpaceBox.Draw " + Name);
    }
}

// ---------------------------------------------------------------------------------------------------
// The page

TPrintFormDriver::TPrintFormDriver() = default;
TPrintFormDriver::~TPrintFormDriver() = default;

// Clears every constraint that points to the box before dropping it, so no remaining box keeps a
// reference to it; the box also leaves the list drawn separately.
void TPrintFormDriver::RemoveBox(TPrintBox* aBox) {
    for (auto& b : fBoxes) {
        if (b->ConstraintHorizBox == aBox)
            b->ConstraintHorizBox = nullptr;
        if (b->ConstraintVertBox == aBox)
            b->ConstraintVertBox = nullptr;
        if (b->ConstraintWidthBox == aBox)
            b->ConstraintWidthBox = nullptr;
        if (b->ConstraintHeightBox == aBox)
            b->ConstraintHeightBox = nullptr;
    }
    fSMFList.erase(std::remove(fSMFList.begin(), fSMFList.end(), aBox), fSMFList.end());
    fBoxes.erase(std::remove_if(fBoxes.begin(), fBoxes.end(), [&](const auto& b) { return b.get() == aBox; }),
                 fBoxes.end());
}

// Returns the first box of that name in list order, or null when there is none.
TPrintBox* TPrintFormDriver::FindBox(const std::string& aName) const {
    for (const auto& b : fBoxes)
        if (b->Name == aName)
            return b.get();
    return nullptr;
}

// The page's width in inches for the orientation: the reference width while no paper is set, else
// the paper's shorter side in portrait and longer side in landscape, however the paper size stores
// them.
double TPrintFormDriver::PageWidth() const {
    if (!fPaper.isValid())
        return RefWidth(Orientation);
    const QSizeF s = fPaper.size(QPageSize::Inch);
    return Orientation == PagePortrait ? std::min(s.width(), s.height()) : std::max(s.width(), s.height());
}

double TPrintFormDriver::PageHeight() const {
    if (!fPaper.isValid())
        return RefHeight(Orientation);
    const QSizeF s = fPaper.size(QPageSize::Inch);
    return Orientation == PagePortrait ? std::max(s.width(), s.height()) : std::min(s.width(), s.height());
}

// Inches to device pixels at the current horizontal resolution.
int TPrintFormDriver::XPixelPos(double length) const { return RoundEvenInt(fDpiX * length); }
int TPrintFormDriver::YPixelPos(double length) const { return RoundEvenInt(fDpiY * length); }

// Printing uses full-page coordinates (origin at the paper's corner), so no device needs the printable
// offset taken off.
int TPrintFormDriver::PixelLeftMargin() const { return XPixelPos(Marginleft * fscaleX); }
// The margin is measured from the paper's right edge; both terms are rounded separately, so the
// result is a whole number of pixels from that edge.
int TPrintFormDriver::PixelRightMargin() const { return XPixelPos(PageWidth()) - XPixelPos(Marginright * fscaleX); }
int TPrintFormDriver::PixelTopMargin() const { return YPixelPos(Margintop * fscaleY); }
int TPrintFormDriver::PixelBottomMargin() const {
    return YPixelPos(PageHeight()) - YPixelPos(Marginbottom * fscaleY);
}

// Sets the scale from reference page to paper in each direction and copies it to every box.
// Example: a reference width of 8.5 in and a paper of 8.27 in give 8.27 / 8.5 = 0.973.
void TPrintFormDriver::ComputeScale() {
    fscaleX = PageWidth() / RefWidth(Orientation);
    fscaleY = PageHeight() / RefHeight(Orientation);
    if (LayoutMargin > 0) {
        // The margins are scaled with the boxes: the boxes' extent plus the margins must fit the paper.
        const double wide = RefWidth(Orientation) - 2 * LayoutMargin + Marginleft + Marginright;
        const double high = RefHeight(Orientation) - 2 * LayoutMargin + Margintop + Marginbottom;
        fscaleX = std::min(fscaleX, PageWidth() / wide);
        fscaleY = std::min(fscaleY, PageHeight() / high);
    }
    // HoldFrameSize lets the layout shrink for a small paper but never grow past its reference
    // size.
    if (HoldFrameSize) {
        fscaleX = std::min(fscaleX, 1.0);
        fscaleY = std::min(fscaleY, 1.0);
    }
    // Boxes keep their own copy of the scale, so any change here must be followed by this loop.
    for (auto& b : fBoxes) {
        b->fscaleX = fscaleX;
        b->fscaleY = fscaleY;
    }
}

// The text floor in pixels at the current resolution, rounded up and never below one.
int TPrintFormDriver::TextFloorPixels() const {
    return std::max(1, int(std::ceil(kPrintTextFloorPoints * fDpiY / 72.0)));
}

int TPrintFormDriver::ScaledFontSize(int aPoints) const {
    // A hair above the exact product keeps 12 x 0.75 at 9 despite binary fractions.
    return int(std::trunc(aPoints * std::min(fscaleX, fscaleY) + 1e-9));
}

// A non-positive resolution falls back to 96.
void TPrintFormDriver::SetResolution(int aDpiX, int aDpiY) {
    fDpiX = aDpiX > 0 ? aDpiX : 96;
    fDpiY = aDpiY > 0 ? aDpiY : 96;
}

// Boxes on this list are drawn only when bsSeparate is asked for and left out of bsPicture; each
// box is listed once.
void TPrintFormDriver::RegPrintBoxToDrawInSmallMF(TPrintBox* aBox) {
    if (aBox != nullptr && !InSmallMF(aBox))
        fSMFList.push_back(aBox);
}

bool TPrintFormDriver::InSmallMF(const TPrintBox* aBox) const {
    return std::find(fSMFList.begin(), fSMFList.end(), aBox) != fSMFList.end();
}

// Prepares a draw: the resolution comes from ResolutionOverride when it is set, else from the
// arguments, else from the painter's device, else 96; the idle resolution is kept for EndRender
// and the scale is recomputed for the paper. Each call must be paired with EndRender before the
// next.
void TPrintFormDriver::BeginRender(QPainter* aCanvas, int aDpiX, int aDpiY, bool aPrinter) {
    int dx = ResolutionOverride > 0 ? ResolutionOverride : aDpiX;
    int dy = ResolutionOverride > 0 ? ResolutionOverride : aDpiY;
    if (dx <= 0)
        dx = aCanvas && aCanvas->device() ? aCanvas->device()->logicalDpiX() : 96;
    if (dy <= 0)
        dy = aCanvas && aCanvas->device() ? aCanvas->device()->logicalDpiY() : 96;
    fIdleDpiX = fDpiX;
    fIdleDpiY = fDpiY;
    fDpiX = dx;
    fDpiY = dy;
    fCanvas = aCanvas;
    fPrinter = aPrinter;
    ComputeScale();
}

// Puts back the idle resolution saved by BeginRender and drops the painter; the scale is left as
// computed.
void TPrintFormDriver::EndRender() {
    fCanvas = nullptr;
    fPrinter = false;
    fDpiX = fIdleDpiX;
    fDpiY = fIdleDpiY;
}

// Draws the boxes of the chosen set in list order, so later boxes lie over earlier ones; bsAll
// draws every box. Each box gets its own saved painter state so pens, fonts and transforms do not
// carry over to the next.
void TPrintFormDriver::DrawBoxes(TBoxSet aWhich) {
    for (auto& b : fBoxes) {
        const bool separate = InSmallMF(b.get());
        if ((aWhich == bsPicture && separate) || (aWhich == bsSeparate && !separate))
            continue;
        fCanvas->save();
        try {
            b->Draw();
        } catch (const std::exception& e) {
            // The painter is restored before rethrowing so its save and restore stay paired.
            fCanvas->restore();
            throw EStackTrace::CreateTrace(e, "Draw - " + b->Name + " in TPrintFormDriver.MakeMetafile");
        }
        fCanvas->restore();
    }
}

// Draws one page at the given resolution: the background when asked for, with an optional shadow
// and border, then the chosen boxes clipped to the paper. BeginRender and EndRender bracket the
// draw on both the normal and the error path.
void TPrintFormDriver::DrawPage(QPainter& aCanvas, int aDpiX, int aDpiY, bool aBackground, TBoxSet aWhich) {
    // fPrinter is passed through unchanged, so Print's setting holds during its draw.
    BeginRender(&aCanvas, aDpiX, aDpiY, fPrinter);
    aCanvas.save();
    try {
        aCanvas.setRenderHint(QPainter::Antialiasing, true);
        aCanvas.setRenderHint(QPainter::TextAntialiasing, true);
        const QRect page(0, 0, XPixelPos(PageWidth()), YPixelPos(PageHeight()));
        if (aBackground) {
            if (fDrawPageShadow) {
                // The shadow is a 24th of an inch, at least one pixel, offset right and down
                // behind the paper.
                const int s = std::max(1, fDpiX / 24);
                aCanvas.fillRect(QRect(page.right() + 1, s, s, page.height()), Qt::black);
                aCanvas.fillRect(QRect(s, page.bottom() + 1, page.width(), s), Qt::black);
            }
            // The paper is filled after the shadow so it covers the shadow's overlap at the
            // corner.
            aCanvas.fillRect(page, GraphColorToQColor(ColorPage));
            if (fDrawPageBorder) {
                aCanvas.setPen(QPen(Qt::black, 0));
                aCanvas.setBrush(Qt::NoBrush);
                aCanvas.drawRect(page.adjusted(0, 0, -1, -1));
            }
        }
        // Nothing a box draws may leave the paper.
        aCanvas.setClipRect(page, Qt::IntersectClip);
        if (OnBeforeDraw)
            OnBeforeDraw(*this, aCanvas);
        DrawBoxes(aWhich);
    } catch (...) {
        aCanvas.restore();
        EndRender();
        throw;
    }
    aCanvas.restore();
    EndRender();
}

// Records the page into a picture in pixels of aDpi, leaving out the boxes drawn separately; the
// painter is ended before either returning or rethrowing.
QPicture TPrintFormDriver::MakeMetafile(int aDpi, bool aBackground) {
    QPicture picture;
    QPainter painter(&picture);
    try {
        DrawPage(painter, aDpi, aDpi, aBackground, bsPicture);
    } catch (const std::exception& e) {
        painter.end();
        throw EStackTrace::CreateTrace(e, "TPrintFormDriver.MakeMetafile");
    }
    painter.end();
    return picture;
}

// The largest rectangle with the page's aspect ratio that fits in the target, centred in it.
// Example: a 400 x 400 target and an 8.5 x 11 page give 309 x 400, placed 45.5 to the right.
QRectF TPrintFormDriver::FitPageRect(const QRectF& aTarget) const {
    const double pw = PageWidth(), ph = PageHeight();
    if (aTarget.width() <= 0 || aTarget.height() <= 0)
        return QRectF(aTarget.topLeft(), QSizeF(0, 0));
    double w = aTarget.width(), h = aTarget.width() * ph / pw;
    if (h > aTarget.height()) {
        h = aTarget.height();
        w = h * pw / ph;
    }
    return QRectF(aTarget.left() + (aTarget.width() - w) / 2, aTarget.top() + (aTarget.height() - h) / 2, w, h);
}

// Draws the page into the target: the cached 1200-dpi picture scaled down to fit, then the boxes
// drawn separately at about the resolution shown. The picture is remade when FMakePreview is set
// or none exists yet.
void TPrintFormDriver::PaintPreview(QPainter& aCanvas, const QRectF& aTarget) {
    try {
        constexpr int kPreviewDpi = 1200;
        if (FMakePreview || fPreview.isNull()) {
            fPreview = MakeMetafile(kPreviewDpi, true);
            FMakePreview = false;
        }
        const QRectF r = FitPageRect(aTarget);
        if (r.width() <= 0)
            return;
        aCanvas.save();
        aCanvas.translate(r.topLeft());
        aCanvas.save();
        // Maps the picture's page pixels to the fitted rectangle: its width divided by the page
        // width at the preview resolution.
        aCanvas.scale(r.width() / (PageWidth() * kPreviewDpi), r.height() / (PageHeight() * kPreviewDpi));
        aCanvas.drawPicture(0, 0, fPreview);
        aCanvas.restore();
        // Pictures are drawn at the resolution of what is shown, not stretched from the page picture.
        const int d = std::max(1, int(std::trunc((r.width() / PageWidth() + r.height() / PageHeight()) / 2)));
        // Drawn after the translation to the fitted corner, with no background, so the separate
        // boxes lie over the picture.
        DrawPage(aCanvas, d, d, false, bsSeparate);
        aCanvas.restore();
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "TPrintFormDriver.Paint");
    }
}

// Prints the page on the printer's paper with full-page coordinates, using the printer's
// resolution and no preview border or shadow. The paper, the border and shadow settings and
// fPrinter are all restored on both the normal and the error path.
void TPrintFormDriver::Print(QPrinter& aPrinter) {
    try {
        aPrinter.setFullPage(true);
        aPrinter.setPageOrientation(Orientation == PagePortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        const QPageSize previous = fPaper;
        // The printer's paper is used only during this job, so the scale and margins fit what is
        // printed.
        fPaper = aPrinter.pageLayout().pageSize();
        if (!JobName.isEmpty())
            aPrinter.setDocName(JobName);
        QPainter painter;
        // Nothing has been changed but the paper yet, so only the paper is restored before
        // throwing.
        if (!painter.begin(&aPrinter)) {
            fPaper = previous;
            throw EPrintPage("The printer could not start the print job.");
        }
        fPrinter = true;
        const bool border = fDrawPageBorder, shadow = fDrawPageShadow;
        fDrawPageBorder = fDrawPageShadow = false;
        try {
            DrawPage(painter, aPrinter.resolution(), aPrinter.resolution(), false, bsAll);
        } catch (...) {
            fDrawPageBorder = border;
            fDrawPageShadow = shadow;
            fPrinter = false;
            painter.end();
            fPaper = previous;
            throw;
        }
        fDrawPageBorder = border;
        fDrawPageShadow = shadow;
        fPrinter = false;
        painter.end();
        fPaper = previous;
    } catch (const std::exception& e) {
        throw EStackTrace::CreateTrace(e, "tprintformdriver.print");
    }
}

namespace {
// File exports show the paper only: no preview border or shadow.
class TExportLook {
public:
    // Turns off the preview border and shadow for the object's lifetime and restores both in the
    // destructor, whether the export returns or throws.
    explicit TExportLook(TPrintFormDriver& aPage)
        : fPage(aPage), fBorder(aPage.fDrawPageBorder), fShadow(aPage.fDrawPageShadow) {
        aPage.fDrawPageBorder = aPage.fDrawPageShadow = false;
    }
    ~TExportLook() {
        fPage.fDrawPageBorder = fBorder;
        fPage.fDrawPageShadow = fShadow;
    }

private:
    TPrintFormDriver& fPage;
    bool fBorder, fShadow;
};
} // namespace

namespace {
// The page's file errors are the page's.
template <class F> void AsPageError(F&& aWrite) {
    try {
        aWrite();
    } catch (const EPictureExport& e) {
        throw EPrintPage(e.Message());
    }
}
} // namespace

// The first title line, or the job name when it is empty.
QString TPrintFormDriver::DocumentTitle() const { return fTitle1.isEmpty() ? JobName : fTitle1; }

// Writes a single-page PDF laid out on the current paper (Letter when none is set) with no
// margins; the page is drawn at 1200 dpi with its background and every box.
void TPrintFormDriver::SaveToPdf(const std::string& aFileName) {
    constexpr int kPdfDpi = 1200;
    TExportLook look(*this);
    TPictureLayout options;
    // Types is a bit mask of picture types indexed by the pt values.
    options.Types = 1u << ptPdf;
    options.PdfDpi = kPdfDpi;
    options.PdfPage = QPageLayout(fPaper.isValid() ? fPaper : QPageSize(QPageSize::Letter),
                                  Orientation == PagePortrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                                  QMarginsF(0, 0, 0, 0));
    AsPageError([&] {
        WritePicture(
            aFileName, {}, DocumentTitle(),
            [&](QPainter& painter, const TPictureSurface&) { DrawPage(painter, kPdfDpi, kPdfDpi, true, bsAll); },
            options);
    });
}

// Writes an SVG the size of the page at 300 dpi, e.g. 2550 x 3300 for an 8.5 x 11 in page.
void TPrintFormDriver::SaveToSvg(const std::string& aFileName) {
    constexpr int kSvgDpi = 300;
    TExportLook look(*this);
    TPictureLayout options;
    options.Types = 1u << ptSvg;
    options.Dpi = kSvgDpi;
    const QSize size(RoundEvenInt(PageWidth() * kSvgDpi), RoundEvenInt(PageHeight() * kSvgDpi));
    AsPageError([&] {
        WritePicture(
            aFileName, size, DocumentTitle(),
            [&](QPainter& painter, const TPictureSurface&) { DrawPage(painter, kSvgDpi, kSvgDpi, true, bsAll); },
            options);
    });
}

namespace {
// Rejects widths of zero, negative widths and widths above kMaxPageBitmapWidth before any image is
// made.
void CheckPageBitmapWidth(int aWidth) {
    if (aWidth < 1 || aWidth > kMaxPageBitmapWidth)
        throw EPrintPage("The page picture must be 1 to " + std::to_string(kMaxPageBitmapWidth) +
                         " pixels wide, not " + std::to_string(aWidth) + ".");
}
} // namespace

// The height follows the page's aspect ratio: 1275 px wide for an 8.5 x 11 in page gives 1650.
QSize TPrintFormDriver::BitmapSize(int aWidth) const {
    return {aWidth, RoundEvenInt(aWidth * PageHeight() / PageWidth())};
}

// Renders the whole page into an image aWidth pixels wide; the resolution is the width over the
// page width, 1275 / 8.5 = 150 dpi, at least 1.
QImage TPrintFormDriver::RenderToBitmap(int aWidth) {
    CheckPageBitmapWidth(aWidth);
    const int dpi = std::max(1, RoundEvenInt(aWidth / PageWidth()));
    TExportLook look(*this);
    QImage image;
    AsPageError([&] {
        image = PictureImage(
            BitmapSize(aWidth),
            [&](QPainter& painter, const TPictureSurface&) { DrawPage(painter, dpi, dpi, true, bsAll); }, dpi);
    });
    return image;
}

// Writes the page as a PNG or BMP image of the given width, at the resolution that width gives, as
// RenderToBitmap does.
void TPrintFormDriver::SaveToBitmap(const std::string& aFileName, int aWidth) {
    CheckPageBitmapWidth(aWidth);
    const int dpi = std::max(1, RoundEvenInt(aWidth / PageWidth()));
    TExportLook look(*this);
    TPictureLayout options;
    options.Types = (1u << ptPng) | (1u << ptBmp);
    options.Dpi = dpi;
    AsPageError([&] {
        WritePicture(
            aFileName, BitmapSize(aWidth), DocumentTitle(),
            [&](QPainter& painter, const TPictureSurface&) { DrawPage(painter, dpi, dpi, true, bsAll); },
            options);
    });
}

// Chooses the format from the file's extension ignoring case; bitmaps with no width given are made
// at 150 pixels per inch of page width.
void TPrintFormDriver::SaveToFile(const std::string& aFileName, int aBitmapWidth) {
    const std::string ext = Extension(aFileName);
    if (ext == "pdf")
        SaveToPdf(aFileName);
    else if (ext == "svg")
        SaveToSvg(aFileName);
    else if (ext == "png" || ext == "bmp")
        SaveToBitmap(aFileName, aBitmapWidth > 0 ? aBitmapWidth : RoundEvenInt(PageWidth() * 150));
    else
        throw EPrintPage("\"" + aFileName + "\": a page is written as .pdf, .svg, .png or .bmp");
}

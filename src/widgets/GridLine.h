#pragma once
// One line of a grid cell's text, left-aligned and centred in height, ended with an
// ellipsis when it does not fit. A maximised grid paints several hundred cells at
// every repaint; the painter's text drawing lays each one out and shapes it anew (and
// eliding shapes it once more), which made the text most of a screen's opening time.
// Text in the Latin scripts (what the grids hold: names, numbers, stamps, histories)
// is drawn here as a run of the font's glyphs, looked up and measured from the font
// once per character and per pair of printable characters (kerning); text with
// anything else (another script, a combining mark, a character the font lacks) goes
// the painter's full way, so it is shown as everywhere else.
#include <QFont>
#include <QRawFont>
#include <vector>

class QPainter;
class QRect;
class QString;

namespace k7t {

class GridLine {
public:
    // Line breaks and other control characters show as blanks, as in a one-line label.
    void draw(QPainter* painter, const QFont& font, const QRect& box, const QString& text);

private:
    struct Face {
        QFont font;
        QRawFont raw;
        std::vector<quint32> ellipsis; // "…", or "..." in a font without it
        std::vector<qreal> ellipsisAdvances;
        qreal ellipsisWidth = 0;
        qreal ascent = 0, height = 0;
        // By character below the combining marks, looked up when first met: the glyph
        // (kUnknown until then, 0 when the font lacks it) and its advance.
        std::vector<quint32> glyph;
        std::vector<qreal> advance;
        // Kerning between two printable ASCII characters, by pair (NaN until met). The
        // font's kerning is in 64ths of a pixel, which a float holds exactly.
        std::vector<float> kerning;
    };
    static constexpr quint32 kUnknown = 0xffffffffu;
    static quint32 glyphOf(Face& face, char16_t c);
    static qreal kerningOf(Face& face, char16_t left, quint32 leftGlyph, char16_t right, quint32 rightGlyph);
    Face* face(const QFont& font);
    // True when it drew the text; false when the text needs the painter's full way.
    bool drawGlyphs(QPainter* painter, Face& face, const QRect& box, const QString& text);

    std::vector<Face> faces_; // the few fonts a grid uses (its own, the bold header row)
    std::vector<quint32> glyphs_;
    std::vector<QPointF> positions_;
};

} // namespace k7t

/*
 * Holds the template model's band handling and its XML form. toXml writes the bands in list order
 * and leaves out many values that equal the defaults; fromXml starts from a default template,
 * overwrites what the XML gives and sorts the bands at the end, so the struct defaults are part of
 * the file format. Both directions share the name tables at the top, which are indexed by enum
 * value. band, addBand and fromXml together keep the list in BandType order with at most one band
 * of each type.
 */
#include "printing/reporttemplate.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

struct BandInfo { BandType type; const char *name; const char *caption; };
// Entries must stand in the order of BandType, since bandTypeName and bandTypeCaption index by the
// enum's value. The names are what saved templates contain, so changing one makes fromXml reject
// existing files that use it.
const BandInfo kBands[] = {
    {BandType::ReportTitle, "ReportTitle", "报表标题"},
    {BandType::PageHeader, "PageHeader", "页眉"},
    {BandType::MasterData, "MasterData", "主表数据"},
    {BandType::DetailHeader, "DetailHeader", "明细表头"},
    {BandType::DetailData, "DetailData", "明细数据"},
    {BandType::DetailFooter, "DetailFooter", "明细合计"},
    {BandType::ReportSummary, "ReportSummary", "报表汇总"},
    {BandType::PageFooter, "PageFooter", "页脚"},
};

// Indexed by ObjectKind, and fromXml casts the matching index back to the enum. Its loop has the
// length 5 written in, so a new kind needs a change there too.
const char *kKindNames[] = {"text", "line", "rect", "image", "barcode"};
// Same arrangement for BarcodeType, with the length 3 written into fromXml.
const char *kBarcodeNames[] = {"code128", "ean13", "qr"};

// Up to 10 significant digits, without trailing zeros and independent of the locale: 10.5 gives
// "10.5" and 210 gives "210".
QString number(double v)
{
    return QString::number(v, 'g', 10);
}

// One letter per side: left and right (1 + 4 = 5) give "lr", and no side gives an empty text.
QString frameText(int frame)
{
    if (frame == FrameAll)
        return QStringLiteral("all");
    QString s;
    if (frame & FrameLeft) s += QLatin1Char('l');
    if (frame & FrameTop) s += QLatin1Char('t');
    if (frame & FrameRight) s += QLatin1Char('r');
    if (frame & FrameBottom) s += QLatin1Char('b');
    return s;
}

int parseFrame(const QString &s)
{
    // Must be tested first: the letter search below would find the l in "all" and return the left
    // side alone.
    if (s == QLatin1String("all"))
        return FrameAll;
    // Letters may come in any order, unknown ones are ignored, and a missing attribute gives 0, no
    // frame.
    int f = 0;
    if (s.contains(QLatin1Char('l'))) f |= FrameLeft;
    if (s.contains(QLatin1Char('t'))) f |= FrameTop;
    if (s.contains(QLatin1Char('r'))) f |= FrameRight;
    if (s.contains(QLatin1Char('b'))) f |= FrameBottom;
    return f;
}

// Without a matching flag the result falls back to "left" and "middle", the same fallbacks
// parseAlign uses.
QString alignText(Qt::Alignment a)
{
    const QString h = (a & Qt::AlignHCenter) ? QStringLiteral("center")
                    : (a & Qt::AlignRight) ? QStringLiteral("right") : QStringLiteral("left");
    const QString v = (a & Qt::AlignTop) ? QStringLiteral("top")
                    : (a & Qt::AlignBottom) ? QStringLiteral("bottom") : QStringLiteral("middle");
    return h + QLatin1Char(' ') + v;
}

// Searches for words, so their order does not matter and a missing word means left or middle. The
// vertical centre is called "middle" because "center" is taken by the horizontal one. "right top"
// gives AlignRight with AlignTop.
Qt::Alignment parseAlign(const QString &s)
{
    Qt::Alignment a;
    a |= s.contains(QLatin1String("center")) ? Qt::AlignHCenter
       : s.contains(QLatin1String("right")) ? Qt::AlignRight : Qt::AlignLeft;
    a |= s.contains(QLatin1String("top")) ? Qt::AlignTop
       : s.contains(QLatin1String("bottom")) ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// Returns false only for text that is present but not a number; in that case, as for a missing or
// empty attribute, *out keeps its value.
bool readDouble(const QXmlStreamAttributes &attrs, const char *name, double *out)
{
    const auto v = attrs.value(QLatin1String(name));
    if (v.isEmpty())
        return true;   // keeps the default
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        *out = d;
    return ok;
}

} // namespace

QString bandTypeName(BandType type)
{
    return QString::fromLatin1(kBands[int(type)].name);
}

QString bandTypeCaption(BandType type)
{
    return QString::fromUtf8(kBands[int(type)].caption);
}

QString barcodeTypeName(BarcodeType type)
{
    return QString::fromLatin1(kBarcodeNames[int(type)]);
}

QList<BandType> allBandTypes()
{
    QList<BandType> types;
    for (const auto &b : kBands)
        types << b.type;
    return types;
}

// The pointer leads into the bands list, so adding or removing a band can leave it dangling.
ReportBand *ReportTemplate::band(BandType type)
{
    for (auto &b : bands)
        if (b.type == type)
            return &b;
    return nullptr;
}

const ReportBand *ReportTemplate::band(BandType type) const
{
    return const_cast<ReportTemplate *>(this)->band(type);
}

ReportBand &ReportTemplate::addBand(BandType type, double height)
{
    // An existing band comes back unchanged and the height argument is ignored.
    if (ReportBand *existing = band(type))
        return *existing;
    ReportBand b;
    b.type = type;
    b.height = height;
    // Inserts before the first band of a later type, which keeps the list sorted: with PageHeader
    // and DetailData present, MasterData lands between them. If no later type exists, at is the
    // end and the band is appended.
    auto at = std::find_if(bands.begin(), bands.end(), [type](const ReportBand &x) { return int(x.type) > int(type); });
    return *bands.insert(at, b);
}

void ReportTemplate::removeBand(BandType type)
{
    bands.removeIf([type](const ReportBand &b) { return b.type == type; });
}

QByteArray ReportTemplate::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("title"), title);
    // The writer keeps an empty element open for attributes until the next element is written, so
    // the six calls below still belong to page.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), number(pageWidth));
    w.writeAttribute(QStringLiteral("height"), number(pageHeight));
    w.writeAttribute(QStringLiteral("left"), number(marginLeft));
    w.writeAttribute(QStringLiteral("top"), number(marginTop));
    w.writeAttribute(QStringLiteral("right"), number(marginRight));
    w.writeAttribute(QStringLiteral("bottom"), number(marginBottom));
    for (const ReportBand &band : bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), bandTypeName(band.type));
        w.writeAttribute(QStringLiteral("height"), number(band.height));
        if (!band.padTo.isEmpty())
            w.writeAttribute(QStringLiteral("padTo"), band.padTo);
        for (const ReportObject &o : band.objects) {
            w.writeStartElement(QString::fromLatin1(kKindNames[int(o.kind)]));
            if (!o.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), o.name);
            w.writeAttribute(QStringLiteral("x"), number(o.rect.x()));
            w.writeAttribute(QStringLiteral("y"), number(o.rect.y()));
            w.writeAttribute(QStringLiteral("w"), number(o.rect.width()));
            w.writeAttribute(QStringLiteral("h"), number(o.rect.height()));
            if (o.kind == ObjectKind::Text) {
                // Family and size are written only when they differ from the defaults, and the
                // reader fills the gaps from the same ReportFont. Changing those defaults would
                // therefore change the look of templates already saved.
                const ReportFont def;
                if (o.font.family != def.family) w.writeAttribute(QStringLiteral("font"), o.font.family);
                if (o.font.size != def.size) w.writeAttribute(QStringLiteral("size"), number(o.font.size));
                if (o.font.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                if (o.font.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                if (o.font.underline) w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
                w.writeAttribute(QStringLiteral("align"), alignText(o.align));
                if (o.wordWrap) w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
                if (!o.format.isEmpty()) w.writeAttribute(QStringLiteral("format"), o.format);
            }
            if (o.kind == ObjectKind::Barcode) {
                w.writeAttribute(QStringLiteral("type"), barcodeTypeName(o.barcode));
                // Written only when switched off; the reader takes anything other than "0" as on.
                if (!o.showText) w.writeAttribute(QStringLiteral("showText"), QStringLiteral("0"));
            }
            if (o.frame != 0) w.writeAttribute(QStringLiteral("frame"), frameText(o.frame));
            // The width is stored only where a line is drawn with it. An unframed text leaves it
            // out and reads back with the default 0.2.
            if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Rect || o.frame != 0)
                w.writeAttribute(QStringLiteral("lineWidth"), number(o.lineWidth));
            // XML text cannot carry raw bytes, so pictures are stored as Base64; lines and
            // rectangles have no content.
            if (o.kind == ObjectKind::Image)
                w.writeCharacters(QString::fromLatin1(o.image.toBase64()));
            else if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode)
                w.writeCharacters(o.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool ReportTemplate::fromXml(const QByteArray &xml, ReportTemplate *out, QString *error)
{
    // Everything is read into a local template and copied to *out at the very end, so a failure
    // leaves the caller's template as it was. out must not be null, while error may be.
    ReportTemplate t;
    QXmlStreamReader r(xml);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("报表格式无法读取：%1").arg(why);
        return false;
    };
    // Separates XML that cannot be parsed, where the reader's own message is shown, from
    // well-formed XML with another root element.
    if (!r.readNextStartElement() || r.name() != QLatin1String("report"))
        return fail(r.hasError() ? r.errorString() : QStringLiteral("不是本软件的报表格式文件"));
    t.title = r.attributes().value(QLatin1String("title")).toString();
    // Collects bad numbers from the whole document for one message at the end. Once it is false,
    // the && chains skip the remaining number reads.
    bool ok = true;
    while (r.readNextStartElement()) {
        const auto attrs = r.attributes();
        if (r.name() == QLatin1String("page")) {
            ok = ok && readDouble(attrs, "width", &t.pageWidth) && readDouble(attrs, "height", &t.pageHeight)
                 && readDouble(attrs, "left", &t.marginLeft) && readDouble(attrs, "top", &t.marginTop)
                 && readDouble(attrs, "right", &t.marginRight) && readDouble(attrs, "bottom", &t.marginBottom);
            // Moves past the end tag of page. Without it the next readNextStartElement would stop
            // at that tag and end the loop before any band that follows.
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("band")) {
            ReportBand band;
            const QString typeName = attrs.value(QLatin1String("type")).toString();
            bool known = false;
            for (const auto &b : kBands)
                if (typeName == QLatin1String(b.name)) { band.type = b.type; known = true; }
            if (!known)
                return fail(QStringLiteral("未知的栏目类型 %1").arg(typeName));
            // Refusing a second band of a type keeps band(type) unambiguous.
            if (t.band(band.type))
                return fail(QStringLiteral("栏目 %1 重复").arg(typeName));
            ok = ok && readDouble(attrs, "height", &band.height);
            band.padTo = attrs.value(QLatin1String("padTo")).toString();
            while (r.readNextStartElement()) {
                ReportObject o;
                const auto oa = r.attributes();
                int kind = -1;
                for (int i = 0; i < 5; ++i)
                    if (r.name() == QLatin1String(kKindNames[i])) kind = i;
                // An unknown object fails the whole read, whereas an unknown element directly
                // under report is skipped.
                if (kind < 0)
                    return fail(QStringLiteral("未知的对象 %1").arg(r.name().toString()));
                o.kind = ObjectKind(kind);
                o.name = oa.value(QLatin1String("name")).toString();
                double x = 0, y = 0, wd = 0, h = 0;
                ok = ok && readDouble(oa, "x", &x) && readDouble(oa, "y", &y) && readDouble(oa, "w", &wd)
                     && readDouble(oa, "h", &h);
                o.rect = QRectF(x, y, wd, h);
                // Tests for presence, not content, because toXml writes an empty family as an
                // empty attribute and it should come back empty.
                if (oa.hasAttribute(QLatin1String("font"))) o.font.family = oa.value(QLatin1String("font")).toString();
                ok = ok && readDouble(oa, "size", &o.font.size) && readDouble(oa, "lineWidth", &o.lineWidth);
                o.font.bold = oa.value(QLatin1String("bold")) == QLatin1String("1");
                o.font.italic = oa.value(QLatin1String("italic")) == QLatin1String("1");
                o.font.underline = oa.value(QLatin1String("underline")) == QLatin1String("1");
                if (oa.hasAttribute(QLatin1String("align")))
                    o.align = parseAlign(oa.value(QLatin1String("align")).toString());
                o.wordWrap = oa.value(QLatin1String("wrap")) == QLatin1String("1");
                o.format = oa.value(QLatin1String("format")).toString();
                o.frame = parseFrame(oa.value(QLatin1String("frame")).toString());
                const QString bt = oa.value(QLatin1String("type")).toString();
                // A missing or unknown type keeps Code128. The attribute is read for every kind,
                // though toXml writes it for barcodes only.
                for (int i = 0; i < 3; ++i)
                    if (bt == QLatin1String(kBarcodeNames[i])) o.barcode = BarcodeType(i);
                o.showText = oa.value(QLatin1String("showText")) != QLatin1String("0");
                // Also consumes the object's end tag, which lets the inner loop go on to the next
                // sibling. Nested elements are dropped along with their text.
                const QString body = r.readElementText(QXmlStreamReader::SkipChildElements);
                if (o.kind == ObjectKind::Image)
                    o.image = QByteArray::fromBase64(body.toLatin1());
                else if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode)
                    o.text = body;
                band.objects << o;
            }
            t.bands << band;
        } else {
            r.skipCurrentElement();
        }
    }
    // A syntax error or truncated file also ends the loops above, so it shows up only here. It is
    // tested before ok so that the parser's message, which says more, wins.
    if (r.hasError())
        return fail(r.errorString());
    if (!ok)
        return fail(QStringLiteral("数值格式不正确"));
    // A missing size has kept its default by now, so this catches explicit zero or negative
    // values.
    if (t.pageWidth <= 0 || t.pageHeight <= 0)
        return fail(QStringLiteral("纸张大小不正确"));
    // A file may list its bands in any order, while addBand finds its insertion place by relying
    // on a sorted list.
    std::stable_sort(t.bands.begin(), t.bands.end(),
                     [](const ReportBand &a, const ReportBand &b) { return int(a.type) < int(b.type); });
    *out = t;
    return true;
}

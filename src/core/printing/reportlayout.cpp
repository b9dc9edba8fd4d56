/*
 * Stacks a template's bands on pages and evaluates their texts on the way. Layout::run sets the
 * order of the bands; place decides whether a band still fits, closing the page with finishPage
 * and opening the next with newPage if not, and put copies the band's objects to the last page.
 * m_y is the shared running height, and m_eval holds the current page, row and line, so both must
 * be set before put is called. A Layout serves a single run because m_out is not cleared, hence
 * the two objects in layoutReport.
 */
#include "printing/reportlayout.h"

#include "database/dataset.h"

#include <algorithm>

PreparedItem PreparedItem::of(const ReportObject &o, const QRectF &rect, const QString &text)
{
    PreparedItem item;
    item.kind = o.kind;
    item.rect = rect;
    item.text = text;
    item.font = o.font;
    item.align = o.align;
    item.wordWrap = o.wordWrap;
    item.frame = o.frame;
    item.lineWidth = o.lineWidth;
    item.image = o.image;
    item.barcode = o.barcode;
    item.showText = o.showText;
    return item;
}

QStringList PreparedPage::texts() const
{
    QList<const PreparedItem *> sorted;
    for (const PreparedItem &item : items)
        if (item.kind == ObjectKind::Text)
            sorted << &item;
    // Equal tops read left to right; items at the very same position keep the order in which they
    // were placed.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PreparedItem *a, const PreparedItem *b) {
        return a->rect.top() < b->rect.top() || (a->rect.top() == b->rect.top() && a->rect.left() < b->rect.left());
    });
    QStringList out;
    for (const PreparedItem *item : sorted)
        out << item->text;
    return out;
}

namespace {

class Layout
{
public:
    Layout(const ReportTemplate &t, const ReportData &data, int totalPages)
        : m_t(t), m_eval(data), m_data(data), m_totalPages(totalPages)
    {
        m_footer = t.band(BandType::PageFooter);
        // The footer's height is reserved on every page: 297 high with a margin of 10 and a footer
        // of 10 leaves the body down to 277.
        m_bottom = t.pageHeight - t.marginBottom - (m_footer ? m_footer->height : 0);
    }

    PreparedReport run()
    {
        m_out.pageWidth = m_t.pageWidth;
        m_out.pageHeight = m_t.pageHeight;
        newPage(true);
        if (const ReportBand *master = m_t.band(BandType::MasterData)) {
            m_eval.setDetailRow(0);
            place(*master, true);
        }
        if (const ReportBand *detail = m_t.band(BandType::DetailData)) {
            const int rows = m_data.detail ? m_data.detail->rowCount() : 0;
            int padded = rows;
            // The row count is the lower limit, so padding never drops data: 3 rows padded to 8
            // give 8 lines, 12 rows stay 12. The clamp bounds the number of blank rows a template
            // can ask for. No error pointer is passed, so a failing padTo is not listed in the
            // report's errors.
            if (!detail->padTo.trimmed().isEmpty())
                padded = std::max(rows, int(std::clamp<qint64>(m_eval.evaluate(detail->padTo, nullptr).toNumber().toInt(), 0, 10000)));
            m_inDetails = true;
            if (const ReportBand *header = m_t.band(BandType::DetailHeader))
                place(*header, true);
            for (int i = 0; i < padded; ++i) {
                m_eval.setDetailRow(i < rows ? i : -1);
                m_eval.setLine(i + 1);
                place(*detail, true);
            }
            m_inDetails = false;
            // The footer and summary bands are evaluated against the last real row, not the blank
            // one the loop may have ended on.
            m_eval.setDetailRow(rows > 0 ? rows - 1 : -1);
        } else if (const ReportBand *header = m_t.band(BandType::DetailHeader)) {
            place(*header, true);
        }
        for (BandType type : {BandType::DetailFooter, BandType::ReportSummary})
            if (const ReportBand *band = m_t.band(type))
                place(*band, true);
        finishPage();
        return m_out;
    }

private:
    void newPage(bool first)
    {
        // Appended before setPage, so that the list's size is the number of the new page, counted
        // from 1.
        m_out.pages.append(PreparedPage());
        m_y = m_t.marginTop;
        m_eval.setPage(int(m_out.pages.size()), m_totalPages);
        if (first)
            if (const ReportBand *title = m_t.band(BandType::ReportTitle))
                place(*title, false);
        // A page's own bands are placed with mayBreak false; otherwise a tall header could make
        // newPage call itself without end.
        if (const ReportBand *header = m_t.band(BandType::PageHeader))
            place(*header, false);
        if (m_inDetails && !first)
            if (const ReportBand *header = m_t.band(BandType::DetailHeader))
                place(*header, false);
        m_pageBodyTop = m_y;
    }

    void finishPage()
    {
        if (m_footer) {
            m_y = m_bottom;
            put(*m_footer);
        }
    }

    // Puts a band at the current height, first moving to a new page when it does not fit (a band
    // taller than a whole page is placed anyway and cut off at the page's edge).
    void place(const ReportBand &band, bool mayBreak)
    {
        // The 0.001 absorbs rounding in the summed heights. On a fresh page a break would gain no
        // room and only leave a page without body bands.
        const bool pageIsFresh = m_y <= pageBodyTop() + 0.001;
        if (mayBreak && m_y + band.height > m_bottom + 0.001 && !pageIsFresh) {
            finishPage();
            newPage(false);
        }
        put(band);
        m_y += band.height;
    }

    // Height at which a page's own bands (title, headers) end: a band that does not fit below
    // them would not fit on any page either.
    double pageBodyTop() const { return m_pageBodyTop; }

    void put(const ReportBand &band)
    {
        PreparedPage &page = m_out.pages.last();
        for (const ReportObject &o : band.objects) {
            QString error, text;
            if (o.kind == ObjectKind::Text)
                text = m_eval.expandText(o.text, o.format, &error);
            else if (o.kind == ObjectKind::Barcode)
                text = o.text.contains(QLatin1Char('[')) ? m_eval.expandText(o.text, QString(), &error) : o.text;
            if (!error.isEmpty() && !m_out.errors.contains(error))
                m_out.errors << error;
            page.items << PreparedItem::of(o, o.rect.translated(m_t.marginLeft, m_y), text);
        }
    }

    const ReportTemplate &m_t;
    ReportEvaluator m_eval;
    const ReportData &m_data;
    int m_totalPages;
    const ReportBand *m_footer = nullptr;
    double m_bottom = 0;
    double m_y = 0;
    double m_pageBodyTop = 0;
    bool m_inDetails = false;
    PreparedReport m_out;
};

} // namespace

PreparedReport layoutReport(const ReportTemplate &report, const ReportData &data)
{
    // Band heights do not depend on the data's texts, so a first pass counts the pages and the
    // second fills in "page n of m".
    const int pages = int(Layout(report, data, 1).run().pages.size());
    return Layout(report, data, pages).run();
}

/*
 * Edits a report template in place and remembers each change as a step holding whole copies of the
 * template from before and after. The editing operations pass their work to change() as a
 * function; undo() and redo() only swap the stored copies back in. Order matters around change():
 * a step records the selection current at that moment, so operations select first, edit, and then
 * select what the user should see next.
 */
#include "printing/templateeditor.h"

#include <cmath>

namespace {

// Table columns run through these three bands only, so inserting or deleting a column leaves
// objects in other bands alone.
bool isTableBand(BandType t)
{
    return t == BandType::DetailHeader || t == BandType::DetailData || t == BandType::DetailFooter;
}

// The tolerance absorbs rounding errors but is a tenth of the grid step, so edges half a
// millimetre apart still count as different columns.
bool sameColumn(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 0.05 && std::abs(a.width() - b.width()) < 0.05;
}

} // namespace

// Rounds to the nearest grid step, halves away from zero: 12.3 / 0.5 = 24.6 rounds to 25 and gives
// 12.5.
double TemplateEditor::snap(double v)
{
    return std::round(v / Grid) * Grid;
}

TemplateEditor::TemplateEditor(ReportTemplate tpl) : m_tpl(std::move(tpl)) {}

void TemplateEditor::select(int band, int object)
{
    if (band >= m_tpl.bands.size())
        band = -1;
    // Tested after the band, because the object list can only be read for a band that exists;
    // without a band there is no object.
    if (band < 0 || object >= m_tpl.bands[band].objects.size())
        object = -1;
    m_band = band;
    m_object = object;
}

// Bounds are checked again because change() accepts any edit, which may shorten the lists without
// touching the selection. The pointer leads into the live template, so copy what is needed from it
// before editing.
const ReportObject *TemplateEditor::selectedObjectPtr() const
{
    if (m_band < 0 || m_band >= m_tpl.bands.size())
        return nullptr;
    const auto &objects = m_tpl.bands[m_band].objects;
    return m_object >= 0 && m_object < objects.size() ? &objects[m_object] : nullptr;
}

const ReportBand *TemplateEditor::selectedBandPtr() const
{
    return m_band >= 0 && m_band < m_tpl.bands.size() ? &m_tpl.bands[m_band] : nullptr;
}

bool TemplateEditor::change(const QString &what, const std::function<void(ReportTemplate &)> &edit, const QString &mergeKey)
{
    ReportTemplate before = m_tpl;
    edit(m_tpl);
    // Compared before the history is touched, so an edit without effect keeps the steps that can
    // still be redone.
    if (m_tpl == before)
        return false;
    m_steps.resize(m_index);   // a new change drops what could have been redone
    if (m_clean > m_index)
        m_clean = -1;          // the saved state can no longer be reached
    // Typing "a", "ab", "abc" under one key leaves one step: its old copy predates the typing and
    // only the new copy is replaced. A step that ends at the saved state is not extended, as the
    // index would stay equal to m_clean and isModified() would report false for a changed
    // template.
    if (!mergeKey.isEmpty() && !m_steps.isEmpty() && m_clean != m_index) {
        Step &last = m_steps.last();
        if (last.mergeKey == mergeKey && last.band == m_band && last.object == m_object) {
            last.after = m_tpl;
            return true;
        }
    }
    m_steps.append(Step{what, mergeKey, std::move(before), m_tpl, m_band, m_object});
    m_index = m_steps.size();
    return true;
}

void TemplateEditor::undo()
{
    if (!canUndo())
        return;
    // Steps below m_index are done, so the one to undo is at m_index - 1; redo() reads at m_index
    // and then moves on.
    const Step &step = m_steps[--m_index];
    m_tpl = step.before;
    select(step.band, step.object);
}

void TemplateEditor::redo()
{
    if (!canRedo())
        return;
    const Step &step = m_steps[m_index++];
    m_tpl = step.after;
    select(step.band, step.object);
}

int TemplateEditor::bandForNewObject() const
{
    if (m_band >= 0)
        return m_band;
    int band = -1;
    // There is no break, so with several detail bands the last one is taken.
    for (int i = 0; i < m_tpl.bands.size(); ++i)
        if (m_tpl.bands[i].type == BandType::DetailData)
            band = i;
    if (band < 0 && !m_tpl.bands.isEmpty())
        band = 0;
    return band;
}

Outcome TemplateEditor::addObject(ObjectKind kind, const QByteArray &image, bool linesHaveSerial)
{
    const int band = bandForNewObject();
    if (band < 0)
        return Outcome::refused(QStringLiteral("请先添加一个栏目。"), Outcome::Box::Info);
    ReportObject o;
    o.kind = kind;
    // Caps the initial height, so that a new object is no taller than its band: a barcode in a
    // band of height 7 gets 7 instead of 15.
    const double bandHeight = m_tpl.bands[band].height;
    switch (kind) {
    case ObjectKind::Text:
        o.rect = QRectF(0, 0, 30, std::min(6.0, bandHeight));
        o.text = QStringLiteral("文本");
        break;
    case ObjectKind::Line:
        o.rect = QRectF(0, 0, 40, 0);
        break;
    case ObjectKind::Rect:
        o.rect = QRectF(0, 0, 30, std::min(10.0, bandHeight));
        break;
    case ObjectKind::Image:
        o.image = image;
        o.rect = QRectF(0, 0, 20, std::min(20.0, bandHeight));
        break;
    case ObjectKind::Barcode:
        o.rect = QRectF(0, 0, 36, std::min(15.0, bandHeight));
        o.text = linesHaveSerial ? QStringLiteral("[从表.SPSN]") : QString();
        break;
    }
    // The object is appended, so the count before the change is its index afterwards.
    const int index = int(m_tpl.bands[band].objects.size());
    // Dropping the object selection first makes the step record the band alone, which is what undo
    // then selects.
    select(band, -1);
    change(QStringLiteral("添加对象"), [&](ReportTemplate &t) { t.bands[band].objects << o; });
    select(band, index);
    return Outcome::done();
}

bool TemplateEditor::deleteSelected()
{
    const int band = m_band, object = m_object;
    if (object < 0)
        return false;
    // The object is still selected here, so undoing the deletion brings it back selected.
    change(QStringLiteral("删除对象"), [&](ReportTemplate &t) { t.bands[band].objects.removeAt(object); });
    select(band, -1);
    return true;
}

void TemplateEditor::moveSelected(double dx, double dy)
{
    if (const ReportObject *o = selectedObjectPtr())
        setObjectRect(m_band, m_object, o->rect.translated(dx, dy));
}

void TemplateEditor::resizeSelected(double dw, double dh)
{
    if (const ReportObject *o = selectedObjectPtr()) {
        QRectF r = o->rect;
        r.setWidth(std::max(0.0, r.width() + dw));
        r.setHeight(std::max(0.0, r.height() + dh));
        setObjectRect(m_band, m_object, r);
    }
}

void TemplateEditor::setObjectRect(int band, int object, const QRectF &rect)
{
    // select() doubles as the range check: an index outside the lists ends with no object
    // selected, and nothing is edited.
    select(band, object);
    if (m_object < 0)
        return;
    change(QStringLiteral("移动对象"), [&](ReportTemplate &t) { t.bands[band].objects[object].rect = rect; });
}

bool TemplateEditor::setSelectedText(const QString &text)
{
    const int band = m_band, object = m_object;
    if (object < 0)
        return false;
    change(QStringLiteral("修改内容"), [&](ReportTemplate &t) { t.bands[band].objects[object].text = text; });
    return true;
}

bool TemplateEditor::insertColumn()
{
    const ReportObject *selected = selectedObjectPtr();
    if (!selected || !isTableBand(m_tpl.bands[m_band].type) || selected->rect.width() < 2)
        return false;
    // Copied by value, since the edit changes the selected object itself while the other objects
    // are still being compared with the old column.
    const QRectF column = selected->rect;
    const int band = m_band;
    int newIndex = -1;
    change(QStringLiteral("插入列"), [&](ReportTemplate &t) {
        for (int b = 0; b < t.bands.size(); ++b) {
            ReportBand &rb = t.bands[b];
            if (!isTableBand(rb.type))
                continue;
            // Taken before the loop, so the objects appended below are not visited and split
            // again.
            const qsizetype count = rb.objects.size();
            for (qsizetype i = 0; i < count; ++i) {
                ReportObject &o = rb.objects[i];
                if (!sameColumn(o.rect, column))
                    continue;
                // Only the left half is snapped and the right one takes the remainder, which keeps
                // the total: a width of 25.5 splits into 13 and 12.5.
                const double half = snap(o.rect.width() / 2);
                ReportObject added = o;
                o.rect.setWidth(half);
                added.rect = QRectF(o.rect.left() + half, o.rect.top(), column.width() - half, o.rect.height());
                added.text = rb.type == BandType::DetailHeader ? QStringLiteral("新列") : QString();
                added.format.clear();
                rb.objects << added;
                if (b == band)
                    newIndex = int(rb.objects.size()) - 1;
            }
        }
    });
    select(band, newIndex);
    return true;
}

bool TemplateEditor::deleteColumn()
{
    const ReportObject *selected = selectedObjectPtr();
    if (!selected || !isTableBand(m_tpl.bands[m_band].type))
        return false;
    const QRectF column = selected->rect;
    const int band = m_band;
    change(QStringLiteral("删除列"), [&](ReportTemplate &t) {
        for (ReportBand &rb : t.bands) {
            if (!isTableBand(rb.type))
                continue;
            // Removal comes first, and only a band that lost an object has a gap to close.
            const bool had = rb.objects.removeIf([&](const ReportObject &o) { return sameColumn(o.rect, column); }) > 0;
            if (!had)
                continue;
            // A neighbour must end where the column began and overlap it vertically. With a column
            // from 30 to 50, an object from 10 to 30 then reaches 50; without a neighbour the gap
            // stays.
            for (ReportObject &o : rb.objects)   // the neighbour on the left takes the width
                if (std::abs(o.rect.right() - column.left()) < 0.05 && o.rect.top() < column.bottom() && o.rect.bottom() > column.top())
                    o.rect.setWidth(o.rect.width() + column.width());
        }
    });
    select(band, -1);
    return true;
}

Outcome TemplateEditor::addBand(BandType type)
{
    if (m_tpl.band(type))
        return Outcome::refused(QStringLiteral("已经有“%1”栏目了。").arg(bandTypeCaption(type)), Outcome::Box::Info);
    change(QStringLiteral("添加栏目"), [&](ReportTemplate &t) {
        ReportBand &b = t.addBand(type, type == BandType::DetailData ? 7 : 15);
        if (type == BandType::DetailData)
            b.padTo = QStringLiteral("SumRow");
    });
    // The new band is looked up by its type, which is unique after the check above, so its
    // position in the list need not be known.
    for (int i = 0; i < m_tpl.bands.size(); ++i)
        if (m_tpl.bands[i].type == type)
            select(i, -1);
    return Outcome::done();
}

bool TemplateEditor::removeSelectedBand()
{
    const ReportBand *b = selectedBandPtr();
    if (!b)
        return false;
    // Copied because the band it is read from is removed by the edit.
    const BandType type = b->type;
    change(QStringLiteral("删除栏目"), [&](ReportTemplate &t) { t.removeBand(type); });
    select(-1, -1);
    return true;
}

void TemplateEditor::setBandHeight(int band, double height)
{
    select(band, -1);
    if (m_band < 0)
        return;
    change(QStringLiteral("栏目高度"), [&](ReportTemplate &t) { t.bands[band].height = height; });
}

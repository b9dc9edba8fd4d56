/*
 * Shows a report template as a drawing beside a list of insertable fields and a property panel,
 * and edits, previews and saves it to the file it was opened from. The template, the selection and
 * the undo steps are kept by m_editor. Commands call the editor and then refresh(), which rebuilds
 * the scene and refills the panel from the template. Panel edits go the other way:
 * applyProperties() copies the fields of the visible page into the template through change().
 * m_filling separates the two directions, so that values filled in by the program are not taken
 * for edits by the user.
 */
#include "printing/reportdesigner.h"

#include "printing/designerfieldtree.h"

#include "printing/designerscene.h"

#include "printing/reportlayout.h"
#include "printing/reportpainter.h"
#include "printing/reportpreview.h"
#include "common/messagebox.h"
#include "common/filedialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------

ReportDesigner::ReportDesigner(const QString &file, QWidget *parent) : QDialog(parent), m_file(file)
{
    QFile f(file);
    ReportTemplate tpl;
    // A file that cannot be opened or parsed leaves its reason in m_loadError, and the window is
    // built on a default template. After a failed parse the template is reset, so nothing half
    // read gets into the editor.
    if (!f.open(QIODevice::ReadOnly))
        m_loadError = QStringLiteral("无法打开报表格式文件：%1").arg(file);
    else if (!ReportTemplate::fromXml(f.readAll(), &tpl, &m_loadError))
        tpl = ReportTemplate();
    // The order matters: buildUi() reads the title from the editor's template, and refresh() needs
    // the widgets made by buildUi().
    m_editor = TemplateEditor(tpl);
    buildUi();
    refresh();
    // The answers reject() works with: 1 saves and closes, 0 closes without saving, -1 stays in
    // the designer.
    askSaveOnClose = [] {
        switch (AskSaveDiscardCancel(QStringLiteral("报表格式已修改，是否保存？"))) {
        case MessageBox::Save: return 1;
        case MessageBox::Discard: return 0;
        case MessageBox::Cancel: break;
        }
        return -1;
    };
    choosePicture = [this] {
        return FileDialogs::openFile(this, QStringLiteral("选择图片"), QString(),
                                            QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp)"));
    };
}

ReportDesigner::~ReportDesigner()
{
    // Removes the items while the designer's members still exist. The scene is a child object and
    // would otherwise be destroyed by the base class, after the editor and the template are gone.
    m_scene->clear();
}

void ReportDesigner::buildUi()
{
    setWindowTitle(QStringLiteral("报表格式设计 - %1").arg(currentTemplate().title.isEmpty() ? QStringLiteral("未命名") : currentTemplate().title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 780);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *saveAction = bar->addAction(QStringLiteral("保存(&S)"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    m_undo = bar->addAction(QStringLiteral("撤销"), this, &ReportDesigner::undo);
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = bar->addAction(QStringLiteral("重做"), this, &ReportDesigner::redo);
    m_redo->setShortcut(QKeySequence::Redo);
    bar->addSeparator();
    bar->addAction(QStringLiteral("文本"), this, [this] { addObject(ObjectKind::Text); })->setToolTip(QStringLiteral("在选中的栏目中添加文本"));
    bar->addAction(QStringLiteral("线条"), this, [this] { addObject(ObjectKind::Line); });
    bar->addAction(QStringLiteral("矩形"), this, [this] { addObject(ObjectKind::Rect); });
    bar->addAction(QStringLiteral("图片"), this, [this] { addObject(ObjectKind::Image); });
    bar->addAction(QStringLiteral("条码"), this, [this] { addObject(ObjectKind::Barcode); });
    // A selected object goes first; the band is removed only when no object is selected.
    bar->addAction(QStringLiteral("删除"), this, [this] {
        if (selectedObject() >= 0) deleteSelected(); else removeSelectedBand();
    });
    bar->addAction(QStringLiteral("插入列"), this, [this] {
        if (!insertColumn())
            ShowInfo(QStringLiteral("请先选中表格中的一列（明细表头、明细数据或明细合计中的对象）。"));
    })->setToolTip(QStringLiteral("把选中的列分为两半，右半成为新列"));
    bar->addAction(QStringLiteral("删除列"), this, [this] {
        if (!deleteColumn())
            ShowInfo(QStringLiteral("请先选中表格中的一列（明细表头、明细数据或明细合计中的对象）。"));
    });
    bar->addSeparator();
    auto *bandButton = new QToolButton(bar);
    bandButton->setText(QStringLiteral("添加栏目"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    // The type is captured by value, because the loop variable is gone when a menu entry is
    // chosen.
    for (BandType type : allBandTypes())
        bandMenu->addAction(bandTypeCaption(type), this, [this, type] { addBand(type); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    bar->addSeparator();
    bar->addAction(QStringLiteral("预览"), this, &ReportDesigner::previewReport);
    bar->addAction(QStringLiteral("适合宽度"), this, &ReportDesigner::fitWidth);
    // The two factors cancel out, 1.25 * 0.8 = 1, so zooming in and out again returns to the same
    // scale.
    bar->addAction(QStringLiteral("放大"), this, [this] { m_view->scale(1.25, 1.25); });
    bar->addAction(QStringLiteral("缩小"), this, [this] { m_view->scale(0.8, 0.8); });
    bar->addSeparator();
    // Goes through reject() and so through the question about unsaved changes.
    bar->addAction(QStringLiteral("关闭(&C)"), this, &QDialog::reject);

    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(QColor(128, 128, 128));
    m_view = new DesignerView(m_scene, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRenderHint(QPainter::TextAntialiasing);
    // The scene is in millimetres. 96 / 25.4 is about 3.78 pixels per millimetre at 96 dpi, and
    // the factor 1.1 makes it about 4.16, so a page 210 mm wide takes some 873 pixels. The first
    // show replaces this scale by fitWidth().
    m_view->scale(96 / 25.4 * 1.1, 96 / 25.4 * 1.1);
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Fields and variables to insert.
    m_fields = new DesignerFieldTree(this);
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // An item without an expression in its user data gives an empty string, and a double click
        // on it inserts nothing.
        const QString expression = item->data(0, Qt::UserRole).toString();
        if (!expression.isEmpty())
            insertField(expression);
    });

    // Properties: page, band, object.
    m_props = new QStackedWidget(this);
    // Builds a number field. The connection comes last on purpose: setRange() lifts the initial 0
    // to the minimum, 10 for the page width, and the signal would otherwise run applyProperties()
    // before the remaining fields exist.
    auto spin = [this](double min, double max, double step, int decimals = 1) {
        auto *s = new QDoubleSpinBox(this);
        s->setRange(min, max);
        s->setSingleStep(step);
        s->setDecimals(decimals);
        s->setSuffix(decimals ? QStringLiteral(" 毫米") : QString());
        connect(s, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::applyProperties);
        return s;
    };
    auto check = [this](const QString &text) {
        auto *c = new QCheckBox(text, this);
        connect(c, &QCheckBox::toggled, this, &ReportDesigner::applyProperties);
        return c;
    };

    auto *pagePage = new QWidget;
    auto *pageForm = new QFormLayout(pagePage);
    m_title = new QLineEdit(this);
    // The textEdited signal reports typing only, so a setText() by the program does not get to
    // applyProperties() from here.
    connect(m_title, &QLineEdit::textEdited, this, &ReportDesigner::applyProperties);
    pageForm->addRow(new QLabel(QStringLiteral("<b>页面</b>（未选中任何对象）")));
    pageForm->addRow(QStringLiteral("报表标题"), m_title);
    pageForm->addRow(QStringLiteral("纸张宽度"), m_pageW = spin(10, 2000, 1));
    pageForm->addRow(QStringLiteral("纸张高度"), m_pageH = spin(10, 2000, 1));
    pageForm->addRow(QStringLiteral("左边距"), m_marginL = spin(0, 100, 0.5));
    pageForm->addRow(QStringLiteral("上边距"), m_marginT = spin(0, 100, 0.5));
    pageForm->addRow(QStringLiteral("右边距"), m_marginR = spin(0, 100, 0.5));
    pageForm->addRow(QStringLiteral("下边距"), m_marginB = spin(0, 100, 0.5));
    // The pages are chosen by index in fillProperties(): 0 is the page, 1 the band and 2 the
    // object. They have to be added in that order.
    m_props->addWidget(pagePage);

    auto *bandPage = new QWidget;
    auto *bandForm = new QFormLayout(bandPage);
    bandForm->addRow(new QLabel(QStringLiteral("<b>栏目</b>")));
    bandForm->addRow(QStringLiteral("高度"), m_bandHeight = spin(0.5, 1000, 0.5));
    m_padTo = new QLineEdit(this);
    m_padTo->setPlaceholderText(QStringLiteral("例如 SumRow"));
    m_padTo->setToolTip(QStringLiteral("明细行数不足时用空行补足到的行数"));
    connect(m_padTo, &QLineEdit::textEdited, this, &ReportDesigner::applyProperties);
    bandForm->addRow(QStringLiteral("补足行数"), m_padTo);
    bandForm->addRow(new QLabel(QStringLiteral("拖动栏目下边缘可改变高度。\n在工具栏选择“文本”等可向栏目添加对象。")));
    m_props->addWidget(bandPage);

    auto *objectPage = new QWidget;
    auto *objectForm = new QFormLayout(objectPage);
    objectForm->addRow(new QLabel(QStringLiteral("<b>对象</b>")));
    m_text = new QPlainTextEdit(this);
    m_text->setMaximumHeight(80);
    m_text->setToolTip(QStringLiteral("方括号中的内容是表达式，例如 [主表.CUSNAME]"));
    // Unlike the line edits, this box also signals changes made by code. fillProperties() relies
    // on m_filling to silence it, and insertField() relies on the signal to bring an inserted
    // expression into the template.
    connect(m_text, &QPlainTextEdit::textChanged, this, &ReportDesigner::applyProperties);
    objectForm->addRow(QStringLiteral("内容"), m_text);
    // Positions may go down to -100, while width and height start at 0.
    objectForm->addRow(QStringLiteral("左"), m_x = spin(-100, 2000, 0.5));
    objectForm->addRow(QStringLiteral("上"), m_y = spin(-100, 2000, 0.5));
    objectForm->addRow(QStringLiteral("宽"), m_w = spin(0, 2000, 0.5));
    objectForm->addRow(QStringLiteral("高"), m_h = spin(0, 2000, 0.5));
    m_font = new QFontComboBox(this);
    m_font->setEditable(true);
    connect(m_font, &QFontComboBox::currentTextChanged, this, &ReportDesigner::applyProperties);
    objectForm->addRow(QStringLiteral("字体"), m_font);
    m_fontSize = spin(4, 96, 0.5, 1);
    // Replaces the millimetre suffix set by the helper, as the font size is in points.
    m_fontSize->setSuffix(QStringLiteral(" 磅"));
    objectForm->addRow(QStringLiteral("字号"), m_fontSize);
    auto *styles = new QHBoxLayout;
    styles->addWidget(m_bold = check(QStringLiteral("粗体")));
    styles->addWidget(m_italic = check(QStringLiteral("斜体")));
    styles->addWidget(m_underline = check(QStringLiteral("下划线")));
    objectForm->addRow(QStringLiteral("字形"), styles);
    m_halign = new QComboBox(this);
    // The items go in before the connection, because the first item added to an empty box becomes
    // current and signals that. The order of both alignment boxes has to match the arrays in
    // applyProperties() and the index choice in fillProperties().
    m_halign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    connect(m_halign, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);
    m_valign = new QComboBox(this);
    m_valign->addItems({QStringLiteral("靠上"), QStringLiteral("居中"), QStringLiteral("靠下")});
    connect(m_valign, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);
    auto *aligns = new QHBoxLayout;
    aligns->addWidget(m_halign);
    aligns->addWidget(m_valign);
    objectForm->addRow(QStringLiteral("对齐"), aligns);
    objectForm->addRow(QString(), m_wrap = check(QStringLiteral("自动换行")));
    auto *frames = new QHBoxLayout;
    frames->addWidget(m_frameL = check(QStringLiteral("左")));
    frames->addWidget(m_frameT = check(QStringLiteral("上")));
    frames->addWidget(m_frameR = check(QStringLiteral("右")));
    frames->addWidget(m_frameB = check(QStringLiteral("下")));
    objectForm->addRow(QStringLiteral("边框"), frames);
    // Needs two decimals: with one, the step of 0.05 would be lost in rounding.
    objectForm->addRow(QStringLiteral("线宽"), m_lineWidth = spin(0.05, 5, 0.05, 2));
    m_format = new QComboBox(this);
    m_format->setEditable(true);
    // The box is editable, so the entries are suggestions, and the empty one allows a format to be
    // cleared.
    m_format->addItems({QString(), QStringLiteral("0.00"), QStringLiteral("#,##0.00"), QStringLiteral("0"),
                        QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年MM月dd日")});
    m_format->setToolTip(QStringLiteral("数字和日期的显示格式"));
    connect(m_format, &QComboBox::currentTextChanged, this, &ReportDesigner::applyProperties);
    objectForm->addRow(QStringLiteral("显示格式"), m_format);
    m_barcodeType = new QComboBox(this);
    // The index is cast to BarcodeType and back, so the entries must keep the order of that
    // enumeration.
    m_barcodeType->addItems({QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("二维码 (QR)")});
    connect(m_barcodeType, &QComboBox::currentIndexChanged, this, &ReportDesigner::applyProperties);
    objectForm->addRow(QStringLiteral("条码类型"), m_barcodeType);
    objectForm->addRow(QString(), m_showText = check(QStringLiteral("条码下显示文字")));
    m_props->addWidget(objectPage);

    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_fields);
    right->addWidget(m_props);
    right->setSizes({300, 440});
    auto *split = new QSplitter(this);
    split->addWidget(m_view);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setSizes({820, 380});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    auto *hint = new QLabel(QStringLiteral("  提示：单击选中对象，拖动移动，拖动右下角改变大小；方向键微调位置，Shift+方向键调整大小，Delete 删除。"), this);
    hint->setStyleSheet(QStringLiteral("color:#555;padding:3px"));
    layout->addWidget(hint);
}

void ReportDesigner::setFieldCaptions(const QHash<QString, QString> &captions)
{
    m_fields->setCaptions(captions);
}

void ReportDesigner::setDataFields(const QStringList &master, const QStringList &detail, const QStringList &variables)
{
    m_fields->setDataFields(master, detail, variables);
}

// Brings the drawing, the panel and the undo buttons in line with the editor. It has to follow
// each change of the template, and since the scene is rebuilt, scene items from before the call
// must not be used after it.
void ReportDesigner::refresh()
{
    DesignerScene::build(m_scene, this);
    fillProperties();
    // The undo and redo actions are created together, so one test covers both.
    if (m_undo) {
        m_undo->setEnabled(m_editor.canUndo());
        m_undo->setText(m_editor.canUndo() ? QStringLiteral("撤销 ") + m_editor.undoText() : QStringLiteral("撤销"));
        m_redo->setEnabled(m_editor.canRedo());
        m_redo->setText(m_editor.canRedo() ? QStringLiteral("重做 ") + m_editor.redoText() : QStringLiteral("重做"));
    }
}

// Repaints without rebuilding: a selection changes no geometry, and the existing scene items stay
// valid, unlike after refresh().
void ReportDesigner::select(int band, int object)
{
    m_editor.select(band, object);
    m_scene->update();
    fillProperties();
}

void ReportDesigner::undo()
{
    // An undo step can touch the page, bands or objects, so the whole view is rebuilt from the
    // restored template.
    m_editor.undo();
    refresh();
}

void ReportDesigner::redo()
{
    m_editor.redo();
    refresh();
}

// Shows the selected object, else the selected band, else the page. Setting a field sends the same
// signals as an edit by the user. m_filling makes applyProperties() ignore them; otherwise the
// first field set would write the others, still holding the values of the previous selection, into
// the newly selected object.
void ReportDesigner::fillProperties()
{
    m_filling = true;
    const ReportTemplate &tpl = currentTemplate();
    if (const ReportObject *o = m_editor.selectedObjectPtr()) {
        m_props->setCurrentIndex(2);
        const bool text = o->kind == ObjectKind::Text;
        const bool code = o->kind == ObjectKind::Barcode;
        // Each letter typed comes back here by way of applyProperties(), change() and refresh().
        // Setting the same text again would move the cursor to the start in the middle of typing,
        // so the box is touched only when the text differs.
        if (m_text->toPlainText() != o->text)
            m_text->setPlainText(o->text);
        m_text->setEnabled(text || code);
        m_x->setValue(o->rect.x());
        m_y->setValue(o->rect.y());
        m_w->setValue(o->rect.width());
        m_h->setValue(o->rect.height());
        m_font->setCurrentText(o->font.family);
        m_fontSize->setValue(o->font.size);
        m_bold->setChecked(o->font.bold);
        m_italic->setChecked(o->font.italic);
        m_underline->setChecked(o->font.underline);
        // Alignment flags become list positions. Without a centre or right flag the horizontal
        // choice is 0, left; without a top or bottom flag the vertical one is 1, centre.
        // AlignRight with AlignVCenter gives 2 and 1.
        m_halign->setCurrentIndex((o->align & Qt::AlignHCenter) ? 1 : (o->align & Qt::AlignRight) ? 2 : 0);
        m_valign->setCurrentIndex((o->align & Qt::AlignTop) ? 0 : (o->align & Qt::AlignBottom) ? 2 : 1);
        m_wrap->setChecked(o->wordWrap);
        m_frameL->setChecked(o->frame & FrameLeft);
        m_frameT->setChecked(o->frame & FrameTop);
        m_frameR->setChecked(o->frame & FrameRight);
        m_frameB->setChecked(o->frame & FrameBottom);
        m_lineWidth->setValue(o->lineWidth);
        m_format->setCurrentText(o->format);
        m_barcodeType->setCurrentIndex(int(o->barcode));
        m_showText->setChecked(o->showText);
        // Other kinds of object keep position, size, frame and line width editable. The disabled
        // fields are filled all the same, because applyProperties() writes them back for each
        // kind.
        for (QWidget *w : std::initializer_list<QWidget *>{m_font, m_fontSize, m_bold, m_italic, m_underline, m_halign,
                                                          m_valign, m_wrap, m_format})
            w->setEnabled(text);
        m_barcodeType->setEnabled(code);
        m_showText->setEnabled(code);
    } else if (const ReportBand *b = m_editor.selectedBandPtr()) {
        m_props->setCurrentIndex(1);
        m_bandHeight->setValue(b->height);
        m_padTo->setText(b->padTo);
        // Filling up with blank rows applies to the detail data band, so the field is closed for
        // other bands.
        m_padTo->setEnabled(b->type == BandType::DetailData);
    } else {
        m_props->setCurrentIndex(0);
        m_title->setText(tpl.title);
        m_pageW->setValue(tpl.pageWidth);
        m_pageH->setValue(tpl.pageHeight);
        m_marginL->setValue(tpl.marginLeft);
        m_marginT->setValue(tpl.marginTop);
        m_marginR->setValue(tpl.marginRight);
        m_marginB->setValue(tpl.marginBottom);
    }
    m_filling = false;
}

namespace {

// A field shows a value rounded to its places; unless the user changed it, the exact value stays
// (editing an object's text must not move it by a rounding).
double kept(double current, const QDoubleSpinBox *box)
{
    // Rounds the stored value the way the box does and compares the two. A stored 12.34 shows as
    // 12.3 with one decimal; while the box still says 12.3 the result is 12.34, and once the user
    // sets 12.8 the result is 12.8. The tolerance absorbs the floating point error of the
    // comparison.
    return std::abs(box->value() - QString::number(current, 'f', box->decimals()).toDouble()) < 1e-9 ? current : box->value();
}

} // namespace

// Runs for an edit in any panel field and writes all fields of the visible page, choosing between
// object, band and page as fillProperties() does. The untouched fields still hold what was filled
// in, and kept() saves the exact numbers from their rounding.
void ReportDesigner::applyProperties()
{
    if (m_filling)
        return;
    const int band = selectedBand(), object = selectedObject();
    if (object >= 0) {
        // The last argument is a merge key, given only when the signal came from the text box; the
        // other fields pass an empty key. sender() can tell this because the function runs as a
        // slot. The band and page branches do the same for their own text fields.
        change(QStringLiteral("修改属性"), [&](ReportTemplate &t) {
            ReportObject &o = t.bands[band].objects[object];
            // Lines, rectangles and pictures keep the text they have, whatever the box holds.
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode)
                o.text = m_text->toPlainText();
            // The four sides are judged one by one, so changing the width leaves the exact
            // position alone.
            o.rect = QRectF(kept(o.rect.x(), m_x), kept(o.rect.y(), m_y), kept(o.rect.width(), m_w), kept(o.rect.height(), m_h));
            o.font.family = m_font->currentText();
            o.font.size = kept(o.font.size, m_fontSize);
            o.font.bold = m_bold->isChecked();
            o.font.italic = m_italic->isChecked();
            o.font.underline = m_underline->isChecked();
            const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
            // A box without a current item reports -1, which falls back to the first entry.
            // Positions 1 and 2 give AlignHCenter with AlignBottom.
            o.align = h[std::max(0, m_halign->currentIndex())] | v[std::max(0, m_valign->currentIndex())];
            o.wordWrap = m_wrap->isChecked();
            o.frame = (m_frameL->isChecked() ? FrameLeft : 0) | (m_frameT->isChecked() ? FrameTop : 0)
                    | (m_frameR->isChecked() ? FrameRight : 0) | (m_frameB->isChecked() ? FrameBottom : 0);
            o.lineWidth = kept(o.lineWidth, m_lineWidth);
            o.format = m_format->currentText();
            o.barcode = BarcodeType(std::max(0, m_barcodeType->currentIndex()));
            o.showText = m_showText->isChecked();
        }, sender() == m_text ? QStringLiteral("text") : QString());
    } else if (band >= 0) {
        change(QStringLiteral("修改栏目"), [&](ReportTemplate &t) {
            t.bands[band].height = kept(t.bands[band].height, m_bandHeight);
            t.bands[band].padTo = m_padTo->text().trimmed();
        }, sender() == m_padTo ? QStringLiteral("padTo") : QString());
    } else {
        change(QStringLiteral("修改页面"), [&](ReportTemplate &t) {
            t.title = m_title->text();
            t.pageWidth = kept(t.pageWidth, m_pageW);
            t.pageHeight = kept(t.pageHeight, m_pageH);
            t.marginLeft = kept(t.marginLeft, m_marginL);
            t.marginTop = kept(t.marginTop, m_marginT);
            t.marginRight = kept(t.marginRight, m_marginR);
            t.marginBottom = kept(t.marginBottom, m_marginB);
        }, sender() == m_title ? QStringLiteral("title") : QString());
    }
}

// The way panel edits reach the template. The view is rebuilt only when the editor reports a
// change.
void ReportDesigner::change(const QString &what, const std::function<void(ReportTemplate &)> &edit, const QString &mergeKey)
{
    if (m_editor.change(what, edit, mergeKey))
        refresh();
}

// Adds an object to the band the editor picks. For a picture the file is read here and its bytes,
// not its path, are handed over; a cancelled or unreadable file adds nothing.
void ReportDesigner::addObject(ObjectKind kind)
{
    if (m_editor.bandForNewObject() < 0) {
        // With no band to take the object this call only fetches the refusal to show, before the
        // user is asked for a picture file.
        ShowOutcome(m_editor.addObject(kind));
        return;
    }
    QByteArray image;
    if (kind == ObjectKind::Image) {
        const QString file = choosePicture();
        if (file.isEmpty())
            return;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            ShowError(QStringLiteral("无法读取图片：%1").arg(file));
            return;
        }
        image = f.readAll();
    }
    // The last argument tells the editor whether the detail data has an SPSN field, compared
    // without regard to case.
    ShowOutcome(m_editor.addObject(kind, image, m_fields->detailFields().contains(QStringLiteral("SPSN"), Qt::CaseInsensitive)));
    refresh();
}

void ReportDesigner::deleteSelected()
{
    if (m_editor.deleteSelected())
        refresh();
}

void ReportDesigner::moveSelected(double dx, double dy)
{
    // The offsets are in millimetres, the unit of the drawing.
    m_editor.moveSelected(dx, dy);
    refresh();
}

void ReportDesigner::resizeSelected(double dw, double dh)
{
    m_editor.resizeSelected(dw, dh);
    refresh();
}

void ReportDesigner::setObjectRect(int band, int object, const QRectF &rect)
{
    // The rebuild follows whatever the editor made of the rectangle, so the drawing always ends up
    // showing the template's values.
    m_editor.setObjectRect(band, object, rect);
    refresh();
}

void ReportDesigner::setSelectedText(const QString &text)
{
    if (m_editor.setSelectedText(text))
        refresh();
}

// With a text or barcode object selected, the expression goes into the text box, and the box's
// change signal carries it into the template like typed text. With another kind of object or just
// a band selected, a new text object is made for it. With nothing selected, a message asks for a
// selection.
void ReportDesigner::insertField(const QString &expression)
{
    if (const ReportObject *o = m_editor.selectedObjectPtr()) {
        if (o->kind == ObjectKind::Text || o->kind == ObjectKind::Barcode) {
            if (o->kind == ObjectKind::Barcode)
                m_text->setPlainText(expression);   // a barcode carries one value
            else
                m_text->insertPlainText(expression);
            return;
        }
    }
    if (selectedBand() < 0) {
        ShowInfo(QStringLiteral("请先选中一个栏目或文本对象。"));
        return;
    }
    // Relies on the new object being selected once it is added, because the next call writes to
    // the selection.
    addObject(ObjectKind::Text);
    setSelectedText(expression);
}

// Returns false when the selection belongs to no column. The function shows no message itself; the
// toolbar handler does that.
bool ReportDesigner::insertColumn()
{
    const bool done = m_editor.insertColumn();
    refresh();
    return done;
}

bool ReportDesigner::deleteColumn()
{
    const bool done = m_editor.deleteColumn();
    refresh();
    return done;
}

void ReportDesigner::addBand(BandType type)
{
    ShowOutcome(m_editor.addBand(type));
    refresh();
}

void ReportDesigner::removeSelectedBand()
{
    const ReportBand *b = m_editor.selectedBandPtr();
    if (!b)
        return;
    // Only a band that holds objects needs the confirmation; an empty one is removed at once. The
    // band pointer belongs to the editor's template and must not be used after the removal.
    if (!b->objects.isEmpty()
        && !AskYesNoDefaultNo(QStringLiteral("栏目“%1”中的对象将一并删除，是否继续？").arg(bandTypeCaption(b->type))))
        return;
    m_editor.removeSelectedBand();
    refresh();
}

void ReportDesigner::setBandHeight(int band, double height)
{
    m_editor.setBandHeight(band, height);
    refresh();
}

// Writes through QSaveFile, which replaces the file only on commit(), so a failed save leaves the
// old template in place. The editor is told about the save after the commit, and the template
// counts as modified until then.
bool ReportDesigner::save()
{
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly) || f.write(currentTemplate().toXml()) < 0 || !f.commit()) {
        ShowError(QStringLiteral("保存失败：无法写入 %1").arg(m_file));
        return false;
    }
    m_editor.setSaved();
    return true;
}

void ReportDesigner::previewReport()
{
    // The data comes from whoever opened the designer and may be absent.
    if (!m_previewData) {
        ShowInfo(QStringLiteral("没有可预览的数据。"));
        return;
    }
    // Lays out the template as it stands in the editor, so unsaved changes show in the preview.
    ReportPreviewDialog preview(layoutReport(currentTemplate(), *m_previewData), currentTemplate().title, this);
    preview.exec();
}

// The toolbar's close command, Escape and the window's close button all end here. A cancelled
// question or a failed save returns without closing, which keeps the changes in the open window.
void ReportDesigner::reject()
{
    if (isModified()) {
        const int answer = askSaveOnClose();
        if (answer < 0)
            return;
        if (answer == 1 && !save())
            return;
    }
    QDialog::reject();
}

// Sets the scale at which the page width fills the view, less 8 pixels. A viewport of 808 pixels
// and a scene 200 mm wide give 800 / 200 = 4 pixels per millimetre. The transform is replaced and
// not multiplied, so an earlier zoom has no influence.
void ReportDesigner::fitWidth()
{
    const double width = m_scene->sceneRect().width();
    // An empty scene or a view without a size has no usable scale, and the current one stays.
    if (width <= 0 || m_view->viewport()->width() <= 0)
        return;
    const double scale = (m_view->viewport()->width() - 8) / width;
    m_view->setTransform(QTransform::fromScale(scale, scale));
}

void ReportDesigner::showEvent(QShowEvent *event)
{
    // The fit comes after the base class and not in the constructor, where the view does not have
    // its final size yet. The flag keeps the user's zoom when the window is shown again.
    QDialog::showEvent(event);
    if (!m_fitted) {   // the whole width of the page at first, whatever the paper
        m_fitted = true;
        fitWidth();
    }
}

void ReportDesigner::keyPressEvent(QKeyEvent *event)
{
    // Enter in a property field must not close the designer.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Other keys keep the dialog's own handling; Escape leads to reject() and its save question.
    QDialog::keyPressEvent(event);
}

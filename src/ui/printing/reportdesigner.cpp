#include "printing/reportdesigner.h"

#include "printing/reportlayout.h"
#include "printing/reportpainter.h"
#include "printing/reportpreview.h"
#include "common/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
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
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

constexpr double kCaption = 5.0;   // height of a band's caption strip, millimetres
constexpr double kGrid = 0.5;      // positions snap to half millimetres
constexpr double kHandle = 1.6;    // size of the resize handle, millimetres

double snap(double v)
{
    return std::round(v / kGrid) * kGrid;
}

// The barcode a template shows in the designer while its data is still an expression.
QString sampleBarcode(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Ean13: return QStringLiteral("690123456789");
    case BarcodeType::QrCode: return QStringLiteral("qsCK");
    case BarcodeType::Code128: break;
    }
    return QStringLiteral("ABC-123");
}

class SnapshotCommand : public QUndoCommand
{
public:
    SnapshotCommand(ReportDesigner *designer, ReportTemplate before, ReportTemplate after, int band, int object,
                    const QString &text, int mergeId)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)), m_after(std::move(after)),
          m_band(band), m_object(object), m_mergeId(mergeId)
    {
    }
    void undo() override { m_designer->restoreSnapshot(m_before, m_band, m_object); }
    void redo() override
    {
        if (m_first) {   // the change is already in the designer
            m_first = false;
            return;
        }
        m_designer->restoreSnapshot(m_after, m_band, m_object);
    }
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand *other) override
    {
        auto *o = static_cast<const SnapshotCommand *>(other);
        if (o->m_band != m_band || o->m_object != m_object)
            return false;
        m_after = o->m_after;
        return true;
    }

private:
    ReportDesigner *m_designer;
    ReportTemplate m_before, m_after;
    int m_band, m_object, m_mergeId;
    bool m_first = true;
};

class DesignerView : public QGraphicsView
{
public:
    DesignerView(QGraphicsScene *scene, ReportDesigner *designer) : QGraphicsView(scene), m_designer(designer) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Arrows move (with Shift: resize) the selected object; Delete removes it.
        const double step = (event->modifiers() & Qt::ControlModifier) ? 5 * kGrid : kGrid;
        const bool resize = event->modifiers() & Qt::ShiftModifier;
        double dx = 0, dy = 0;
        switch (event->key()) {
        case Qt::Key_Left: dx = -step; break;
        case Qt::Key_Right: dx = step; break;
        case Qt::Key_Up: dy = -step; break;
        case Qt::Key_Down: dy = step; break;
        case Qt::Key_Delete:
            m_designer->deleteSelected();
            return;
        default:
            QGraphicsView::keyPressEvent(event);
            return;
        }
        if (m_designer->selectedObject() < 0) {
            QGraphicsView::keyPressEvent(event);
            return;
        }
        if (resize)
            m_designer->resizeSelected(dx, dy);
        else
            m_designer->moveSelected(dx, dy);
    }

private:
    ReportDesigner *m_designer;
};

} // namespace

// One object of a band in the designer's scene; coordinates in millimetres.
class DesignerObjectItem : public QGraphicsItem
{
public:
    DesignerObjectItem(ReportDesigner *designer, int band, int object, QGraphicsItem *parent)
        : QGraphicsItem(parent), m_designer(designer), m_band(band), m_object(object)
    {
        setAcceptHoverEvents(true);
        syncGeometry();
    }

    const ReportObject &object() const { return m_designer->m_tpl.bands[m_band].objects[m_object]; }

    void syncGeometry()
    {
        prepareGeometryChange();
        setPos(object().rect.topLeft());
        m_size = object().rect.size();
        update();
    }

    QRectF boundingRect() const override
    {
        const double w = std::max(m_size.width(), 0.5), h = std::max(m_size.height(), 0.5);
        return QRectF(-0.5, -0.5, w + 1 + kHandle, h + 1 + kHandle);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const ReportObject &o = object();
        // expressions are shown as written; a barcode shows a sample until it has data
        const bool sample = o.kind == ObjectKind::Barcode && (o.text.contains(QLatin1Char('[')) || o.text.trimmed().isEmpty());
        const PreparedItem item = PreparedItem::of(o, QRectF(QPointF(0, 0), m_size), sample ? sampleBarcode(o.barcode) : o.text);
        painter->save();
        painter->scale(0.01, 0.01);
        ReportPainter::paintItem(*painter, item);
        painter->restore();
        const QRectF r(QPointF(0, 0), m_size);
        const bool selected = m_designer->m_selBand == m_band && m_designer->m_selObject == m_object;
        if (selected) {
            painter->setPen(QPen(QColor(0, 120, 215), 0.3, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0, 120, 215));
            painter->drawRect(QRectF(r.bottomRight(), QSizeF(kHandle, kHandle)));
        } else if (o.kind == ObjectKind::Text && o.frame == 0) {
            painter->setPen(QPen(QColor(190, 190, 190), 0, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
        }
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        m_designer->select(m_band, m_object);
        const QRectF handle(QPointF(m_size.width(), m_size.height()) - QPointF(kHandle, kHandle),
                            QSizeF(2 * kHandle, 2 * kHandle));
        m_resizing = handle.contains(event->pos());
        m_pressScene = event->scenePos();
        m_startRect = object().rect;
        event->accept();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        const QPointF d = event->scenePos() - m_pressScene;
        QRectF r = m_startRect;
        if (m_resizing) {
            r.setWidth(std::max(0.0, snap(m_startRect.width() + d.x())));
            r.setHeight(std::max(0.0, snap(m_startRect.height() + d.y())));
        } else {
            r.moveTopLeft(QPointF(snap(m_startRect.x() + d.x()), snap(m_startRect.y() + d.y())));
        }
        prepareGeometryChange();
        setPos(r.topLeft());
        m_size = r.size();
        m_moved = r;
        m_dragged = true;
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        // The scene is rebuilt after a change, this item with it: apply the change after the event.
        if (m_dragged && m_moved != m_startRect) {
            QMetaObject::invokeMethod(m_designer, [d = m_designer, b = m_band, o = m_object, r = m_moved] {
                d->setObjectRect(b, o, r);
            }, Qt::QueuedConnection);
        }
        m_dragged = false;
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override
    {
        const QRectF handle(QPointF(m_size.width(), m_size.height()) - QPointF(kHandle, kHandle),
                            QSizeF(2 * kHandle, 2 * kHandle));
        setCursor(handle.contains(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }

private:
    ReportDesigner *m_designer;
    int m_band, m_object;
    QSizeF m_size;
    bool m_resizing = false;
    QPointF m_pressScene;
    QRectF m_startRect, m_moved;
    bool m_dragged = false;
};

// A band: its caption strip and its area; the area's bottom edge drags the band's height.
class DesignerBandItem : public QGraphicsItem
{
public:
    DesignerBandItem(ReportDesigner *designer, int band) : m_designer(designer), m_band(band)
    {
        setAcceptHoverEvents(true);
    }

    const ReportBand &band() const { return m_designer->m_tpl.bands[m_band]; }
    double width() const { return m_designer->m_tpl.contentWidth(); }

    QRectF boundingRect() const override
    {
        return QRectF(-30, -kCaption, width() + 30, kCaption + m_height + 1);
    }

    void setHeight(double h)
    {
        prepareGeometryChange();
        m_height = h;
        update();
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const bool selected = m_designer->m_selBand == m_band && m_designer->m_selObject < 0;
        const QRectF caption(0, -kCaption, width(), kCaption);
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? QColor(0, 120, 215) : QColor(214, 222, 235));
        painter->drawRect(caption);
        QFont f = painter->font();
        f.setPixelSize(3);
        painter->setFont(f);
        painter->setPen(selected ? Qt::white : QColor(40, 40, 40));
        QString text = bandTypeCaption(band().type);
        if (!band().padTo.isEmpty())
            text += QStringLiteral("（补足到 %1 行）").arg(band().padTo);
        painter->drawText(caption.adjusted(1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        painter->setPen(QPen(QColor(150, 150, 150), 0, Qt::DashLine));
        painter->setBrush(Qt::white);
        painter->drawRect(QRectF(0, 0, width(), m_height));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        m_designer->select(m_band, -1);
        m_resizing = std::abs(event->pos().y() - m_height) < 1.2;
        m_startY = event->scenePos().y();
        m_startHeight = m_height;
        event->accept();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (m_resizing)
            setHeight(std::max(kGrid, snap(m_startHeight + event->scenePos().y() - m_startY)));
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        if (m_resizing && m_height != m_startHeight)
            QMetaObject::invokeMethod(m_designer, [d = m_designer, b = m_band, h = m_height] { d->setBandHeight(b, h); },
                                      Qt::QueuedConnection);
        m_resizing = false;
    }

    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override
    {
        setCursor(std::abs(event->pos().y() - m_height) < 1.2 ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }

private:
    ReportDesigner *m_designer;
    int m_band;
    double m_height = 10;
    bool m_resizing = false;
    double m_startY = 0, m_startHeight = 0;
};

// ---------------------------------------------------------------------------------------------

ReportDesigner::ReportDesigner(const QString &file, QWidget *parent) : QDialog(parent), m_file(file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        m_loadError = QStringLiteral("无法打开报表格式文件：%1").arg(file);
    else if (!ReportTemplate::fromXml(f.readAll(), &m_tpl, &m_loadError))
        m_tpl = ReportTemplate();
    m_undo = new QUndoStack(this);
    buildUi();
    rebuildScene();
    fillProperties();
    askSaveOnClose = [this] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("系统询问"), QStringLiteral("报表格式已修改，是否保存？"),
                        QMessageBox::NoButton, this);
        auto *save = box.addButton(QStringLiteral("保存"), QMessageBox::YesRole);
        auto *discard = box.addButton(QStringLiteral("不保存"), QMessageBox::NoRole);
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == save ? 1 : box.clickedButton() == discard ? 0 : -1;
    };
    choosePicture = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), QString(),
                                            QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp)"));
    };
}

ReportDesigner::~ReportDesigner()
{
    m_scene->clear();
}

void ReportDesigner::buildUi()
{
    setWindowTitle(QStringLiteral("报表格式设计 - %1").arg(m_tpl.title.isEmpty() ? QStringLiteral("未命名") : m_tpl.title));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 780);

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *saveAction = bar->addAction(QStringLiteral("保存(&S)"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    bar->addAction(QStringLiteral("文本"), this, [this] { addObject(ObjectKind::Text); })->setToolTip(QStringLiteral("在选中的栏目中添加文本"));
    bar->addAction(QStringLiteral("线条"), this, [this] { addObject(ObjectKind::Line); });
    bar->addAction(QStringLiteral("矩形"), this, [this] { addObject(ObjectKind::Rect); });
    bar->addAction(QStringLiteral("图片"), this, [this] { addObject(ObjectKind::Image); });
    bar->addAction(QStringLiteral("条码"), this, [this] { addObject(ObjectKind::Barcode); });
    bar->addAction(QStringLiteral("删除"), this, [this] {
        if (m_selObject >= 0) deleteSelected(); else removeSelectedBand();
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
    for (BandType type : allBandTypes())
        bandMenu->addAction(bandTypeCaption(type), this, [this, type] { addBand(type); });
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    bar->addSeparator();
    bar->addAction(QStringLiteral("预览"), this, &ReportDesigner::previewReport);
    bar->addAction(QStringLiteral("适合宽度"), this, &ReportDesigner::fitWidth);
    bar->addAction(QStringLiteral("放大"), this, [this] { m_view->scale(1.25, 1.25); });
    bar->addAction(QStringLiteral("缩小"), this, [this] { m_view->scale(0.8, 0.8); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭(&C)"), this, &QDialog::reject);

    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(QColor(128, 128, 128));
    m_view = new DesignerView(m_scene, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRenderHint(QPainter::TextAntialiasing);
    m_view->scale(96 / 25.4 * 1.1, 96 / 25.4 * 1.1);
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Fields and variables to insert.
    m_fields = new QTreeWidget(this);
    m_fields->setHeaderLabel(QStringLiteral("数据字段（双击插入）"));
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString expression = item->data(0, Qt::UserRole).toString();
        if (!expression.isEmpty())
            insertField(expression);
    });

    // Properties: page, band, object.
    m_props = new QStackedWidget(this);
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
    connect(m_title, &QLineEdit::textEdited, this, &ReportDesigner::applyProperties);
    pageForm->addRow(new QLabel(QStringLiteral("<b>页面</b>（未选中任何对象）")));
    pageForm->addRow(QStringLiteral("报表标题"), m_title);
    pageForm->addRow(QStringLiteral("纸张宽度"), m_pageW = spin(10, 2000, 1));
    pageForm->addRow(QStringLiteral("纸张高度"), m_pageH = spin(10, 2000, 1));
    pageForm->addRow(QStringLiteral("左边距"), m_marginL = spin(0, 100, 0.5));
    pageForm->addRow(QStringLiteral("上边距"), m_marginT = spin(0, 100, 0.5));
    pageForm->addRow(QStringLiteral("右边距"), m_marginR = spin(0, 100, 0.5));
    pageForm->addRow(QStringLiteral("下边距"), m_marginB = spin(0, 100, 0.5));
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
    connect(m_text, &QPlainTextEdit::textChanged, this, &ReportDesigner::applyProperties);
    objectForm->addRow(QStringLiteral("内容"), m_text);
    objectForm->addRow(QStringLiteral("左"), m_x = spin(-100, 2000, 0.5));
    objectForm->addRow(QStringLiteral("上"), m_y = spin(-100, 2000, 0.5));
    objectForm->addRow(QStringLiteral("宽"), m_w = spin(0, 2000, 0.5));
    objectForm->addRow(QStringLiteral("高"), m_h = spin(0, 2000, 0.5));
    m_font = new QFontComboBox(this);
    m_font->setEditable(true);
    connect(m_font, &QFontComboBox::currentTextChanged, this, &ReportDesigner::applyProperties);
    objectForm->addRow(QStringLiteral("字体"), m_font);
    m_fontSize = spin(4, 96, 0.5, 1);
    m_fontSize->setSuffix(QStringLiteral(" 磅"));
    objectForm->addRow(QStringLiteral("字号"), m_fontSize);
    auto *styles = new QHBoxLayout;
    styles->addWidget(m_bold = check(QStringLiteral("粗体")));
    styles->addWidget(m_italic = check(QStringLiteral("斜体")));
    styles->addWidget(m_underline = check(QStringLiteral("下划线")));
    objectForm->addRow(QStringLiteral("字形"), styles);
    m_halign = new QComboBox(this);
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
    objectForm->addRow(QStringLiteral("线宽"), m_lineWidth = spin(0.05, 5, 0.05, 2));
    m_format = new QComboBox(this);
    m_format->setEditable(true);
    m_format->addItems({QString(), QStringLiteral("0.00"), QStringLiteral("#,##0.00"), QStringLiteral("0"),
                        QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年MM月dd日")});
    m_format->setToolTip(QStringLiteral("数字和日期的显示格式"));
    connect(m_format, &QComboBox::currentTextChanged, this, &ReportDesigner::applyProperties);
    objectForm->addRow(QStringLiteral("显示格式"), m_format);
    m_barcodeType = new QComboBox(this);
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
    fillFieldTree();
}

void ReportDesigner::setDataFields(const QStringList &master, const QStringList &detail, const QStringList &variables)
{
    m_master = master;
    m_detail = detail;
    m_variables = variables;
    fillFieldTree();
}

void ReportDesigner::fillFieldTree()
{
    m_fields->clear();
    auto group = [this](const QString &caption) {
        auto *item = new QTreeWidgetItem(m_fields, {caption});
        item->setExpanded(true);
        return item;
    };
    auto add = [](QTreeWidgetItem *parent, const QString &caption, const QString &expression) {
        auto *item = new QTreeWidgetItem(parent, {caption});
        item->setData(0, Qt::UserRole, expression);
        item->setToolTip(0, expression);
    };
    const auto captioned = [this](const QString &field) {
        const QString caption = m_captions.value(field.toUpper());
        return caption.isEmpty() ? field : QStringLiteral("%1  %2").arg(caption, field);
    };
    QTreeWidgetItem *master = group(QStringLiteral("主表"));
    for (const QString &f : m_master)
        add(master, captioned(f), QStringLiteral("[主表.%1]").arg(f));
    QTreeWidgetItem *detail = group(QStringLiteral("从表"));
    for (const QString &f : m_detail)
        add(detail, captioned(f), QStringLiteral("[从表.%1]").arg(f));
    QTreeWidgetItem *vars = group(QStringLiteral("变量"));
    for (const QString &v : m_variables)
        add(vars, v, QStringLiteral("[%1]").arg(v));
    QTreeWidgetItem *system = group(QStringLiteral("系统"));
    add(system, QStringLiteral("页码"), QStringLiteral("[Page]"));
    add(system, QStringLiteral("总页数"), QStringLiteral("[TotalPages]"));
    add(system, QStringLiteral("第 n 页 共 m 页"), QStringLiteral("第 [Page] 页 共 [TotalPages] 页"));
    add(system, QStringLiteral("行号"), QStringLiteral("[Line]"));
    add(system, QStringLiteral("今天日期"), QStringLiteral("[Date]"));
    QTreeWidgetItem *functions = group(QStringLiteral("函数"));
    add(functions, QStringLiteral("合计 SUM"), QStringLiteral("[SUM(从表.SPMONEY)]"));
    add(functions, QStringLiteral("大写金额 SmallToBig"), QStringLiteral("[SmallToBig(SUM(从表.SPMONEY))]"));
    add(functions, QStringLiteral("部门名称 GetDepotName"), QStringLiteral("[GetDepotName(主表.DEPTID)]"));
    add(functions, QStringLiteral("条件 IIF"), QStringLiteral("[IIF(主表.ISSH, '已审核', '未审核')]"));
}

double ReportDesigner::bandTop(int band) const
{
    double y = m_tpl.marginTop;
    for (int i = 0; i < band; ++i)
        y += kCaption + m_tpl.bands[i].height + 3;
    return y + kCaption;
}

void ReportDesigner::rebuildScene()
{
    m_scene->clear();
    double bottom = m_tpl.marginTop;
    for (int b = 0; b < m_tpl.bands.size(); ++b) {
        auto *bandItem = new DesignerBandItem(this, b);
        bandItem->setHeight(m_tpl.bands[b].height);
        bandItem->setPos(m_tpl.marginLeft, bandTop(b));
        m_scene->addItem(bandItem);
        for (int o = 0; o < m_tpl.bands[b].objects.size(); ++o)
            new DesignerObjectItem(this, b, o, bandItem);
        bottom = bandTop(b) + m_tpl.bands[b].height;
    }
    const double pageHeight = std::max(bottom + m_tpl.marginBottom, 40.0);
    auto *page = m_scene->addRect(QRectF(0, 0, m_tpl.pageWidth, pageHeight), QPen(Qt::black, 0), Qt::white);
    page->setZValue(-10);
    auto *margins = m_scene->addRect(QRectF(m_tpl.marginLeft, m_tpl.marginTop, m_tpl.contentWidth(),
                                            pageHeight - m_tpl.marginTop - m_tpl.marginBottom),
                                     QPen(QColor(200, 200, 255), 0, Qt::DotLine));
    margins->setZValue(-9);
    m_scene->setSceneRect(QRectF(-10, -10, m_tpl.pageWidth + 20, pageHeight + 20));
}

ReportObject *ReportDesigner::selectedObjectPtr()
{
    if (m_selBand < 0 || m_selBand >= m_tpl.bands.size())
        return nullptr;
    auto &objects = m_tpl.bands[m_selBand].objects;
    return m_selObject >= 0 && m_selObject < objects.size() ? &objects[m_selObject] : nullptr;
}

ReportBand *ReportDesigner::selectedBandPtr()
{
    return m_selBand >= 0 && m_selBand < m_tpl.bands.size() ? &m_tpl.bands[m_selBand] : nullptr;
}

void ReportDesigner::select(int band, int object)
{
    if (band >= m_tpl.bands.size())
        band = -1;
    if (band < 0 || object >= m_tpl.bands[band].objects.size())
        object = -1;
    m_selBand = band;
    m_selObject = object;
    m_scene->update();
    fillProperties();
}

void ReportDesigner::fillProperties()
{
    m_filling = true;
    if (const ReportObject *o = selectedObjectPtr()) {
        m_props->setCurrentIndex(2);
        const bool text = o->kind == ObjectKind::Text;
        const bool code = o->kind == ObjectKind::Barcode;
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
        for (QWidget *w : std::initializer_list<QWidget *>{m_font, m_fontSize, m_bold, m_italic, m_underline, m_halign,
                                                          m_valign, m_wrap, m_format})
            w->setEnabled(text);
        m_barcodeType->setEnabled(code);
        m_showText->setEnabled(code);
    } else if (const ReportBand *b = selectedBandPtr()) {
        m_props->setCurrentIndex(1);
        m_bandHeight->setValue(b->height);
        m_padTo->setText(b->padTo);
        m_padTo->setEnabled(b->type == BandType::DetailData);
    } else {
        m_props->setCurrentIndex(0);
        m_title->setText(m_tpl.title);
        m_pageW->setValue(m_tpl.pageWidth);
        m_pageH->setValue(m_tpl.pageHeight);
        m_marginL->setValue(m_tpl.marginLeft);
        m_marginT->setValue(m_tpl.marginTop);
        m_marginR->setValue(m_tpl.marginRight);
        m_marginB->setValue(m_tpl.marginBottom);
    }
    m_filling = false;
}

namespace {

// A field shows a value rounded to its places; unless the user changed it, the exact value stays
// (editing an object's text must not move it by a rounding).
double kept(double current, const QDoubleSpinBox *box)
{
    return std::abs(box->value() - QString::number(current, 'f', box->decimals()).toDouble()) < 1e-9 ? current : box->value();
}

} // namespace

void ReportDesigner::applyProperties()
{
    if (m_filling)
        return;
    const int band = m_selBand, object = m_selObject;
    if (object >= 0) {
        change(QStringLiteral("修改属性"), [&](ReportTemplate &t) {
            ReportObject &o = t.bands[band].objects[object];
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode)
                o.text = m_text->toPlainText();
            o.rect = QRectF(kept(o.rect.x(), m_x), kept(o.rect.y(), m_y), kept(o.rect.width(), m_w), kept(o.rect.height(), m_h));
            o.font.family = m_font->currentText();
            o.font.size = kept(o.font.size, m_fontSize);
            o.font.bold = m_bold->isChecked();
            o.font.italic = m_italic->isChecked();
            o.font.underline = m_underline->isChecked();
            const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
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

void ReportDesigner::change(const QString &what, const std::function<void(ReportTemplate &)> &edit, const QString &mergeKey)
{
    ReportTemplate before = m_tpl;
    edit(m_tpl);
    if (m_tpl == before)
        return;
    const int mergeId = mergeKey.isEmpty() ? -1 : int(qHash(mergeKey) & 0x7fffffff);
    m_undo->push(new SnapshotCommand(this, before, m_tpl, m_selBand, m_selObject, what, mergeId));
    rebuildScene();
}

void ReportDesigner::restoreSnapshot(const ReportTemplate &tpl, int band, int object)
{
    m_tpl = tpl;
    rebuildScene();
    select(band, object);
}

void ReportDesigner::addObject(ObjectKind kind)
{
    int band = m_selBand;
    if (band < 0) {   // no band chosen: the detail band, else the first
        for (int i = 0; i < m_tpl.bands.size(); ++i)
            if (m_tpl.bands[i].type == BandType::DetailData)
                band = i;
        if (band < 0 && !m_tpl.bands.isEmpty())
            band = 0;
    }
    if (band < 0) {
        ShowInfo(QStringLiteral("请先添加一个栏目。"));
        return;
    }
    ReportObject o;
    o.kind = kind;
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
    case ObjectKind::Image: {
        const QString file = choosePicture();
        if (file.isEmpty())
            return;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            ShowError(QStringLiteral("无法读取图片：%1").arg(file));
            return;
        }
        o.image = f.readAll();
        o.rect = QRectF(0, 0, 20, std::min(20.0, bandHeight));
        break;
    }
    case ObjectKind::Barcode:
        o.rect = QRectF(0, 0, 36, std::min(15.0, bandHeight));
        o.text = m_detail.contains(QStringLiteral("SPSN"), Qt::CaseInsensitive) ? QStringLiteral("[从表.SPSN]") : QString();
        break;
    }
    const int index = int(m_tpl.bands[band].objects.size());
    m_selBand = band;
    m_selObject = -1;
    change(QStringLiteral("添加对象"), [&](ReportTemplate &t) { t.bands[band].objects << o; });
    select(band, index);
}

void ReportDesigner::deleteSelected()
{
    const int band = m_selBand, object = m_selObject;
    if (object < 0)
        return;
    change(QStringLiteral("删除对象"), [&](ReportTemplate &t) { t.bands[band].objects.removeAt(object); });
    select(band, -1);
}

void ReportDesigner::moveSelected(double dx, double dy)
{
    if (ReportObject *o = selectedObjectPtr())
        setObjectRect(m_selBand, m_selObject, o->rect.translated(dx, dy));
}

void ReportDesigner::resizeSelected(double dw, double dh)
{
    if (ReportObject *o = selectedObjectPtr()) {
        QRectF r = o->rect;
        r.setWidth(std::max(0.0, r.width() + dw));
        r.setHeight(std::max(0.0, r.height() + dh));
        setObjectRect(m_selBand, m_selObject, r);
    }
}

void ReportDesigner::setObjectRect(int band, int object, const QRectF &rect)
{
    change(QStringLiteral("移动对象"), [&](ReportTemplate &t) { t.bands[band].objects[object].rect = rect; });
    select(band, object);
}

void ReportDesigner::setSelectedText(const QString &text)
{
    const int band = m_selBand, object = m_selObject;
    if (object < 0)
        return;
    change(QStringLiteral("修改内容"), [&](ReportTemplate &t) { t.bands[band].objects[object].text = text; });
    fillProperties();
}

void ReportDesigner::insertField(const QString &expression)
{
    if (ReportObject *o = selectedObjectPtr()) {
        if (o->kind == ObjectKind::Text || o->kind == ObjectKind::Barcode) {
            if (o->kind == ObjectKind::Barcode)
                m_text->setPlainText(expression);   // a barcode carries one value
            else
                m_text->insertPlainText(expression);
            return;
        }
    }
    if (m_selBand < 0) {
        ShowInfo(QStringLiteral("请先选中一个栏目或文本对象。"));
        return;
    }
    addObject(ObjectKind::Text);
    setSelectedText(expression);
}

namespace {

bool isTableBand(BandType t)
{
    return t == BandType::DetailHeader || t == BandType::DetailData || t == BandType::DetailFooter;
}

bool sameColumn(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 0.05 && std::abs(a.width() - b.width()) < 0.05;
}

} // namespace

bool ReportDesigner::insertColumn()
{
    const ReportObject *selected = selectedObjectPtr();
    if (!selected || !isTableBand(m_tpl.bands[m_selBand].type) || selected->rect.width() < 2)
        return false;
    const QRectF column = selected->rect;
    const int band = m_selBand;
    int newIndex = -1;
    change(QStringLiteral("插入列"), [&](ReportTemplate &t) {
        for (int b = 0; b < t.bands.size(); ++b) {
            ReportBand &rb = t.bands[b];
            if (!isTableBand(rb.type))
                continue;
            const qsizetype count = rb.objects.size();
            for (qsizetype i = 0; i < count; ++i) {
                ReportObject &o = rb.objects[i];
                if (!sameColumn(o.rect, column))
                    continue;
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

bool ReportDesigner::deleteColumn()
{
    const ReportObject *selected = selectedObjectPtr();
    if (!selected || !isTableBand(m_tpl.bands[m_selBand].type))
        return false;
    const QRectF column = selected->rect;
    const int band = m_selBand;
    change(QStringLiteral("删除列"), [&](ReportTemplate &t) {
        for (ReportBand &rb : t.bands) {
            if (!isTableBand(rb.type))
                continue;
            const bool had = rb.objects.removeIf([&](const ReportObject &o) { return sameColumn(o.rect, column); }) > 0;
            if (!had)
                continue;
            for (ReportObject &o : rb.objects)   // the neighbour on the left takes the width
                if (std::abs(o.rect.right() - column.left()) < 0.05 && o.rect.top() < column.bottom() && o.rect.bottom() > column.top())
                    o.rect.setWidth(o.rect.width() + column.width());
        }
    });
    select(band, -1);
    return true;
}

void ReportDesigner::addBand(BandType type)
{
    if (m_tpl.band(type)) {
        ShowInfo(QStringLiteral("已经有“%1”栏目了。").arg(bandTypeCaption(type)));
        return;
    }
    change(QStringLiteral("添加栏目"), [&](ReportTemplate &t) {
        ReportBand &b = t.addBand(type, type == BandType::DetailData ? 7 : 15);
        if (type == BandType::DetailData)
            b.padTo = QStringLiteral("SumRow");
    });
    for (int i = 0; i < m_tpl.bands.size(); ++i)
        if (m_tpl.bands[i].type == type)
            select(i, -1);
}

void ReportDesigner::removeSelectedBand()
{
    const ReportBand *b = selectedBandPtr();
    if (!b)
        return;
    if (!b->objects.isEmpty()
        && !AskYesNo(QStringLiteral("栏目“%1”中的对象将一并删除，是否继续？").arg(bandTypeCaption(b->type))))
        return;
    const BandType type = b->type;
    change(QStringLiteral("删除栏目"), [&](ReportTemplate &t) { t.removeBand(type); });
    select(-1, -1);
}

void ReportDesigner::setBandHeight(int band, double height)
{
    change(QStringLiteral("栏目高度"), [&](ReportTemplate &t) { t.bands[band].height = height; });
    select(band, -1);
}

bool ReportDesigner::isModified() const
{
    return !m_undo->isClean();
}

bool ReportDesigner::save()
{
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_tpl.toXml()) < 0 || !f.commit()) {
        ShowError(QStringLiteral("保存失败：无法写入 %1").arg(m_file));
        return false;
    }
    m_undo->setClean();
    return true;
}

void ReportDesigner::previewReport()
{
    if (!m_previewData) {
        ShowInfo(QStringLiteral("没有可预览的数据。"));
        return;
    }
    ReportPreviewDialog preview(layoutReport(m_tpl, *m_previewData), m_tpl.title, this);
    preview.exec();
}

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

void ReportDesigner::fitWidth()
{
    const double width = m_scene->sceneRect().width();
    if (width <= 0 || m_view->viewport()->width() <= 0)
        return;
    const double scale = (m_view->viewport()->width() - 8) / width;
    m_view->setTransform(QTransform::fromScale(scale, scale));
}

void ReportDesigner::showEvent(QShowEvent *event)
{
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
    QDialog::keyPressEvent(event);
}

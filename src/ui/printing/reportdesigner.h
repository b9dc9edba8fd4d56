#pragma once

#include "printing/designerfieldtree.h"

#include "printing/reporttemplate.h"
#include "printing/templateeditor.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;
struct ReportData;

// The template designer ("修改格式"): the page with its bands (DesignerScene), objects moved and
// sized with the mouse or the arrow keys, a property panel, the fields and variables to insert,
// undo and redo. The editing itself is the TemplateEditor's; this window shows it and asks
// what only a user can answer. It edits one template file and saves back into it.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(const QString &file, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    void setDataFields(const QStringList &master, const QStringList &detail, const QStringList &variables);
    // Captions shown beside the field names (upper-cased name -> caption).
    void setFieldCaptions(const QHash<QString, QString> &captions);
    void setPreviewData(const ReportData *data) { m_previewData = data; }
    // The fields, variables, system values and functions that a double-click inserts.
    QTreeWidget *fieldTree() const { return m_fields; }

    // The template as it stands in the designer.
    const ReportTemplate &currentTemplate() const { return m_editor.currentTemplate(); }
    const TemplateEditor &editor() const { return m_editor; }
    bool isModified() const { return m_editor.isModified(); }
    QString loadError() const { return m_loadError; }

    // The selected object (band index, object index), or -1.
    int selectedBand() const { return m_editor.selectedBand(); }
    int selectedObject() const { return m_editor.selectedObject(); }
    void select(int band, int object);

    // Editing operations (the toolbar and the keys call these; tests too).
    void addObject(ObjectKind kind);
    void deleteSelected();
    void moveSelected(double dx, double dy);
    void resizeSelected(double dw, double dh);
    void setSelectedText(const QString &text);
    void insertField(const QString &expression);
    // Table columns: the objects at the same left edge and width in the detail header, detail and
    // detail footer bands form a column. Inserting halves the selected column and puts a new
    // one in its right half; deleting gives the column's width to its left neighbour.
    bool insertColumn();
    bool deleteColumn();
    void addBand(BandType type);
    void removeSelectedBand();
    void setBandHeight(int band, double height);
    void setObjectRect(int band, int object, const QRectF &rect);
    bool save();
    void fitWidth();
    void undo();
    void redo();

    // Replaceable for tests: whether to save changes when closing, the picture file to load.
    std::function<int()> askSaveOnClose;   // 1 save, 0 discard, -1 stay
    std::function<QString()> choosePicture;

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    // After every change: the scene, the property panel and the undo actions.
    void refresh();
    void fillProperties();
    void applyProperties();
    void change(const QString &what, const std::function<void(ReportTemplate &)> &edit, const QString &mergeKey = QString());
    void previewReport();

    QString m_file;
    QString m_loadError;
    TemplateEditor m_editor;
    bool m_filling = false;
    bool m_fitted = false;
    const ReportData *m_previewData = nullptr;

    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QGraphicsScene *m_scene;
    QGraphicsView *m_view;
    DesignerFieldTree *m_fields;
    QStackedWidget *m_props;
    // object properties
    QPlainTextEdit *m_text;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h;
    QFontComboBox *m_font;
    QDoubleSpinBox *m_fontSize;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_wrap;
    QComboBox *m_halign, *m_valign;
    QCheckBox *m_frameL, *m_frameT, *m_frameR, *m_frameB;
    QDoubleSpinBox *m_lineWidth;
    QComboBox *m_format;
    QComboBox *m_barcodeType;
    QCheckBox *m_showText;
    // band properties
    QDoubleSpinBox *m_bandHeight;
    QLineEdit *m_padTo;
    // page properties
    QDoubleSpinBox *m_pageW, *m_pageH, *m_marginL, *m_marginT, *m_marginR, *m_marginB;
    QLineEdit *m_title;
};

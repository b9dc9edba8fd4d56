/*
 * Drives TemplateEditor on a small report template: splitting and removing columns, walking the
 * undo history, and adding or removing objects and bands. slip() builds the same template anew on
 * each call, so a test can hand one copy to the editor and compare the result with a fresh one.
 * Each test makes its own editor, so no selection or history passes between them. Positions matter
 * throughout: select() takes a band index and an object index, and -1 means none.
 */
#include "printing/templateeditor.h"

#include <QTest>

namespace {

// A slip's table: a header, a detail and a footer band, each with two columns side by side.
ReportTemplate slip()
{
    ReportTemplate t;
    t.title = QStringLiteral("送货单");
    for (BandType type : {BandType::DetailHeader, BandType::DetailData, BandType::DetailFooter}) {
        ReportBand &b = t.addBand(type, 7);
        // The columns touch, spanning 0 to 40 and 40 to 80; the expected positions in the tests
        // rest on these numbers.
        for (const auto &[x, text] : {std::pair{0.0, QStringLiteral("名称")}, std::pair{40.0, QStringLiteral("数量")}}) {
            ReportObject o;
            o.kind = ObjectKind::Text;
            o.rect = QRectF(x, 0, 40, 7);
            o.text = text;
            b.objects << o;
        }
    }
    return t;
}

} // namespace

// The designer's editing operations without any window.
class TestTemplateEditor : public QObject
{
    Q_OBJECT

private slots:
    void columnsAreInsertedAndDeletedAcrossTheTableBands()
    {
        TemplateEditor e(slip());
        e.select(0, 0);
        // The chosen column, 40 wide, is split in half: the old one keeps 0 to 20 and the new one
        // takes 20 to 40. The new object has index 2 in each band although it lies between the
        // other two.
        QVERIFY(e.insertColumn());
        for (const ReportBand &b : e.currentTemplate().bands) {
            QCOMPARE(b.objects.size(), 3);
            QCOMPARE(b.objects[0].rect, QRectF(0, 0, 20, 7));
            QCOMPARE(b.objects[2].rect, QRectF(20, 0, 20, 7));
        }
        QCOMPARE(e.currentTemplate().bands[0].objects[2].text, QStringLiteral("新列"));
        QCOMPARE(e.selectedObject(), 2);   // the new column is selected
        QVERIFY(e.deleteColumn());
        QCOMPARE(e.currentTemplate(), slip());   // the left neighbour took the width back
        e.select(-1, -1);
        QVERIFY(!e.insertColumn());   // nothing chosen
    }

    void undoAndRedoWalkTheStepsAndTypingIsOneStep()
    {
        TemplateEditor e(slip());
        QVERIFY(!e.isModified());
        e.select(1, 1);
        e.moveSelected(5, 0);
        // The three changes share the last argument "text" and fold into one step, so a single
        // undo goes from 数量xy back to 数量, not to 数量x.
        for (const QString &typed : {QStringLiteral("数"), QStringLiteral("数量x"), QStringLiteral("数量xy")})
            e.change(QStringLiteral("修改属性"), [&](ReportTemplate &t) { t.bands[1].objects[1].text = typed; }, "text");
        QCOMPARE(e.undoText(), QStringLiteral("修改属性"));
        e.undo();   // the typing, at once
        QCOMPARE(e.currentTemplate().bands[1].objects[1].text, QStringLiteral("数量"));
        // The move is a step of its own and still stands here: 40 + 5 = 45.
        QCOMPARE(e.currentTemplate().bands[1].objects[1].rect.left(), 45.0);
        e.undo();
        QCOMPARE(e.currentTemplate(), slip());
        // Undoing back to the start clears the modified state, so it follows the position in the
        // history and not whether a change was ever made.
        QVERIFY(!e.isModified());
        QVERIFY(!e.canUndo());
        e.redo();
        e.redo();
        QCOMPARE(e.currentTemplate().bands[1].objects[1].text, QStringLiteral("数量xy"));
        e.setSaved();
        QVERIFY(!e.isModified());
        e.undo();
        QVERIFY(e.isModified());
        // a new change drops what could have been redone
        e.setBandHeight(0, 12);
        QVERIFY(!e.canRedo());
        // a change that changes nothing is no step
        QVERIFY(!e.change(QStringLiteral("无"), [](ReportTemplate &) {}));
    }

    void objectsAndBandsAreAddedWhereTheyMayGo()
    {
        TemplateEditor empty;
        const Outcome refused = empty.addObject(ObjectKind::Text);
        QVERIFY(!refused);
        QCOMPARE(refused.message, QStringLiteral("请先添加一个栏目。"));
        QVERIFY(empty.addBand(BandType::DetailData));
        QCOMPARE(empty.currentTemplate().bands[0].padTo, QStringLiteral("SumRow"));
        QCOMPARE(empty.addBand(BandType::DetailData).message, QStringLiteral("已经有“%1”栏目了。").arg(bandTypeCaption(BandType::DetailData)));
        empty.select(-1, -1);
        QVERIFY(empty.addObject(ObjectKind::Barcode, {}, true));   // into the detail band
        QCOMPARE(empty.currentTemplate().bands[0].objects[0].text, QStringLiteral("[从表.SPSN]"));
        QCOMPARE(empty.selectedObject(), 0);
        QVERIFY(empty.deleteSelected());
        QVERIFY(empty.currentTemplate().bands[0].objects.isEmpty());
        QVERIFY(!empty.deleteSelected());
        // Index -1 for the object chooses the band itself.
        empty.select(0, -1);
        QVERIFY(empty.removeSelectedBand());
        QVERIFY(empty.currentTemplate().bands.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTemplateEditor)
#include "tst_templateeditor.moc"

#!/usr/bin/env python3
"""Writes the default print templates of the template account set.

The templates are kept in src/core/schema/reports/ as XML files (the program's template format) with
a manifest, reports.txt, that says which print kind each belongs to. Run this after changing the
layouts below; the build loads the files from the folder, not from this script.
"""
import os
import sys
from xml.sax.saxutils import escape, quoteattr

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'src', 'core', 'schema', 'reports')


def num(v):
    s = ('%.4f' % v).rstrip('0').rstrip('.')
    return s if s else '0'


def text(x, y, w, h, body, size=None, bold=False, align='left middle', frame=None, fmt=None, wrap=False):
    a = [('x', num(x)), ('y', num(y)), ('w', num(w)), ('h', num(h))]
    if size is not None:
        a.append(('size', num(size)))
    if bold:
        a.append(('bold', '1'))
    a.append(('align', align))
    if wrap:
        a.append(('wrap', '1'))
    if fmt:
        a.append(('format', fmt))
    if frame:
        a.append(('frame', frame))
        a.append(('lineWidth', '0.2'))
    return '<text %s>%s</text>' % (' '.join('%s=%s' % (k, quoteattr(v)) for k, v in a), escape(body))


def line(x, y, w, h, width=0.3):
    return '<line x="%s" y="%s" w="%s" h="%s" lineWidth="%s"/>' % (num(x), num(y), num(w), num(h), num(width))


def barcode(x, y, w, h, kind, body, show=True):
    extra = '' if show else ' showText="0"'
    return '<barcode x="%s" y="%s" w="%s" h="%s" type="%s"%s>%s</barcode>' % (
        num(x), num(y), num(w), num(h), kind, extra, escape(body))


def band(kind, height, objects, pad=None):
    pad_attr = ' padTo="%s"' % pad if pad else ''
    inner = ''.join('\n    ' + o for o in objects)
    return '  <band type="%s" height="%s"%s>%s\n  </band>' % (kind, num(height), pad_attr, inner)


def report(title, page, bands):
    w, h, l, t, r, b = page
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<report version="1" title=%s>\n'
            '  <page width="%s" height="%s" left="%s" top="%s" right="%s" bottom="%s"/>\n%s\n</report>\n') % (
        quoteattr(title), num(w), num(h), num(l), num(t), num(r), num(b), '\n'.join(bands))


# A table: columns of (caption, expression, width, align, format, total expression or None).
def table_bands(columns, width, row_height=6, pad=None, numbered=True):
    header, detail, footer = [], [], []
    x = 0
    cols = list(columns)
    if numbered:
        cols = [('序号', '[Line]', 10, 'center middle', None, None)] + cols
    total_width = sum(c[2] for c in cols)
    scale = width / total_width
    has_total = any(c[5] for c in cols)
    for i, (caption, expr, w, align, fmt, total) in enumerate(cols):
        w = w * scale
        header.append(text(x, 0, w, 7, caption, size=9.5, bold=True, align='center middle', frame='all'))
        detail.append(text(x, 0, w, row_height, expr, size=9, align=align, frame='all', fmt=fmt))
        if has_total:
            if i == 0:
                footer.append(text(x, 0, w, 6, '合计', size=9.5, bold=True, align='center middle', frame='all'))
            else:
                footer.append(text(x, 0, w, 6, total or '', size=9.5, bold=True, align=align, frame='all', fmt=fmt))
        x += w
    return header, detail, footer


R = 'right middle'
L = 'left middle'
C = 'center middle'
QTY = '0.##'
MONEY = '0.00'

# ---------------------------------------------------------------------------------------------
# Bills: a delivery-slip form of 241 x 140 mm (continuous stationery), ten lines to a form.

SLIP_PAGE = (241, 140, 8, 6, 8, 6)
SLIP_WIDTH = 241 - 16

GOODS_COLUMNS = [
    ('商品编码', '[从表.SPCODE]', 24, L, None, None),
    ('商品名称', '[从表.SPNAME]', 46, L, None, None),
    ('规格型号', '[从表.SPKG]', 26, L, None, None),
    ('单位', '[从表.SPDW]', 11, C, None, None),
]


def money_columns():
    return [
        ('数量', '[从表.SPQTY]', 17, R, QTY, '[SUM(从表.SPQTY)]'),
        ('单价', '[从表.SPPRICE]', 19, R, MONEY, None),
        ('金额', '[从表.SPMONEY]', 23, R, MONEY, '[SUM(从表.SPMONEY)]'),
        ('备注', '[从表.SPNOTE]', 24, L, None, None),
    ]


def slip(title, info_rows, columns, capital=True, signatures=None):
    w = SLIP_WIDTH
    head = [
        text(0, 0, w, 8, '[CompanyName]', size=15, bold=True, align=C),
        text(0, 8, w, 7, title, size=13, bold=True, align=C),
        line(w / 2 - 22, 15.2, 44, 0, 0.4),
    ]
    y = 17
    for row in info_rows:
        x = 0
        for caption, expr, cw in row:
            head.append(text(x, y, cw, 5.5, caption + expr, size=9.5))
            x += cw
        y += 5.5
    header, detail, footer = table_bands(columns, w)
    bands = [band('PageHeader', y + 1, head), band('DetailHeader', 7, header),
             band('DetailData', 6, detail, pad='SumRow')]
    foot = footer[:]
    if capital:
        foot.append(text(0, 6, w, 6, '金额大写：[SmallToBig(SUM(从表.SPMONEY))]', size=9.5, bold=True, frame='all'))
        bands.append(band('DetailFooter', 12, foot))
    elif foot:
        bands.append(band('DetailFooter', 6, foot))
    sig = signatures or ['制单人：[主表.OPERMAN]', '审核人：[主表.SHMAN]', '经手人：[主表.BILLMAN]', '签收人：']
    step = w / len(sig)
    bands.append(band('ReportSummary', 8, [text(i * step, 1.5, step, 6, s, size=9.5) for i, s in enumerate(sig)]))
    bands.append(band('PageFooter', 5, [
        text(0, 0, w * 0.7, 5, '地址：[CompanyAddress]  电话：[CompanyPhone]', size=8),
        text(w * 0.7, 0, w * 0.3, 5, '第 [Page] 页 共 [TotalPages] 页', size=8, align=R),
    ]))
    return report(title, SLIP_PAGE, bands)


def bus_slip(title, partner):
    info = [
        [(partner + '：', '[主表.CUSNAME]', 95), ('日期：', '[主表.DDATE]', 55), ('单号：', '[主表.BILLCODE]', 75)],
        [('电话：', '[主表.CUSPHONE]', 95), ('仓库：', '[主表.CKNAME]', 55), ('结算方式：', '[主表.MONEYTYPE]', 75)],
        [('地址：', '[主表.CUSADDR]', 150), ('备注：', '[主表.BILLNOTE]', 75)],
    ]
    return slip(title, info, GOODS_COLUMNS + money_columns())


def lr_slip(title, person):
    info = [
        [('部门：', '[GetDepotName(主表.DEPTID)]', 95), ('日期：', '[主表.DDATE]', 55), ('单号：', '[主表.BILLCODE]', 75)],
        [(person + '：', '[主表.LRMAN]', 95), ('仓库：', '[主表.CKNAME]', 55), ('备注：', '[主表.BILLNOTE]', 75)],
    ]
    return slip(title, info, GOODS_COLUMNS + money_columns())


def rk_slip(title):
    info = [
        [('往来单位：', '[主表.CUSNAME]', 95), ('日期：', '[主表.DDATE]', 55), ('单号：', '[主表.BILLCODE]', 75)],
        [('类型：', '[主表.INOUTTYPE]', 95), ('仓库：', '[主表.CKNAME]', 55), ('备注：', '[主表.BILLNOTE]', 75)],
    ]
    return slip(title, info, GOODS_COLUMNS + money_columns())


def pd_slip():
    info = [[('仓库：', '[主表.CKNAME]', 95), ('日期：', '[主表.DDATE]', 55), ('单号：', '[主表.BILLCODE]', 75)],
            [('备注：', '[主表.BILLNOTE]', 225)]]
    columns = GOODS_COLUMNS + [
        ('账面数量', '[从表.SPSYSQTY]', 20, R, QTY, '[SUM(从表.SPSYSQTY)]'),
        ('盘点数量', '[从表.SPPDQTY]', 20, R, QTY, '[SUM(从表.SPPDQTY)]'),
        ('盈亏数量', '[从表.SPQTY]', 20, R, QTY, '[SUM(从表.SPQTY)]'),
        ('备注', '[从表.SPNOTE]', 26, L, None, None),
    ]
    return slip('库存盘点单', info, columns, capital=False,
                signatures=['制单人：[主表.OPERMAN]', '审核人：[主表.SHMAN]', '盘点人：[主表.BILLMAN]', '复核人：'])


def db_slip():
    info = [[('调出仓库：', '[主表.OUTCK]', 95), ('日期：', '[主表.DDATE]', 55), ('单号：', '[主表.BILLCODE]', 75)],
            [('调入仓库：', '[主表.INCK]', 95), ('经手人：', '[主表.BILLMAN]', 55), ('备注：', '[主表.BILLNOTE]', 75)]]
    return slip('仓库调拨单', info, GOODS_COLUMNS + money_columns())


# ---------------------------------------------------------------------------------------------
# Reports: tidy tables on A4.

def table_report(title, columns, landscape=False, period=True):
    page = (297, 210, 10, 10, 10, 10) if landscape else (210, 297, 10, 10, 10, 10)
    w = page[0] - 20
    head = [text(0, 0, w, 9, '[CompanyName]', size=15, bold=True, align=C),
            text(0, 9, w, 7, title, size=12, bold=True, align=C)]
    if period:
        head.append(text(0, 16, w, 6, '统计期间：[dBeginDate] 至 [dEndDate]', size=9, align=C))
    header, detail, footer = table_bands(columns, w)
    bands = [band('PageHeader', 23 if period else 17, head), band('DetailHeader', 7, header), band('DetailData', 6, detail)]
    if footer:
        bands.append(band('DetailFooter', 6, footer))
    bands.append(band('PageFooter', 6, [
        text(0, 1, w / 2, 5, '打印日期：[Date]', size=8),
        text(w / 2, 1, w / 2, 5, '第 [Page] 页 共 [TotalPages] 页', size=8, align=R),
    ]))
    return report(title, page, bands)


def m(caption, field, width=22, total=True):
    return (caption, '[从表.%s]' % field, width, R, MONEY, '[SUM(从表.%s)]' % field if total else None)


def q(caption, field, width=18, total=True):
    return (caption, '[从表.%s]' % field, width, R, QTY, '[SUM(从表.%s)]' % field if total else None)


def t(caption, field, width=24, align=L, fmt=None):
    return (caption, '[从表.%s]' % field, width, align, fmt, None)


GOODS = [t('商品编码', 'SPCODE', 22), t('商品名称', 'SPNAME', 36), t('规格型号', 'SPKG', 22), t('单位', 'SPDW', 10, C)]

REPORTS = [
    (2, '客户应收款统计', [t('客户编码', 'CUSCODE'), t('客户名称', 'CUSNAME', 40), m('单据总金额', 'BILLMONEY'),
                        m('优惠总金额', 'YHMONEY'), m('应收总金额', 'YSMONEY'), m('已收总金额', 'GETEDMONEY'),
                        m('未收总金额', 'NOGETMONEY')], True),
    (3, '日销售报表', [t('日期', 'DDATE', 22, C, 'yyyy-MM-dd'), m('单据总金额', 'BILLMONEY'), m('优惠总金额', 'YHMONEY'),
                    m('应收总金额', 'YSMONEY'), m('已收总金额', 'GETEDMONEY')], False),
    (4, '月销售报表', [t('月份', 'DDATE', 22, C), m('单据总金额', 'BILLMONEY'), m('优惠总金额', 'YHMONEY'),
                    m('应收总金额', 'YSMONEY'), m('已收总金额', 'GETEDMONEY')], False),
    (5, '年销售报表', [t('年份', 'DDATE', 22, C), m('单据总金额', 'BILLMONEY'), m('优惠总金额', 'YHMONEY'),
                    m('应收总金额', 'YSMONEY'), m('已收总金额', 'GETEDMONEY')], False),
    (6, '按经手人统计报表', [t('经手人', 'BILLMAN', 30), m('单据总金额', 'BILLMONEY'), m('优惠总金额', 'YHMONEY'),
                         m('应收总金额', 'YSMONEY'), m('已收总金额', 'GETEDMONEY'), q('送货总数量', 'BILLQTY')], False),
    (7, '按客户统计送货', [t('客户编码', 'CUSCODE'), t('客户名称', 'CUSNAME', 40), m('单据总金额', 'BILLMONEY'),
                        q('送货总数量', 'BILLQTY'), m('优惠总金额', 'YHMONEY'), m('应收总金额', 'YSMONEY'),
                        m('已收总金额', 'GETEDMONEY')], True),
    (8, '按单据统计利润', [t('单据编号', 'BILLCODE', 30), t('业务日期', 'DDATE', 22, C, 'yyyy-MM-dd'),
                        t('客户名称', 'CUSNAME', 36), t('经手人', 'BILLMAN', 16), m('单据金额', 'BILLMONEY'),
                        m('优惠金额', 'YHMONEY'), m('应收金额', 'YSMONEY'), m('成本金额', 'SPINMONEY'),
                        m('整单利润', 'MYMONEY')], True),
    (9, '按商品统计利润', [t('业务日期', 'DDATE', 20, C, 'yyyy-MM-dd'), t('单据编号', 'BILLCODE', 28)] + GOODS
        + [q('数量', 'SPQTY', 14), m('金额', 'SPMONEY', 20), m('成本金额', 'SPINMONEY', 20), m('利润', 'MYMONEY', 20)], True),
    (21, '库存查询', [t('仓库名称', 'CKNAME', 22)] + GOODS + [q('库存数量', 'SPQTY'), m('平均成本', 'SPPRICE', 20, False),
                                                        m('库存金额', 'SPMONEY')], True),
    (22, '库存出入明细报表', [t('业务日期', 'DDATE', 20, C, 'yyyy-MM-dd'), t('单据编号', 'BILLCODE', 28),
                          t('单据类型', 'STYPE', 18), t('仓库名称', 'CKNAME', 20)] + GOODS
        + [q('数量变动', 'SPQTY', 18), t('经手人', 'BILLMAN', 16)], True),
    (23, '往来单位出入库明细', [t('业务日期', 'DDATE', 20, C, 'yyyy-MM-dd'), t('单据编号', 'BILLCODE', 28),
                           t('往来单位', 'CUSNAME', 30), t('单据类型', 'STYPE', 16)] + GOODS
        + [q('数量', 'SPQTY', 14), m('单价', 'SPPRICE', 16, False), m('金额', 'SPMONEY', 20)], True),
    (24, '部门出入明细表', [t('部门名称', 'CLASSNAME', 22), t('业务日期', 'DDATE', 20, C, 'yyyy-MM-dd'),
                        t('单据编号', 'BILLCODE', 28), t('单据类型', 'STYPE', 16)] + GOODS
        + [q('数量', 'SPQTY', 14), m('金额', 'SPMONEY', 20)], True),
    (25, '供应商应付款统计', [t('供应商编码', 'CUSCODE'), t('供应商名称', 'CUSNAME', 40), m('单据总金额', 'BILLMONEY'),
                          m('优惠总金额', 'YHMONEY'), m('应付总金额', 'YSMONEY'), m('已付总金额', 'GETEDMONEY'),
                          m('未付总金额', 'NOGETMONEY')], True),
]


# ---------------------------------------------------------------------------------------------
# Labels: 40 x 30 mm, one label to a page, one row of the label table each.

def label(title, symbology):
    w = 38
    objects = [
        text(0, 0, w, 5, '[从表.SPNAME]', size=8, bold=True, align=C),
        text(0, 5, w, 3.8, '[从表.SPKG] [从表.SPCOLOR]', size=6.5, align=C),
        text(0, 8.8, w, 3.8, '售价：￥[FormatFloat(\'0.00\', 从表.SPOUTPRICE)]', size=7, bold=True, align=C),
    ]
    if symbology == 'qr':
        objects = [text(0, 0, w, 5, '[从表.SPNAME]', size=8, bold=True, align=C),
                   barcode(1, 5.5, 16, 16, 'qr', '[从表.SPSN]'),
                   text(18, 6, 20, 4, '[从表.SPKG]', size=6.5),
                   text(18, 10.5, 20, 4, '[从表.SPCOLOR]', size=6.5),
                   text(18, 15, 20, 5, '￥[FormatFloat(\'0.00\', 从表.SPOUTPRICE)]', size=8, bold=True),
                   text(0, 22.5, w, 4, '[从表.SPSN]', size=6.5, align=C)]
    else:
        objects.append(barcode(2, 13, w - 4, 14, symbology, '[从表.SPSN]'))
    return report(title, (40, 30, 1, 1, 1, 1), [band('DetailData', 28, objects)])


TEMPLATES = [
    (0, 1, '销售出货单', bus_slip('销售出货单', '客户名称')),
    (11, 1, '销售退货单', bus_slip('销售退货单', '客户名称')),
    (12, 1, '采购进货单', bus_slip('采购进货单', '供应商')),
    (13, 1, '采购退货单', bus_slip('采购退货单', '供应商')),
    (14, 1, '领料出库单', lr_slip('领料出库单', '领料人')),
    (15, 1, '领料退库单', lr_slip('领料退库单', '退料人')),
    (16, 1, '生产入库单', lr_slip('生产入库单', '交库人')),
    (17, 1, '其他入库单', rk_slip('其他入库单')),
    (18, 1, '其他出库单', rk_slip('其他出库单')),
    (19, 1, '库存盘点单', pd_slip()),
    (20, 1, '仓库调拨单', db_slip()),
    (10, 1, '条码标签 40x30 EAN-13', label('条码标签', 'ean13')),
    (10, 2, '条码标签 40x30 Code128', label('条码标签', 'code128')),
    (10, 3, '二维码标签 40x30', label('二维码标签', 'qr')),
] + [(kind, 1, title, table_report(title, cols, landscape)) for kind, title, cols, landscape in REPORTS]


def main():
    os.makedirs(OUT, exist_ok=True)
    manifest = ['# kind|order|name|file: the print templates loaded into a new account set']
    for i, (kind, order, name, xml) in enumerate(TEMPLATES):
        file = 'kind%02d-%d.fr3' % (kind, order)
        with open(os.path.join(OUT, file), 'w', encoding='utf-8') as f:
            f.write(xml)
        manifest.append('%d|%d|%s|%s' % (kind, order, name, file))
    with open(os.path.join(OUT, 'reports.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(manifest) + '\n')


main()

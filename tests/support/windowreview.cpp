/*
 * Walks the widgets of a live window and collects one line of text for each flaw a user could see:
 * English words, raw column captions, cut-off text, a window larger than its screen. review() does
 * the walk, passing drawn text through englishWords() and column captions through isRawCaption()
 * first, then saves a picture. Findings gather in m_problems over successive calls, so one object
 * can serve a whole run of windows. Widths come from the widgets' current geometry and fonts, so a
 * window must be shown and laid out before it is reviewed.
 */
#include "windowreview.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QToolButton>

namespace {

// Latin words a shop's user reads as they are: names of formats and keys.
const QStringList &allowedWords()
{
    // Matched whole and case-sensitively, so each accepted spelling needs its own entry: "fdb" and
    // "FDB" are both listed, and "Pdf" would be reported.
    static const QStringList words = {
        QStringLiteral("SQL"),  QStringLiteral("EXCEL"), QStringLiteral("Excel"), QStringLiteral("PDF"),
        QStringLiteral("QR"),   QStringLiteral("Ctrl"),  QStringLiteral("Alt"),   QStringLiteral("Shift"),
        QStringLiteral("Enter"), QStringLiteral("Esc"),  QStringLiteral("Delete"), QStringLiteral("Del"),
        QStringLiteral("Tab"),  QStringLiteral("Home"),  QStringLiteral("End"),   QStringLiteral("Insert"),
        QStringLiteral("PgUp"), QStringLiteral("PgDn"),  QStringLiteral("IP"),    QStringLiteral("Firebird"),
        QStringLiteral("xls"),  QStringLiteral("xlsx"),  QStringLiteral("fbz"),   QStringLiteral("FDB"),
        QStringLiteral("fdb"),  QStringLiteral("FBZ"),   QStringLiteral("txt"),   QStringLiteral("csv"),
        QStringLiteral("admin"),   // the administrator's operator code, shown as the operator's
    };
    return words;
}

// A button's or label's text as drawn: without the "&" of its accelerator.
QString drawnText(const QString &text)
{
    QString t = text;
    // A doubled "&&" draws one real ampersand, so it is parked as \x01 while the single ones are
    // removed: "A&&B &C" becomes "A&B C". Removing first would lose both.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t;
}

QString labelText(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())))
        return drawnText(label->text());
    // Rich text is reduced to its words, otherwise tag names such as "span" would count as
    // English.
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

QString fileNameOf(const QString &name)
{
    QString f = name;
    // A name like "sales/list 1" becomes "sales_list_1". Names that differ only in these
    // characters share one picture file, and the later one replaces the earlier.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>| ]"));
    f.replace(unsafe, QStringLiteral("_"));
    return f;
}

} // namespace

WindowReview::WindowReview(const QString &pictureFolder) : m_folder(pictureFolder)
{
    QDir().mkpath(m_folder);
}

QStringList WindowReview::englishWords(const QString &text)
{
    // Digits and signs end a run and single letters are ignored: "Ctrl+S" yields only "Ctrl",
    // which is allowed, while "3XL" yields "XL", which is reported.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!allowedWords().contains(w))
            found << w;
    }
    return found;
}

bool WindowReview::isRawCaption(const QString &caption)
{
    static const QRegularExpression cjk(QStringLiteral("\\p{Han}"));
    const QString t = caption.trimmed();
    // One Han character is enough to pass here, so "商品ID" is not raw; review() then reports its
    // "ID" through englishWords(). Without Han, the whole trimmed caption must be an allowed word
    // or the tick mark, so "12" counts as raw.
    return t.isEmpty() || (!cjk.match(t).hasMatch() && !allowedWords().contains(t) && t != QStringLiteral("√"));
}

void WindowReview::problem(const QString &name, const QString &what)
{
    m_problems << name + QStringLiteral(": ") + what;
}

void WindowReview::review(QWidget *window, const QString &name)
{
    // Size, title and picture come from the top-level window, but the widget searches below start
    // at `window`, so a page's review leaves out widgets elsewhere in the same window.
    QWidget *top = window->window();
    ++m_reviewed;
    const auto english = [&](const QString &where, const QString &text) {
        if (text.contains(u'/'))
            return;   // a file's path, as the file system names it
        const QStringList words = englishWords(text);
        if (!words.isEmpty())
            problem(name, where + QStringLiteral(" “") + text + QStringLiteral("” shows English: ") + words.join(u' '));
    };

    // the window on the screen
    const QSize screen = top->screen()->availableGeometry().size();
    // A widget without a layout gives an invalid hint of -1×-1; expandedTo() takes the larger
    // value in each direction, so the explicit minimum then decides.
    const QSize needs = top->minimumSizeHint().expandedTo(top->minimumSize());
    if (top->width() > screen.width() || top->height() > screen.height() || needs.width() > screen.width()
        || needs.height() > screen.height())
        problem(name, QStringLiteral("the window (%1×%2, at least %3×%4) does not fit a %5×%6 screen")
                          .arg(top->width()).arg(top->height()).arg(needs.width()).arg(needs.height())
                          .arg(screen.width()).arg(screen.height()));
    english(QStringLiteral("the title"), top->windowTitle());

    for (QLabel *label : window->findChildren<QLabel *>()) {
        // isVisible() is false when any ancestor is hidden, so pages of a stack or tab widget not
        // in front are skipped and need a review of their own once shown.
        if (!label->isVisible() || label->text().isEmpty() || label->textFormat() == Qt::MarkdownText)
            continue;
        const QString text = labelText(label);
        english(QStringLiteral("a label"), text);
        // A wrapping label runs out of height rather than width, so it is measured by the height
        // its present width calls for. One pixel of slack is given: at width 100, a hint of 101
        // passes and 102 is reported.
        const bool cut = label->wordWrap() ? label->heightForWidth(label->width()) > label->height() + 1
                                           : label->sizeHint().width() > label->width() + 1;
        if (cut)
            problem(name, QStringLiteral("the label “%1” is cut off (%2 wide, needs %3)")
                              .arg(text).arg(label->width()).arg(label->sizeHint().width()));
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const QString text = drawnText(button->text());
        english(QStringLiteral("a button"), text);
        // Buttons placed directly in a tab bar are checked for English but not for width.
        if (qobject_cast<QTabBar *>(button->parentWidget()))
            continue;
        int needed = 0;
        // Lines are drawn one under another, so only the widest one sets the width needed.
        for (const QString &line : text.split(u'\n'))
            needed = qMax(needed, button->fontMetrics().horizontalAdvance(line));
        if (qobject_cast<QPushButton *>(button)) {
            // Text 50 wide with a 16-pixel icon needs 50 + 6 + 16 + 4 = 76.
            needed += 6 + (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
        } else if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button)) {
            // The size hint replaces the text width because it also covers the box or circle,
            // whose size depends on the style.
            needed = button->sizeHint().width();
        } else if (auto *tool = qobject_cast<QToolButton *>(button)) {
            // An icon-only tool button draws no text, so its text cannot be cut off.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            needed += 4;
        }
        if (button->width() < needed)
            problem(name, QStringLiteral("the button “%1” is cut off (%2 wide, needs %3)").arg(text).arg(button->width()).arg(needed));
    }
    for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
        if (!group->isVisible() || group->title().isEmpty())
            continue;
        const QString title = drawnText(group->title());
        english(QStringLiteral("a group"), title);
        if (group->fontMetrics().horizontalAdvance(title) + 16 > group->width())
            problem(name, QStringLiteral("the group title “%1” is cut off").arg(title));
    }
    for (QTabBar *tabs : window->findChildren<QTabBar *>())
        if (tabs->isVisible())
            for (int i = 0; i < tabs->count(); ++i)
                english(QStringLiteral("a tab"), drawnText(tabs->tabText(i)));
    // Goes through every choice, not just the current one, since the others appear when the list
    // is opened.
    for (QComboBox *box : window->findChildren<QComboBox *>())
        if (box->isVisible())
            for (int i = 0; i < box->count(); ++i)
                english(QStringLiteral("a list choice"), box->itemText(i));
    for (QLineEdit *edit : window->findChildren<QLineEdit *>())
        if (edit->isVisible())
            english(QStringLiteral("a field's hint"), edit->placeholderText());
    for (QHeaderView *header : window->findChildren<QHeaderView *>()) {
        if (!header->isVisible() || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        for (int i = 0; i < header->count(); ++i) {
            // These calls take the model's column index, so the number reported starts at 0 and
            // stays the same when the user has moved columns.
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                continue;
            const QString caption = header->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            if (isRawCaption(caption)) {
                problem(name, QStringLiteral("column %1 has no Chinese caption: “%2”").arg(i).arg(caption));
                // Without this, a caption such as "BILLCODE" would be reported a second time as
                // English.
                continue;
            }
            english(QStringLiteral("a column caption"), caption);
            const int needed = header->fontMetrics().horizontalAdvance(caption) + 8;
            if (header->sectionSize(i) < needed)
                problem(name, QStringLiteral("the column caption “%1” is cut off (%2 wide, needs %3)")
                                  .arg(caption).arg(header->sectionSize(i)).arg(needed));
        }
    }
    // Saved whether or not problems were found, since some flaws only show to the eye.
    top->grab().save(QDir(m_folder).filePath(fileNameOf(name) + QStringLiteral(".png")));
}

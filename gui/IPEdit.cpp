/*
 * A line edit that sends typed keys through KeyPress, and pasted, dropped or middle-clicked text
 * through PasteText, which trims it and asks AcceptsText. The base class takes any text and hands
 * keys on to QLineEdit. TIPv4Edit overrides both hooks, so that digits and dots build up an
 * address and only a complete one can be pasted. No parsed address is stored: the getters read the
 * text again on each call.
 */
#include "IPEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

namespace {

// Without leading and trailing characters below 33.
QString trimmedText(const QString& text) {
    // The kept part is [first, last). Text of nothing but spaces, tabs or line breaks ends with
    // both equal and gives an empty string.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() < 33)
        ++first;
    while (last > first && text[last - 1].unicode() < 33)
        --last;
    return text.mid(first, last - first);
}

} // namespace

TIPEdit::TIPEdit(QWidget* owner) : QLineEdit(owner) {
    // Composed text would pass by the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TIPEdit::CopyToClipboard() {
    // Copies the whole text, whatever part is selected.
    QString text = this->text();
    text.remove(QLatin1Char(' '));
    QApplication::clipboard()->setText(text);
}

void TIPEdit::PasteFromClipboard() {
    PasteText(QApplication::clipboard()->text());
}

bool TIPEdit::PasteText(const QString& text) {
    // Needed because setText changes a read-only edit too; read-only stops only the user's own
    // editing.
    if (isReadOnly())
        return false;
    const QString trimmed = trimmedText(text);
    if (!AcceptsText(trimmed))
        return false;
    setText(trimmed);
    return true;
}

void TIPEdit::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QApplication::clipboard();
    // QLineEdit's own handler would insert the selection at the cursor without asking AcceptsText.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        PasteText(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TIPEdit::dragEnterEvent(QDragEnterEvent* event) {
    // Entering and moving share one test; a drag refused on entry would get no move events.
    dragMoveEvent(event);
}

void TIPEdit::dragMoveEvent(QDragMoveEvent* event) {
    const QMimeData* data = event->mimeData();
    // The same trimming and test as in PasteText, so the drag cursor already tells whether the
    // drop will be taken.
    if (isReadOnly() || !data || !data->hasText() || !AcceptsText(trimmedText(data->text()))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TIPEdit::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data && data->hasText() && PasteText(data->text())) {
        // Reported as a copy, so that a source offering a move does not delete its text.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        setFocus(Qt::MouseFocusReason);
    } else {
        event->ignore();
    }
}

void TIPEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            PasteFromClipboard();
        // Accepted even when nothing was pasted, so the key does not go on to the parent widget.
        event->accept();
        return;
    }
    KeyPress(event);
}

void TIPEdit::KeyPress(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
}

void TIPEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The caller owns the standard menu. Its Copy and Paste are found by object name, which unlike
    // the label is not translated.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-copy")) {
            // Without this, Qt's own copy would run as well as the one connected next.
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] { CopyToClipboard(); });
        } else if (action->objectName() == QLatin1String("edit-paste")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] { PasteFromClipboard(); });
        }
    }
    menu->exec(event->globalPos());
}

TIPv4Edit::TIPv4Edit(QWidget* owner) : TIPEdit(owner) {
    resize(150, 21);
    setMaxLength(15);
    setPlaceholderText(QStringLiteral("0.0.0.0"));
}

void TIPv4Edit::KeyPress(QKeyEvent* event) {
    const QString typed = event->text();
    // Keys without text (arrows, Home) and control characters go to the edit unchanged.
    if (typed.isEmpty() || (typed.size() == 1 && typed[0].unicode() < 32)) {
        TIPEdit::KeyPress(event);
        return;
    }
    // Accepted before any check, so a refused key does nothing instead of reaching the parent.
    event->accept();
    if (typed.size() != 1)
        return;
    const QChar key = typed[0];
    const QString text = this->text();
    // A selection will be replaced by the insertion, so the checks below work on the text without
    // it.
    const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype length = hasSelectedText() ? selectedText().size() : 0;
    const QString before = text.left(start);
    const QString after = text.mid(start + length);
    const qsizetype dots = before.count(QLatin1Char('.')) + after.count(QLatin1Char('.'));
    // With no dot lastIndexOf gives -1, so the octet is everything before the caret; "192.16"
    // gives "16".
    const QString octet = before.mid(before.lastIndexOf(QLatin1Char('.')) + 1);

    if (key == QLatin1Char('.')) {
        // A dot is inserted only behind a non-empty octet, with no dot to the right and fewer than
        // three in all; otherwise the key jumps to an octet.
        if (after.contains(QLatin1Char('.')) || dots > 2 || octet.isEmpty())
            selectNextOctet();
        else
            insert(QStringLiteral("."));
    } else if (key >= QLatin1Char('0') && key <= QLatin1Char('9')) {
        // A digit that no longer fits opens the next octet at the end of the text: "25" and 5 give
        // "255", but "25" and 6 give "25.6".
        if (octet.size() < 3 && (octet + key).toInt() < 256)
            insert(QString(key));
        else if (after.isEmpty() && dots < 3)
            insert(QStringLiteral(".") + key);
    }
}

void TIPv4Edit::selectNextOctet() {
    const QString text = this->text();
    const qsizetype caret = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype length = hasSelectedText() ? selectedText().size() : 0;
    // The octet around the caret: after the last dot left of it, up to the next dot.
    qsizetype start = caret > 0 ? text.lastIndexOf(QLatin1Char('.'), caret - 1) + 1 : 0;
    qsizetype dot = text.indexOf(QLatin1Char('.'), start);
    qsizetype end = dot < 0 ? text.size() : dot;
    if (caret == start && length == end - start) {
        start = dot < 0 ? 0 : dot + 1;
        dot = text.indexOf(QLatin1Char('.'), start);
        end = dot < 0 ? text.size() : dot;
    }
    setSelection(int(start), int(end - start));
}

bool TIPv4Edit::AcceptsText(const QString& text) const {
    // The length is checked too, because setText would cut a longer text to maxLength.
    return text.size() <= maxLength() && NetUtil::IsIPv4Str(text.toStdString());
}

void TIPv4Edit::ValidateEdit() const {
    // The key filter lets unfinished text such as "10." stand, so the whole text is checked here.
    if (!NetUtil::IsIPv4Str(text().toStdString()))
        throw EMaskValidationError("The current text does not match the specified mask.");
}

TIPAddr TIPv4Edit::GetIPAddr() const {
    return NetUtil::IPv4ToIPAddr(NetUtil::StrToIPv4(text().toStdString()));
}

void TIPv4Edit::SetIPAddr(const TIPAddr& address) {
    setText(QString::fromStdString(NetUtil::IPv4ToStr(address.V4)));
}

bool TIPv4Edit::IsEmpty() const {
    return text().trimmed().isEmpty() || NetUtil::StrToIPv4(text().toStdString()) == 0;
}

#include "GUI.FormTranslator.h"

#include "Exception.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>
#include <utility>
#include <vector>

#include <strings.h>

namespace {

std::unique_ptr<TFormTranslator> g_translator;
std::string g_fontFace;

bool sameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The lookup key of a caption: no control characters or blanks around it, "&" dropped and
// "&&" kept as one "&".
std::string captionKey(const std::string& content) {
    size_t first = 0, last = content.size();
    while (first < last && uint8_t(content[first]) < 33)
        ++first;
    while (last > first && uint8_t(content[last - 1]) < 33)
        --last;
    std::string key;
    for (size_t i = first; i < last; ++i) {
        if (content[i] != '&')
            key += content[i];
        else if (i + 1 < last && content[i + 1] == '&')
            key += content[i++];
    }
    return key;
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

// Runs one Qt text through the translator; Apply is called only when the text changed.
template <typename Apply>
void translateText(const TFormTranslator& translator, TFormPropertyOwner owner, const char* name,
                   TFormPropertyKind kind, const QString& text, Apply apply) {
    std::string content = toStd(text);
    const std::string before = content;
    translator.TranslateProperty(owner, name, kind, content);
    if (content != before)
        apply(QString::fromStdString(content));
}

void translateWidget(const TFormTranslator& t, QWidget* widget) {
    if (widget->isWindow())
        translateText(t, poControl, "Caption", fpString, widget->windowTitle(),
                      [widget](const QString& s) { widget->setWindowTitle(s); });
    translateText(t, poControl, "Hint", fpString, widget->toolTip(),
                  [widget](const QString& s) { widget->setToolTip(s); });

    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        translateText(t, poControl, "Caption", fpString, button->text(),
                      [button](const QString& s) { button->setText(s); });
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        translateText(t, poControl, "Caption", fpString, label->text(),
                      [label](const QString& s) { label->setText(s); });
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        translateText(t, poControl, "Caption", fpString, group->title(),
                      [group](const QString& s) { group->setTitle(s); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        translateText(t, poControl, "TextHint", fpString, edit->placeholderText(),
                      [edit](const QString& s) { edit->setPlaceholderText(s); });
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        translateText(t, poControl, "TextHint", fpString, memo->placeholderText(),
                      [memo](const QString& s) { memo->setPlaceholderText(s); });
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        translateText(t, poControl, "TextHint", fpString, rich->placeholderText(),
                      [rich](const QString& s) { rich->setPlaceholderText(s); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            translateText(t, poControl, "Items", fpListEntry, combo->itemText(i),
                          [combo, i](const QString& s) { combo->setItemText(i, s); });
        if (QLineEdit* comboEdit = combo->lineEdit()) {
            translateText(t, poControl, "TextHint", fpString, comboEdit->placeholderText(),
                          [comboEdit](const QString& s) { comboEdit->setPlaceholderText(s); });
        }
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            translateText(t, poControl, "Items", fpListEntry, item->text(),
                          [item](const QString& s) { item->setText(s); });
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            translateText(t, poControl, "Tabs", fpListEntry, tabs->tabText(i),
                          [tabs, i](const QString& s) { tabs->setTabText(i, s); });
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        QTreeWidgetItem* header = tree->headerItem();
        for (int i = 0; header && i < header->columnCount(); ++i)
            translateText(t, poCollectionItem, "Text", fpString, header->text(i),
                          [header, i](const QString& s) { header->setText(i, s); });
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        for (int i = 0; i < table->columnCount(); ++i)
            if (QTableWidgetItem* header = table->horizontalHeaderItem(i))
                translateText(t, poCollectionItem, "Text", fpString, header->text(),
                              [header](const QString& s) { header->setText(s); });
    } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
        translateText(t, poControl, "Caption", fpString, menu->title(),
                      [menu](const QString& s) { menu->setTitle(s); });
    }
}

void translateAction(const TFormTranslator& t, QAction* action) {
    if (action->menu() || action->isSeparator())
        return; // a menu's action carries its title, translated with the menu
    // Qt makes up a tool tip from the text when none was set; that one follows the text.
    QString ownTip = action->toolTip();
    if (ownTip == QString(action->text()).remove('&'))
        ownTip.clear();
    translateText(t, poControl, "Caption", fpString, action->text(),
                  [action](const QString& s) { action->setText(s); });
    if (!ownTip.isEmpty())
        translateText(t, poControl, "Hint", fpString, ownTip,
                      [action](const QString& s) { action->setToolTip(s); });
}

} // namespace

void TFormTranslator::TranslateProperty(TFormPropertyOwner owner, const std::string& propertyName,
                                        TFormPropertyKind kind, std::string& content) const {
    if (!Translate)
        return;
    if (kind == fpListEntry) {
        if (!content.empty() && (sameName(propertyName, "Items") || sameName(propertyName, "Tabs")))
            content = Translate(content);
        return;
    }
    if (sameName(propertyName, "Caption") || sameName(propertyName, "Hint") ||
        sameName(propertyName, "TextHint")) {
        const std::string key = captionKey(content);
        if (key.empty())
            return;
        std::string translated = Translate(key);
        if (translated != key)
            content = std::move(translated);
        return;
    }
    if (sameName(propertyName, "Text") && owner == poCollectionItem && !content.empty())
        content = Translate(content);
}

namespace GUI::FormTranslator {

void InstallFormTranslator(TTranslateFunction translate) {
    if (g_translator)
        throw Exception("A form translator is installed already");
    g_translator = std::make_unique<TFormTranslator>(std::move(translate));
}

void RemoveFormTranslator() {
    g_translator.reset();
}

const TFormTranslator* Installed() {
    return g_translator.get();
}

std::string TranslateText(const std::string& text) {
    return g_translator && g_translator->Translate ? g_translator->Translate(text) : text;
}

void TranslateForm(QWidget* form) {
    if (!g_translator || !form)
        return;
    translateWidget(*g_translator, form);
    // Qt copies a changed current item into an editable combo's edit (also later, when the
    // items change again); the edit's text is the user's and is put back at the end.
    std::vector<std::pair<QLineEdit*, QString>> comboTexts;
    for (QComboBox* combo : form->findChildren<QComboBox*>())
        if (QLineEdit* edit = combo->lineEdit())
            comboTexts.emplace_back(edit, edit->text());
    for (QWidget* child : form->findChildren<QWidget*>())
        translateWidget(*g_translator, child);
    for (QAction* action : form->findChildren<QAction*>())
        translateAction(*g_translator, action);
    for (const auto& [edit, text] : comboTexts)
        edit->setText(text);
}

void SetCjkFont(const std::string& languageName) {
    std::string face;
    if (languageName == "Chinese (Simplified)")
        face = "Noto Sans CJK SC";
    else if (languageName == "Chinese (Traditional)")
        face = "Noto Sans CJK TC";
    if (!qApp || !QFontDatabase::families().contains(QString::fromStdString(face)))
        face.clear();
    g_fontFace = face;
    if (!qApp)
        return;
    static const QFont platformFont = QApplication::font();
    QFont font = platformFont;
    if (!face.empty())
        font.setFamily(QString::fromStdString(face));
    QApplication::setFont(font);
}

const std::string& DefaultFontFace() {
    return g_fontFace;
}

} // namespace GUI::FormTranslator

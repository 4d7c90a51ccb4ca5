// Every text the windows show goes through the translation table: with a language that marks
// each catalogue text, no caption, hint, menu, header or list entry of the main window and
// the dialogs may show a catalogue text unmarked.

#include "Arborix.Platform.Qt.h"
#include "Arborix.StringTree.h"
#include "Common.Lang.h"
#include "GUI.About.h"
#include "GUI.AppStart.h"
#include "GUI.ApplicationEdit.h"
#include "GUI.DeviceEdit.h"
#include "GUI.DeviceInfo.h"
#include "GUI.DeviceManager.h"
#include "GUI.DeviceSelect.h"
#include "GUI.Discovery.h"
#include "GUI.FilterEditor.h"
#include "GUI.FilterManagement.h"
#include "GUI.FormHtmlView.h"
#include "GUI.FormTranslator.h"
#include "GUI.HWDB.h"
#include "GUI.ListManager.h"
#include "GUI.ListManagerEdit.h"
#include "GUI.MessageBox.h"
#include "GUI.NetworkScanning.h"
#include "GUI.Settings.h"
#include "GUI.TopologyView.h"
#include "MainWindowFixture.h"
#include "TranslationCatalogue.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Spelled as UTF-8 bytes, so the marks can be joined to std::string texts directly, while a search
// in a QString has to convert them first. Only the opening mark is searched for, in
// untranslated().
const char* const kMarkOpen = "\xE2\x9F\xA6";  // U+27E6
const char* const kMarkClose = "\xE2\x9F\xA7"; // U+27E7

// The global table holds the language "Marked" while it lives: every catalogue text
// translates to itself between the two marks; the program's own table comes back afterwards.
class TMarkedLanguage {
public:
    // Builds the language as text, so that a catalogue text "Close" becomes the line "Close =
    // ⟦Close⟧", then points the application translator, the form translator and the message boxes
    // at that table.
    TMarkedLanguage() {
        std::string text = "[English]\n[Marked]\n";
        for (const TestSupport::TCatalogueEntry& entry : TestSupport::ReadCatalogue()) {
            // The key stays exactly as the catalogue has it, which is why untranslated() also
            // looks up the raw text. Singular forms get a translation below but no key of their
            // own.
            Keys.insert(entry.Text);
            text += entry.Text + " = " + kMarkOpen + entry.Text + kMarkClose + "\n";
            if (entry.Plural)
                text += entry.Text + "{one} = " + kMarkOpen + entry.Singular + kMarkClose + "\n";
        }
        TLanguage& language = Common::Lang::Language();
        // Has to be read before SetLanguage("Marked"), or the destructor would bring back the test
        // language.
        m_previous = language.CurrentLanguage();
        language.LoadFromText(text);
        language.SetLanguage("Marked");
        GUI::AppStart::InstallTranslator(&language, "Velmora");
        // A form translator that is already installed is left alone; the flag makes the destructor
        // remove only one installed here.
        if (!GUI::FormTranslator::Installed()) {
            GUI::FormTranslator::InstallFormTranslator(GUI::AppStart::Translate);
            m_ownsFormTranslator = true;
        }
        m_boxTranslate = GUI::MessageBox::BoxSetup().Translate;
        GUI::MessageBox::BoxSetup().Translate = GUI::AppStart::Translate;
    }
    // Undoes the constructor in reverse order, so the hooks set here are gone before the table is
    // reloaded. An empty saved name falls back to English.
    ~TMarkedLanguage() {
        GUI::MessageBox::BoxSetup().Translate = m_boxTranslate;
        if (m_ownsFormTranslator)
            GUI::FormTranslator::RemoveFormTranslator();
        GUI::AppStart::InstallTranslator(nullptr, "Velmora");
        TLanguage& language = Common::Lang::Language();
        language.LoadFromResource();
        language.SetLanguage(m_previous.empty() ? "English" : m_previous);
    }

    std::set<std::string> Keys;

private:
    std::string m_previous;
    bool m_ownsFormTranslator = false;
    std::function<std::string(const std::string&)> m_boxTranslate;
};

// The key a shown caption is looked up by: no blanks around it, no accelerator marks, no
// trailing "...".
std::string captionKey(const QString& shown) {
    // For example, " &Save as... " is trimmed, loses the accelerator mark and then the dots, and
    // ends as "Save as".
    std::string text = shown.trimmed().toStdString();
    std::string key;
    for (size_t i = 0; i < text.size(); ++i) {
        // A doubled ampersand stands for a literal one: i++ adds the first and steps onto the
        // second, which the loop then passes, so "Drag && drop" gives "Drag & drop". A single one
        // is dropped, even at the end of the text.
        if (text[i] != '&')
            key += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '&')
            key += text[i++];
    }
    // The size test keeps the subtraction from wrapping round on short keys. One set of dots is
    // cut, and a blank before it stays in the key.
    if (key.size() >= 3 && key.compare(key.size() - 3, 3, "...") == 0)
        key.resize(key.size() - 3);
    return key;
}

// The texts a window shows, each with where it is.
class TShownTexts {
public:
    // Blank texts are dropped here, so callers can pass a property without testing it. The text is
    // stored untrimmed, as the window has it.
    void Add(const std::string& where, const QString& text) {
        if (!text.trimmed().isEmpty())
            Texts.emplace_back(where, text);
    }

    // findChildren() goes down through all levels but leaves out the root itself, hence the
    // separate first call. Actions are not widgets, so they need a pass of their own.
    void Collect(QWidget* root) {
        collectWidget(root);
        for (QWidget* child : root->findChildren<QWidget*>())
            collectWidget(child);
        for (QAction* action : root->findChildren<QAction*>()) {
            if (action->isSeparator())
                continue;
            const std::string where = "action " + action->objectName().toStdString();
            Add(where, action->text());
            // Qt derives a tool tip from the action's text when none was set, and a hint equal to
            // the text without ampersands would only repeat it. The QString copy is needed because
            // remove() changes the string in place.
            if (action->toolTip() != QString(action->text()).remove('&'))
                Add(where + " hint", action->toolTip());
        }
    }

    std::vector<std::pair<std::string, QString>> Texts;

private:
    void collectWidget(QWidget* widget) {
        const std::string name = std::string(widget->metaObject()->className()) + " " +
                                 widget->objectName().toStdString();
        if (widget->isWindow())
            Add(name + " title", widget->windowTitle());
        Add(name + " hint", widget->toolTip());
        // The first matching kind wins. A line edit gives only its place-holder, since its text is
        // input; combo boxes, lists and tab bars give all entries, not just the current one.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            Add(name, button->text());
        else if (auto* label = qobject_cast<QLabel*>(widget))
            Add(name, label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            Add(name, group->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            Add(name + " place-holder", edit->placeholderText());
        else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                Add(name + " item", combo->itemText(i));
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                Add(name + " item", list->item(i)->text());
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                Add(name + " tab", tabs->tabText(i));
        } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
            Add(name, menu->title());
        }
        // Header texts are read from the tree's column objects, as the widget kinds above do not
        // cover them. A column without a group gives an empty text, which Add() drops.
        if (auto* tree = dynamic_cast<TArborixQtTree*>(widget)) {
            TArborixHeader& header = tree->Tree().Header();
            for (int32_t i = 0; i < header.Columns().Count(); ++i) {
                Add(name + " column", QString::fromStdString(header.Columns()[i].Text()));
                Add(name + " column group", QString::fromStdString(header.Columns()[i].GroupText));
            }
            Add(name + " empty list", QString::fromStdString(tree->Tree().EmptyListMessage()));
        }
        if (auto* view = dynamic_cast<GUI::FormHtmlView::TGlimraHtmlView*>(widget))
            Add(name + " caption", QString::fromStdString(view->Caption()));
    }
};

// Catalogue texts shown as they are, without their translation.
std::vector<std::string> untranslated(const TShownTexts& shown, const std::set<std::string>& keys) {
    // A mark anywhere makes a text count as translated, even if only part of it came from the
    // table. An unmarked text is reported only if the whole of it matches a key, so with the key
    // "Close" an unmarked "&Close" is reported, while plain data passes.
    std::vector<std::string> found;
    for (const auto& [where, text] : shown.Texts) {
        if (text.contains(QString::fromUtf8(kMarkOpen)))
            continue;
        const std::string key = captionKey(text);
        if (keys.count(key) || keys.count(text.toStdString()))
            found.push_back(where + ": \"" + text.toStdString() + "\"");
    }
    return found;
}

// The marked language is a member, so it is in place before a test body calls Create() and builds
// the window.
class TranslationsGui : public TMainWindowFixture {
protected:
    // Shows the dialog, so the form translator walks it, and returns what it shows untranslated.
    std::vector<std::string> shownUntranslated(QWidget& form) {
        form.show();
        QApplication::processEvents();
        TShownTexts shown;
        shown.Collect(&form);
        form.hide();
        return untranslated(shown, m_language.Keys);
    }

    TMarkedLanguage m_language;
};

TEST_F(TranslationsGui, MainWindowShowsNoCatalogueTextUntranslated) {
    TfmMain& window = Create();
    TShownTexts shown;
    shown.Collect(&window);
    // Comparing with an empty vector, rather than testing for emptiness, makes a failure print the
    // texts and their places.
    EXPECT_EQ(untranslated(shown, m_language.Keys), std::vector<std::string>());
}

TEST_F(TranslationsGui, DialogsShowNoCatalogueTextUntranslated) {
    Create();
    // The table holds factories, so a dialog is built only in its turn and destroyed before the
    // next one is made.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> dialogs = {
        {"About", [] { return std::make_unique<TfmAbout>(); }},
        {"Add comment", [] { return std::make_unique<TfmAddComment>(); }},
        {"Settings", [] { return std::make_unique<TfmSettings>(); }},
        {"Device editor", [] { return std::make_unique<TfmDeviceEdit>(); }},
        {"Device info", [] { return std::make_unique<TfmDeviceInfo>(); }},
        {"Device manager", [] { return std::make_unique<TfmDeviceManager>(); }},
        {"Device selection", [] { return std::make_unique<TfmSelectDevices>(); }},
        {"Discovery", [] { return std::make_unique<TfmDiscovery>(); }},
        {"Filter editor", [] { return std::make_unique<TfmFilterEditor>(); }},
        {"Application editor", [] { return std::make_unique<TfmApplicationEdit>(); }},
        {"MAC history", [] { return std::make_unique<TfmHWDB>(); }},
        {"Ignored ports", [] { return std::make_unique<TfmIgnoredPortsManager>(); }},
        {"Scan ranges", [] { return std::make_unique<TfmScanRangesManager>(); }},
        {"Ignored ports list", [] { return std::make_unique<TfmIgnoredPortsEdit>(); }},
        {"Scan range list", [] { return std::make_unique<TfmScanRangesEdit>(); }},
        {"Network scanning", [] { return std::make_unique<TfmNetworkScanning>(nullptr, "sw1"); }},
        {"Topology", [] { return std::make_unique<TfmTopologyView>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> form = make();
        EXPECT_EQ(shownUntranslated(*form), std::vector<std::string>());
    }
}

} // namespace

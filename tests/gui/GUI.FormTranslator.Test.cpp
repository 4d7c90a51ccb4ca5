// The form translator: which properties it translates and how, the walk over a built form,
// the single installation and the default face for the Chinese languages.

#include "GUI.FormTranslator.h"

#include "Exception.h"
#include "GUI.DialogButtons.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace GUI::FormTranslator;

namespace {

// Checks translation at three levels: single properties, the one installed translator, and a whole
// form of widgets. Lookups in this table are exact and an unknown text comes back unchanged, so a
// German result proves that the text was first brought into the form of a key, without marks or
// outer blanks. Tests that need an installed translator hold it in a guard object, since a second
// installation is refused while one is in place.
const std::map<std::string, std::string> kGerman = {
    {"Open...", "Öffnen..."}, {"Hint text", "Hinweistext"}, {"Save & Exit", "Sichern & Ende"},
    {"Panel", "Feld"},        {"Save", "Speichern"},        {"OK", "Gut"},
    {"Dialog", "Fenster"},    {"Name", "Bezeichnung"},      {"File", "Datei"},
};

// Returning the input means "no translation", and the callers rely on it: "Close" has no entry, so
// "&Close" can keep its mark.
std::string german(const std::string& text) {
    const auto found = kGerman.find(text);
    return found == kGerman.end() ? text : found->second;
}

// Installs the German table for one test and removes it again.
class TGermanTranslator {
public:
    TGermanTranslator() { InstallFormTranslator(german); }
    // Removal in the destructor also happens when a test leaves early, so the next test can
    // install its own translator.
    ~TGermanTranslator() { RemoveFormTranslator(); }
};

} // namespace

TEST(FormTranslatorTest, PropertiesFollowTheirRules) {
    // Used directly and not installed, so this test touches no shared state.
    const TFormTranslator translator(german);
    // Captions lose the accelerator mark before the lookup, and a doubled ampersand counts as one:
    // "Save && E&xit" is looked up as "Save & Exit". Hints are trimmed as well. The Text of a
    // control is the user's input and stays, while that of a collection item is translated exactly
    // as it stands. Among lists, Items and Tabs take part and Lines does not.
    const struct {
        const char* name;
        TFormPropertyOwner owner;
        const char* property;
        TFormPropertyKind kind;
        std::string content;
        std::string expected;
    } cases[] = {
        {"accelerator and ellipsis", poControl, "Caption", fpString, "&Open...", "Öffnen..."},
        {"no translation keeps the mark", poControl, "Caption", fpString, "&Close", "&Close"},
        {"only a mark", poControl, "Caption", fpString, "&", "&"},
        {"blanks around a hint", poControl, "Hint", fpString, "  Hint text\t", "Hinweistext"},
        {"doubled ampersand", poControl, "Caption", fpString, "Save && E&xit", "Sichern & Ende"},
        {"text hint", poControl, "TextHint", fpString, "Name", "Bezeichnung"},
        {"name case ignored", poControl, "CAPTION", fpString, "Save", "Speichern"},
        {"an edit's text", poControl, "Text", fpString, "Save", "Save"},
        {"a panel's text", poCollectionItem, "Text", fpString, "Panel", "Feld"},
        {"a panel's text is not trimmed", poCollectionItem, "Text", fpString, " Panel", " Panel"},
        {"an item", poControl, "Items", fpListEntry, "Save", "Speichern"},
        {"a tab", poControl, "tabs", fpListEntry, "File", "Datei"},
        {"another list", poControl, "Lines", fpListEntry, "Save", "Save"},
        {"another string", poControl, "Name", fpString, "Save", "Save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The property is translated in place, so each case works on its own copy.
        std::string content = c.content;
        translator.TranslateProperty(c.owner, c.property, c.kind, content);
        EXPECT_EQ(content, c.expected);
    }
}

TEST(FormTranslatorTest, OnlyOneTranslatorIsInstalled) {
    // With nothing installed the text passes through unchanged.
    EXPECT_EQ(TranslateText("Save"), "Save");
    {
        TGermanTranslator installed;
        EXPECT_EQ(TranslateText("Save"), "Speichern");
        try {
            // The rejected function returns its input, so had it taken over, the check after the
            // catch would see "Save" again.
            InstallFormTranslator([](const std::string& text) { return text; });
            // Reached only when the second installation did not throw.
            ADD_FAILURE() << "installed twice";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message, "A form translator is installed already");
        }
        EXPECT_EQ(TranslateText("Save"), "Speichern");
    }
    // The guard has gone out of scope by now, which removed the translator.
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_EQ(TranslateText("Save"), "Save");
}

TEST(FormTranslatorGui, ABuiltFormIsTranslatedButNotItsEdits) {
    GuiTestSupport::Application();
    TGermanTranslator installed;
    QWidget form;
    form.setWindowTitle("Dialog");
    // The widgets are created without a parent; adding them to the form's layout hands them to the
    // form, which deletes them with itself.
    auto* layout = new QVBoxLayout(&form);
    auto* button = new QPushButton("&Open...");
    button->setToolTip(" Hint text ");
    auto* label = new QLabel("Name");
    auto* edit = new QLineEdit("Save");
    edit->setPlaceholderText("Name");
    auto* combo = new QComboBox;
    combo->addItems({"Save", "Unknown"});
    combo->setEditable(true);
    // "Panel" has an entry in the table on purpose: it stays because it is typed text, not because
    // a translation is lacking.
    combo->setEditText("Panel");
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, "&File");
    tabs->addTab(new QWidget, "File");
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({"Name", "Panel"});
    auto* menu = new QMenu("File", &form);
    auto* action = new QAction("Save", &form);
    menu->addAction(action);
    // The list type is spelled out because the pointers have different classes and no common type
    // could be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{button, label, edit, combo, tabs, tree})
        layout->addWidget(widget);

    // Called once the form is complete; it works on the texts the widgets hold at this moment.
    TranslateForm(&form);
    EXPECT_EQ(form.windowTitle(), "Fenster");
    EXPECT_EQ(button->text(), "Öffnen...");
    EXPECT_EQ(button->toolTip(), "Hinweistext");
    EXPECT_EQ(label->text(), "Bezeichnung");
    EXPECT_EQ(edit->text(), "Save");
    EXPECT_EQ(edit->placeholderText(), "Bezeichnung");
    EXPECT_EQ(combo->itemText(0), "Speichern");
    EXPECT_EQ(combo->itemText(1), "Unknown");
    EXPECT_EQ(combo->currentText(), "Panel");
    // Tabs are list entries: translated as they stand, the mark included.
    EXPECT_EQ(tabs->tabText(0), "&File");
    EXPECT_EQ(tabs->tabText(1), "Datei");
    EXPECT_EQ(tree->headerItem()->text(0), "Bezeichnung");
    EXPECT_EQ(tree->headerItem()->text(1), "Feld");
    // The menu and its action are in no layout; they belong to the form just as children.
    EXPECT_EQ(menu->title(), "Datei");
    EXPECT_EQ(action->text(), "Speichern");
}

TEST(FormTranslatorGui, TheButtonRowTranslatesItsCaptions) {
    GuiTestSupport::Application();
    TGermanTranslator installed;
    TDialogButtonRow row;
    // No TranslateForm call is needed here: the row translates its captions while it is built, so
    // the translator has to be installed first. "Cancel" has no entry and stays English.
    EXPECT_EQ(row.OKButton()->text(), "Gut");
    EXPECT_EQ(row.CancelButton()->text(), "Cancel");
}

TEST(FormTranslatorGui, OnlyTheChineseLanguagesPickAFace) {
    GuiTestSupport::Application();
    // Gives an empty name when the font family is not installed, so the expectation holds on
    // machines with and without the CJK fonts.
    const auto installed = [](const char* face) {
        return QFontDatabase::families().contains(face) ? std::string(face) : std::string();
    };
    // The order matters: "German" after a Chinese language shows that the face is reset and not
    // kept. Language names are compared exactly, so the lower-case spelling picks nothing, and the
    // empty name at the end leaves no face set for later tests.
    const struct {
        const char* language;
        std::string face;
    } cases[] = {
        {"Chinese (Simplified)", installed("Noto Sans CJK SC")},
        {"German", ""},
        {"Chinese (Traditional)", installed("Noto Sans CJK TC")},
        {"chinese (simplified)", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetCjkFont(c.language);
        EXPECT_EQ(DefaultFontFace(), c.face);
    }
}

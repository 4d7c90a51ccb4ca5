#pragma once
// Translates the texts of a form after it was built, so no dialog needs code of its own to be
// shown in the user-interface language, and picks the default face for the Chinese languages.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

using TTranslateFunction = std::function<std::string(const std::string& text)>;

// Where a translated property sits: on a control (or action, menu, form) or on an item of a
// control's collection (a header section, a status panel).
enum TFormPropertyOwner : uint8_t { poControl, poCollectionItem };
// What the property holds: one text, or one entry of a list (combo items, tab captions).
enum TFormPropertyKind : uint8_t { fpString, fpListEntry };

// The process's one translator; GUI thread only.
class TFormTranslator {
public:
    explicit TFormTranslator(TTranslateFunction translate) : Translate(std::move(translate)) {}

    // Replaces Content by its translation where the property's rules say so: "Caption", "Hint"
    // and "TextHint" by the key without blanks around it and without accelerator marks (only
    // when the key translates to something else), "Items" and "Tabs" whole, the "Text" of a
    // collection item (a column, a panel) as it stands. Every other property stays. A list's
    // entries are translated one by one.
    // Names compare without regard to case.
    void TranslateProperty(TFormPropertyOwner owner, const std::string& propertyName,
                           TFormPropertyKind kind, std::string& content) const;

    TTranslateFunction Translate;
};

namespace GUI::FormTranslator {

// Throws Exception "A form translator is installed already" when one is installed.
void InstallFormTranslator(TTranslateFunction translate);
// Removes and frees the installed translator; nothing when none is installed.
void RemoveFormTranslator();
// The installed translator or nullptr.
const TFormTranslator* Installed();

// Text through the installed translator's function; Text itself without one.
std::string TranslateText(const std::string& text);

// Walks Form and its children and translates window titles, captions, tool tips, placeholder
// texts, combo and list items, tab captions, header sections of item views, actions and
// menus. The texts of edits are never touched. Nothing happens without a translator.
void TranslateForm(QWidget* form);

// "Noto Sans CJK SC" for "Chinese (Simplified)" and "Noto Sans CJK TC" for
// "Chinese (Traditional)" when those faces are installed, otherwise empty (the platform's
// face); applied to the application font when an application exists.
void SetCjkFont(const std::string& languageName);
// The face SetCjkFont chose last.
const std::string& DefaultFontFace();

} // namespace GUI::FormTranslator

#pragma once
// The one box through which the program tells, asks and prompts: an HTML message beside a kind
// icon, optional radio options, labelled edit fields and a check box, and a row of buttons.
// GUI thread only.

#include "Exception.h"
#include "GUI.FormHtmlView.h"
#include "GUI.MessageBox.Kinds.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TDialogButton;
class TDialogButtonRow;

using TBoxStrings = std::vector<std::string>;

struct TBoxInput {
    std::string Caption; // label above the field; empty: none
    std::string Value;
    bool Password = false;
};
using TBoxInputs = std::vector<TBoxInput>;

struct TBoxSpec {
    TBoxKind Kind = bkInformation;
    std::string Title;   // empty: BoxSetup.DefaultTitle, then the application's name
    std::string Text;    // an HTML fragment, inserted as it is
    std::string IconUrl; // replaces the kind's icon
    TBoxStrings Options;
    TBoxInputs Inputs;
    std::string CheckCaption; // empty: no check box
    TBoxStrings Buttons;      // empty: "OK", or "OK" and "Cancel" with options or inputs
    int32_t DefaultButton = -1;
    int32_t CancelButton = -1;
    int32_t OptionIndex = 0;
    bool Checked = false;
};

struct TBoxResult {
    int32_t Button = -1;
    int32_t Option = -1; // -1: none checked
    TBoxStrings Values;
    bool Checked = false;
};

// False keeps the box open showing Error (or "This value cannot be used.") and focuses the
// field FocusIndex.
using TBoxValidator =
    std::function<bool(const TBoxResult& result, std::string& error, int32_t& focusIndex)>;
using TValueValidator = std::function<bool(const std::string& value, std::string& error)>;

// The application's hooks; the program sets DefaultTitle and Translate only.
struct TBoxSetup {
    std::string DefaultTitle;
    std::function<std::string(const std::string&)> Translate;
    std::function<void(const std::string& url)> OnLink; // unset: the desktop opens it
    uint8_t Scheme = 0;                                 // 0 the desktop's, 1 light, 2 dark
    std::string ExtraCss;
    std::array<std::string, bkPlain + 1> IconUrls;
    std::string ButtonSuffix;
};

class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// One value checked as a box validator.
class TSingleCheck {
public:
    bool Check(const TBoxResult& result, std::string& error, int32_t& focusIndex) const;

    TValueValidator Validator;
    bool AllowEmpty = false;
};

// The message view: its height follows the content up to a maximum, then it scrolls.
class TBoxView : public GUI::FormHtmlView::TGlimraHtmlView {
public:
    explicit TBoxView(QWidget* parent = nullptr);
    // Lays the document out at the client width and sets the height from the content.
    void UpdateHeight();

    int32_t MaxHeight = 0;
    int32_t MinHeight = 0;
    int32_t LastContentHeight = 0;
    bool NeedsScroll = false;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

class TfmBox : public QDialog {
public:
    TfmBox(const TBoxSpec& spec, TBoxValidator validator, QWidget* owner);

    // The document of the view from the current text or error.
    std::string BuildDocument();
    // First-show sizing: widths 440, 560, 720 (96 dpi) before the view scrolls.
    void SizeBox();
    // Text that Ctrl+C copies.
    std::string CopyText();

    TBoxView* hvBody;
    std::vector<QRadioButton*> Radios;
    std::vector<QLabel*> Labels;
    std::vector<QLineEdit*> Edits;
    std::vector<TDialogButton*> Buttons;
    QCheckBox* cbCheck = nullptr;
    TDialogButtonRow* Row;
    TBoxResult Result;
    int32_t DefaultIndex = 0;
    int32_t CancelIndex = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Ctrl+C copies the box's text unless a field with a selection has the focus; Escape
    // presses the cancel button.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void buttonClick(int32_t index);
    void collect(TBoxResult& result) const;
    void showError(const std::string& error);
    void clearError();
    void render();
    void updateMaxHeight();
    QRect workArea() const;
    int32_t scaled(int32_t pixels) const;

    std::string m_text;
    std::string m_iconHtml;
    std::string m_error;
    TBoxValidator m_validator;
    QWidget* m_owner;
    int32_t m_indent;
    int32_t m_belowView = 0; // heights and spacings of the controls below the view
    bool m_sized = false;
    bool m_buttonClosing = false;
};

namespace GUI::MessageBox {

TBoxSetup& BoxSetup();

// Resets every field, then sets Kind, Title and Text; DefaultButton and CancelButton are -1.
void InitBoxSpec(TBoxSpec& spec, TBoxKind kind, const std::string& title, const std::string& text);
// Shows the box modally and fills Result. Throws EInvalidOperation "A message box can be
// shown from the main thread only" off the GUI thread.
void ShowBoxSpec(TBoxResult& result, const TBoxSpec& spec, const TBoxValidator& validator);
// The button that closed the box.
int32_t MessageBox(TBoxKind kind, const std::string& title, const std::string& html,
                   const TBoxStrings& buttons, int32_t defaultIndex, int32_t cancelIndex);
void ShowText(TBoxKind kind, const std::string& title, const std::string& html);
void ShowErrorText(const std::string& text, const std::string& title);
// True for the first button (the translated "Yes" when YesCaption is empty).
bool AskYesNo(const std::string& title, const std::string& html, const std::string& yesCaption,
              const std::string& noCaption);
bool AskYesNoText(const std::string& text, const std::string& title, const std::string& yesCaption,
                  const std::string& noCaption);
// One field holding Value; true for OK, and then Value holds the field's text.
bool InputValueEx(const std::string& title, const std::string& prompt, std::string& value,
                  bool password, const TValueValidator& validator, bool allowEmpty);
bool InputValue(const std::string& title, const std::string& prompt, std::string& value,
                const TValueValidator& validator, bool allowEmpty);
// `<img src="..." alt="">` of the kind's icon or the URL; empty for bkPlain without URL.
std::string IconHtml(TBoxKind kind, const std::string& url);

} // namespace GUI::MessageBox

#pragma once
// The About window: name, version, copyright and the maker's links as an HTML page, and the
// comment dialog that edits the user comment of the selected rows' ports, MACs or addresses.

#include "GUI.BaseDialog.h"
#include "GUI.BaseDialogWithButtons.h"
#include "GUI.FormHtmlView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class TDialogButton;

class TfmAbout : public TfmBaseDialog {
public:
    explicit TfmAbout(QWidget* owner = nullptr);

    // The page's fragment (everything inside the body).
    static std::string PageHtml();
    // "qvx:website" and "qvx:contact" open the maker's pages in the browser; others nothing.
    static void AnchorClick(const std::string& url);

    GUI::FormHtmlView::TGlimraHtmlView* hvAbout;
    TDialogButton* btOK;
};

// One choice of the comment dialog: the keys of the selected rows and what they name.
struct TSelectedCommentList {
    std::vector<std::string> Keys;
    std::string Comment; // filled by the caller when there is exactly one key
    int32_t Kind = 0;    // 0 port name, 1 MAC address, 2 IP address
};

class TfmAddComment : public TfmBaseDialogWithButtons {
public:
    explicit TfmAddComment(QWidget* owner = nullptr);

    // Adds a choice shown as Caption; the dialog keeps it.
    void AddChoice(const std::string& caption, TSelectedCommentList choice);
    // The selected choice, nullptr when none.
    TSelectedCommentList* SelectedTarget();
    std::string CommentText() const;
    // Any text passes; remembers the choice's kind for the next dialog.
    void CheckInput() override;

    QLabel* lbCommentFor;
    QComboBox* cmbAddCommentFor;
    QLabel* lbCommentBody;
    QLineEdit* edCommentBody;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateChoice();

    std::vector<std::unique_ptr<TSelectedCommentList>> m_choices;
    bool m_edited = false;
    bool m_shown = false;
};

namespace GUI::About {

// The maker's web-site host (a build setting; tests set it). Empty: the links do nothing.
extern std::string WebsiteHost;
// The kind of the last confirmed comment choice, for the whole process.
extern int32_t LastCommentKind;

} // namespace GUI::About

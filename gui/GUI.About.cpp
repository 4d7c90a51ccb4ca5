/*
 * Builds the About window as an HTML page and runs the dialog that edits a comment. In the first,
 * links carry private "qvx:" targets, which the view hands back on a click and which are turned
 * into web addresses only then. In the second, the caller adds its choices before showing the
 * dialog; the first show picks one, and a later change of choice refreshes the label and, until
 * the user types, the text. The kind confirmed last is kept in a process-wide variable and decides
 * the choice picked in the next dialog.
 */
#include "GUI.About.h"

#include "Common.Lang.h"
#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GUI.Platform.Qt.h"
#include "GUI.SharedStyle.h"
#include "OSUtil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#ifndef VELMORA_WEBSITE_HOST
#define VELMORA_WEBSITE_HOST ""
#endif

using GUI::AppStart::Translate;
using GUI::FormHtmlView::HtmlEscape;

namespace GUI::About {
std::string WebsiteHost = VELMORA_WEBSITE_HOST;
int32_t LastCommentKind = 0;
} // namespace GUI::About

namespace {

std::string anchorHtml(const char* target, const char* caption) {
    // Only the caption is escaped. The target goes into the attribute as it stands, so pass
    // constants without quotes or markup.
    return std::string("<a href=\"") + target + "\">" + HtmlEscape(Translate(caption)) + "</a>";
}

// The website links; none without a website host.
std::string linksHtml() {
    if (GUI::About::WebsiteHost.empty())
        return {};
    // These targets must match the strings compared in AnchorClick, or a click does nothing.
    return "<div class=\"links\">" + anchorHtml("qvx:website", "Website") +
           anchorHtml("qvx:contact", "Contact us") + "</div>";
}

} // namespace

TfmAbout::TfmAbout(QWidget* owner) : TfmBaseDialog(owner) {
    setObjectName("fmAbout");
    AutoSize = true;
    setWindowTitle(QString::fromStdString(GUI::AppStart::TranslateFormat("About %s", {"Velmora"})));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    hvAbout = new GUI::FormHtmlView::TGlimraHtmlView(this);
    hvAbout->setObjectName("hvAbout");
    hvAbout->setMinimumWidth(GUI::DialogBase::Scale(400, this));
    hvAbout->SetAutoSize(true);
    // The handler captures nothing, since AnchorClick is static. Exceptions are reported here so
    // that they do not travel through the view's event handling.
    hvAbout->Core()->OnAnchorClick = [](void*, TGlimraElement*, const std::string& url) {
        try {
            AnchorClick(url);
        } catch (const std::exception& error) {
            GUI::Platform::Qt::ReportException(error);
        }
    };
    layout->addWidget(hvAbout);
    btOK = new TDialogButton("OK", this);
    btOK->setObjectName("btOK");
    // The same button answers both Enter, as the default, and Escape, as the cancel button,
    // because the window has nothing to discard.
    btOK->ModalResult = mrOK;
    btOK->SetDefault(true);
    btOK->Cancel = true;
    btOK->setMinimumWidth(GUI::DialogBase::Scale(88, this));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btOK);
    layout->addSpacing(GUI::DialogBase::Scale(12, this));
    layout->addLayout(row);
    hvAbout->resize(GUI::DialogBase::Scale(400, this), hvAbout->height());
    hvAbout->SetPage(PageHtml(), GUI::SharedStyle::PageCss());
}

std::string TfmAbout::PageHtml() {
    // The architecture suffix is added after the translation, so it is not part of the text to
    // translate.
    const std::string version =
        GUI::AppStart::TranslateFormat("Version %s", {Common::Lang::GetProductVersion()}) +
        " [x86_64]";
    // Plain texts pass through HtmlEscape one by one, while linksHtml already returns markup and
    // must not be escaped again.
    return "<div class=\"head\"><img src=\"@ICON_ABOUT_PNG\" alt=\"\"><div><div class=\"name\">" +
           HtmlEscape("Larkmoor Velmora") + "</div><div class=\"dim\">" + HtmlEscape(version) +
           "</div><div class=\"dim\">" +
           HtmlEscape("\xC2\xA9 " + Common::Lang::GetLegalCopyright()) +
           "</div>" + linksHtml() + "</div></div><div class=\"text\">" +
           HtmlEscape(Translate("\xF0\x9F\x92\xAC Questions? \xF0\x9F\x92\xA1 Ideas? "
                                "\xF0\x9F\x90\x9B Bugs? Your feedback shapes this app \xE2\x80\x94 "
                                "we read every message and love hearing from you.")) +
           "</div>";
}

// The host is checked here too, because this static method can be called without a page that shows
// the links. The host is stored bare: scheme and path are added below, so it must contain neither.
void TfmAbout::AnchorClick(const std::string& url) {
    const std::string& host = GUI::About::WebsiteHost;
    if (host.empty())
        return;
    if (url == "qvx:website")
        OSUtil::GetOSUtil().OpenDocument("https://" + host);
    else if (url == "qvx:contact")
        OSUtil::GetOSUtil().OpenDocument("https://" + host + "/support/");
}

// ---- Comment dialog ----

TfmAddComment::TfmAddComment(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmAddComment");
    setWindowTitle("Add/Edit Comment");
    AutoSize = true;
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    lbCommentFor = new QLabel(ClientArea);
    lbCommentFor->setObjectName("lbCommentFor");
    cmbAddCommentFor = new QComboBox(ClientArea);
    cmbAddCommentFor->setObjectName("cmbAddCommentFor");
    cmbAddCommentFor->setMinimumWidth(GUI::DialogBase::Scale(320, this));
    lbCommentBody = new QLabel("Comment text", ClientArea);
    lbCommentBody->setObjectName("lbCommentBody");
    edCommentBody = new QLineEdit(ClientArea);
    edCommentBody->setObjectName("edCommentBody");
    lbCommentFor->setBuddy(cmbAddCommentFor);
    lbCommentBody->setBuddy(edCommentBody);
    layout->addWidget(lbCommentFor);
    layout->addWidget(cmbAddCommentFor);
    layout->addSpacing(8);
    layout->addWidget(lbCommentBody);
    layout->addWidget(edCommentBody);
    // This signal also fires when code changes the index, which is why AddChoice and showEvent
    // block it.
    connect(cmbAddCommentFor, &QComboBox::currentIndexChanged, this, [this] { updateChoice(); });
    // textEdited fires for the user's typing but not for setText, so the text filled in by
    // updateChoice does not count as an edit.
    connect(edCommentBody, &QLineEdit::textEdited, this, [this] { m_edited = true; });
}

// Each choice lives in its own heap object, so a pointer from SelectedTarget stays valid when the
// vector grows. The item's data holds the index into m_choices: the third choice added gets 2.
void TfmAddComment::AddChoice(const std::string& caption, TSelectedCommentList choice) {
    m_choices.push_back(std::make_unique<TSelectedCommentList>(std::move(choice)));
    // Adding the first item to an empty combo box makes it current and would run updateChoice
    // before the dialog is shown.
    const QSignalBlocker blocker(cmbAddCommentFor);
    cmbAddCommentFor->addItem(QString::fromStdString(caption), int(m_choices.size() - 1));
}

// The dialog owns the returned object, so the pointer must not outlive it.
TSelectedCommentList* TfmAddComment::SelectedTarget() {
    const int index = cmbAddCommentFor->currentIndex();
    if (index < 0)
        return nullptr;
    return m_choices.at(size_t(cmbAddCommentFor->itemData(index).toInt())).get();
}

std::string TfmAddComment::CommentText() const {
    return edCommentBody->text().toStdString();
}

void TfmAddComment::CheckInput() {
    // The base check runs first, so an exception from it leaves the remembered kind as it was.
    TfmBaseDialogWithButtons::CheckInput();
    if (const TSelectedCommentList* choice = SelectedTarget())
        GUI::About::LastCommentKind = choice->Kind;
}

// The start choice is made on the first show, not in the constructor, because choices are added in
// between. Showing the dialog again keeps the user's choice and text.
void TfmAddComment::showEvent(QShowEvent* event) {
    if (!m_shown) {
        m_shown = true;
        // Without a match the first choice stays selected. With kinds 0, 1, 2 and a last kind of
        // 1, index 1 is picked; with kinds 1, 2 and a last kind of 0, index 0.
        int wanted = cmbAddCommentFor->count() > 0 ? 0 : -1;
        for (int i = 0; i < cmbAddCommentFor->count(); ++i)
            if (m_choices.at(size_t(cmbAddCommentFor->itemData(i).toInt()))->Kind ==
                GUI::About::LastCommentKind) {
                wanted = i;
                break;
            }
        {
            // The signal is blocked and updateChoice called by hand, because Qt sends nothing when
            // the index is already the wanted one, as is usual for index 0.
            const QSignalBlocker blocker(cmbAddCommentFor);
            cmbAddCommentFor->setCurrentIndex(wanted);
        }
        updateChoice();
        edCommentBody->setFocus();
    }
    TfmBaseDialogWithButtons::showEvent(event);
}

void TfmAddComment::updateChoice() {
    const TSelectedCommentList* choice = SelectedTarget();
    if (!choice)
        return;
    static const char* const kKinds[] = {"Port name", "MAC address", "IP address"};
    // A kind outside 0 to 2 falls back to the first caption, so the table is not read out of
    // range: kind 5 shows "Port name".
    lbCommentFor->setText(QString::fromStdString(
        Translate(kKinds[choice->Kind >= 0 && choice->Kind < 3 ? choice->Kind : 0])));
    // Once the user has typed, switching the choice keeps that text instead of replacing it with
    // the stored comment.
    if (!m_edited)
        edCommentBody->setText(QString::fromStdString(choice->Comment));
}

#include "GUI.MessageBox.h"

#include "GUI.DialogBase.h"
#include "GUI.DialogButtons.h"
#include "GUI.PixelDensity.h"
#include "GUI.Platform.Qt.h"
#include "GUI.SharedStyle.h"
#include "GUI.Types.h"
#include "Glimra.Document.h"
#include "OSUtil.h"
#include "Streams.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Resources {
std::string_view MSGBOX_INFORMATION_SVG();
std::string_view MSGBOX_WARNING_SVG();
std::string_view MSGBOX_ERROR_SVG();
std::string_view MSGBOX_QUESTION_SVG();
std::string_view MSGBOX_SUCCESS_SVG();
std::string_view MSGBOX_SECURITY_SVG();
std::string_view MSGBOX_PASSWORD_SVG();
std::string_view MSGBOX_DELETE_SVG();
std::string_view MSGBOX_UPDATE_SVG();
std::string_view MSGBOX_STOP_SVG();
std::string_view MSGBOX_TIP_SVG();
std::string_view MSGBOX_NOTIFICATION_SVG();
std::string_view MSGBOX_SAVE_SVG();
std::string_view MSGBOX_SETTINGS_SVG();
std::string_view MSGBOX_ADD_SVG();
} // namespace Resources

namespace {

using GUI::FormHtmlView::HtmlEscape;
using GUI::FormHtmlView::TextToHtml;

constexpr TColor clBtnText = TColor(0x80000012);

const char* const kKindWords[bkPlain] = {
    "information", "warning", "error", "question",     "success", "security", "password", "delete",
    "update",      "stop",    "tip",   "notification", "save",    "settings", "add",
};

// The kinds' icons, in kind order.
std::string_view (*const kKindIcons[bkPlain])() = {
    &Resources::MSGBOX_INFORMATION_SVG, &Resources::MSGBOX_WARNING_SVG,
    &Resources::MSGBOX_ERROR_SVG,       &Resources::MSGBOX_QUESTION_SVG,
    &Resources::MSGBOX_SUCCESS_SVG,     &Resources::MSGBOX_SECURITY_SVG,
    &Resources::MSGBOX_PASSWORD_SVG,    &Resources::MSGBOX_DELETE_SVG,
    &Resources::MSGBOX_UPDATE_SVG,      &Resources::MSGBOX_STOP_SVG,
    &Resources::MSGBOX_TIP_SVG,         &Resources::MSGBOX_NOTIFICATION_SVG,
    &Resources::MSGBOX_SAVE_SVG,        &Resources::MSGBOX_SETTINGS_SVG,
    &Resources::MSGBOX_ADD_SVG,
};

std::string_view kindSvg(TBoxKind kind) {
    return kind < bkPlain ? kKindIcons[kind]() : std::string_view();
}

std::string translate(const std::string& text) {
    const auto& translator = GUI::MessageBox::BoxSetup().Translate;
    return translator ? translator(text) : text;
}

std::string trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && uint8_t(text[first]) < 33)
        ++first;
    while (last > first && uint8_t(text[last - 1]) < 33)
        --last;
    return text.substr(first, last - first);
}

std::string withoutAccelerators(const QString& caption) {
    std::string text = caption.toStdString(), result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&')
            result += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '&')
            result += text[i++];
    }
    return result;
}

bool usable(const QWidget* form) {
    return form && form->isVisible() && !form->isMinimized();
}

QWidget* ownerForm() {
    if (QWidget* active = QApplication::activeWindow(); usable(active))
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && usable(top))
            return top;
    return nullptr;
}

// Top spacings of the controls below the message, in 96-dpi pixels.
const int32_t kFirstSpacing = 12;
const int32_t kNextOptionSpacing = 4;
const int32_t kLabelFieldSpacing = 4;
const int32_t kRowSpacing = 12;
const int32_t kRowReserve = 38; // what the button row adds below the controls

} // namespace

// ---- Validator ----

bool TSingleCheck::Check(const TBoxResult& result, std::string& error, int32_t& focusIndex) const {
    error.clear();
    focusIndex = 0;
    const std::string value = result.Values.empty() ? std::string() : result.Values[0];
    if (Validator)
        return Validator(value, error);
    if (AllowEmpty || !trimmed(value).empty())
        return true;
    error = translate("Enter a value to continue.");
    return false;
}

// ---- View ----

TBoxView::TBoxView(QWidget* parent) : GUI::FormHtmlView::TGlimraHtmlView(parent) {}

void TBoxView::UpdateHeight() {
    LastContentHeight = ContentHeight();
    NeedsScroll = MaxHeight >= 1 && LastContentHeight > MaxHeight;
    setFixedHeight(std::max(NeedsScroll ? MaxHeight : LastContentHeight, MinHeight));
}

void TBoxView::wheelEvent(QWheelEvent* event) {
    // Neither scroll nor zoom when everything is shown or Ctrl is held.
    if (!NeedsScroll || (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    GUI::FormHtmlView::TGlimraHtmlView::wheelEvent(event);
}

// ---- Form ----

TfmBox::TfmBox(const TBoxSpec& spec, TBoxValidator validator, QWidget* owner)
    : QDialog(owner), m_validator(std::move(validator)), m_owner(owner) {
    setObjectName("fmDialog");
    m_text = spec.Text;
    m_iconHtml = GUI::MessageBox::IconHtml(spec.Kind, spec.IconUrl);
    m_indent = m_iconHtml.empty() ? 0 : scaled(46);

    TBoxStrings captions = spec.Buttons;
    if (captions.empty()) {
        captions.push_back(translate("OK"));
        if (!spec.Options.empty() || !spec.Inputs.empty())
            captions.push_back(translate("Cancel"));
    }
    const auto last = int32_t(captions.size()) - 1;
    DefaultIndex = spec.DefaultButton < 0 || spec.DefaultButton > last ? 0 : spec.DefaultButton;
    CancelIndex = spec.CancelButton < 0 || spec.CancelButton > last ? last : spec.CancelButton;
    if (DefaultIndex == 0 && CancelIndex == 0)
        CancelIndex = last;

    std::string title = spec.Title;
    if (title.empty())
        title = GUI::MessageBox::BoxSetup().DefaultTitle;
    if (title.empty())
        title = QApplication::applicationName().toStdString();
    setWindowTitle(QString::fromStdString(title));
    // Without a close box when only the validated default button may close the box.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!(CancelIndex == DefaultIndex && m_validator))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);

    auto* layout = new QVBoxLayout(this);
    const int32_t margin = scaled(20);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    hvBody = new TBoxView(this);
    hvBody->setObjectName("hvBody");
    hvBody->setFocusPolicy(Qt::NoFocus);
    hvBody->setFixedWidth(scaled(440));
    hvBody->Core()->OnAnchorClick = [](void*, TGlimraElement*, const std::string& url) {
        if (GUI::MessageBox::BoxSetup().OnLink)
            GUI::MessageBox::BoxSetup().OnLink(url);
        else
            OSUtil::GetOSUtil().OpenDocument(url);
    };
    for (int kind = 0; kind < bkPlain; ++kind) {
        TMemoryStream svg{std::string(kindSvg(TBoxKind(kind)))};
        hvBody->AddImage(std::string("msgbox-") + kKindWords[kind], svg);
    }
    layout->addWidget(hvBody);

    const auto place = [&](QWidget* control, int32_t spacing) {
        layout->addSpacing(scaled(spacing));
        auto* line = new QHBoxLayout;
        line->setContentsMargins(m_indent, 0, 0, 0);
        line->addWidget(control);
        layout->addLayout(line);
        m_belowView += scaled(spacing) + control->sizeHint().height();
        control->installEventFilter(this);
    };
    for (size_t i = 0; i < spec.Options.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromStdString(spec.Options[i]), this);
        radio->setObjectName(QString("rbOption%1").arg(i));
        radio->setChecked(int32_t(i) == spec.OptionIndex);
        connect(radio, &QRadioButton::toggled, this, [this] { clearError(); });
        place(radio, i == 0 ? kFirstSpacing : kNextOptionSpacing);
        Radios.push_back(radio);
    }
    for (size_t i = 0; i < spec.Inputs.size(); ++i) {
        const TBoxInput& input = spec.Inputs[i];
        auto* edit = new QLineEdit(QString::fromStdString(input.Value), this);
        edit->setObjectName(i == 0 ? QString("edValue") : QString("edValue%1").arg(i));
        if (input.Password)
            edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textChanged, this, [this] { clearError(); });
        if (!input.Caption.empty()) {
            auto* label = new QLabel(QString::fromStdString(input.Caption), this);
            label->setObjectName(QString("lbValue%1").arg(i));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setBuddy(edit);
            place(label, kFirstSpacing);
            place(edit, kLabelFieldSpacing);
            Labels.push_back(label);
        } else {
            place(edit, kFirstSpacing);
        }
        Edits.push_back(edit);
    }
    if (!spec.CheckCaption.empty()) {
        cbCheck = new QCheckBox(QString::fromStdString(spec.CheckCaption), this);
        cbCheck->setObjectName("cbCheck");
        cbCheck->setChecked(spec.Checked);
        place(cbCheck, kFirstSpacing);
    }

    layout->addSpacing(scaled(kRowSpacing));
    Row = new TDialogButtonRow(this);
    Row->SetShowButtons(0);
    for (size_t i = 0; i < captions.size(); ++i) {
        TDialogButton* button = Row->AddButton(
            QString::fromStdString(captions[i] + GUI::MessageBox::BoxSetup().ButtonSuffix));
        button->setObjectName(QString("btChoice%1").arg(i));
        button->SetDefault(int32_t(i) == DefaultIndex);
        button->Cancel = int32_t(i) == CancelIndex;
        const auto index = int32_t(i);
        connect(button, &QPushButton::clicked, this, [this, index] {
            try {
                buttonClick(index);
            } catch (const std::exception& error) {
                GUI::Platform::Qt::ReportException(error);
            }
        });
        button->installEventFilter(this);
        Buttons.push_back(button);
    }
    layout->addWidget(Row);
    m_belowView += scaled(kRowReserve);

    collect(Result);
    Result.Button = CancelIndex;
    // A sized box fits its new density: the maximum height first, then the document.
    GUI::PixelDensity::OnChange(this, this, [this](int32_t) {
        if (!m_sized)
            return;
        updateMaxHeight();
        render();
    });
}

int32_t TfmBox::scaled(int32_t pixels) const {
    return GUI::DialogBase::Scale(pixels, this);
}

QRect TfmBox::workArea() const {
    const QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TfmBox::collect(TBoxResult& result) const {
    result.Option = -1;
    for (size_t i = 0; i < Radios.size(); ++i)
        if (Radios[i]->isChecked())
            result.Option = int32_t(i);
    result.Values.clear();
    for (const QLineEdit* edit : Edits)
        result.Values.push_back(edit->text().toStdString());
    result.Checked = cbCheck && cbCheck->isChecked();
}

std::string TfmBox::BuildDocument() {
    std::string body;
    if (m_error.empty())
        body = "<div class=\"row\">" + m_iconHtml + "<div>" + m_text + "</div></div>";
    else
        body = "<div class=\"row\">" + GUI::MessageBox::IconHtml(bkError, "") + "<div>" +
               TextToHtml(m_error) + "</div></div>";
    const QFont font = hvBody->font();
    const float scale = hvBody->GetScale();
    auto pixels = int32_t(std::lround(QFontInfo(font).pixelSize() / (scale > 0 ? scale : 1)));
    if (pixels == 0)
        pixels = 12;
    const std::string fontRule =
        "font:" + std::to_string(pixels) + "px " + GUI::SharedStyle::FontFamilyCss(font) +
        ";color:" + GUI::FormHtmlView::ColorToHtml(clBtnText, hvBody->palette());
    return "<!DOCTYPE html><html><head><style>" + GUI::SharedStyle::SharedCss() +
           GUI::SharedStyle::PageCss() + ".row>img+div{padding-top:6px}" +
           GUI::MessageBox::BoxSetup().ExtraCss + "body{" + fontRule + "}</style></head><body>" +
           body + "</body></html>";
}

void TfmBox::render() {
    const uint8_t scheme = GUI::MessageBox::BoxSetup().Scheme;
    const bool dark = scheme == 0 ? GUI::FormHtmlView::IsDarkTheme() : scheme == 2;
    hvBody->SetColorScheme(dark ? csDark : csLight);
    try {
        hvBody->SetHtml(BuildDocument(), "");
    } catch (const EGlimraBinaryContent&) {
        // A fragment with control characters is shown as the text it is.
        m_text = TextToHtml(m_text);
        hvBody->SetHtml(BuildDocument(), "");
    }
    hvBody->UpdateHeight();
    hvBody->setFocusPolicy(hvBody->NeedsScroll ? Qt::StrongFocus : Qt::NoFocus);
}

void TfmBox::updateMaxHeight() {
    const QRect area = workArea();
    const int32_t reserved = m_belowView + scaled(88) + Row->sizeHint().height();
    const int32_t available = area.height() - reserved;
    hvBody->MaxHeight = std::max(scaled(80), std::min(available, int32_t(area.height() * 0.6)));
    hvBody->MinHeight = 0;
}

void TfmBox::SizeBox() {
    const QRect area = workArea();
    const int32_t available = area.width() - scaled(56);
    int32_t controls = 0;
    for (const QRadioButton* radio : Radios)
        controls = std::max(controls, radio->sizeHint().width());
    if (cbCheck)
        controls = std::max(controls, cbCheck->sizeHint().width());
    const int32_t rowWidth = Row->sizeHint().width();
    const int32_t wanted = std::max(scaled(440), std::max(rowWidth, m_indent + controls));
    updateMaxHeight();
    hvBody->setFixedWidth(std::min(wanted, std::max(available, rowWidth)));
    render();
    for (const int32_t step : {560, 720}) {
        if (hvBody->LastContentHeight <= scaled(160))
            break;
        const int32_t width = std::min(scaled(step), available);
        if (hvBody->width() < width) {
            hvBody->setFixedWidth(width);
            hvBody->UpdateHeight();
        }
    }
    if (TGlimraDocument* document = hvBody->GetDocument()) {
        const float s = hvBody->GetScale();
        const auto contentWidth = int32_t(std::ceil(document->GetContentWidth() * s));
        if (contentWidth > hvBody->width()) {
            hvBody->setFixedWidth(std::min(hvBody->width() + contentWidth - hvBody->width(),
                                           std::max(available, hvBody->width())));
            hvBody->UpdateHeight();
        }
    }
    hvBody->setFocusPolicy(hvBody->NeedsScroll ? Qt::StrongFocus : Qt::NoFocus);
    m_sized = true;
}

void TfmBox::showEvent(QShowEvent* event) {
    if (!m_sized) {
        SizeBox();
        layout()->activate();
        adjustSize();
        const QRect area = workArea();
        const QRect around = m_owner ? m_owner->frameGeometry() : area;
        QPoint position = around.center() - QPoint(width() / 2, height() / 2);
        position.setX(std::max(area.left(), std::min(position.x(), area.right() + 1 - width())));
        position.setY(std::max(area.top(), std::min(position.y(), area.bottom() + 1 - height())));
        move(position);
        QWidget* focus = Buttons[size_t(DefaultIndex)];
        for (QRadioButton* radio : Radios)
            if (radio->isChecked())
                focus = radio;
        if (!Edits.empty())
            focus = Edits[0];
        focus->setFocus();
    }
    QDialog::showEvent(event);
    if (!m_owner) {
        raise();
        activateWindow();
    }
}

void TfmBox::buttonClick(int32_t index) {
    m_buttonClosing = true;
    if (index == CancelIndex && CancelIndex != DefaultIndex) {
        done(QDialog::Rejected);
        return;
    }
    TBoxResult result;
    collect(result);
    result.Button = index;
    std::string error;
    int32_t focusIndex = 0;
    if (m_validator && !m_validator(result, error, focusIndex)) {
        m_buttonClosing = false;
        showError(error.empty() ? translate("This value cannot be used.") : error);
        if (!Edits.empty()) {
            if (focusIndex < 0 || focusIndex >= int32_t(Edits.size()))
                focusIndex = 0;
            Edits[size_t(focusIndex)]->setFocus();
        }
        return;
    }
    Result = result;
    done(QDialog::Accepted);
}

void TfmBox::showError(const std::string& error) {
    hvBody->MinHeight = hvBody->height();
    m_error = error;
    render();
}

void TfmBox::clearError() {
    if (m_error.empty())
        return;
    hvBody->MinHeight = hvBody->height();
    m_error.clear();
    render();
}

void TfmBox::closeEvent(QCloseEvent* event) {
    if (m_buttonClosing || !isVisible()) {
        event->accept();
        return;
    }
    if (CancelIndex == DefaultIndex) {
        buttonClick(CancelIndex);
        if (m_buttonClosing)
            event->accept();
        else
            event->ignore();
        return;
    }
    done(QDialog::Rejected);
    event->accept();
}

void TfmBox::reject() {
    Buttons[size_t(CancelIndex)]->click();
}

void TfmBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) ||
        (event->key() == Qt::Key_C && (event->modifiers() & Qt::MetaModifier) &&
         !(event->modifiers() & Qt::AltModifier))) {
        QApplication::clipboard()->setText(QString::fromStdString(CopyText()));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Buttons[size_t(CancelIndex)]->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfmBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool copy = (key->key() == Qt::Key_C && !(key->modifiers() & Qt::AltModifier) &&
                       (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)));
    if (!copy)
        return QDialog::eventFilter(watched, event);
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->hasSelectedText())
        return false; // the field copies its selection
    QApplication::clipboard()->setText(QString::fromStdString(CopyText()));
    return true;
}

std::string TfmBox::CopyText() {
    TGlimraDocument* document = hvBody->GetDocument();
    if (document && document->HasSelection())
        return document->GetSelectedText();
    std::string text = windowTitle().toStdString() + "\r\n\r\n";
    if (document) {
        document->SelectAll();
        text += trimmed(document->GetSelectedText());
        document->ClearSelection();
        hvBody->update();
    }
    text += "\r\n";
    for (const QRadioButton* radio : Radios)
        text += "\r\n" + radio->text().toStdString();
    for (const QLabel* label : Labels)
        text += "\r\n" + label->text().toStdString();
    if (cbCheck)
        text += "\r\n" + cbCheck->text().toStdString();
    std::string buttons;
    for (const TDialogButton* button : Buttons)
        buttons += "[" + withoutAccelerators(button->text()) + "]  ";
    return text + "\r\n" + trimmed(buttons) + "\r\n";
}

// ---- Operations ----

namespace GUI::MessageBox {

TBoxSetup& BoxSetup() {
    static TBoxSetup setup;
    return setup;
}

std::string IconHtml(TBoxKind kind, const std::string& url) {
    std::string source = url;
    if (source.empty() && kind <= bkPlain)
        source = BoxSetup().IconUrls[kind];
    if (source.empty() && kind < bkPlain)
        source = std::string("#msgbox-") + kKindWords[kind];
    if (source.empty())
        return {};
    return "<img src=\"" + HtmlEscape(source) + "\" alt=\"\">";
}

void InitBoxSpec(TBoxSpec& spec, TBoxKind kind, const std::string& title, const std::string& text) {
    spec = TBoxSpec();
    spec.Kind = kind;
    spec.Title = title;
    spec.Text = text;
    spec.DefaultButton = -1;
    spec.CancelButton = -1;
}

void ShowBoxSpec(TBoxResult& result, const TBoxSpec& spec, const TBoxValidator& validator) {
    if (!qApp || !GUI::Types::IsGuiThread())
        throw EInvalidOperation("A message box can be shown from the main thread only");
    QPointer<QWidget> owner = ownerForm();
    TfmBox box(spec, validator, owner);
    box.exec();
    result = box.Result;
}

int32_t MessageBox(TBoxKind kind, const std::string& title, const std::string& html,
                   const TBoxStrings& buttons, int32_t defaultIndex, int32_t cancelIndex) {
    TBoxSpec spec;
    InitBoxSpec(spec, kind, title, html);
    spec.Buttons = buttons;
    spec.DefaultButton = defaultIndex;
    spec.CancelButton = cancelIndex;
    TBoxResult result;
    ShowBoxSpec(result, spec, nullptr);
    return result.Button;
}

void ShowText(TBoxKind kind, const std::string& title, const std::string& html) {
    MessageBox(kind, title, html, {}, -1, -1);
}

void ShowErrorText(const std::string& text, const std::string& title) {
    ShowText(bkError, title, TextToHtml(text));
}

bool AskYesNo(const std::string& title, const std::string& html, const std::string& yesCaption,
              const std::string& noCaption) {
    return MessageBox(bkQuestion, title, html,
                      {yesCaption.empty() ? translate("Yes") : yesCaption,
                       noCaption.empty() ? translate("No") : noCaption},
                      0, 1) == 0;
}

bool AskYesNoText(const std::string& text, const std::string& title, const std::string& yesCaption,
                  const std::string& noCaption) {
    return AskYesNo(title, TextToHtml(text), yesCaption, noCaption);
}

bool InputValueEx(const std::string& title, const std::string& prompt, std::string& value,
                  bool password, const TValueValidator& validator, bool allowEmpty) {
    TBoxSpec spec;
    InitBoxSpec(spec, password ? bkPassword : bkQuestion, title, TextToHtml(prompt));
    spec.Inputs.push_back({"", value, password});
    spec.DefaultButton = 0;
    spec.CancelButton = 1;
    TSingleCheck check;
    check.Validator = validator;
    check.AllowEmpty = allowEmpty;
    TBoxResult result;
    ShowBoxSpec(result, spec, [&check](const TBoxResult& r, std::string& e, int32_t& f) {
        return check.Check(r, e, f);
    });
    if (result.Button != 0)
        return false;
    value = result.Values.empty() ? std::string() : result.Values[0];
    return true;
}

bool InputValue(const std::string& title, const std::string& prompt, std::string& value,
                const TValueValidator& validator, bool allowEmpty) {
    return InputValueEx(title, prompt, value, false, validator, allowEmpty);
}

} // namespace GUI::MessageBox

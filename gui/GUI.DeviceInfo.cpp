#include "GUI.DeviceInfo.h"

#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GUI.ExtApps.h"
#include "GUI.MessageBox.h"
#include "GUI.Platform.Qt.h"
#include "GUI.SharedStyle.h"
#include "TextTrim.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <functional>

using GUI::AppStart::Translate;
using GUI::FormHtmlView::ColorToHtml;
using GUI::FormHtmlView::HtmlEscape;

namespace {

constexpr TColor clWindow = TColor(0x80000005);
constexpr TColor clWindowText = TColor(0x80000008);
constexpr TColor clBtnShadow = TColor(0x80000010);

GUI::FormHtmlView::TGlimraHtmlView* makeInfoView(QWidget* parent, const char* name) {
    auto* view = new GUI::FormHtmlView::TGlimraHtmlView(parent);
    view->setObjectName(name);
    view->setFocusPolicy(Qt::StrongFocus);
    view->SetAutoSize(true);
    view->setMaximumHeight(GUI::DialogBase::Scale(240, parent));
    return view;
}

// The uptime parts, or empty when the agent sent something that is not a tick count.
std::string uptimeText(const TSNMPValue& ticks) {
    int64_t count = 0;
    if (!ticks.TryAsInt64(count) || count < 0)
        return {};
    return ticks.FormatUptime(Translate("%dd"), Translate("%dh"), Translate("%dm"),
                              Translate("%ds"));
}

} // namespace

TfmDeviceInfo::TfmDeviceInfo(QWidget* owner) : TfmBaseDialog(owner) {
    setObjectName("fmDeviceInfo");
    setWindowTitle("Device Info");
    AutoSize = true;
    setMinimumWidth(GUI::DialogBase::Scale(480, this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(GUI::DialogBase::Scale(4, this));
    lbSwitchInfo = new QLabel("Switch info", this);
    lbSwitchInfo->setObjectName("lbSwitchInfo");
    hvSwitchInfo = makeInfoView(this, "hvSwitchInfo");
    lbRouterInfo = new QLabel("Router info", this);
    lbRouterInfo->setObjectName("lbRouterInfo");
    hvRouterInfo = makeInfoView(this, "hvRouterInfo");
    lbSwitchInfo->setBuddy(hvSwitchInfo);
    lbRouterInfo->setBuddy(hvRouterInfo);
    layout->addWidget(lbSwitchInfo);
    layout->addWidget(hvSwitchInfo);
    layout->addSpacing(GUI::DialogBase::Scale(8, this));
    layout->addWidget(lbRouterInfo);
    layout->addWidget(hvRouterInfo);
    layout->addSpacing(GUI::DialogBase::Scale(12, this));

    btOpenSwitch = new TDialogButton("Open Switch...", this);
    btOpenSwitch->setObjectName("btOpenSwitch");
    btOpenRouter = new TDialogButton("Open Router...", this);
    btOpenRouter->setObjectName("btOpenRouter");
    auto* row = new QHBoxLayout;
    for (TDialogButton* button : {btOpenSwitch, btOpenRouter}) {
        button->setEnabled(false);
        button->setMinimumWidth(GUI::DialogBase::Scale(88, this));
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, button] { GUI::Platform::Qt::Guarded([this, button] { btOpenDeviceClick(button); }); });
    }
    row->addStretch();
    layout->addLayout(row);

    pmApplications = new QMenu(this);
    pmApplications->setObjectName("pmApplications");
    const TExtAppList& apps = GUI::ExtApps::ExtApps();
    for (size_t i = 0; i < apps.Count(); ++i) {
        if (apps[i].HasColumnPlaceholders())
            continue;
        QAction* item = pmApplications->addAction(QString::fromStdString(Translate(apps[i].Name)));
        item->setData(int(i));
    }
    connect(pmApplications, &QMenu::triggered, this,
            [this](QAction* item) { GUI::Platform::Qt::Guarded([this, item] { ApplicationClick(item); }); });
}

void TfmDeviceInfo::AddSystemInfo(TListGroup group, const TSNMPBasicDeviceInfo& info) {
    m_targets[group].Assign(info.AuthInfo);
    (group == lgSwitch ? btOpenSwitch : btOpenRouter)->setEnabled(info.AuthInfo.IsConfigured());
    addRow(group, Translate("Description"), info.SysDescr.AsString());
    addRow(group, Translate("Name"), info.SysName.AsString());
    addRow(group, Translate("Uptime"), uptimeText(info.SysUpTime));
    addRow(group, Translate("Location"), info.SysLocation.AsString());
    addRow(group, Translate("Contact"), info.SysContact.AsString());
}

void TfmDeviceInfo::AddEntityInfo(TListGroup group, const TSNMPExtraDeviceInfo& info) {
    for (const auto& entity : info.Entities) {
        if (entity->PhysicalClass != 3)
            continue;
        addRow(group, Translate("Physical Name"), entity->PhysicalName);
        addRow(group, Translate("Serial No"), entity->SerialNum);
        addRow(group, Translate("Vendor"), entity->MfgName);
        addRow(group, Translate("Model name"), entity->ModelName);
    }
}

void TfmDeviceInfo::addRow(TListGroup group, const std::string& label, const std::string& value) {
    // Device texts often end in NUL or line breaks; the trim takes every control character.
    const std::string_view text = TextTrim::trimmed(value);
    if (text.empty())
        return;
    m_rows[group] += "<tr><td class=\"dim\">" + HtmlEscape(label) + "</td><td>" +
                     GUI::FormHtmlView::TextToHtml(text) + "</td></tr>";
}

std::string TfmDeviceInfo::PageHtml(TListGroup group) const {
    const std::string content =
        m_rows[group].empty()
            ? "<span class=\"dim\">" + HtmlEscape(Translate("None")) + "</span>"
            : "<table>" + m_rows[group] + "</table>";
    return "<div class=\"box\">" + content + "</div>";
}

std::string TfmDeviceInfo::PageCss() {
    return GUI::SharedStyle::PageCss() + ".box{background:" + ColorToHtml(clWindow) +
           ";color:" + ColorToHtml(clWindowText) + ";border:1px solid " +
           ColorToHtml(clBtnShadow) +
           ";padding:3px 5px}table{border-collapse:collapse}td{padding:1px 0;vertical-align:top;"
           "overflow-wrap:anywhere}td.dim{padding-right:12px;white-space:nowrap}";
}

void TfmDeviceInfo::showEvent(QShowEvent* event) {
    if (!m_pagesBuilt) {
        m_pagesBuilt = true;
        const std::string css = PageCss();
        hvSwitchInfo->SetPage(PageHtml(lgSwitch), css);
        hvRouterInfo->SetPage(PageHtml(lgRouter), css);
    }
    TfmBaseDialog::showEvent(event);
}

void TfmDeviceInfo::btOpenDeviceClick(QPushButton* button) {
    m_popupButton = button;
    pmApplications->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TfmDeviceInfo::ApplicationClick(QAction* item) {
    const TSNMPAuthInfo* target = m_popupButton == btOpenSwitch   ? &m_targets[lgSwitch]
                                  : m_popupButton == btOpenRouter ? &m_targets[lgRouter]
                                                                  : nullptr;
    if (!target)
        throw EInvalidOperation("Unexpected popup button");
    GUI::ExtApps::ExtApps().Items.at(size_t(item->data().toInt()))->Run(target->HostName, {});
}

/*
 * Edits SNMPv3 credentials in a frame and keeps a shared list of named profiles that can be stored
 * in an INI section. Save copies the edits into a new profile; Load opens a dialog that picks one
 * from the list and copies it back into the edits. The list's changing methods run
 * profilesChanged, which refreshes the Load action of the frames registered in liveFrames.
 * Profiles are owned by the list and identified by address, so a pointer held by the dialog lasts
 * only until that profile is deleted or the list is cleared or reloaded.
 */
#include "GUI.SNMPv3Frame.h"

#include "Common.DataProtection.h"
#include "GUI.AccentGlyphs.h"
#include "GUI.AppStart.h"
#include "GUI.Common.Messages.h"
#include "GUI.DialogBase.h"
#include "GUI.DialogButtons.h"
#include "GUI.MessageBox.h"
#include "GUI.Platform.Qt.h"
#include "GUI.Types.h"
#include "General.Lang.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

using GUI::AppStart::Translate;
namespace Protection = Common::DataProtection;

namespace {

constexpr const char* kSection = "SNMPv3Disc";
constexpr int32_t kGlyphSave = 11;
constexpr int32_t kGlyphFolder = 12;

// Combo index -> stored value.
constexpr TSNMPAuthType kAuthTypes[] = {snmpAuthAuto,   snmpAuthMD5,    snmpAuthSHA1,
                                        snmpAuthSHA224, snmpAuthSHA256, snmpAuthSHA384,
                                        snmpAuthSHA512};
// The names fill the combo and kAuthTypes turns its index back into a value, so both need the same
// order and length: row 4 shows SHA256 and means snmpAuthSHA256. The same holds for the privacy
// pair.
constexpr const char* kAuthNames[] = {"Auto",   "MD5",    "SHA1",  "SHA224",
                                      "SHA256", "SHA384", "SHA512"};
constexpr TSNMPPrivType kPrivTypes[] = {snmpPrivAuto,    snmpPrivDES,    snmpPriv3DES,
                                        snmpPrivAES,     snmpPrivAES192, snmpPrivAES256,
                                        snmpPrivAES192B, snmpPrivAES256B};
constexpr const char* kPrivNames[] = {"Auto",    "DES",     "3DES",      "AES",
                                      "AES-192", "AES-256", "AES-192-B", "AES-256-B"};
// There is no value table for these: SecLevel casts the row straight to TSNMPSecLevel, so the rows
// must follow the enum's numbers from 0 to 2.
constexpr const char* kLevelNames[] = {"noAuthNoPriv (no authentication, no encryption)",
                                       "authNoPriv (authentication, no encryption)",
                                       "authPriv (authentication and encryption)"};

template <class T, size_t N> int32_t indexOfValue(const T (&table)[N], T value) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == value)
            return int32_t(i);
    return -1;
}

// Index 2 and "UserName" give "Auth2UserName". SaveToIni and LoadFromIni must use the same
// suffixes.
std::string key(size_t index, const char* suffix) {
    return "Auth" + std::to_string(index) + suffix;
}

std::string readSecret(const TCustomIniFile& ini, const std::string& name, std::string& kept) {
    const std::string stored = ini.ReadString(kSection, name, "");
    std::string plain;
    // A value that cannot be unprotected is kept in its stored form, so that the next save can
    // write it back unchanged instead of losing it.
    if (Protection::UnprotectText(stored, plain) == Protection::urDamaged)
        kept = stored;
    return plain;
}

std::string storedSecret(const std::string& plain, const std::string& kept) {
    // An empty password falls back to the kept text, which is itself empty unless the load found
    // damage. A password that is present wins and is protected afresh.
    if (plain.empty())
        return kept;
    return Protection::ProtectText(plain);
}

// The frames that exist, so that each one's Load follows the one profile list.
std::vector<TfmSNMPv3Frame*>& liveFrames() {
    static std::vector<TfmSNMPv3Frame*> frames;
    return frames;
}

void profilesChanged(const TSNMPv3Creds& creds) {
    // Compared by address: a separate TSNMPv3Creds object can be filled or cleared without
    // touching the frames, which follow only the shared one.
    if (&creds != &GUI::SNMPv3Frame::SNMPv3Creds())
        return;
    for (TfmSNMPv3Frame* frame : liveFrames())
        frame->acSelectProfileUpdate();
}

} // namespace

// ---- Profile list ----

void TSNMPv3Creds::Add(const std::string& name, std::unique_ptr<TSNMPAuthInfo> info) {
    // The info must not be null, since SaveToIni dereferences that of every entry.
    TEntry entry;
    entry.Name = name;
    entry.Info = std::move(info);
    Items.push_back(std::move(entry));
    profilesChanged(*this);
}

// The index must be below Count; there is no range check here. The erase destroys the profile and
// ends pointers to it, while pointers to other profiles stay valid because each sits in its own
// allocation.
void TSNMPv3Creds::Delete(size_t index) {
    Items.erase(Items.begin() + std::ptrdiff_t(index));
    profilesChanged(*this);
}

void TSNMPv3Creds::Clear() {
    Items.clear();
    profilesChanged(*this);
}

// Compares addresses and reads nothing through info, so profiles with equal names or contents stay
// distinct.
int32_t TSNMPv3Creds::IndexOf(const TSNMPAuthInfo* info) const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Info.get() == info)
            return int32_t(i);
    return -1;
}

void TSNMPv3Creds::SaveToIni(TCustomIniFile& ini) const {
    // Keys beyond Count would keep deleted profiles' passwords in the file and its exports.
    ini.EraseSection(kSection);
    // Count is the number LoadFromIni loops over, and keys are numbered from 0 without gaps, so
    // deleting a profile renumbers the later ones at the next save.
    ini.WriteInteger(kSection, "Count", int32_t(Items.size()));
    for (size_t i = 0; i < Items.size(); ++i) {
        const TEntry& entry = Items[i];
        const TSNMPAuthInfo& info = *entry.Info;
        ini.WriteString(kSection, key(i, "Name"), entry.Name);
        ini.WriteInteger(kSection, key(i, "SecLevel"), info.SecLevel);
        ini.WriteInteger(kSection, key(i, "AuthType"), info.AuthType);
        ini.WriteInteger(kSection, key(i, "PrivType"), info.PrivType);
        ini.WriteString(kSection, key(i, "UserName"), info.UserName);
        ini.WriteString(kSection, key(i, "AuthPass"),
                        storedSecret(info.AuthPass, entry.KeptAuthPass));
        ini.WriteString(kSection, key(i, "DataPass"),
                        storedSecret(info.PrivPass, entry.KeptPrivPass));
        ini.WriteString(kSection, key(i, "ContName"), info.ContextName);
    }
}

void TSNMPv3Creds::LoadFromIni(const TCustomIniFile& ini) {
    Clear();
    const int32_t count = ini.ReadCount(kSection, "Count");
    for (int32_t i = 0; i < count; ++i) {
        const size_t index = size_t(i);
        TEntry entry;
        entry.Info = std::make_unique<TSNMPAuthInfo>();
        TSNMPAuthInfo& info = *entry.Info;
        // The version is not stored in the section, so it is set here; acSaveProfileExecute does
        // the same for new profiles.
        info.Version = snmpV3;
        info.SecLevel = TSNMPSecLevel(ini.ReadInteger(kSection, key(index, "SecLevel"), 0));
        info.AuthType = TSNMPAuthType(ini.ReadInteger(kSection, key(index, "AuthType"), 0));
        info.PrivType = TSNMPPrivType(ini.ReadInteger(kSection, key(index, "PrivType"), 0));
        info.UserName = ini.ReadString(kSection, key(index, "UserName"), "");
        info.AuthPass = readSecret(ini, key(index, "AuthPass"), entry.KeptAuthPass);
        info.PrivPass = readSecret(ini, key(index, "DataPass"), entry.KeptPrivPass);
        info.ContextName = ini.ReadString(kSection, key(index, "ContName"), "");
        entry.Name = ini.ReadString(kSection, key(index, "Name"), "");
        // Pushed directly instead of through Add, which has no way to carry the kept texts and
        // would notify once per profile.
        Items.push_back(std::move(entry));
    }
    profilesChanged(*this);
}

TSNMPv3Creds& GUI::SNMPv3Frame::SNMPv3Creds() {
    static TSNMPv3Creds creds;
    return creds;
}

// ---- Frame ----

TfmSNMPv3Frame::TfmSNMPv3Frame(QWidget* owner) : QFrame(owner) {
    setObjectName("fmSNMPv3");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbCredentials = new QToolBar(this);
    tbCredentials->setObjectName("tbCredentials");
    tbCredentials->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    acSaveProfile = tbCredentials->addAction("Save");
    acSaveProfile->setObjectName("acSaveProfile");
    acSaveProfile->setToolTip("Save credentials");
    acSelectProfile = tbCredentials->addAction("Load");
    acSelectProfile->setObjectName("acSelectProfile");
    acSelectProfile->setToolTip("Load credentials");
    acSaveProfile->setProperty("imageIndex", kGlyphSave);
    acSelectProfile->setProperty("imageIndex", kGlyphFolder);
    GUI::AccentGlyphs::AssignToToolBar(tbCredentials);
    layout->addWidget(tbCredentials);

    const auto addLabel = [&](const char* caption, const char* name) {
        layout->addSpacing(8);
        auto* label = new QLabel(caption, this);
        label->setObjectName(name);
        layout->addWidget(label);
        layout->addSpacing(4);
        return label;
    };
    const auto newEdit = [this](const char* name, bool password) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    // Row 0 is selected before any signal is connected, so building the combos does not run
    // cmbSecLevelChange. A minWidth of 0 sets no minimum; other widths are scaled.
    const auto newCombo = [this](const char* name, const auto& items, int32_t minWidth) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        for (const char* item : items)
            combo->addItem(item);
        combo->setCurrentIndex(0);
        if (minWidth > 0)
            combo->setMinimumWidth(GUI::DialogBase::Scale(minWidth, this));
        return combo;
    };
    const auto addPair = [&](QLineEdit* edit, QComboBox* combo) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(edit, 1);
        row->addWidget(combo);
        layout->addLayout(row);
    };

    lbSecLevel = addLabel("Security", "lbSecLevel");
    cmbSecLevel = newCombo("cmbSecLevel", kLevelNames, 0);
    lbSecLevel->setBuddy(cmbSecLevel);
    layout->addWidget(cmbSecLevel);
    lbUserName = addLabel("Username", "lbUserName");
    edUserName = newEdit("edUserName", false);
    lbUserName->setBuddy(edUserName);
    layout->addWidget(edUserName);
    lbAuthPass = addLabel("Authentication password", "lbAuthPass");
    edAuthPass = newEdit("edAuthPass", true);
    lbAuthPass->setBuddy(edAuthPass);
    cmbAuthType = newCombo("cmbAuthType", kAuthNames, 120);
    addPair(edAuthPass, cmbAuthType);
    lbPrivPass = addLabel("Privacy password", "lbPrivPass");
    edPrivPass = newEdit("edPrivPass", true);
    lbPrivPass->setBuddy(edPrivPass);
    cmbPrivType = newCombo("cmbPrivType", kPrivNames, 120);
    addPair(edPrivPass, cmbPrivType);
    lbContextName = addLabel("Context name", "lbContextName");
    edContextName = newEdit("edContextName", false);
    lbContextName->setBuddy(edContextName);
    layout->addWidget(edContextName);
    layout->addStretch(1);

    // Connected only after all controls exist, because the slots reach the password edits and both
    // actions.
    connect(cmbSecLevel, &QComboBox::currentIndexChanged, this, [this] { cmbSecLevelChange(); });
    for (QLineEdit* edit : {edUserName, edAuthPass, edPrivPass})
        connect(edit, &QLineEdit::textChanged, this, [this] { updateActions(); });
    // SaveTo throws when a combo has no valid row; Guarded keeps that exception from running
    // through Qt's signal code.
    connect(acSaveProfile, &QAction::triggered, this,
            [this] { GUI::Platform::Qt::Guarded([this] { acSaveProfileExecute(); }); });
    connect(acSelectProfile, &QAction::triggered, this,
            [this] { GUI::Platform::Qt::Guarded([this] { acSelectProfileExecute(); }); });
    updateStates();
    // Registered last, so that a list change cannot reach a frame whose actions are not there yet.
    // The destructor takes the frame out again, or profilesChanged would call a dead one.
    liveFrames().push_back(this);
}

TfmSNMPv3Frame::~TfmSNMPv3Frame() {
    std::erase(liveFrames(), this);
}

// Throws when nothing is selected (-1) instead of making up a level. updateStates and
// acSaveProfileUpdate read the combo index directly, so they do not raise this from an unguarded
// signal.
TSNMPSecLevel TfmSNMPv3Frame::SecLevel() const {
    const int32_t index = cmbSecLevel->currentIndex();
    if (index < 0 || index > 2)
        throw Exception(General::Lang::Format("Unexpected security level index %d", {index}));
    return TSNMPSecLevel(index);
}

// The table's size sets the limit, so a type added to both authentication tables needs no change
// here.
TSNMPAuthType TfmSNMPv3Frame::AuthType() const {
    const int32_t index = cmbAuthType->currentIndex();
    if (index < 0 || index >= int32_t(std::size(kAuthTypes)))
        throw Exception(General::Lang::Format("Unexpected auth type index %d", {index}));
    return kAuthTypes[index];
}

TSNMPPrivType TfmSNMPv3Frame::PrivType() const {
    const int32_t index = cmbPrivType->currentIndex();
    if (index < 0 || index >= int32_t(std::size(kPrivTypes)))
        throw Exception(General::Lang::Format("Unexpected privacy type index %d", {index}));
    return kPrivTypes[index];
}

// A level above authPriv, or a type without a row, leaves its combo as it was; the other fields
// are still loaded.
void TfmSNMPv3Frame::LoadFrom(const TSNMPAuthInfo& info) {
    if (info.SecLevel <= snmpAuthPriv)
        cmbSecLevel->setCurrentIndex(info.SecLevel);
    if (const int32_t auth = indexOfValue(kAuthTypes, info.AuthType); auth >= 0)
        cmbAuthType->setCurrentIndex(auth);
    if (const int32_t priv = indexOfValue(kPrivTypes, info.PrivType); priv >= 0)
        cmbPrivType->setCurrentIndex(priv);
    edUserName->setText(QString::fromStdString(info.UserName));
    edAuthPass->setText(QString::fromStdString(info.AuthPass));
    edPrivPass->setText(QString::fromStdString(info.PrivPass));
    edContextName->setText(QString::fromStdString(info.ContextName));
    // setCurrentIndex signals only when the row changes, so the states are refreshed here in any
    // case.
    updateStates();
}

// Copies every field whatever the level, so text in a disabled password edit is saved too. Version
// is not touched; the caller sets it.
void TfmSNMPv3Frame::SaveTo(TSNMPAuthInfo& info) const {
    info.SecLevel = SecLevel();
    info.AuthType = AuthType();
    info.PrivType = PrivType();
    info.UserName = edUserName->text().toStdString();
    info.AuthPass = edAuthPass->text().toStdString();
    info.PrivPass = edPrivPass->text().toStdString();
    info.ContextName = edContextName->text().toStdString();
}

// The required fields grow with the level: the user name alone at noAuthNoPriv, then the
// authentication password at authNoPriv, then the privacy password as well at authPriv.
// acSaveProfileUpdate applies the same rule to the Save action, so change both together.
void TfmSNMPv3Frame::CheckInput() {
    const int32_t level = SecLevel();
    GUI::Types::RequireValue(edUserName, lbUserName->text().toStdString());
    if (level >= snmpAuthNoPriv)
        GUI::Types::RequireValue(edAuthPass, lbAuthPass->text().toStdString());
    if (level == snmpAuthPriv)
        GUI::Types::RequireValue(edPrivPass, lbPrivPass->text().toStdString());
}

void TfmSNMPv3Frame::cmbSecLevelChange() {
    updateStates();
}

// With no row selected (-1) both password groups are disabled. It ends in updateActions because
// the level also decides which passwords Save needs.
void TfmSNMPv3Frame::updateStates() {
    const int32_t level = cmbSecLevel->currentIndex();
    const bool auth = level == snmpAuthNoPriv || level == snmpAuthPriv;
    const bool priv = level == snmpAuthPriv;
    for (QWidget* control : std::initializer_list<QWidget*>{cmbAuthType, edAuthPass, lbAuthPass})
        control->setEnabled(auth);
    for (QWidget* control : std::initializer_list<QWidget*>{cmbPrivType, edPrivPass, lbPrivPass})
        control->setEnabled(priv);
    updateActions();
}

void TfmSNMPv3Frame::updateActions() {
    acSaveProfileUpdate();
    acSelectProfileUpdate();
}

void TfmSNMPv3Frame::acSaveProfileUpdate() {
    const int32_t level = cmbSecLevel->currentIndex();
    bool enabled = !edUserName->text().isEmpty();
    if (level == snmpAuthNoPriv || level == snmpAuthPriv)
        enabled = enabled && !edAuthPass->text().isEmpty();
    if (level == snmpAuthPriv)
        enabled = enabled && !edPrivPass->text().isEmpty();
    acSaveProfile->setEnabled(enabled);
}

void TfmSNMPv3Frame::acSelectProfileUpdate() {
    acSelectProfile->setEnabled(GUI::SNMPv3Frame::SNMPv3Creds().Count() > 0);
}

void TfmSNMPv3Frame::acSaveProfileExecute() {
    std::string name;
    if (!GUI::MessageBox::InputValue(Translate("Save as"), Translate("Name"), name, nullptr, false))
        return;
    // The profile is filled before Add, so an exception from SaveTo leaves the list as it was.
    // Nothing looks for an equal name, so saving twice under one name gives two entries.
    auto info = std::make_unique<TSNMPAuthInfo>();
    info->Version = snmpV3;
    SaveTo(*info);
    GUI::SNMPv3Frame::SNMPv3Creds().Add(name, std::move(info));
}

void TfmSNMPv3Frame::acSelectProfileExecute() {
    TfmSNMPv3Creds dialog(window());
    // The chosen profile still belongs to the shared list; LoadFrom copies it into the edits at
    // once and no pointer is kept.
    if (dialog.exec() == QDialog::Accepted)
        if (TSNMPAuthInfo* profile = dialog.SelectedProfile())
            LoadFrom(*profile);
}

// ---- Profile dialog ----

TfmSNMPv3Creds::TfmSNMPv3Creds(QWidget* owner) : TfmBaseDialogWithButtons(owner) {
    setObjectName("fmSNMPv3Creds");
    setWindowTitle("SNMPv3 Credentials");
    AutoSize = true;
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    lbCreds = new QListWidget(ClientArea);
    lbCreds->setObjectName("lbCreds");
    lbCreds->setMinimumSize(GUI::DialogBase::Scale(332, this), GUI::DialogBase::Scale(178, this));
    layout->addWidget(lbCreds);
    btDelete = bpModalResult->AddButton("Delete");
    btDelete->setObjectName("btDelete");
    connect(btDelete, &QPushButton::clicked, this,
            [this] { GUI::Platform::Qt::Guarded([this] { btDeleteClick(); }); });
    connect(lbCreds, &QListWidget::itemDoubleClicked, this, [this] { lbCredsDblClick(); });
}

void TfmSNMPv3Creds::showEvent(QShowEvent* event) {
    // Qt can send another show event to the same dialog, for example after it was minimised; the
    // flag keeps that from refilling the list and losing the selection.
    if (!m_filled)
        FormShow();
    TfmBaseDialogWithButtons::showEvent(event);
}

void TfmSNMPv3Creds::FormShow() {
    // m_rows[i] is the profile shown in row i. Both lists are filled in one pass and must change
    // together, since a row number is used to index either.
    m_filled = true;
    lbCreds->clear();
    m_rows.clear();
    const TSNMPv3Creds& creds = GUI::SNMPv3Frame::SNMPv3Creds();
    for (size_t i = 0; i < creds.Count(); ++i) {
        lbCreds->addItem(QString::fromStdString(creds.Names(i)));
        m_rows.push_back(&creds.Objects(i));
    }
    btDelete->setEnabled(lbCreds->count() > 0);
}

void TfmSNMPv3Creds::btDeleteClick() {
    const int32_t row = lbCreds->currentRow();
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    if (!GUI::Common::ConfirmDelete(Translate("OK to delete selected items?")))
        return;
    TSNMPv3Creds& creds = GUI::SNMPv3Frame::SNMPv3Creds();
    // Looked up by address after the prompt instead of trusting the row number, which need not
    // match the list if that changed meanwhile. If the profile is already gone (-1), only the row
    // is removed.
    const int32_t index = creds.IndexOf(m_rows[size_t(row)]);
    if (index >= 0)
        creds.Delete(size_t(index));
    // Deleting row 1 of A, B, C leaves A, C here, and the widget must lose the same row. takeItem
    // hands over ownership of the item, hence the unique_ptr that frees it.
    m_rows.erase(m_rows.begin() + row);
    std::unique_ptr<QListWidgetItem> removed(lbCreds->takeItem(row));
    btDelete->setEnabled(lbCreds->count() > 0);
}

void TfmSNMPv3Creds::lbCredsDblClick() {
    OKButtonClick();
}

void TfmSNMPv3Creds::CheckInput() {
    TfmBaseDialogWithButtons::CheckInput();
    // The base class checks run first; this one then rejects a list in which no row is both
    // current and selected.
    if (!SelectedProfile())
        throw EInputFailed(Translate("Nothing selected"));
}

TSNMPAuthInfo* TfmSNMPv3Creds::SelectedProfile() const {
    const int32_t row = lbCreds->currentRow();
    // A row can be current without being selected, so both are tested. The pointer returned below
    // is owned by the shared list, not by the dialog or its caller.
    if (row < 0 || size_t(row) >= m_rows.size() || !lbCreds->item(row)->isSelected())
        return nullptr;
    return m_rows[size_t(row)];
}

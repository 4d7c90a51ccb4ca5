#pragma once
// The SNMPv3 credentials frame shared by the device editor and the discovery dialog, the
// process-wide list of saved credential profiles and the dialog that picks and prunes them.

#include "Common.Config.h"
#include "Common.SNMPCore.h"
#include "GUI.BaseDialogWithButtons.h"

#include <QFrame>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolBar;
class TDialogButton;

// Named SNMPv3 credentials in the order they were saved; names need not be unique. Host name
// and version of the entries are not used.
class TSNMPv3Creds {
public:
    struct TEntry {
        std::string Name;
        std::unique_ptr<TSNMPAuthInfo> Info;
        // Stored passwords that did not decrypt; written back while the password stays empty.
        std::string KeptAuthPass;
        std::string KeptPrivPass;
    };

    size_t Count() const { return Items.size(); }
    TSNMPAuthInfo& Objects(size_t index) const { return *Items.at(index).Info; }
    const std::string& Names(size_t index) const { return Items.at(index).Name; }
    // Add, Delete, Clear and LoadFromIni of the program's list update the Load command of
    // every open frame.
    void Add(const std::string& name, std::unique_ptr<TSNMPAuthInfo> info);
    // Removes and frees the entry at index.
    void Delete(size_t index);
    void Clear();
    // The index of the entry holding info, or -1.
    int32_t IndexOf(const TSNMPAuthInfo* info) const;

    // Replaces the section "SNMPv3Disc": Count and eight keys per profile, passwords
    // protected for the current user. Nothing of an earlier, longer list stays behind.
    // Throws Exception when the protection key cannot be read or written.
    void SaveToIni(TCustomIniFile& ini) const;
    // Clears the list and reads Count profiles; missing or non-numeric keys read as their
    // defaults, plain passwords as they stand, undecryptable ones as empty. Never throws.
    void LoadFromIni(const TCustomIniFile& ini);

    std::vector<TEntry> Items;
};

class TfmSNMPv3Frame : public QFrame {
public:
    explicit TfmSNMPv3Frame(QWidget* owner = nullptr);
    ~TfmSNMPv3Frame() override;

    // Level, hash and cipher through the combo tables (values outside them leave the combo
    // as it is), the texts, then the enabled states.
    void LoadFrom(const TSNMPAuthInfo& info);
    // Level, hash, cipher and the texts as typed; host name and version stay.
    void SaveTo(TSNMPAuthInfo& info) const;
    // EValueNeeded for an empty user name, or for an empty password the level uses; the
    // field gets the focus.
    void CheckInput();

    // Throw Exception for an index outside the combo tables.
    TSNMPSecLevel SecLevel() const;
    TSNMPAuthType AuthType() const;
    TSNMPPrivType PrivType() const;

    void cmbSecLevelChange();
    // Asks for a name and appends the frame's values to the profile list.
    void acSaveProfileExecute();
    void acSaveProfileUpdate();
    // Picks a profile in the profile dialog and loads it.
    void acSelectProfileExecute();
    void acSelectProfileUpdate();

    QToolBar* tbCredentials;
    QAction* acSaveProfile;
    QAction* acSelectProfile;
    QLabel* lbSecLevel;
    QComboBox* cmbSecLevel;
    QLabel* lbUserName;
    QLineEdit* edUserName;
    QLabel* lbAuthPass;
    QLineEdit* edAuthPass;
    QComboBox* cmbAuthType;
    QLabel* lbPrivPass;
    QLineEdit* edPrivPass;
    QComboBox* cmbPrivType;
    QLabel* lbContextName;
    QLineEdit* edContextName;

private:
    void updateStates();
    void updateActions();
};

// Lists the saved profiles; Delete removes one from the process-wide list at once.
class TfmSNMPv3Creds : public TfmBaseDialogWithButtons {
public:
    explicit TfmSNMPv3Creds(QWidget* owner = nullptr);

    // Lists every profile by name, in list order.
    void FormShow();
    void btDeleteClick();
    void lbCredsDblClick();
    // EInputFailed "Nothing selected" without a selected row.
    void CheckInput() override;
    // The selected row's profile; nullptr when none.
    TSNMPAuthInfo* SelectedProfile() const;

    QListWidget* lbCreds;
    TDialogButton* btDelete;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<TSNMPAuthInfo*> m_rows;
    bool m_filled = false;
};

namespace GUI::SNMPv3Frame {
// The program's one profile list.
TSNMPv3Creds& SNMPv3Creds();
} // namespace GUI::SNMPv3Frame

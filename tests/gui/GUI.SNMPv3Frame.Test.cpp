// The SNMPv3 frame (combo tables, enabled states, required fields, profiles) and the stored
// profile list.

#include "GUI.SNMPv3Frame.h"

#include "Common.Config.h"
#include "Common.DataProtection.h"
#include "DeviceDialogSupport.h"
#include "GUI.AppStart.h"
#include "GUI.DialogButtons.h"
#include "GUI.MessageBox.h"
#include "GUI.Types.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using DeviceDialogSupport::TDeviceDataScope;
using DeviceDialogSupport::WhenModal;

// Checks how SNMPv3 profiles are stored and how the frame edits, saves and selects them. Both
// sides meet in the one profile list that SNMPv3Creds() returns: frames add to it and load from
// it, and it is written to and read from the SNMPv3Disc section of a settings file. The helpers
// build a profile, put a copy in that list and flatten a profile to one string for comparison.
// Because the list is shared, tests that fill it open a TDeviceDataScope first, and several count
// on finding it empty.
TSNMPAuthInfo profile(TSNMPSecLevel level, TSNMPAuthType auth, TSNMPPrivType priv,
                      const std::string& user, const std::string& authPass,
                      const std::string& privPass, const std::string& context = {}) {
    TSNMPAuthInfo info;
    info.Version = snmpV3;
    info.SecLevel = level;
    info.AuthType = auth;
    info.PrivType = priv;
    info.UserName = user;
    info.AuthPass = authPass;
    info.PrivPass = privPass;
    info.ContextName = context;
    return info;
}

// The list takes ownership of what it is given, so a copy is made for it. Adding a name that is
// already there does not replace the entry: "core" added twice gives two profiles.
void addProfile(const std::string& name, const TSNMPAuthInfo& info) {
    GUI::SNMPv3Frame::SNMPv3Creds().Add(name, std::make_unique<TSNMPAuthInfo>(info));
}

// Gives the three numbers and then the texts, for example "2/5/4 ops auth-secret-1 priv-secret-1
// ctx". Empty texts keep their separating spaces, so a profile without a context ends in a space.
// HostName and Version are not included and need checks of their own.
std::string profileText(const TSNMPAuthInfo& info) {
    return std::to_string(info.SecLevel) + "/" + std::to_string(info.AuthType) + "/" +
           std::to_string(info.PrivType) + " " + info.UserName + " " + info.AuthPass + " " +
           info.PrivPass + " " + info.ContextName;
}

} // namespace

// Two profiles with one name must both survive the round trip, so the keys are numbered by
// position (Auth0, Auth1) and do not depend on the name.
TEST(SNMPv3ProfilesTest, SavedProfilesKeepTheirKeysAndNeverShowPasswords) {
    TDeviceDataScope scope;
    addProfile("core", profile(snmpAuthPriv, snmpAuthSHA224, snmpPrivAES256, "ops", "auth-secret-1",
                               "priv-secret-1", "ctx"));
    addProfile("core",
               profile(snmpAuthNoPriv, snmpAuthMD5, snmpPrivAuto, "ro", "auth-secret-2", ""));
    const std::string file = scope.Dir.File("settings.xml");
    {
        // The block ends this file object before the file is read back below.
        TXMLIniFile ini(file);
        GUI::SNMPv3Frame::SNMPv3Creds().SaveToIni(ini);
        ini.UpdateFile();
    }
    const std::string text = TestSupport::ReadFile(file);
    for (const char* secret : {"auth-secret-1", "priv-secret-1", "auth-secret-2"}) {
        SCOPED_TRACE(secret);
        // The whole file text is searched, so a plain password is found whichever key holds it.
        EXPECT_EQ(text.find(secret), std::string::npos);
    }
    TXMLIniFile ini(file);
    const struct {
        const char* key;
        const char* value;
    } keys[] = {{"Count", "2"},           {"Auth0Name", "core"},  {"Auth0SecLevel", "2"},
                {"Auth0AuthType", "5"},   {"Auth0PrivType", "4"}, {"Auth0UserName", "ops"},
                {"Auth0ContName", "ctx"}, {"Auth1Name", "core"},  {"Auth1SecLevel", "1"},
                {"Auth1AuthType", "0"},   {"Auth1PrivType", "7"}, {"Auth1DataPass", ""}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // Levels and algorithms are stored as their enum numbers, such as 5 for snmpAuthSHA224 and
        // 7 for snmpPrivAuto. The default "missing" tells an absent key from an empty value:
        // Auth1DataPass must exist and be empty, so an empty password is not put in protected
        // form.
        EXPECT_EQ(ini.ReadString("SNMPv3Disc", k.key, "missing"), k.value);
    }
    EXPECT_TRUE(
        Common::DataProtection::IsProtectedText(ini.ReadString("SNMPv3Disc", "Auth0AuthPass", "")));
    // The privacy password is stored under DataPass, unlike the field name PrivPass.
    EXPECT_TRUE(
        Common::DataProtection::IsProtectedText(ini.ReadString("SNMPv3Disc", "Auth0DataPass", "")));

    // A list of its own, so what it holds can only have come from the file and not from the shared
    // list saved above.
    TSNMPv3Creds loaded;
    loaded.LoadFromIni(ini);
    ASSERT_EQ(loaded.Count(), 2u);
    EXPECT_EQ(loaded.Names(0), "core");
    EXPECT_EQ(loaded.Names(1), "core");
    EXPECT_EQ(profileText(loaded.Objects(0)), "2/5/4 ops auth-secret-1 priv-secret-1 ctx");
    // The privacy password and the context are both empty, which leaves two spaces at the end.
    EXPECT_EQ(profileText(loaded.Objects(1)), "1/0/7 ro auth-secret-2  ");
}

TEST(SNMPv3ProfilesTest, PlainLegacyValuesLoadAndTheNextSaveProtectsThem) {
    TDeviceDataScope scope;
    const std::string file = scope.Dir.File("settings.xml");
    {
        TXMLIniFile ini(file);
        // Count alone decides how many profiles are read. With 3 stored here, the entries 1 and 2
        // still load, as blank profiles.
        ini.WriteString("SNMPv3Disc", "Count", "3");
        ini.WriteString("SNMPv3Disc", "Auth0Name", "legacy");
        ini.WriteString("SNMPv3Disc", "Auth0SecLevel", "2");
        ini.WriteString("SNMPv3Disc", "Auth0AuthType", "1");
        ini.WriteString("SNMPv3Disc", "Auth0PrivType", "2");
        ini.WriteString("SNMPv3Disc", "Auth0UserName", "admin");
        ini.WriteString("SNMPv3Disc", "Auth0AuthPass", "plain-auth");
        ini.WriteString("SNMPv3Disc", "Auth0DataPass", "plain-priv");
        ini.WriteString("SNMPv3Disc", "Auth1SecLevel", "high"); // not a number
        // profile 2 has no keys at all
        ini.UpdateFile();
    }
    TSNMPv3Creds& creds = GUI::SNMPv3Frame::SNMPv3Creds();
    {
        TXMLIniFile ini(file);
        creds.LoadFromIni(ini);
    }
    ASSERT_EQ(creds.Count(), 3u);
    EXPECT_EQ(creds.Names(0), "legacy");
    EXPECT_EQ(profileText(creds.Objects(0)), "2/1/2 admin plain-auth plain-priv ");
    // A level that is not a number is read as 0, just like a missing one, and missing texts are
    // empty. What remains is "0/0/0" and the four separating spaces.
    EXPECT_EQ(profileText(creds.Objects(1)), "0/0/0    ");
    EXPECT_EQ(profileText(creds.Objects(2)), "0/0/0    ");
    {
        // The file still holds the plain passwords when it is opened here, so the save has to
        // replace them and not just add keys.
        TXMLIniFile ini(file);
        creds.SaveToIni(ini);
        ini.UpdateFile();
    }
    const std::string text = TestSupport::ReadFile(file);
    EXPECT_EQ(text.find("plain-auth"), std::string::npos);
    EXPECT_EQ(text.find("plain-priv"), std::string::npos);
}

TEST(SNMPv3ProfilesTest, ADeletedProfileLeavesNoKeyBehind) {
    TDeviceDataScope scope;
    addProfile("first", profile(snmpAuthPriv, snmpAuthSHA1, snmpPrivAES, "a", "pa1", "pp1"));
    addProfile("second", profile(snmpAuthPriv, snmpAuthSHA1, snmpPrivAES, "b", "pa2", "pp2"));
    const std::string file = scope.Dir.File("settings.xml");
    TSNMPv3Creds& creds = GUI::SNMPv3Frame::SNMPv3Creds();
    {
        TXMLIniFile ini(file);
        creds.SaveToIni(ini);
        ini.UpdateFile();
    }
    // The second profile moves from index 1 to 0, so the next save writes it under the Auth0 keys.
    creds.Delete(0);
    {
        // Opens the file that still holds two profiles. SaveToIni has to drop the old keys before
        // writing, or the Auth1 keys with the stored passwords would stay behind.
        TXMLIniFile ini(file);
        creds.SaveToIni(ini);
        ini.UpdateFile();
    }
    TXMLIniFile ini(file);
    std::vector<std::string> keys;
    ini.ReadSection("SNMPv3Disc", keys);
    // The keys are compared as a whole and in order, so a key added to the stored form must be
    // added here too.
    EXPECT_EQ(keys, (std::vector<std::string>{"Count", "Auth0Name", "Auth0SecLevel",
                                              "Auth0AuthType", "Auth0PrivType", "Auth0UserName",
                                              "Auth0AuthPass", "Auth0DataPass", "Auth0ContName"}));
    EXPECT_EQ(ini.ReadString("SNMPv3Disc", "Auth0Name", ""), "second");
}

TEST(SNMPv3FrameGui, TheLevelEnablesWhatItUsesAndTheCheckAsksInOrder) {
    GuiTestSupport::Application();
    TDeviceDataScope scope;
    TfmSNMPv3Frame frame;
    frame.show();
    const struct {
        int32_t level;
        bool auth;
        bool priv;
        const char* user;
        const char* authPass;
        const char* privPass;
        const char* error; // nullptr: passes
        bool saveEnabled;
    } cases[] = {
        {0, false, false, "", "", "", "Username is required", false},
        {0, false, false, "ops", "", "", nullptr, true},
        {1, true, false, "ops", "", "", "Authentication password is required", false},
        {1, true, false, "ops", "a", "", nullptr, true},
        {2, true, true, "ops", "a", "", "Privacy password is required", false},
        {2, true, true, "", "", "p", "Username is required", false},
        {2, true, true, "ops", "a", "p", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.user + "/" + c.authPass + "/" + c.privPass);
        // Every row sets the level and all three texts, so nothing carries over from the row
        // before. Setting a text from code also works on a disabled edit.
        frame.cmbSecLevel->setCurrentIndex(c.level);
        frame.edUserName->setText(c.user);
        frame.edAuthPass->setText(c.authPass);
        frame.edPrivPass->setText(c.privPass);
        // The authentication controls are enabled from level 1 up, the privacy controls only at
        // level 2, while the user name and context are enabled at every level.
        for (QWidget* control :
             std::initializer_list<QWidget*>{frame.cmbAuthType, frame.edAuthPass, frame.lbAuthPass})
            EXPECT_EQ(control->isEnabled(), c.auth) << control->objectName().toStdString();
        for (QWidget* control :
             std::initializer_list<QWidget*>{frame.cmbPrivType, frame.edPrivPass, frame.lbPrivPass})
            EXPECT_EQ(control->isEnabled(), c.priv) << control->objectName().toStdString();
        EXPECT_TRUE(frame.edUserName->isEnabled());
        EXPECT_TRUE(frame.edContextName->isEnabled());
        // In every row, saving is enabled exactly when CheckInput passes.
        EXPECT_EQ(frame.acSaveProfile->isEnabled(), c.saveEnabled);
        // CheckInput throws for the first missing field, in the order user name, authentication
        // password, privacy password, and asks only for what the level uses. At level 2 with just
        // a privacy password it names the user name, not the authentication password. If a row
        // expects an error and nothing is thrown, the check after the call fails.
        try {
            frame.CheckInput();
            EXPECT_EQ(c.error, nullptr);
        } catch (const EValueNeeded& e) {
            // Ends the test on an unexpected error, because the next line would otherwise compare
            // the message with a null pointer.
            ASSERT_NE(c.error, nullptr) << e.Message;
            EXPECT_EQ(e.Message, c.error);
        }
    }
}

TEST(SNMPv3FrameGui, CombosMapToTheStoredAlgorithmValues) {
    GuiTestSupport::Application();
    TfmSNMPv3Frame frame;
    const struct {
        TSNMPAuthType auth;
        const char* authText;
        TSNMPPrivType priv;
        const char* privText;
    } cases[] = {
        {snmpAuthAuto, "Auto", snmpPrivAuto, "Auto"},
        {snmpAuthMD5, "MD5", snmpPrivDES, "DES"},
        {snmpAuthSHA1, "SHA1", snmpPriv3DES, "3DES"},
        {snmpAuthSHA224, "SHA224", snmpPrivAES, "AES"},
        {snmpAuthSHA256, "SHA256", snmpPrivAES192, "AES-192"},
        {snmpAuthSHA384, "SHA384", snmpPrivAES256, "AES-256"},
        {snmpAuthSHA512, "SHA512", snmpPrivAES192B, "AES-192-B"},
        {snmpAuthSHA512, "SHA512", snmpPrivAES256B, "AES-256-B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.authText) + " " + c.privText);
        // Each row goes into the frame and out again, so a table that maps a value to a combo
        // entry but maps the entry back to another value is noticed.
        const TSNMPAuthInfo in = profile(snmpAuthPriv, c.auth, c.priv, "u", "a", "p", "context");
        frame.LoadFrom(in);
        EXPECT_EQ(frame.cmbAuthType->currentText().toStdString(), c.authText);
        EXPECT_EQ(frame.cmbPrivType->currentText().toStdString(), c.privText);
        // Starts with the default version, V1, while the profile loaded into the frame has V3. A
        // SaveTo that also wrote the version would show up below.
        TSNMPAuthInfo out;
        // The frame does not edit the host name, so it is set beforehand to show that SaveTo keeps
        // it.
        out.HostName = "kept";
        frame.SaveTo(out);
        EXPECT_EQ(profileText(out), profileText(in));
        EXPECT_EQ(out.HostName, "kept");
        EXPECT_EQ(out.Version, snmpV1); // left alone
    }
    // A value outside the tables leaves the combo as it was.
    TSNMPAuthInfo odd = profile(snmpAuthPriv, TSNMPAuthType(9), TSNMPPrivType(12), "u", "a", "p");
    // The last row of the table left SHA512 and AES-256-B selected, and those must remain. A
    // change to that row changes the texts expected here.
    frame.LoadFrom(odd);
    EXPECT_EQ(frame.cmbAuthType->currentText().toStdString(), "SHA512");
    EXPECT_EQ(frame.cmbPrivType->currentText().toStdString(), "AES-256-B");
}

TEST(SNMPv3FrameGui, SavedProfilesAreListedLoadedAndDeletedAtOnce) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TDeviceDataScope scope;
    GuiTestSupport::TBoxRecorder recorder;
    TfmSNMPv3Frame frame;
    frame.show();
    EXPECT_FALSE(frame.acSelectProfile->isEnabled());
    frame.LoadFrom(profile(snmpAuthPriv, snmpAuthSHA256, snmpPrivAES, "ops", "a1", "p1"));
    // Saves twice under the same name, which must give two entries and not replace the first.
    for (int i = 0; i < 2; ++i) {
        // Set up before the action is triggered, because the name prompt is modal and the trigger
        // does not return until it is closed.
        WhenModal<TfmBox>([](TfmBox& box) {
            box.Edits[0]->setText("lab");
            QTest::mouseClick(box.Buttons[0], Qt::LeftButton);
        });
        frame.acSaveProfile->trigger();
    }
    TSNMPv3Creds& creds = GUI::SNMPv3Frame::SNMPv3Creds();
    ASSERT_EQ(creds.Count(), 2u);
    EXPECT_EQ(creds.Names(1), "lab");
    // SaveTo leaves the version alone, so V3 has to be set on the way into the list.
    EXPECT_EQ(creds.Objects(1).Version, snmpV3);
    EXPECT_EQ(profileText(creds.Objects(1)), "2/2/2 ops a1 p1 ");
    EXPECT_TRUE(frame.acSelectProfile->isEnabled());
    // Makes the two equally named entries differ, so the load below can be traced to the second
    // row.
    creds.Objects(1).UserName = "second";

    // OK without a row is refused; the second row loads.
    frame.LoadFrom(profile(snmpNoAuthNoPriv, snmpAuthMD5, snmpPrivDES, "x", "", ""));
    WhenModal<TfmSNMPv3Creds>([](TfmSNMPv3Creds& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "SNMPv3 Credentials");
        EXPECT_EQ(dialog.lbCreds->count(), 2);
        EXPECT_EQ(dialog.lbCreds->item(1)->text().toStdString(), "lab");
        dialog.lbCreds->clearSelection();
        // Qt keeps the current row apart from the selection, so both are cleared to get a dialog
        // with nothing chosen.
        dialog.lbCreds->setCurrentRow(-1);
        dialog.OKButtonClick();
        // The refused OK leaves the dialog open, so a row can be chosen and OK pressed again in
        // the same run.
        EXPECT_TRUE(dialog.isVisible());
        dialog.lbCreds->setCurrentRow(1);
        dialog.OKButtonClick();
    });
    frame.acSelectProfile->trigger();
    // Only the refusal is counted. The two name prompts were answered through WhenModal and are
    // not in the recorder's list.
    ASSERT_EQ(recorder.Boxes.size(), 1u);
    EXPECT_EQ(recorder.Boxes[0].Html, "Nothing selected");
    EXPECT_EQ(frame.edUserName->text().toStdString(), "second");
    EXPECT_EQ(frame.cmbSecLevel->currentIndex(), 2);
    EXPECT_EQ(frame.cmbAuthType->currentText().toStdString(), "SHA256");

    // Deleting removes the profile at once; Cancel does not bring it back.
    recorder.Answer = 0;
    WhenModal<TfmSNMPv3Creds>([](TfmSNMPv3Creds& dialog) {
        dialog.lbCreds->setCurrentRow(0);
        dialog.btDeleteClick();
        EXPECT_EQ(dialog.lbCreds->count(), 1);
        EXPECT_TRUE(dialog.btDelete->isEnabled());
        // The remaining profile has moved up to row 0. The delete button stays enabled while a
        // profile is left and is disabled once the list is empty.
        dialog.lbCreds->setCurrentRow(0);
        dialog.btDeleteClick();
        EXPECT_FALSE(dialog.btDelete->isEnabled());
        // Called through QDialog, where reject is public. The call is virtual, so an override in
        // the dialog would still run.
        static_cast<QDialog&>(dialog).reject();
    });
    frame.acSelectProfile->trigger();
    EXPECT_EQ(recorder.Boxes.back().Html, "OK to delete selected items?");
    EXPECT_EQ(creds.Count(), 0u);
    EXPECT_FALSE(frame.acSelectProfile->isEnabled());
}

// The device editor's switch and router frames, or any other two, share the one list.
TEST(SNMPv3FrameGui, EveryFramesLoadFollowsTheSharedProfileList) {
    GuiTestSupport::Application();
    GUI::AppStart::InstallExceptionHook();
    TDeviceDataScope scope;
    GuiTestSupport::TBoxRecorder recorder;
    // The two frames are not connected in this test except through the shared list, so a change
    // made in one has to reach the other by way of the list.
    TfmSNMPv3Frame switchFrame, routerFrame;
    EXPECT_FALSE(routerFrame.acSelectProfile->isEnabled());

    switchFrame.LoadFrom(profile(snmpAuthNoPriv, snmpAuthSHA1, snmpPrivDES, "ops", "a1", ""));
    WhenModal<TfmBox>([](TfmBox& box) {
        box.Edits[0]->setText("lab");
        QTest::mouseClick(box.Buttons[0], Qt::LeftButton);
    });
    switchFrame.acSaveProfile->trigger();
    EXPECT_TRUE(routerFrame.acSelectProfile->isEnabled()) << "saved in the other frame";

    recorder.Answer = 0;
    WhenModal<TfmSNMPv3Creds>([](TfmSNMPv3Creds& dialog) {
        dialog.lbCreds->setCurrentRow(0);
        dialog.btDeleteClick();
        static_cast<QDialog&>(dialog).reject();
    });
    // The deletion is made from the router frame and checked on the switch frame, the reverse of
    // the save above. The dialog is cancelled, yet the deletion counts.
    routerFrame.acSelectProfile->trigger();
    EXPECT_FALSE(switchFrame.acSelectProfile->isEnabled()) << "the last one deleted elsewhere";

    TXMLIniFile ini(scope.Dir.File("settings.xml")); // not written
    // A separate list fills the ini object, and the shared list reads from the same object in
    // memory. The shared list therefore changes through LoadFromIni alone, which must update the
    // frames just as adding and deleting do.
    TSNMPv3Creds stored;
    stored.Add("core", std::make_unique<TSNMPAuthInfo>());
    stored.SaveToIni(ini);
    GUI::SNMPv3Frame::SNMPv3Creds().LoadFromIni(ini);
    EXPECT_TRUE(switchFrame.acSelectProfile->isEnabled()) << "read with the settings";
    // Clearing must reach the frames too, and it leaves the shared list empty at the end of the
    // test.
    GUI::SNMPv3Frame::SNMPv3Creds().Clear();
    EXPECT_FALSE(routerFrame.acSelectProfile->isEnabled());
}

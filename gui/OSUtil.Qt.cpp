/*
 * Builds the operating-system object of the desktop program: the theme, the accent colour and the
 * short time come from Qt and the desktop, and other questions are forwarded to a console object
 * that it owns. Until a QApplication exists, the desktop questions go to the console object as
 * well, so it can be asked early. The dark theme is decided by the colour scheme reader first and
 * by the palette's window colour second. Installing registers just a factory.
 */
#include "OSUtil.Qt.h"

#include "DateTime.h"
#include "Windows.DarkMode.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLocale>
#include <QPalette>
#include <QTime>

namespace {

// The portal answers at once or not at all; a missing one must not hold up the start.
constexpr int kPortalTimeoutMs = 500;

// Gives nothing when there is no session bus, when the call fails or times out, or when the value
// is not a number; the caller then falls back to the palette.
std::optional<uint32_t> readPortalColorScheme() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
        "org.freedesktop.portal.Settings", "Read");
    call << QString("org.freedesktop.appearance") << QString("color-scheme");
    // Blocks the calling thread until the reply or the timeout. A failure arrives as an error
    // message, not as an exception, hence the type check.
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Read wraps the value in a variant inside the reply's variant.
    QVariant value = reply.arguments().first();
    // Takes off up to two wrappers and stops early when the value has only one.
    for (int depth = 0; depth < 2 && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint32_t scheme = value.toUInt(&ok);
    // A failed conversion also yields 0, which would read as "no preference"; ok tells the two
    // apart.
    return ok ? std::optional<uint32_t>(scheme) : std::nullopt;
}

OSUtil::TColorSchemeReader& colorSchemeReader() {
    // Created on first use and empty until a reader is set; empty means asking the portal.
    static OSUtil::TColorSchemeReader reader;
    return reader;
}

// The desktop's palette: the application's, or the one dark mode replaced.
QPalette desktopPalette() {
    // Once dark mode has put in its own palette, the application's would report that one's
    // colours: the window would look dark whatever the desktop uses.
    if (std::optional<QPalette> replaced = Windows::DarkMode::ReplacedPalette())
        return *replaced;
    return QApplication::palette();
}

uint32_t rgbOf(const QColor& colour) {
    // Red is in the high byte here, unlike in TColor: an opaque 0xFF3DAEE9 becomes 0x3DAEE9.
    return uint32_t(colour.rgb()) & 0xFFFFFF;
}

class TQtOSUtil : public TOSUtil {
public:
    // Created directly, because GetOSUtil would come back to this class through the installed
    // factory.
    TQtOSUtil() : m_console(OSUtil::CreatePlatformOSUtil()) {}

    bool GetAccentColors(TAccentColors& colors, std::vector<std::string>* log) override {
        if (!qApp)
            return m_console->GetAccentColors(colors, log);
        const QColor highlight = desktopPalette().color(QPalette::Active, QPalette::Highlight);
        if (!highlight.isValid())
            return m_console->GetAccentColors(colors, log);
        LogAccent(log, AccentSourceName(asWidgetset), "Highlight " + ColorToHex(rgbOf(highlight)));
        colors = MakeAccentColors(rgbOf(highlight), asWidgetset);
        return true;
    }

    bool IsDarkAppTheme() override {
        if (!qApp)
            return m_console->IsDarkAppTheme();
        const OSUtil::TColorSchemeReader& reader = colorSchemeReader();
        // A reader that was set replaces the portal entirely; when it returns nothing, the bus is
        // not asked.
        const std::optional<uint32_t> scheme = reader ? reader() : readPortalColorScheme();
        // A light preference answers false here even if the window colour is dark. No answer, 0
        // and unknown values go on to the palette.
        if (scheme == 1u || scheme == 2u)
            return scheme == 1u;
        return IsWindowColorDark();
    }

    std::string FormatShortTime(TDateTime value) override {
        if (!qApp)
            return m_console->FormatShortTime(value);
        const TDateTimeParts parts = DateTime::DecodeDateTime(value);
        // A default-constructed QLocale is the application's default locale, read anew on each
        // call.
        return QLocale()
            .toString(QTime(parts.Hour, parts.Minute, parts.Second), QLocale::ShortFormat)
            .toStdString();
    }

    // From here on the console object's answers are passed through unchanged, with or without a
    // QApplication.
    bool IsAdministrator() override { return m_console->IsAdministrator(); }
    std::string GetUserName() override { return m_console->GetUserName(); }
    std::string GetComputerName() override { return m_console->GetComputerName(); }
    std::string GetAppDataFolder() override { return m_console->GetAppDataFolder(); }
    std::string GetCommonDataFolder() override { return m_console->GetCommonDataFolder(); }
    void GetSmallIconSize(int& width, int& height) override {
        m_console->GetSmallIconSize(width, height);
    }
    int GetFirstDayOfWeek() override { return m_console->GetFirstDayOfWeek(); }
    bool GetDiskSpace(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes) override {
        return m_console->GetDiskSpace(path, freeBytes, totalBytes);
    }
    bool IsFolderWritable(const std::string& folder) override {
        return m_console->IsFolderWritable(folder);
    }
    std::string ExpandEnvironment(const std::string& text) override {
        return m_console->ExpandEnvironment(text);
    }
    bool GetFileInfo(const std::string& path, TDateTime& creationTime, TDateTime& lastWriteTime,
                     uint64_t& size) override {
        return m_console->GetFileInfo(path, creationTime, lastWriteTime, size);
    }
    bool GetMemoryStatus(uint64_t& availableBytes, uint64_t& totalBytes) override {
        return m_console->GetMemoryStatus(availableBytes, totalBytes);
    }
    bool OpenDocument(const std::string& urlOrPath) override {
        return m_console->OpenDocument(urlOrPath);
    }
    bool ShowInExplorer(const std::string& path) override {
        return m_console->ShowInExplorer(path);
    }
    bool PlaySoundFile(const std::string& path) override { return m_console->PlaySoundFile(path); }
    void RestartSelf() override { m_console->RestartSelf(); }

protected:
    // Feeds the fallback of IsDarkAppTheme with the desktop's window colour.
    uint32_t WindowColor() override {
        return qApp ? rgbOf(desktopPalette().color(QPalette::Active, QPalette::Window))
                    : TOSUtil::WindowColor();
    }

private:
    std::unique_ptr<TOSUtil> m_console;
};

} // namespace

namespace OSUtil {

std::unique_ptr<TOSUtil> CreateQtOSUtil() {
    return std::make_unique<TQtOSUtil>();
}

void InstallQtOSUtil() {
    // Creates nothing yet, so it can run before the QApplication exists.
    SetOSUtilFactory(CreateQtOSUtil);
}

void SetColorSchemeReader(TColorSchemeReader reader) {
    colorSchemeReader() = std::move(reader);
}

} // namespace OSUtil

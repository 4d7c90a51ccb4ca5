#pragma once
// The desktop program's operating-system utility object: the theme, the accent colour and the
// short time format come from the desktop, everything else from the console platform object.

#include "OSUtil.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace OSUtil {

// Dark when the desktop portal prefers dark (a light preference wins too), else when the
// desktop palette's window colour is dark; the accent is that palette's highlight ("widgetset");
// the time follows the default QLocale. Without a QApplication it answers as the console
// object.
std::unique_ptr<TOSUtil> CreateQtOSUtil();
// Makes GetOSUtil create the object above; call before its first use.
void InstallQtOSUtil();

// The portal's colour scheme (0 no preference, 1 dark, 2 light), nothing when the portal does
// not answer. Tests replace where it comes from; nullptr asks the session bus again.
using TColorSchemeReader = std::function<std::optional<uint32_t>()>;
void SetColorSchemeReader(TColorSchemeReader reader);

} // namespace OSUtil

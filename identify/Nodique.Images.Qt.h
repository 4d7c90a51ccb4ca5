#pragma once
// The device-class icons as a Qt image list: nine icons, index = class index, each with the
// five sizes 16 to 32 pixels. GUI thread only.

#include "Exception.h"
#include "Nodique.Images.h"

#include <QIcon>

#include <vector>

class ENodiqueImageError : public Exception {
public:
    using Exception::Exception;
};

class TNodiqueImageList {
public:
    // Fills the list from the program's icon resources; throws ENodiqueImageError
    // "Icon resource <name> is missing or unreadable" (the list then stays empty).
    void LoadImages();
    int32_t Count() const { return int32_t(m_icons.size()); }
    const QIcon& Icon(int32_t classIndex) const { return m_icons.at(size_t(classIndex)); }
    // The icon of a device-type key's class.
    const QIcon& IconForType(const std::string& typeKey) const;

private:
    std::vector<QIcon> m_icons;
};

#include "Nodique.Images.Qt.h"

#include <QImage>
#include <QPixmap>

#include <string_view>

namespace Resources {
std::string_view NodiqueIcon(std::string_view name);
}

void TNodiqueImageList::LoadImages() {
    std::vector<QIcon> icons;
    for (int32_t index = 0; index < TNodiqueImageIndexCache::kClassCount; ++index) {
        QIcon icon;
        for (int32_t size : TNodiqueImageIndexCache::kSizes) {
            std::string name = TNodiqueImageIndexCache::ResourceName(index, size);
            std::string_view bytes = Resources::NodiqueIcon(name);
            QImage image;
            if (bytes.empty() ||
                !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()),
                                    "PNG") ||
                image.width() != size || image.height() != size)
                throw ENodiqueImageError("Icon resource " + name + " is missing or unreadable");
            icon.addPixmap(QPixmap::fromImage(image));
        }
        icons.push_back(icon);
    }
    m_icons = std::move(icons);
}

const QIcon& TNodiqueImageList::IconForType(const std::string& typeKey) const {
    return Icon(Nodique::Images::IndexCache().GetClassIndex(typeKey));
}

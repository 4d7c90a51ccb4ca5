/*
 * Builds image lists for trees, square pictures at a size derived from 16 pixels at the tree's
 * scale. UpdateCommonImages computes that size and rebuilds the list through CommonImages and
 * ImageListOf only when it has changed.
 */
#include "GUI.TreeImages.h"

#include "Arborix.Core.h"
#include "Arborix.ImageList.h"
#include "Arborix.Tree.h"
#include "GUI.DataMod.h"
#include "GUI.Platform.Qt.h"
#include "Nodique.Images.h"

#include <QImage>
#include <QPixmap>

namespace GUI::TreeImages {

int32_t SnapToSizes(int32_t width, std::span<const int32_t> sizes) {
    // Needs at least one size, in ascending order. From 16, 24 and 32, a width of 30 gives 24 and
    // a width of 12 gives 16.
    int32_t snapped = sizes.front();
    for (int32_t size : sizes)
        if (size <= width)
            snapped = size;
    return snapped;
}

int32_t CommonImageSize(const TBaseArborixTree& tree) {
    int32_t width = tree.ScaleToFont(16);
    TdmDefault::GetWidthForPPI(&TdmDefault::ilCommon(), 16, 0, width);
    return width;
}

std::unique_ptr<TArborixImageList> CommonImages(int32_t size) {
    const TGlyphImageList& common = TdmDefault::ilCommon();
    std::vector<QIcon> icons;
    for (int32_t i = 0; i < common.Count(); ++i)
        icons.push_back(common.Image(i));
    return ImageListOf(icons, size);
}

void UpdateCommonImages(TCustomArborixTree& tree, std::unique_ptr<TArborixImageList>& images) {
    const int32_t size = CommonImageSize(tree);
    if (images && images->Width() == size)
        return;
    std::unique_ptr<TArborixImageList> replacement = CommonImages(size);
    // The tree gets the new list before the assignment below destroys the old one, so it is not
    // left pointing at a freed list.
    tree.SetImages(replacement.get());
    images = std::move(replacement);
}

int32_t DeviceClassImageSize(const TBaseArborixTree& tree) {
    return SnapToSizes(tree.ScaleToFont(16), TNodiqueImageIndexCache::kSizes);
}

std::unique_ptr<TArborixImageList> ImageListOf(const std::vector<QIcon>& icons, int32_t size) {
    auto list = std::make_unique<TArborixImageList>(size, size);
    for (const QIcon& icon : icons) {
        QImage image = icon.pixmap(size, size).toImage();
        // An icon without a picture still adds a transparent entry; skipping it would shift the
        // index of each later image.
        if (image.isNull()) {
            image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        } else if (image.size() != QSize(size, size)) {
            image = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        list->Add(GUI::Platform::Qt::ImageListBytes(image));
    }
    return list;
}

} // namespace GUI::TreeImages

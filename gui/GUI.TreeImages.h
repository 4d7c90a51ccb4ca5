#pragma once
// Tree pictures at the size a tree's scale asks for: 16 pixels scaled to the tree's resolution,
// snapped to the sizes the pictures come in. GUI thread only.

#include <QIcon>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TArborixImageList;
class TBaseArborixTree;
class TCustomArborixTree;

namespace GUI::TreeImages {

// The largest of Sizes (smallest first) not above Width; the smallest when all are.
int32_t SnapToSizes(int32_t width, std::span<const int32_t> sizes);
// The data module's common pictures: their size, and the list at it.
int32_t CommonImageSize(const TBaseArborixTree& tree);
std::unique_ptr<TArborixImageList> CommonImages(int32_t size);
// Gives Tree the common pictures at the size its scale asks for, kept in Images; nothing when
// Images already has that size.
void UpdateCommonImages(TCustomArborixTree& tree, std::unique_ptr<TArborixImageList>& images);
// The device-class icons (16 to 32 pixels): their size, and the list at it.
int32_t DeviceClassImageSize(const TBaseArborixTree& tree);
// The icons drawn Size pixels square; one that has no picture that large is scaled up.
std::unique_ptr<TArborixImageList> ImageListOf(const std::vector<QIcon>& icons, int32_t size);

} // namespace GUI::TreeImages

#pragma once
// Virtual key codes the tree's key handling speaks; the widget maps its toolkit's keys to them.

#include <cstdint>

namespace Arborix::Keys {

constexpr uint16_t vkBack = 8;
constexpr uint16_t vkTab = 9;
constexpr uint16_t vkEscape = 27;
constexpr uint16_t vkSpace = 32;
constexpr uint16_t vkPrior = 33;
constexpr uint16_t vkNext = 34;
constexpr uint16_t vkEnd = 35;
constexpr uint16_t vkHome = 36;
constexpr uint16_t vkLeft = 37;
constexpr uint16_t vkUp = 38;
constexpr uint16_t vkRight = 39;
constexpr uint16_t vkDown = 40;
constexpr uint16_t vkA = 65;
constexpr uint16_t vkApps = 93;
constexpr uint16_t vkMultiply = 106;
constexpr uint16_t vkAdd = 107;
constexpr uint16_t vkSubtract = 109;
constexpr uint16_t vkDivide = 111;
constexpr uint16_t vkF1 = 112;

} // namespace Arborix::Keys

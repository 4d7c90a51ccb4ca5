#pragma once
// A walk over the children of a render box that enters some children (reporting enter and
// leave) and reports the others. The child count is read once per level before its loop, so
// children appended during the walk are not visited.

#include <cstdint>
#include <functional>

class TGlimraRenderItem;

namespace Glimra::RenderTreeWalk {
// What a callback is told about a child.
inline constexpr int32_t kLeaf = 0;
inline constexpr int32_t kEnter = 1;
inline constexpr int32_t kLeave = 2;

using TGlimraWalkTest = bool (*)(const TGlimraRenderItem& child);
using TGlimraWalkCallback = std::function<void(TGlimraRenderItem& child, int32_t event)>;

// Children the descend test accepts are entered (enter and leave reported when asked for);
// others are reported as leaves when there is no report test or it accepts them.
void WalkChildren(TGlimraRenderItem& root, bool reportEnterLeave, TGlimraWalkTest descend,
                  TGlimraWalkTest report, const TGlimraWalkCallback& callback);
// display inline and not floated.
bool IsInlineBox(const TGlimraRenderItem& child);
// An atomic inline, a text run or a float.
bool IsLineItem(const TGlimraRenderItem& child);
} // namespace Glimra::RenderTreeWalk

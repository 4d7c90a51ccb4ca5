/*
 * Visits the tree below a box without recursion, using a stack whose top entry is the box being
 * listed. Each pass handles one child or closes one finished level, so control returns to the
 * parent where it stopped. The two predicates at the end have the signature of the walk's tests
 * and can be passed as its descend or report test.
 */
#include "Glimra.RenderTreeWalk.h"

#include "Glimra.Element.h"
#include "Glimra.RenderItem.h"

#include <vector>

namespace Glimra::RenderTreeWalk {

void WalkChildren(TGlimraRenderItem& root, bool reportEnterLeave, TGlimraWalkTest descend,
                  TGlimraWalkTest report, const TGlimraWalkCallback& callback) {
    // An explicit stack of (box, next index, child count): nesting depth costs no recursion.
    struct Level {
        TGlimraRenderItem* Box;
        size_t Next;
        size_t Count;
    };
    std::vector<Level> levels{{&root, 0, root.Children.size()}};
    while (!levels.empty()) {
        // Fetched afresh on each pass, because the push further down may reallocate the vector and
        // leave this reference dangling.
        Level& level = levels.back();
        if (level.Next >= level.Count) {
            TGlimraRenderItem* box = level.Box;
            levels.pop_back();
            // The root's own level leaves the stack empty, so no leave is reported for the root.
            if (!levels.empty() && reportEnterLeave)
                callback(*box, kLeave);
            continue;
        }
        TGlimraRenderItem* child = level.Box->Children[level.Next++].get();
        if (!child)
            continue;
        if (descend && descend(*child)) {
            if (reportEnterLeave)
                callback(*child, kEnter);
            levels.push_back({child, 0, child->Children.size()});
        } else if (!report || report(*child)) {
            callback(*child, kLeaf);
        }
    }
}

bool IsInlineBox(const TGlimraRenderItem& child) {
    return child.Element && child.Element->Css().display == cdInline &&
           !child.Element->IsFloated();
}

bool IsLineItem(const TGlimraRenderItem& child) {
    if (!child.Element)
        return false;
    switch (child.Element->Css().display) {
    case cdInlineBlock:
    case cdInlineTable:
    case cdInlineText:
    case cdInlineFlex:
    case cdInlineGrid:
        return true;
    default:
        return child.Element->IsFloated();
    }
}

} // namespace Glimra::RenderTreeWalk

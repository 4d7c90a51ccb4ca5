// Animated expand and collapse: the rounds of an animation on the host's clock and timer, and
// the rows below a toggled node moving while its children are uncovered or covered (in the
// advanced toggle, the rows down to the node as well).

#include "Arborix.Tree.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool TCustomArborixTree::Animate(uint32_t distance, uint32_t duration, TAnimationStep step) {
    if (TreeStates().Contains(tsInAnimation) || duration == 0 || !HandleAllocated())
        return false;
    ChangeTreeStates({tsInAnimation}, {});
    TAnimation& a = m_animation;
    a.Step = std::move(step);
    a.Distance = distance;
    // Rounded to the nearest, halves to even.
    a.StepSize = std::max<int64_t>(1, std::llrint(double(distance) / double(duration)));
    a.RemainingSteps = a.Distance / a.StepSize;
    a.RemainingTime = duration;
    a.CurrentStep = 0;
    animationRound();
    return true;
}

void TCustomArborixTree::animationRound() {
    TAnimation& a = m_animation;
    if (a.RemainingSteps <= 0 || a.RemainingTime <= 0) {
        EndAnimation();
        return;
    }
    a.RoundStart = Host()->TickCount();
    a.RoundEnd = a.RoundStart + uint64_t(a.RemainingTime / a.RemainingSteps);
    bool goOn = false;
    try {
        goOn = a.Step(int32_t(a.CurrentStep), int32_t(a.StepSize));
    } catch (...) {
        EndAnimation();
        throw;
    }
    if (!goOn || !HandleAllocated()) {
        EndAnimation();
        return;
    }
    const uint64_t now = Host()->TickCount();
    Host()->SetTimer(AnimationTimer, uint32_t(a.RoundEnd > now ? a.RoundEnd - now : 0));
}

void TCustomArborixTree::animationTick() {
    if (!TreeStates().Contains(tsInAnimation) || !HandleAllocated())
        return;
    TAnimation& a = m_animation;
    const uint64_t now = Host()->TickCount();
    if (now < a.RoundEnd) {
        // An early tick waits out the rest of its round.
        Host()->SetTimer(AnimationTimer, uint32_t(a.RoundEnd - now));
        return;
    }
    const int64_t elapsed = int64_t(now - a.RoundStart);
    if (elapsed > a.RemainingTime) {
        a.RemainingTime = 0;
        a.RemainingSteps = 0;
    } else {
        a.RemainingTime -= elapsed;
        --a.RemainingSteps;
    }
    // Rounds shorter than a millisecond take bigger steps instead.
    if (a.RemainingSteps > 0 && a.RemainingTime / a.RemainingSteps == 0) {
        do {
            ++a.StepSize;
            a.RemainingSteps = a.RemainingTime / a.StepSize;
        } while (a.RemainingSteps > 0 && a.RemainingTime / a.RemainingSteps == 0);
    }
    a.CurrentStep = a.Distance - a.RemainingSteps;
    animationRound();
}

void TCustomArborixTree::EndAnimation() {
    if (!TreeStates().Contains(tsInAnimation))
        return;
    if (HandleAllocated())
        Host()->KillTimer(AnimationTimer);
    TAnimationStep step = std::move(m_animation.Step);
    m_animation = {};
    struct LeaveState {
        TCustomArborixTree& tree;
        ~LeaveState() { tree.ChangeTreeStates({}, {tsInAnimation}); }
    } leave{*this};
    if (step)
        step(0, 0);
}

void TCustomArborixTree::AnimateToggle(PArborixNode node, int64_t distance, bool expanding,
                                       bool mayAnimate) {
    // A toggle ends the running animation first, so the rows never move for a stale layout.
    EndAnimation();
    m_childrenAboveToggle = {};
    if (!mayAnimate || distance <= 0 || !HandleAllocated())
        return;
    const bool childrenAbove = TreeOptions.PaintOptions.Contains(toChildrenAbove);
    if (!childrenAbove && !TreeOptions.AnimationOptions.Contains(toAnimatedToggle))
        return;
    const int32_t header = headerBandHeight();
    const TArborixRect row = NodeDisplayRect(node, NoColumn, false);
    if (row.Bottom <= row.Top || row.Top < header || row.Top >= header + ClientHeight())
        return;
    if (childrenAbove)
        m_childrenAboveToggle = {node, row.Top};
    if (!TreeOptions.AnimationOptions.Contains(toAnimatedToggle))
        return;
    if (TreeStates().Contains(tsHint))
        CancelHint();
    Host()->UpdateWindow();
    const int64_t rowTop = int64_t(row.Top) - header - VertOffset();
    m_toggleMotion = {.Active = true,
                      .Expanding = expanding,
                      .RowBottom = int64_t(row.Bottom) - header - VertOffset(),
                      .Distance = distance,
                      // Children above their parent keep the plain motion.
                      .Advanced = TreeOptions.AnimationOptions.Contains(toAdvancedAnimatedToggle) &&
                                  !childrenAbove,
                      .StartRowBottom = row.Bottom,
                      .ChildrenAbove = childrenAbove,
                      // The children come or go above the node, which moves by as much.
                      .RowTop = rowTop + (expanding ? distance : -distance)};
    Animate(uint32_t(std::min<int64_t>(distance, INT32_MAX)), AnimationDuration(),
            [this](int32_t, int32_t stepSize) {
                TToggleMotion& motion = m_toggleMotion;
                if (stepSize == 0)
                    motion = {};
                else
                    motion.Shown = std::min(motion.Distance, motion.Shown + stepSize);
                Invalidate();
                return true;
            });
}

void TCustomArborixTree::ChildrenAboveToggled(PArborixNode node) {
    const TChildrenAboveToggle before = std::exchange(m_childrenAboveToggle, {});
    if (before.Node == node) {
        const TArborixRect row = NodeDisplayRect(node, NoColumn, false);
        if (row.Bottom > row.Top) {
            SetScrollOffsets(m_offsetX, m_offsetY - (row.Top - before.RowTop), {soUpdateBars});
            const TArborixRect now = NodeDisplayRect(node, NoColumn, false);
            if (now.Bottom > headerBandHeight() + ClientHeight())
                ShowNodeAtBottom(node);
        }
    }
    Invalidate();
}

// Painting ------------------------------------------------------------------------------------

int64_t TCustomArborixTree::upperRowsOffset(int64_t finalRowBottom) {
    TToggleMotion& motion = m_toggleMotion;
    if (!motion.Advanced || motion.Distance <= 0)
        return 0;
    if (!motion.Settled) {
        // By the first paint the toggle has scrolled the window where it ends; a move larger
        // than the band comes from elsewhere, and only its part up to the band is animated.
        motion.UpperMove =
            std::clamp(finalRowBottom - motion.StartRowBottom, -motion.Distance, motion.Distance);
        motion.Settled = true;
    }
    // The band's opening or closing is shared between the rows above it and those below by the
    // ratio of their distances. Rounding the running total carries each step's fractional
    // remainder into the next, so the shares of a step add up to it and, with the band's whole
    // distance shown, both parts stand exactly at their final places.
    const __int128 scaled = __int128(std::abs(motion.UpperMove)) * motion.Shown;
    const int64_t moved = int64_t((2 * scaled + motion.Distance) / (2 * __int128(motion.Distance)));
    return (motion.UpperMove < 0 ? -moved : moved) - motion.UpperMove;
}

void TCustomArborixTree::paintAnimatedRows(TGlimraDeviceContext* dc, const TArborixRect& update) {
    const TToggleMotion& motion = m_toggleMotion;
    const int64_t header = headerBandHeight();
    // The band of the children shown so far (expanding) or still left (collapsing), filled
    // with the background, and how far the rows before and after it stand short of their final
    // places; in client coordinates.
    const int64_t band = motion.Expanding ? motion.Shown : motion.Distance - motion.Shown;
    const int64_t open = motion.Expanding ? motion.Distance : 0;
    int64_t bandTop, shiftBefore, shiftAfter;
    if (motion.ChildrenAbove) {
        // The toggled row stays where it ends; the band opens above it.
        bandTop = motion.RowTop + VertOffset() + header - band;
        shiftBefore = band - open;
        shiftAfter = 0;
    } else {
        const int64_t finalRowBottom = motion.RowBottom + VertOffset() + header;
        const int64_t upperOffset = upperRowsOffset(finalRowBottom);
        bandTop = finalRowBottom + upperOffset;
        shiftBefore = -upperOffset;
        shiftAfter = open - band - upperOffset;
    }
    auto part = [&](int64_t top, int64_t bottom, int64_t shift) {
        TArborixRect r = update;
        r.Top = int32_t(std::max<int64_t>(update.Top, top));
        r.Bottom = int32_t(std::min<int64_t>(update.Bottom, bottom));
        if (r.Bottom > r.Top)
            paintRows(dc, r, shift);
    };
    part(INT32_MIN, bandTop, shiftBefore);
    // Tree rows past the last node paint as background.
    part(bandTop, bandTop + band,
         int64_t(RootNode()->SubtreeHeight) - (bandTop - header - VertOffset()));
    part(bandTop + band, INT32_MAX, shiftAfter);
}

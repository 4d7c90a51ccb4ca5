// Check boxes and radio buttons: state changes with their events, propagation through tri-state
// parents and children, and the whole-tree operations.
#include "Arborix.Tree.h"

TCheckState TCustomArborixTree::NextCheckState(TCheckType checkType, TCheckState checkState) {
    switch (checkType) {
    case ctTriStateCheckBox:
        if (checkState == csUncheckedNormal || checkState == csUncheckedPressed)
            return csCheckedNormal;
        if (checkState == csCheckedNormal || checkState == csCheckedPressed)
            return csMixedNormal;
        return csUncheckedNormal;
    case ctCheckBox:
        if (checkState == csCheckedNormal || checkState == csCheckedPressed)
            return csUncheckedNormal;
        return csCheckedNormal;
    case ctRadioButton:
        return csCheckedNormal;
    case ctNone:
        break;
    }
    return checkState;
}

void TCustomArborixTree::SetCheckState(PArborixNode node, TCheckState value) {
    if (!node || node == RootNode() || node->CheckState == value ||
        node->NodeStates.Contains(vsDisabled))
        return;
    if (AskChecking(node, value))
        ApplyCheckClick(node, value);
}

void TCustomArborixTree::ApplyCheckClick(PArborixNode node, TCheckState newState) {
    if (ApplyCheckState(node, newState))
        NotifyChecked(node);
}

static bool isBox(TCheckType type) {
    return type == ctTriStateCheckBox || type == ctCheckBox;
}

static bool isChecked(TCheckState state) {
    return state == csCheckedNormal || state == csCheckedPressed;
}

bool TCustomArborixTree::ApplyCheckState(PArborixNode node, TCheckState value) {
    if (node->NodeStates.Contains(vsChecking))
        return false;
    node->NodeStates.Include(vsChecking);
    bool result = true;
    bool entered = false;
    try {
        if (!node->NodeStates.Contains(vsInitialized)) {
            InitializeNode(node);
        } else if (node->CheckState == value) {
            node->NodeStates.Exclude(vsChecking);
            return false;
        }
        if (m_checkPropagationCount++ == 0)
            ChangeTreeStates({tsCheckPropagation}, {});
        entered = true;
        const bool tracking = TreeOptions.AutoOptions.Contains(toAutoTristateTracking);
        if (tracking && node->CheckType == ctTriStateCheckBox &&
            (value == csUncheckedNormal || value == csCheckedNormal) &&
            node->NodeStates.Contains(vsHasChildren)) {
            uint32_t checked = 0, unchecked = 0, mixed = 0;
            for (PArborixNode child = GetFirstChild(node); child; child = GetNextSibling(child)) {
                if (!isBox(child->CheckType))
                    continue;
                SetCheckState(child, value);
                if (child->CheckState == csCheckedNormal)
                    ++checked;
                else if (child->CheckState == csUncheckedNormal)
                    ++unchecked;
                else if (child->CheckState == csMixedNormal)
                    ++mixed;
            }
            if (mixed > 0 || (checked > 0 && unchecked > 0))
                value = csMixedNormal;
            else if (checked > 0 && unchecked == 0)
                value = csCheckedNormal;
        }
        if (node->CheckType == ctRadioButton && value == csCheckedNormal) {
            for (PArborixNode sibling = node->Parent->FirstChild; sibling;
                 sibling = sibling->NextSibling)
                if (sibling->CheckType == ctRadioButton)
                    sibling->CheckState = csUncheckedNormal;
            Invalidate();
        }
        node->CheckState = value;
        PArborixNode parent = node->Parent;
        if (parent != RootNode() && !parent->NodeStates.Contains(vsInitialized))
            InitializeNode(parent);
        if (tracking && isBox(node->CheckType) && parent != RootNode() &&
            !parent->NodeStates.Contains(vsChecking) && !parent->NodeStates.Contains(vsDisabled) &&
            parent->CheckType == ctTriStateCheckBox)
            result = UpdateParentCheck(node, value);
        InvalidateRow(node);
    } catch (...) {
        node->NodeStates.Exclude(vsChecking);
        if (entered && --m_checkPropagationCount == 0)
            ChangeTreeStates({}, {tsCheckPropagation});
        throw;
    }
    node->NodeStates.Exclude(vsChecking);
    if (--m_checkPropagationCount == 0)
        ChangeTreeStates({}, {tsCheckPropagation});
    return result;
}

bool TCustomArborixTree::UpdateParentCheck(PArborixNode node, TCheckState newState) {
    PArborixNode parent = node->Parent;
    uint32_t count = 0, checked = 0;
    bool mixed = false;
    for (PArborixNode child = GetFirstChild(parent); child; child = GetNextSibling(child)) {
        if (!isBox(child->CheckType))
            continue;
        const TCheckState state = child == node ? newState : child->CheckState;
        ++count;
        if (isChecked(state))
            ++checked;
        if (state == csMixedNormal)
            mixed = true;
    }
    TCheckState state = csMixedNormal;
    if (checked == 0 && !mixed)
        state = csUncheckedNormal;
    else if (checked == count)
        state = csCheckedNormal;
    const bool allowed = AskChecking(parent, state);
    if (allowed)
        ApplyCheckClick(parent, state);
    return allowed;
}

void TCustomArborixTree::SetCheckType(PArborixNode node, TCheckType value) {
    if (!node || node == RootNode() || node->CheckType == value || IsReadOnly())
        return;
    node->CheckType = value;
    if (value != ctTriStateCheckBox &&
        (node->CheckState == csMixedNormal || node->CheckState == csMixedPressed))
        node->CheckState = csUncheckedNormal;
    PArborixNode parent = node->Parent;
    if (TreeOptions.AutoOptions.Contains(toAutoTristateTracking) && isBox(value) &&
        parent != RootNode()) {
        if (!parent->NodeStates.Contains(vsInitialized))
            InitializeNode(parent);
        if (parent->CheckType == ctTriStateCheckBox &&
            (parent->CheckState == csUncheckedNormal || parent->CheckState == csCheckedNormal))
            SetCheckState(node, parent->CheckState);
    }
    InvalidateRow(node);
}

uint32_t TCustomArborixTree::CheckedCount() const {
    uint32_t count = 0;
    for (PArborixNode run = GetFirstQuiet(); run; run = GetNextQuiet(run))
        if (run->CheckState == csCheckedNormal)
            ++count;
    return count;
}

void TCustomArborixTree::setAllChecks(bool shownOnly, TCheckState state) {
    if (!TreeOptions.MiscOptions.Contains(toCheckSupport))
        return;
    BeginUpdate();
    try {
        PArborixNode run = shownOnly ? GetFirstVisible() : GetFirst();
        while (run) {
            if (run->CheckType != ctNone && run->CheckState != state)
                SetCheckState(run, state);
            run = shownOnly ? GetNextVisible(run) : GetNext(run);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCustomArborixTree::CheckAll(bool shownOnly) {
    setAllChecks(shownOnly, csCheckedNormal);
}

void TCustomArborixTree::UncheckAll(bool shownOnly) {
    setAllChecks(shownOnly, csUncheckedNormal);
}

void TCustomArborixTree::ToggleAllChecks(bool shownOnly) {
    if (!TreeOptions.MiscOptions.Contains(toCheckSupport))
        return;
    PArborixNode run = shownOnly ? GetFirstVisible() : GetFirst();
    while (run && run->CheckType == ctNone)
        run = shownOnly ? GetNextVisible(run) : GetNext(run);
    if (!run)
        return;
    if (run->CheckState == csCheckedNormal)
        UncheckAll(shownOnly);
    else
        CheckAll(shownOnly);
}

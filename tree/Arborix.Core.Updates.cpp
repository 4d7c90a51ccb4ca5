// Tree states, coalesced change notification and update brackets.
#include "Arborix.Core.h"

void TBaseArborixTree::ChangeTreeStates(TArborixTreeStates enter, TArborixTreeStates leave) {
    std::scoped_lock lock(m_stateLock);
    if (OnStateChange) {
        // Only real transitions count: entering tsUpdating while it is already set, and leaving
        // nothing, gives an empty set and raises no event.
        const TArborixTreeStates actual = (enter - m_states) + (leave * m_states);
        if (!actual.Empty())
            OnStateChange(this, enter, leave);
    }
    // Leaving is applied last, so a state named in both sets ends up cleared. The handler above
    // has already run and still saw the old states.
    m_states = (m_states + enter) - leave;
}

bool TBaseArborixTree::StopValidationRequested() const {
    std::scoped_lock lock(m_stateLock);
    return m_states.Contains(tsStopValidation);
}

void TBaseArborixTree::killTimer(uint32_t id) {
    if (HandleAllocated())
        m_host->KillTimer(id);
}

void TBaseArborixTree::recordPendingChange(bool structural, PArborixNode node,
                                           TChangeReason reason) {
    if (structural) {
        // A pending event may have its timer running. Stopping it lets the caller start the full
        // delay again, so a burst of changes ends in one event.
        if (m_states.Contains(tsStructureChangePending))
            killTimer(StructureChangeTimer);
        else
            ChangeTreeStates({tsStructureChangePending}, {});
        m_lastStructureChangeNode = node;
        // crIgnore means that no reason is recorded yet. The first real reason is kept; a second
        // one, even an equal one, turns it into crAccumulated.
        if (m_lastStructureChangeReason == crIgnore)
            m_lastStructureChangeReason = reason;
        else if (reason != crIgnore)
            m_lastStructureChangeReason = crAccumulated;
    } else {
        if (m_states.Contains(tsChangePending))
            killTimer(ChangeTimer);
        else
            ChangeTreeStates({tsChangePending}, {});
        m_lastChangedNode = node;
    }
}

void TBaseArborixTree::ReportChange(PArborixNode node) {
    recordPendingChange(false, node, crIgnore);
    // Recording is enough inside an update, since EndUpdate fires what is pending once the count
    // is back at 0.
    if (m_updateCount != 0)
        return;
    // With a delay but no window there is no timer to set, so the event stays pending.
    if (m_changeDelay == 0 || m_states.Contains(tsSynchMode))
        FireChange(node);
    else if (HandleAllocated())
        m_host->SetTimer(ChangeTimer, m_changeDelay);
}

void TBaseArborixTree::ReportStructureChange(PArborixNode node, TChangeReason reason) {
    recordPendingChange(true, node, reason);
    if (m_updateCount != 0)
        return;
    if (m_changeDelay == 0 || m_states.Contains(tsSynchMode))
        FireStructureChange(node, reason);
    else if (HandleAllocated())
        m_host->SetTimer(StructureChangeTimer, m_changeDelay);
}

void TBaseArborixTree::FireChange(PArborixNode node) {
    // Stopped first, so that an event fired early is not raised again by a later tick.
    killTimer(ChangeTimer);
    if (OnChange)
        OnChange(this, node);
    ChangeTreeStates({}, {tsChangePending});
    m_lastChangedNode = nullptr;
}

void TBaseArborixTree::FireStructureChange(PArborixNode node, TChangeReason reason) {
    killTimer(StructureChangeTimer);
    if (OnStructureChange)
        OnStructureChange(this, node, reason);
    ChangeTreeStates({}, {tsStructureChangePending});
    m_lastStructureChangeNode = nullptr;
    m_lastStructureChangeReason = crIgnore;
}

void TBaseArborixTree::setRedrawSuspended(bool suspend) {
    // Acts only at count 0, which is why BeginUpdate calls this before raising the count and
    // EndUpdate after lowering it.
    if (HandleAllocated() && m_updateCount == 0)
        m_host->SetRedraw(!suspend);
}

void TBaseArborixTree::BeginUpdate() {
    if (!m_destroying) {
        if (m_updateCount == 0) {
            if (OnUpdating)
                OnUpdating(this, usBegin);
            setRedrawSuspended(true);
        } else if (OnUpdating) {
            OnUpdating(this, usUpdate);
        }
    }
    // Counted during destruction too, which keeps the brackets balanced although events and redraw
    // are skipped.
    ++m_updateCount;
    ChangeTreeStates({tsUpdating}, {});
}

void TBaseArborixTree::EndUpdate() {
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_destroying)
        return;
    // An EndUpdate without a matching BeginUpdate finds tsUpdating clear and skips the settling.
    if (m_updateCount == 0 && m_states.Contains(tsUpdating)) {
        if (m_states.Contains(tsUpdateHiddenChildrenNeeded)) {
            UpdateHiddenChildrenEverywhere();
            m_states.Exclude(tsUpdateHiddenChildrenNeeded);
        }
        ChangeTreeStates({}, {tsUpdating});
        CompactSelection();
        InvalidatePositionCache();
        RequestPositionCache();
        if (HandleAllocated())
            UpdateScrollBars(false);
        // Three structure changes with real reasons inside one bracket arrive here as a single
        // crAccumulated event for the last node.
        if (m_states.Contains(tsStructureChangePending))
            FireStructureChange(m_lastStructureChangeNode, m_lastStructureChangeReason);
        if (m_states.Contains(tsChangePending))
            FireChange(m_lastChangedNode);
        if (TreeOptions.AutoOptions.Contains(toAutoSort))
            SortAll(HeaderSortColumn(), HeaderSortDirection(), true);
        // Redraw resumes only after sorting, so the order before it is not painted.
        setRedrawSuspended(false);
        Invalidate();
    }
    if (m_updateCount == 0) {
        if (OnUpdating)
            OnUpdating(this, usEnd);
        EnsureNodeSelected();
    } else if (OnUpdating) {
        OnUpdating(this, usUpdate);
    }
}

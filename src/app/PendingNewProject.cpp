/*
 * Keeps one choice for the whole process behind a mutex, so that setting, reading and taking it
 * can come from different threads.
 */
#include "app/PendingNewProject.h"

#include <mutex>

namespace {

struct PendingSlot {
    std::mutex lock;
    PendingNewProject::Choice choice;
};

PendingSlot& pendingSlot()
{
    static PendingSlot slot;
    return slot;
}

} // namespace

namespace PendingNewProject {

Choice choice()
{
    PendingSlot& slot = pendingSlot();
    const std::lock_guard guard(slot.lock);
    return slot.choice;
}

void setChoice(const Choice& choice)
{
    PendingSlot& slot = pendingSlot();
    const std::lock_guard guard(slot.lock);
    slot.choice = choice;
}

Choice consume()
{
    PendingSlot& slot = pendingSlot();
    const std::lock_guard guard(slot.lock);
    // Taking and resetting under one lock means a setChoice() from another thread is not wiped
    // unread.
    return std::exchange(slot.choice, Choice());
}

} // namespace PendingNewProject

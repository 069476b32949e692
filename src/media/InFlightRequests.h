#pragma once

// The keys whose media picture is being made, each with the ticket of the
// one task whose result is awaited. Forgetting a key (its file was relinked,
// replaced or deleted) makes the running task's ticket stale, so a late
// result made from the old file can never land over a newer one. GUI thread
// only, like the services that hold it.

#include <QHash>

template <class Key>
class InFlightRequests {
public:
    using Ticket = quint64;

    bool contains(const Key& key) const { return m_tickets.contains(key); }

    // Marks the key in flight for a new task and gives that task's ticket.
    Ticket begin(const Key& key)
    {
        const Ticket ticket = ++m_lastTicket;
        m_tickets.insert(key, ticket);
        return ticket;
    }

    // A task's hand-back: true, and the mark removed, when its ticket is the
    // one awaited; false, changing nothing, for a stale one.
    bool finish(const Key& key, Ticket ticket)
    {
        const auto it = m_tickets.constFind(key);
        if (it == m_tickets.cend() || it.value() != ticket)
            return false;
        m_tickets.erase(it);
        return true;
    }

    // Drops the key's mark; the task still running for it becomes stale.
    void forget(const Key& key) { m_tickets.remove(key); }

private:
    QHash<Key, Ticket> m_tickets;
    Ticket m_lastTicket = 0;
};

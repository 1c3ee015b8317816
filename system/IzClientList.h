// The client lists of the system's servers: doubly linked through the clients'
// m_next and m_prev, newest first.
#pragma once

template <class Client>
void IzClientLink(Client*& first, Client* client)
{
    client->m_prev = nullptr;
    client->m_next = first;
    if (first)
        first->m_prev = client;
    first = client;
}

template <class Client>
void IzClientUnlink(Client*& first, Client* client)
{
    if (client->m_prev)
        client->m_prev->m_next = client->m_next;
    else if (first == client)
        first = client->m_next;
    if (client->m_next)
        client->m_next->m_prev = client->m_prev;
    client->m_next = client->m_prev = nullptr;
}

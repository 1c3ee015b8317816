/*
 * Each constructor hands its source to RegistMovie and passes the result to Registered, which
 * keeps a failure as a status bit, since a constructor has no return value to report it with.
 */
#include "sofdec/MlSfdSimple.h"

MlSfdSimple::MlSfdSimple(const char* folder, const char* name) { Registered(RegistMovie(folder, name)); }

MlSfdSimple::MlSfdSimple(IzAfsManager* manager, int fileId) { Registered(RegistMovie(manager, fileId)); }

MlSfdSimple::MlSfdSimple(void* data, unsigned size) { Registered(RegistMovie(data, size)); }

void MlSfdSimple::Registered(int ok)
{
    m_tag = MLSFD_TAG_WORK;
    if (!ok)
        m_status |= MLSFD_STATUS_FAILED;
}

MlSfdSimple::~MlSfdSimple() { DestorySofdecResource(); }

void MlSfdSimple::ShowInfo() const
{
    ShowBaseInfo();
    ShowWorkInfo();
    ShowDisplayInfo();
    ShowControlInfo();
}

/*
 * Holds the default pointers for two registries that turn an id into a factory function, and fills
 * those registries. Setup registers the layer's factories in the caller's servers, offers these as
 * defaults and installs a draw callback; exit takes back the callback and the defaults. Lookups
 * return the factory itself, or null for an unknown id, and leave calling it to the caller. The
 * default pointers own nothing, so neither erasing them nor exit deletes a server.
 */
#include "nn/SpkServer.h"

#include <GL/gl.h>

#include "nn/SpkCameraSpangle.h"
#include "nn/SpkEffectHooks.h"
#include "nn/SpkEssence.h"
#include "nn/SpkEssenceTexture.h"
#include "nn/SpkLightSpangle.h"
#include "nn/SpkNnObject.h"
#include "nn/SpkPrimitive.h"
#include "nn/SpkSortManager.h"
#include "nnlib/nnGL.h"

SpkEssenceServer* _gpDefEssenceServer = nullptr;
SpkSpangleServer* _gpDefSpangleServer = nullptr;

SpkEssenceServer::SpkEssenceServer()
{
    m_tag = SPK_TAG_ESSENCE_SERVER;
    m_status &= ~0x3;
    m_buckets.Init();
}

SpkEssenceServer::~SpkEssenceServer() { m_buckets.Clear(); }

// Ids with the same remainder modulo 5 share a chain: 0 and 5 both land in bucket 0, where the
// full ids tell them apart.
int SpkEssenceServer::AttachEssence(SpkEssenceSetup factory, SpkMatchingId getId)
{
    return m_buckets.Attach(factory, getId);
}

SpkEssenceSetup SpkEssenceServer::_GetEssenceSetup(unsigned int id) const { return m_buckets.Find(id); }

SpkSpangleServer::SpkSpangleServer(unsigned int count) : m_sortManager(nullptr)
{
    m_tag = SPK_TAG_SPANGLE_SERVER;
    m_status &= ~0x3;
    m_buckets.Init();
    if (count > 0) {
        // SpkBase's operator new is noexcept, so a failed allocation leaves m_sortManager null,
        // just as a count of 0 does; users must test for that.
        m_sortManager = new SpkSpangleSortManager(int(count));
    }
}

SpkSpangleServer::~SpkSpangleServer()
{
    m_buckets.Clear();
    delete m_sortManager;
    m_sortManager = nullptr;
}

int SpkSpangleServer::AttachSpangle(SpkSpangleSetup factory, SpkMatchingId getId)
{
    return m_buckets.Attach(factory, getId);
}

SpkSpangleSetup SpkSpangleServer::_GetSpangleSetup(unsigned int id) const { return m_buckets.Find(id); }

SpkEssenceServer* _spkGetDefaultEssenceServer() { return _gpDefEssenceServer; }

SpkSpangleServer* _spkGetDefaultSpangleServer() { return _gpDefSpangleServer; }

int SpkSetDefaultEssenceServer(SpkEssenceServer* server)
{
    // The first server set stays; replacing it takes an erase first. While no default is set, null
    // is accepted too and returns 1.
    if (_gpDefEssenceServer) {
        return 0;
    }
    _gpDefEssenceServer = server;
    return 1;
}

int SpkSetDefaultSpangleServer(SpkSpangleServer* server)
{
    if (_gpDefSpangleServer) {
        return 0;
    }
    _gpDefSpangleServer = server;
    return 1;
}

void SpkEraseDefaultEssenceServer() { _gpDefEssenceServer = nullptr; }

void SpkEraseDefaultSpangleServer() { _gpDefSpangleServer = nullptr; }

// The layer's own essences ('NLIF', 'DDM ', 'DDS ' in that order), its spangle kinds
// (0, 5, 8, 7 in that order) and the primitive drawer's pre-branch reset are
// registered here as their modules arrive.
int SpkSetupCorvennaVMLSystem(SpkEssenceServer* essences, SpkSpangleServer* spangles)
{
    if (essences) {
        essences->AttachEssence(SetUpNNDataInstance, essenceModel_GetMatchingID);
        essences->AttachEssence(SetUpNNTextureDDMInstance, essenceTexureDDM_GetMatchingID);
        essences->AttachEssence(SetUpNNTextureDDSInstance, essenceTexureDDS_GetMatchingID);
    }
    SpkSetDefaultEssenceServer(essences);
    SpkSetDefaultSpangleServer(spangles);
    if (spangles) {
        spangles->AttachSpangle(SpkNNSpangleObject::SetUp, SpkNNSpangleObject::GetId);
        spangles->AttachSpangle(SpkSpangleCamera::SetUp, SpkSpangleCamera::GetId);
        spangles->AttachSpangle(SpkNNSpanglePrimitive::SetUp, SpkNNSpanglePrimitive::GetId);
        spangles->AttachSpangle(SpkSpangleLight::SetUp, SpkSpangleLight::GetId);
    }
    AckSetPreBranchDrawCallback(SpkPrimitiveCleanup2);
    return 1;
}

int SpkExitCorvennaVMLSystem()
{
    // Undoes the setup in reverse order. The registered nodes stay in their servers until those
    // are destroyed.
    AckReleasePreBranchDrawCallback(nullptr);
    SpkEraseDefaultSpangleServer();
    SpkEraseDefaultEssenceServer();
    return 1;
}

void SpkClearDepthBuff()
{
    const NnGlTable& gl = nnGetGlTable();
    // The clear value is GL state and remains 1.0 afterwards. The clear obeys the depth mask, so
    // with depth writes off it changes nothing.
    gl.ClearDepth(1.0);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
}

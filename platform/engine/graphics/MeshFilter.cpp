/*
 * Resolves the mesh name to a mesh when asked and keeps the result until the name changes.
 */
#include "platform/engine/graphics/MeshFilter.h"

namespace engine {

MeshFilter::MeshFilter() = default;

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) {
    t.Field("mesh", &MeshFilter::mesh);
}

std::shared_ptr<const Mesh> MeshFilter::sharedMesh() const {
    // An unresolved name is asked for again at each call; Mesh::Find usually answers that from its
    // cache.
    if (mesh.name != mResolvedName || (!mResolved && !mesh.empty())) {
        mResolvedName = mesh.name;
        mResolved = mesh.empty() ? nullptr : Mesh::Find(mesh.name);
    }
    return mResolved;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<const Mesh> m) {
    mesh.name = m ? m->name : std::string();
    mResolvedName = mesh.name;
    mResolved = std::move(m);
}

}  // namespace engine

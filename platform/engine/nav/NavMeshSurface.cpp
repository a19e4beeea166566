/*
 * Keeps the list of enabled surfaces and turns their meshes into world-space triangles for the
 * bake. Enabling or disabling a surface only edits the list and marks the mesh stale.
 * NavMesh::World() calls CollectSources on the next use, so several changes in a row cost one
 * bake.
 */
#include "platform/engine/nav/NavMeshSurface.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/graphics/MeshFilter.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/nav/NavigationModule.h"

namespace engine {

namespace {
std::vector<NavMeshSurface*>& Enabled() {
    static auto* list = new std::vector<NavMeshSurface*>();
    return *list;
}
void Forget(NavMeshSurface* s) {
    auto& list = Enabled();
    auto it = std::find(list.begin(), list.end(), s);
    // The destructor usually runs after OnDisable; a surface already off the list must not mark
    // the mesh stale again.
    if (it == list.end()) return;
    list.erase(it);
    NavMesh::MarkDirty();
}
}  // namespace

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
    t.Field("defaultArea", &NavMeshSurface::defaultArea);
    t.Field("collectChildren", &NavMeshSurface::collectChildren);
    // Before other components of a load, so its agents are placed on the new mesh.
    t.Order(-10000);
}

NavMeshSurface::~NavMeshSurface() {
    Forget(this);
}

void NavMeshSurface::OnEnable() {
    RegisterNavigationComponents();
    Enabled().push_back(this);
    NavMesh::MarkDirty();
}

void NavMeshSurface::OnDisable() {
    Forget(this);
}

void NavMeshSurface::UpdateNavMesh() const {
    NavMesh::MarkDirty();
}

void NavMeshSurface::CollectSources(std::vector<nav::NavSourceMesh>& out) {
    for (NavMeshSurface* s : Enabled()) {
        std::vector<MeshFilter*> filters;
        if (s->collectChildren)
            filters = s->gameObject()->GetComponentsInChildren<MeshFilter>(false);
        else if (auto* f = s->GetComponent<MeshFilter>())
            filters.push_back(f);
        for (MeshFilter* f : filters) {
            auto mesh = f->sharedMesh();
            // Filters without a mesh or triangles add no source; if none is left, NavMesh::World()
            // clears the mesh instead of baking.
            if (!mesh || mesh->triangles.empty()) continue;
            nav::NavSourceMesh src;
            src.area = s->defaultArea;
            const glm::mat4 m = f->transform()->localToWorldMatrix();
            src.vertices.reserve(mesh->vertices.size());
            for (const glm::vec3& v : mesh->vertices)
                src.vertices.push_back(glm::vec3(m * glm::vec4(v, 1.0f)));
            // Copied, so the winding swap below leaves the shared mesh alone. A scale of (-1, 1,
            // 1) has determinant -1, and triangle 0, 1, 2 becomes 0, 2, 1.
            src.indices = mesh->triangles;
            // A mirroring scale turns the faces inside out; keep them facing up for the bake.
            if (glm::determinant(glm::mat3(m)) < 0.0f)
                for (size_t i = 0; i + 2 < src.indices.size(); i += 3)
                    std::swap(src.indices[i + 1], src.indices[i + 2]);
            out.push_back(std::move(src));
        }
    }
}

}  // namespace engine

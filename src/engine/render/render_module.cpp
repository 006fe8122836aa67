// The 3D renderer (see render_module.h). One lit, fogged shader draws every
// mesh; the face normal comes from screen-space derivatives, so every
// triangle is flat shaded and meshes need no normals. Colour = vertex colour
// x material colour x texture (offset/scale applied), lit by the sun, a cool
// hemisphere ambient and up to four point lights, then fogged toward the
// sky colour.
#include "engine/render/render_module.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>

#include "common/log.h"
#include "common/render.h"
#include "common/scene.h"
#include "common/ui.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_util.h"
#include "engine/render/gl_window.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/render_texture_schedule.h"
#include "engine/render/texture_library.h"

namespace wh {

namespace {

// The instance attributes at locations 3 to 8 must match RendererGl::Instance and BindInstances.
// Because vColor is flat, a triangle takes the colour of a single vertex instead of blending
// three. iTexST carries the scale in xy and the offset in zw.
const char* kVert = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in mat4 iModel;   // per instance: 3..6
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iTexST;
uniform mat4 uViewProj;
out vec3 vWorld;
flat out vec4 vColor;
out vec2 vUV;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vColor = aColor * iColor;
    vUV = aUV * iTexST.xy + iTexST.zw;
    gl_Position = uViewProj * w;
}
)";

const char* kFrag = R"(
in vec3 vWorld;
flat in vec4 vColor;
in vec2 vUV;
uniform sampler2D uTex;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uMoonDir;
uniform vec3 uMoonColor;
uniform int uPointCount;
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uFogOn;
uniform int uUnlit;
uniform int uTextured;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCam = uCamPos - vWorld;
    if (dot(n, toCam) < 0.0) n = -n;
    vec4 base = vColor;
    if (uTextured == 1) base *= texture(uTex, vUV);
    vec3 c = base.rgb;
    if (uUnlit == 0) {
        vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * max(dot(n, -uSunDir), 0.0) +
                     uMoonColor * max(dot(n, -uMoonDir), 0.0);
        if (uPointCount > 0) for (int i = 0; i < 4; ++i) {
            if (i >= uPointCount) break;
            vec3 l = uPointPosRange[i].xyz - vWorld;
            float d = length(l);
            float att = clamp(1.0 - d / max(uPointPosRange[i].w, 0.001), 0.0, 1.0);
            light += uPointColor[i] * att * att * max(dot(n, l / max(d, 0.0001)), 0.0);
        }
        c *= light;
    }
    if (uFogOn == 1) {
        float f = clamp((length(toCam) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, base.a);
}
)";

// The winding on the screen of a primitive's outside faces: the world is
// left-handed, so a face counterclockwise seen from outside in the world
// turns clockwise on the screen.
constexpr GLenum kFrontFace = GL_CW;

// GL names plus the mesh's local-space bounds. Copies share the same GL objects and nothing is
// released on destruction, so the owner has to call Free exactly where the mesh ends. A count of 0
// means there is nothing to draw.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    uint64_t version = 0;
    Vec3 bmin, bmax;
};

// The vertex layout of MeshVertex (position, colour, uv) on the bound array.
void SetMeshVertexAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // The offsets follow MeshVertex: 3 position floats take 12 bytes and 4 colour floats another
    // 16, so uv starts at 28. A change to the struct has to be repeated here.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(28));
}

// Creates the GL objects on the first call and refills them on later ones. An empty mesh still
// gets a vertex array, which is how ChunkLod tells "built but empty" from "not built yet".
void Upload(GpuMesh& g, const MeshData& m) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    // Must come before the buffers: the element buffer binding and the attribute pointers are
    // recorded in the bound vertex array.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, m.vertices.size() * sizeof(MeshVertex), m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(),
                 GL_STATIC_DRAW);
    SetMeshVertexAttributes();
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    g.bmin = m.boundsMin;
    g.bmax = m.boundsMax;
}

// out = a * b for column-major matrices, so b is applied to a vector first. The product is
// collected in r, which lets out be the same array as a or b.
void Mul(const float a[16], const float b[16], float out[16]) {
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + rr] * b[c * 4 + k];
            r[c * 4 + rr] = s;
        }
    std::memcpy(out, r, sizeof(r));
}

void ModelMatrix(const SceneObject& o, float m[16]) {
    Quat q = o.rotation();
    Vec3 s = o.lossyScale(), p = o.position();
    // The columns are the rotated axes stretched by the scale, so a vertex is scaled first, then
    // rotated, then moved.
    Vec3 x = q.Right() * s.x, y = q.Up() * s.y, z = q.Forward() * s.z;
    float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    std::memcpy(m, v, sizeof(v));
}

}  // namespace

class RendererGl {
  public:
    // Per-instance data: model matrix, colour, texture scale/offset.
    struct Instance {
        // Uploaded as raw bytes: 24 floats, 96 bytes, read by BindInstances as six vec4s in this
        // order.
        float model[16];
        float color[4];
        float texST[4];
    };
    struct Batch {
        GpuMesh* mesh;
        GLuint tex;
        bool unlit;
        size_t first, count;
        bool cull;
    };
    // A renderer's mesh (one chunk of a terrain) as the view draws it.
    struct DrawItem {
        GpuMesh* mesh;
        GLuint tex;
        bool unlit;
        MeshRenderer* r;
        // Terrain chunks are drawn after everything else, nearest first, so
        // that what stands on the ground and the near hills hide the far
        // ground before it is shaded (the depth test rejects it early).
        bool ground = false;
        float distance = 0;  // from the camera (ground only)
        // A closed primitive seen from outside shows only its front faces:
        // the back ones are culled before they are set up and shaded.
        bool cull = false;
    };
    bool Init() {
        program_ = MakeProgram(kVert, kFrag, "lit");
        if (!program_) return false;
        auto U = [&](const char* n) { return glGetUniformLocation(program_, n); };
        uViewProj_ = U("uViewProj"), uTex_ = U("uTex");
        uCamPos_ = U("uCamPos"), uSunDir_ = U("uSunDir"), uSunColor_ = U("uSunColor");
        uAmbient_ = U("uAmbient"), uPointCount_ = U("uPointCount"), uPointPosRange_ = U("uPointPosRange");
        uPointColor_ = U("uPointColor"), uFogColor_ = U("uFogColor"), uFog_ = U("uFog"),
        uFogOn_ = U("uFogOn");
        uUnlit_ = U("uUnlit");
        uMoonDir_ = U("uMoonDir"), uMoonColor_ = U("uMoonColor");
        uTextured_ = U("uTextured");
        glGenVertexArrays(1, &dynVao_);
        glGenBuffers(1, &dynVbo_);
        glBindVertexArray(dynVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        SetMeshVertexAttributes();
        glBindVertexArray(0);
        glGenBuffers(1, &instVbo_);
        return true;
    }

    // Needs the GL context alive. It also empties the shared GlTextures, whose textures belong to
    // the same context.
    ~RendererGl() {
        for (auto& [k, g] : meshes_) Free(g);
        for (auto& [k, g] : terrains_) FreeTerrain(g);
        if (program_) glDeleteProgram(program_);
        if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
        if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
        if (instVbo_) glDeleteBuffers(1, &instVbo_);
        GlTextures::Get().ReleaseAll();
    }

    // Terrains are keyed by address. Without this, a terrain in the next scene could be allocated
    // at an old address and be matched with the old chunks.
    void ForgetTerrains() {
        for (auto& [k, g] : terrains_) FreeTerrain(g);
        terrains_.clear();
    }

    // The world is drawn at worldW x worldH (the render scale of the screen):
    // smaller than the screen, the screen cameras draw into an off-screen
    // buffer that is then stretched over the screen, before the HUD draws
    // at full resolution on top.
    void DrawScene(Engine& e, int screenW, int screenH, int worldW, int worldH) {
        drawCalls_ = 0;
        triangles_ = 0;
        const bool scaled = worldW != screenW || worldH != screenH;
        Scene* s = e.scene();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW, screenH);
        if (!s) {
            glClearColor(0.05f, 0.07f, 0.2f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return;
        }
        RenderSettings::Resolved env = RenderSettings::Resolve(*s);
        std::vector<Camera*> cams;
        for (Camera* c : s->FindAll<Camera>())
            if (c->enabled()) cams.push_back(c);
        std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
            if (a->targetTexture.empty() != b->targetTexture.empty()) return !a->targetTexture.empty();
            return a->depth < b->depth;
        });
        std::set<std::string> shown;
        for (RawImage* raw : s->FindAll<RawImage>())
            if (raw->enabled()) shown.insert(raw->texture);
        bool screenCleared = false;
        for (Camera* c : cams) {
            if (!c->targetTexture.empty()) {
                if (!schedule_.Due(*c, e.clock().realtime(), shown.count(c->targetTexture) > 0)) continue;
                int w = std::clamp(c->textureWidth, 1, 4096), h = std::clamp(c->textureHeight, 1, 4096);
                glBindFramebuffer(GL_FRAMEBUFFER, GlTextures::Get().RenderTarget(c->targetTexture, w, h));
                glViewport(0, 0, w, h);
                DrawView(*s, *c, env, true);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glViewport(0, 0, screenW, screenH);
            } else {
                if (scaled && !screenCleared) {
                    glBindFramebuffer(GL_FRAMEBUFFER,
                                      GlTextures::Get().RenderTarget(kWorldTarget, worldW, worldH));
                    glViewport(0, 0, worldW, worldH);
                }
                DrawView(*s, *c, env, true);
                screenCleared = true;
            }
        }
        if (scaled && screenCleared) {
            // Stretch the world over the screen; the HUD comes after, sharp.
            glBindFramebuffer(GL_READ_FRAMEBUFFER,
                              GlTextures::Get().RenderTarget(kWorldTarget, worldW, worldH));
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, worldW, worldH, 0, 0, screenW, screenH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, screenW, screenH);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        if (!screenCleared) {
            glClearColor(env.sky.r, env.sky.g, env.sky.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }

    // The off-screen buffer of a world drawn below the screen's resolution.
    static constexpr const char* kWorldTarget = "__world";

    int drawCalls() const { return drawCalls_; }
    int64_t triangles() const { return triangles_; }
    RenderTextureSchedule& schedule() { return schedule_; }

  private:
    // A terrain in chunks of kChunk x kChunk cells, each culled on its own.
    static constexpr int kChunk = 32;
    // ChunkLod turns the level into a step with 1 << lod, and DrawView picks levels 0 to 2; all
    // three places have to agree.
    static constexpr int kLods = 3;  // steps 1, 2 and 4
    // x0 and z0 are the chunk's first cell in the terrain grid. The lod meshes start empty and are
    // filled by ChunkLod on demand.
    struct TerrainChunk {
        GpuMesh lod[kLods];
        int x0, z0;
    };
    // version holds the Terrain::version() the chunks were laid out for.
    struct TerrainMesh {
        std::vector<TerrainChunk> chunks;
        uint64_t version = 0;
    };

    // Resetting g makes a second call harmless and lets a later Upload create fresh objects.
    static void Free(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ebo) glDeleteBuffers(1, &g.ebo);
        g = {};
    }

    // Caches by name and segment count, for example "sphere#16", so each level of detail of a
    // shape is its own mesh. The pointers stay valid as the cache grows, because unordered_map
    // doesn't move its elements.
    GpuMesh* Primitive(const std::string& name, int segments) {
        std::string key = name + "#" + std::to_string(segments);
        auto it = meshes_.find(key);
        // An unknown name leaves an entry with count 0 behind. Later lookups end here with null,
        // so the warning appears once per key and not every frame.
        if (it != meshes_.end()) return it->second.count ? &it->second : nullptr;
        GpuMesh& g = meshes_[key];
        MeshData m;
        if (!BuildPrimitive(name, segments, m)) {
            Log::Warn("MeshRenderer: unknown mesh '" + name + "'");
            return nullptr;
        }
        Upload(g, m);
        return &g;
    }

    // Lays the chunks out anew when the terrain's version changes; the meshes follow in ChunkLod.
    // Pointers to the old chunk meshes are invalid after such a rebuild.
    TerrainMesh* TerrainGpu(Terrain& t) {
        TerrainMesh& tm = terrains_[&t];
        if (tm.version != t.version() || tm.chunks.empty()) {
            FreeTerrain(tm);
            const Heightfield& hf = t.heightfield();
            // A grid of n points has n - 1 cells: 65 points give chunks starting at 0 and 32,
            // while 66 points add one at 64 with a single cell.
            for (int z = 0; z + 1 < hf.depth; z += kChunk)
                for (int x = 0; x + 1 < hf.width; x += kChunk) tm.chunks.push_back({{}, x, z});
            // Read after heightfield(), so the stamp belongs to the field as that call left it.
            tm.version = t.version();
        }
        return &tm;
    }

    // The chunk's mesh at a level of detail, built on first use.
    GpuMesh* ChunkLod(Terrain& t, TerrainChunk& c, int lod) {
        GpuMesh& g = c.lod[lod];
        // A missing vertex array marks a level not built yet. Testing count instead would rebuild
        // an empty chunk in every view.
        if (!g.vao) {
            MeshData m;
            BuildTerrain(t, m, c.x0, c.z0, c.x0 + kChunk, c.z0 + kChunk, 1 << lod);
            Upload(g, m);
        }
        return &g;
    }

    static void FreeTerrain(TerrainMesh& tm) {
        for (auto& c : tm.chunks)
            for (auto& g : c.lod) Free(g);
        // The empty list makes TerrainGpu rebuild even if the version still matches.
        tm.chunks.clear();
    }

    // One camera's view, in stages: clear its target, set the shader's view,
    // light and fog, gather the visible renderers, batch them and draw the
    // batches, then the particles over them.
    void DrawView(Scene& s, Camera& cam, const RenderSettings::Resolved& env, bool clear) {
        if (clear) ClearView(cam, env);
        float vp[16];
        SetViewUniforms(s, cam, env, vp);
        ExtractPlanes(vp);
        // Beyond the fog's end everything is the clear colour: not drawn.
        fogCull_ =
            env.fog && !cam.orthographic && cam.clearWithSky && env.fogColor == env.sky ? env.fogEnd : -1;
        camPos_ = cam.object().position();
        std::vector<DrawItem> opaque;
        std::vector<std::pair<float, DrawItem>> transparent;
        CollectRenderers(s, opaque, transparent);
        const size_t opaqueBatches = BuildBatches(opaque, transparent);
        DrawBatches(opaqueBatches);
        DrawParticlePass(s, cam);
    }

    // The camera's background: the sky or its own colour.
    static void ClearView(const Camera& cam, const RenderSettings::Resolved& env) {
        Color bg = cam.clearWithSky ? env.sky : cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The lit shader's state for this view: the camera's matrices (the
    // view-projection goes to `vp`), the sun, moon and ambient light, up to
    // four point lights and the fog.
    void SetViewUniforms(Scene& s, Camera& cam, const RenderSettings::Resolved& env, float vp[16]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(kFrontFace);
        glDisable(GL_BLEND);
        glUseProgram(program_);
        float view[16], proj[16];
        cam.ViewMatrix(view);
        cam.ProjectionMatrix(proj);
        Mul(proj, view, vp);
        glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, vp);
        Vec3 cp = cam.object().position();
        glUniform3f(uCamPos_, cp.x, cp.y, cp.z);
        Light* sun = Light::Sun(s);
        Vec3 sd = sun ? sun->object().forward() : Vec3{0, -1, 0};
        Color sc = sun ? sun->color * sun->intensity() : Color::Black();
        glUniform3f(uSunDir_, sd.x, sd.y, sd.z);
        glUniform3f(uSunColor_, sc.r, sc.g, sc.b);
        // A map seen from above keeps enough light to read at night.
        const Color ambient = cam.orthographic ? env.mapAmbient : env.ambient;
        glUniform3f(uAmbient_, ambient.r, ambient.g, ambient.b);
        glUniform3f(uMoonDir_, env.moonDirection.x, env.moonDirection.y, env.moonDirection.z);
        glUniform3f(uMoonColor_, env.moon.r, env.moon.g, env.moon.b);
        float ppr[16] = {0};
        float pc[12] = {0};
        int np = 0;
        for (Light* l : s.FindAll<Light>()) {
            if (!l->enabled() || l->type != LightType::Point || np >= 4 || l->intensity() <= 0) continue;
            Vec3 p = l->object().position();
            ppr[np * 4] = p.x, ppr[np * 4 + 1] = p.y, ppr[np * 4 + 2] = p.z, ppr[np * 4 + 3] = l->range;
            pc[np * 3] = l->color.r * l->intensity(), pc[np * 3 + 1] = l->color.g * l->intensity();
            pc[np * 3 + 2] = l->color.b * l->intensity();
            ++np;
        }
        glUniform1i(uPointCount_, np);
        glUniform4fv(uPointPosRange_, 4, ppr);
        glUniform3fv(uPointColor_, 4, pc);
        glUniform3f(uFogColor_, env.fogColor.r, env.fogColor.g, env.fogColor.b);
        glUniform2f(uFog_, env.fogStart, env.fogEnd);
        glUniform1i(uFogOn_, env.fog && !cam.orthographic ? 1 : 0);
        glUniform1i(uTex_, 0);
        glActiveTexture(GL_TEXTURE0);
    }

    // The enabled renderers inside the view (and short of the fog's end):
    // opaque ones as they come, transparent ones with their squared distance
    // from the camera. A terrain gives one item per visible chunk.
    void CollectRenderers(Scene& s, std::vector<DrawItem>& opaque,
                          std::vector<std::pair<float, DrawItem>>& transparent) {
        const Vec3 cp = camPos_;
        for (MeshRenderer* r : s.FindAll<MeshRenderer>()) {
            if (!r->enabled()) continue;
            const Material& mat = r->material;
            GLuint tex =
                mat.mainTexture.empty() ? GlTextures::Get().White() : GlTextures::Get().Find(mat.mainTexture);
            const bool seeThrough = mat.transparent || mat.color.a < 0.999f;
            auto add = [&](GpuMesh* g, bool ground = false, float distance = 0) {
                if (!g || !g->count || !Visible(*r, *g)) return;
                DrawItem it{g, tex, mat.unlit, r, ground, distance, !seeThrough && Cullable(*r)};
                if (seeThrough)
                    transparent.push_back({(r->object().position() - cp).SqrLength(), it});
                else
                    opaque.push_back(it);
            };
            if (r->mesh == "terrain") {
                Terrain* t = r->GetComponent<Terrain>();
                if (!t) continue;
                // Near chunks in full detail, farther ones coarser (the fog
                // hides the change); the finest level sets the bounds.
                for (TerrainChunk& c : TerrainGpu(*t)->chunks) {
                    GpuMesh* fine = ChunkLod(*t, c, 0);
                    if (!fine->count || !Visible(*r, *fine)) continue;
                    Vec3 centre = r->object().TransformPoint((fine->bmin + fine->bmax) * 0.5f);
                    float d = (centre - cp).Length() - (fine->bmax - fine->bmin).Length() * 0.5f;
                    int lod = d < 30 ? 0 : d < 70 ? 1 : 2;
                    add(ChunkLod(*t, c, lod), true, d);
                }
            } else {
                add(Primitive(r->mesh, LodSegments(*r)));
            }
        }
    }

    // Opaque items grouped by lighting, texture and mesh into instanced
    // batches (in that order, so the shader's switches change least), the
    // terrain's chunks last and nearest first; then each transparent item a
    // batch of its own, far to near. The instances go to the GPU in one
    // buffer. Returns how many batches are opaque (they come first).
    size_t BuildBatches(std::vector<DrawItem>& opaque, std::vector<std::pair<float, DrawItem>>& transparent) {
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.ground != b.ground) return b.ground;
            if (a.ground && a.distance != b.distance) return a.distance < b.distance;
            if (a.cull != b.cull) return a.cull > b.cull;
            if (a.unlit != b.unlit) return a.unlit < b.unlit;
            if (a.tex != b.tex) return a.tex < b.tex;
            return a.mesh < b.mesh;
        });
        std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.first > b.first; });
        inst_.clear();
        batches_.clear();
        for (const DrawItem& it : opaque) {
            if (batches_.empty() || batches_.back().mesh != it.mesh || batches_.back().tex != it.tex ||
                batches_.back().unlit != it.unlit || batches_.back().cull != it.cull)
                batches_.push_back({it.mesh, it.tex, it.unlit, inst_.size(), 0, it.cull});
            inst_.push_back(MakeInstance(*it.r));
            ++batches_.back().count;
        }
        const size_t opaqueBatches = batches_.size();
        for (auto& [d, it] : transparent) {
            batches_.push_back({it.mesh, it.tex, it.unlit, inst_.size(), 1, false});
            inst_.push_back(MakeInstance(*it.r));
        }
        glBindBuffer(GL_ARRAY_BUFFER, instVbo_);
        glBufferData(GL_ARRAY_BUFFER, inst_.size() * sizeof(Instance), inst_.data(), GL_STREAM_DRAW);
        return opaqueBatches;
    }

    // One instanced draw call a batch; blending (without depth writes) from
    // the first transparent batch on.
    // Only the state that changes from one batch to the next is set.
    void DrawBatches(size_t opaqueBatches) {
        const GLuint white = GlTextures::Get().White();
        int unlit = -1, textured = -1, cull = 0;
        GLuint tex = 0, vao = 0;
        glBindBuffer(GL_ARRAY_BUFFER, instVbo_);
        for (size_t i = 0; i < batches_.size(); ++i) {
            if (i == opaqueBatches) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            const Batch& b = batches_[i];
            if (unlit != (b.unlit ? 1 : 0)) glUniform1i(uUnlit_, unlit = b.unlit ? 1 : 0);
            if (textured != (b.tex != white ? 1 : 0))
                glUniform1i(uTextured_, textured = b.tex != white ? 1 : 0);
            if (tex != b.tex) glBindTexture(GL_TEXTURE_2D, tex = b.tex);
            if (vao != b.mesh->vao) glBindVertexArray(vao = b.mesh->vao);
            if (cull != (b.cull ? 1 : 0)) {
                cull = b.cull ? 1 : 0;
                cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            }
            BindInstances(b.first, false);
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++drawCalls_;
            triangles_ += static_cast<int64_t>(b.mesh->count / 3) * static_cast<int64_t>(b.count);
        }
        glDisable(GL_CULL_FACE);
    }

    // The particles, blended over the meshes without writing depth; the
    // state is left as the next view expects it.
    void DrawParticlePass(Scene& s, Camera& cam) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawParticles(s, cam);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Points the bound vertex array's per-instance attributes at the
    // instance buffer from `first` on (`bind`: binds that buffer first).
    void BindInstances(size_t first, bool bind = true) {
        if (bind) glBindBuffer(GL_ARRAY_BUFFER, instVbo_);
        const size_t base = first * sizeof(Instance);
        for (int k = 0; k < 6; ++k) {
            glEnableVertexAttribArray(3 + k);
            glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + k * 16));
            glVertexAttribDivisor(3 + k, 1);
        }
    }

    static Instance MakeInstance(const MeshRenderer& r) {
        Instance in;
        ModelMatrix(r.object(), in.model);
        const Material& m = r.material;
        in.color[0] = m.color.r, in.color[1] = m.color.g, in.color[2] = m.color.b, in.color[3] = m.color.a;
        // Scale goes into the first two values and offset into the last two, the order in which
        // the vertex shader reads iTexST.
        in.texST[0] = m.mainTextureScale.x, in.texST[1] = m.mainTextureScale.y;
        in.texST[2] = m.mainTextureOffset.x, in.texST[3] = m.mainTextureOffset.y;
        return in;
    }

    // The primitives that enclose their inside, with their faces wound
    // counterclockwise seen from outside (in the world's axes); a mirroring scale (an odd number of
    // negative axes) turns that winding around, so those are drawn unculled.
    static bool Cullable(const MeshRenderer& r) {
        const std::string& m = r.mesh;
        if (m != "box" && m != "sphere" && m != "capsule" && m != "cylinder" && m != "cone") return false;
        const Vec3 s = r.object().lossyScale();
        return s.x * s.y * s.z > 0;
    }

    // Round meshes far away get fewer faces: past 25 units about two thirds,
    // past 60 units half (never below 5 around).
    int LodSegments(const MeshRenderer& r) const {
        // Measured from the camera of the current view, so the same object can have different
        // detail in two views.
        float d2 = (r.object().position() - camPos_).SqrLength();
        int s = r.segments;
        if (d2 > 60 * 60)
            s = s / 2;
        else if (d2 > 25 * 25)
            s = s * 2 / 3;
        // The floor is the smaller of 5 and the requested count, so a 3-sided mesh stays 3-sided.
        // For 24 segments the steps are 24, 16 and 12; for 8 they are 8, 5 and 5, as half of 8 is
        // raised from 4.
        return std::max(std::min(5, r.segments), s);
    }

    // The view frustum's planes (normals inward) from the view-projection.
    void ExtractPlanes(const float m[16]) {
        auto row = [&](int r, int c) { return m[c * 4 + r]; };
        // Even i gives the lower side of an axis and odd i the upper one. From -w <= x follows row
        // 3 + row 0 >= 0 for the left plane, and from x <= w row 3 - row 0 >= 0 for the right one.
        for (int i = 0; i < 6; ++i) {
            int axis = i / 2;
            float sign = i % 2 ? -1.0f : 1.0f;
            float len = 0;
            for (int c = 0; c < 4; ++c) planes_[i][c] = row(3, c) + sign * row(axis, c);
            // With unit normals the plane equation yields a distance in world units, which
            // Visible() compares directly with a radius.
            len = std::sqrt(planes_[i][0] * planes_[i][0] + planes_[i][1] * planes_[i][1] +
                            planes_[i][2] * planes_[i][2]);
            if (len > 0)
                for (float& v : planes_[i]) v /= len;
        }
    }

    // Tests a bounding sphere against the planes and the fog. The sphere can be larger than the
    // mesh, so some hidden objects pass, but those reaching into view are kept.
    bool Visible(const MeshRenderer& r, const GpuMesh& g) const {
        const SceneObject& o = r.object();
        Vec3 s = o.lossyScale();
        Vec3 lc = (g.bmin + g.bmax) * 0.5f;
        Vec3 c = o.TransformPoint(lc);
        // The largest scale covers an uneven stretch: a unit box scaled by (1, 2, 1) has a
        // diagonal of 1.732 and gets a radius of 1.732.
        float radius =
            std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) * (g.bmax - g.bmin).Length() * 0.5f;
        for (const auto& p : planes_)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        // The nearest point of the sphere has to be past the fog's end. A fogCull_ of -1 switches
        // the test off.
        if (fogCull_ > 0 && (c - camPos_).Length() - radius > fogCull_) return false;
        return true;
    }

    // Gathers the quads of every enabled emitter into one buffer for a single draw call. It relies
    // on DrawView having set the program, the view uniforms and the blending, and must run after
    // the batches because it overwrites the instance buffer.
    void DrawParticles(Scene& s, Camera& cam) {
        auto emitters = s.FindAll<ParticleEmitter>();
        if (emitters.empty()) return;
        float t = s.engine().clock().time();
        Vec3 cp = cam.object().position();
        Vec3 right = cam.object().right();
        // Flattening the camera's right vector keeps the quads upright when the camera is tilted.
        right.y = 0;
        right = right.Normalized();
        // A camera rolled onto its side has no horizontal part left in its right vector, so a
        // fixed axis takes over.
        if (right.SqrLength() < 0.5f) right = {1, 0, 0};
        dyn_.clear();
        for (ParticleEmitter* pe : emitters) {
            if (!pe->enabled()) continue;
            Vec3 c = pe->followCamera ? cp : pe->object().position();
            int n = std::clamp(pe->maxParticles, 0, 20000);
            bool snow = pe->kind == ParticleKind::Snow;
            // The quad reaches w to each side of the particle and h upwards. A particleSize of
            // 0.05 gives snow 0.2 wide and 0.1 high, and other kinds 0.1 wide and 0.6 high.
            float w = std::max(pe->particleSize, 0.005f) * (snow ? 2.0f : 1.0f);
            float h = snow ? w : 0.6f;
            Color col = pe->color;
            for (int i = 0; i < n; ++i) {
                Vec3 p = pe->ParticlePosition(i, t, c);
                Vec3 a = p - right * w, b = p + right * w;
                Vec3 up{0, h, 0};
                auto Vx = [&](Vec3 q) {
                    return MeshVertex{q.x, q.y, q.z, col.r, col.g, col.b, col.a, 0.5f, 0.5f};
                };
                MeshVertex v0 = Vx(a), v1 = Vx(b), v2 = Vx(b + up), v3 = Vx(a + up);
                dyn_.insert(dyn_.end(), {v0, v1, v2, v0, v2, v3});
            }
        }
        if (dyn_.empty()) return;
        // Identity matrix, white and an unchanged texture mapping, as the vertices are already in
        // world space and carry the emitter's colour.
        Instance one{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 0, 0}};
        glBindBuffer(GL_ARRAY_BUFFER, instVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &one, GL_STREAM_DRAW);
        glUniform1i(uUnlit_, 1);
        glUniform1i(uTextured_, 0);
        glBindTexture(GL_TEXTURE_2D, GlTextures::Get().White());
        glBindVertexArray(dynVao_);
        BindInstances(0);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        glBufferData(GL_ARRAY_BUFFER, dyn_.size() * sizeof(MeshVertex), dyn_.data(), GL_STREAM_DRAW);
        // Drawn as a single instance, since the shader takes its model matrix and colour from
        // per-instance attributes.
        glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(dyn_.size()), 1);
        ++drawCalls_;
    }

    GLuint program_ = 0;
    GLint uViewProj_, uTex_, uCamPos_, uSunDir_, uSunColor_, uAmbient_, uMoonDir_ = -1, uMoonColor_ = -1;
    GLint uPointCount_, uPointPosRange_, uPointColor_, uFogColor_, uFog_, uFogOn_, uUnlit_, uTextured_;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<const Terrain*, TerrainMesh> terrains_;
    GLuint dynVao_ = 0, dynVbo_ = 0, instVbo_ = 0;
    std::vector<Instance> inst_;
    std::vector<Batch> batches_;
    float planes_[6][4];
    float fogCull_ = -1;
    Vec3 camPos_;
    std::vector<MeshVertex> dyn_;
    int drawCalls_ = 0;
    int64_t triangles_ = 0;  // of the meshes (particles not counted)
    RenderTextureSchedule schedule_;
};

RenderModule::RenderModule() = default;
// Defined here because destroying gl_ needs the complete RendererGl, which exists in this file
// alone.
RenderModule::~RenderModule() = default;

void RenderModule::OnEngineStart(Engine& e) {
    // Done before the headless check, as terrain heightmaps are read through the library without a
    // window too.
    TextureLibrary::Get().SetContentDir(e.contentDir() + "/textures");
    if (e.headless()) return;
    GlWindow* w = GlWindow::Open(e.config().width, e.config().height, "Wildhood");
    if (!w) {
        Log::Error("no window: running without drawing");
        return;
    }
    w->SetIcon(e.contentDir() + "/icon/wildhood.png");
    gl_ = std::make_unique<RendererGl>();
    // After a failed start gl_ is null, and the other methods then do nothing or return 0.
    if (!gl_->Init()) {
        gl_.reset();
        return;
    }
    // Cameras that draw to the screen take their pixel size and aspect from this value.
    e.input().SetScreenSize({static_cast<float>(w->width()), static_cast<float>(w->height())});
}

void RenderModule::OnEngineStop(Engine&) {
    if (gl_) {
        // The renderer goes first, since its destructor deletes GL objects and needs the window's
        // context.
        gl_.reset();
        GlWindow::Close();
    }
}

// Drops what is tied to the scene's objects; primitive meshes are kept for the next scene.
void RenderModule::OnSceneUnloading(Scene&) {
    if (gl_) {
        gl_->ForgetTerrains();
        gl_->schedule().Forget();
    }
}

void RenderModule::Render(Engine& e) {
    GlWindow* w = GlWindow::Current();
    if (!gl_ || !w) return;
    // The frame time (start to start) steers the world's render scale.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (lastRenderSeconds_ >= 0)
        renderScale_.Frame((now - lastRenderSeconds_) * 1000.0, e.input().pixelRatio());
    else
        renderScale_.Frame(0, e.input().pixelRatio());
    lastRenderSeconds_ = now;
    gl_->DrawScene(e, w->width(), w->height(), renderScale_.WorldSize(w->width()),
                   renderScale_.WorldSize(w->height()));
}

void RenderModule::Present(Engine&) {
    GlWindow* w = GlWindow::Current();
    if (!gl_ || !w) return;
    if (captureRequested_) {
        // Read before the swap, because the back buffer's contents are undefined afterwards. The
        // request is cleared, so one request captures one frame.
        w->ReadPixels(captured_, capturedW_, capturedH_);
        captureRequested_ = false;
    }
    w->Swap();
}

// Counts all views of the last drawn frame, including those drawn to textures; 0 without a
// renderer.
int RenderModule::drawCalls() const {
    return gl_ ? gl_->drawCalls() : 0;
}

int64_t RenderModule::trianglesDrawn() const {
    return gl_ ? gl_->triangles() : 0;
}

int RenderModule::renderTextureRedraws() const {
    return gl_ ? gl_->schedule().redraws() : 0;
}

WH_ENGINE_MODULE(RenderModule, 600);

}  // namespace wh

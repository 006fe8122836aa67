// The 3D renderer (see render_module.h). One lit, fogged shader draws every
// mesh; the face normal comes from screen-space derivatives, so every
// triangle is flat shaded and meshes need no normals. Colour = vertex colour
// x material colour x texture (offset/scale applied), lit by the sun, a cool
// hemisphere ambient and up to four point lights, then fogged toward the
// sky colour.
#include "engine/render/render_module.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "common/log.h"
#include "common/render.h"
#include "common/scene.h"
#include "engine/render/gl_util.h"
#include "engine/render/gl_window.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/texture_library.h"

namespace wh {

namespace {

const char* kVert = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
flat out vec4 vColor;
out vec2 vUV;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vColor = aColor;
    vUV = aUV;
    gl_Position = uViewProj * w;
}
)";

const char* kFrag = R"(
in vec3 vWorld;
flat in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec4 uTexST;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uFogOn;
uniform int uUnlit;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toCam = uCamPos - vWorld;
    if (dot(n, toCam) < 0.0) n = -n;
    vec4 base = vColor * uColor * texture(uTex, vUV * uTexST.xy + uTexST.zw);
    vec3 c = base.rgb;
    if (uUnlit == 0) {
        vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uSunColor * max(dot(n, -uSunDir), 0.0);
        for (int i = 0; i < 4; ++i) {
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

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    uint64_t version = 0;
    Vec3 bmin, bmax;
};

void Upload(GpuMesh& g, const MeshData& m) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, m.vertices.size() * sizeof(MeshVertex), m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(28));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    g.bmin = m.boundsMin;
    g.bmax = m.boundsMax;
}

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
    Vec3 x = q.Right() * s.x, y = q.Up() * s.y, z = q.Forward() * s.z;
    float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    std::memcpy(m, v, sizeof(v));
}

}  // namespace

class RendererGl {
public:
    bool Init() {
        program_ = MakeProgram(kVert, kFrag, "lit");
        if (!program_) return false;
        auto U = [&](const char* n) { return glGetUniformLocation(program_, n); };
        uModel_ = U("uModel"), uViewProj_ = U("uViewProj"), uColor_ = U("uColor"), uTex_ = U("uTex");
        uTexST_ = U("uTexST"), uCamPos_ = U("uCamPos"), uSunDir_ = U("uSunDir"), uSunColor_ = U("uSunColor");
        uAmbient_ = U("uAmbient"), uPointCount_ = U("uPointCount"), uPointPosRange_ = U("uPointPosRange");
        uPointColor_ = U("uPointColor"), uFogColor_ = U("uFogColor"), uFog_ = U("uFog"), uFogOn_ = U("uFogOn");
        uUnlit_ = U("uUnlit");
        glGenVertexArrays(1, &dynVao_);
        glGenBuffers(1, &dynVbo_);
        glBindVertexArray(dynVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(28));
        glBindVertexArray(0);
        return true;
    }

    ~RendererGl() {
        for (auto& [k, g] : meshes_) Free(g);
        for (auto& [k, g] : terrains_) Free(g.mesh);
        if (program_) glDeleteProgram(program_);
        if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
        if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
        GlTextures::Get().ReleaseAll();
    }

    void ForgetTerrains() {
        for (auto& [k, g] : terrains_) Free(g.mesh);
        terrains_.clear();
    }

    void DrawScene(Engine& e, int screenW, int screenH) {
        drawCalls_ = 0;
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
        bool screenCleared = false;
        for (Camera* c : cams) {
            if (!c->targetTexture.empty()) {
                int w = std::clamp(c->textureWidth, 1, 4096), h = std::clamp(c->textureHeight, 1, 4096);
                glBindFramebuffer(GL_FRAMEBUFFER, GlTextures::Get().RenderTarget(c->targetTexture, w, h));
                glViewport(0, 0, w, h);
                DrawView(*s, *c, env, true);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glViewport(0, 0, screenW, screenH);
            } else {
                DrawView(*s, *c, env, true);
                screenCleared = true;
            }
        }
        if (!screenCleared) {
            glClearColor(env.sky.r, env.sky.g, env.sky.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }

    int drawCalls() const { return drawCalls_; }

private:
    struct TerrainMesh {
        GpuMesh mesh;
        uint64_t version = 0;
    };

    static void Free(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ebo) glDeleteBuffers(1, &g.ebo);
        g = {};
    }

    GpuMesh* Primitive(const std::string& name, int segments) {
        std::string key = name + "#" + std::to_string(segments);
        auto it = meshes_.find(key);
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

    GpuMesh* TerrainGpu(Terrain& t) {
        TerrainMesh& tm = terrains_[&t];
        if (tm.version != t.version() || !tm.mesh.vao) {
            MeshData m;
            BuildTerrain(t, m);
            Upload(tm.mesh, m);
            tm.version = t.version();
        }
        return &tm.mesh;
    }

    void DrawView(Scene& s, Camera& cam, const RenderSettings::Resolved& env, bool clear) {
        Color bg = cam.clearWithSky ? env.sky : cam.backgroundColor;
        if (clear) {
            glClearColor(bg.r, bg.g, bg.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(program_);
        float view[16], proj[16], vp[16];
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
        glUniform3f(uAmbient_, env.ambient.r, env.ambient.g, env.ambient.b);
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

        Vec3 camFwd = cam.object().forward();
        float farSq = cam.farClipPlane * cam.farClipPlane;
        std::vector<std::pair<float, MeshRenderer*>> transparent;
        for (MeshRenderer* r : s.FindAll<MeshRenderer>()) {
            if (!r->enabled()) continue;
            if (r->material.transparent || r->material.color.a < 0.999f) {
                Vec3 d = r->object().position() - cp;
                transparent.push_back({d.SqrLength(), r});
                continue;
            }
            DrawRenderer(*r, cp, camFwd, farSq, cam);
        }
        std::sort(transparent.begin(), transparent.end(),
                  [](auto& a, auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& [d, r] : transparent) DrawRenderer(*r, cp, camFwd, farSq, cam);
        DrawParticles(s, cam);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    void DrawRenderer(MeshRenderer& r, Vec3 cp, Vec3 camFwd, float farSq, Camera& cam) {
        GpuMesh* g = nullptr;
        if (r.mesh == "terrain") {
            Terrain* t = r.GetComponent<Terrain>();
            if (!t) return;
            g = TerrainGpu(*t);
        } else {
            g = Primitive(r.mesh, r.segments);
        }
        if (!g || !g->count) return;
        const SceneObject& o = r.object();
        // Cheap culling: objects well behind the camera or beyond the far plane.
        Vec3 p = o.position();
        Vec3 s = o.lossyScale();
        float radius = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) *
                       std::max((g->bmax - g->bmin).Length() * 0.5f, 0.5f);
        Vec3 d = p - cp;
        if (!cam.orthographic && Vec3::Dot(d, camFwd) < -radius) return;
        if (d.SqrLength() > farSq + radius * radius * 4 + 2 * radius * cam.farClipPlane) return;
        float m[16];
        ModelMatrix(o, m);
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, m);
        const Material& mat = r.material;
        glUniform4f(uColor_, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform4f(uTexST_, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x,
                    mat.mainTextureOffset.y);
        glUniform1i(uUnlit_, mat.unlit ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, mat.mainTexture.empty() ? GlTextures::Get().White()
                                                             : GlTextures::Get().Find(mat.mainTexture));
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }

    void DrawParticles(Scene& s, Camera& cam) {
        auto emitters = s.FindAll<ParticleEmitter>();
        if (emitters.empty()) return;
        float t = s.engine().clock().time();
        Vec3 cp = cam.object().position();
        Vec3 right = cam.object().right();
        right.y = 0;
        right = right.Normalized();
        if (right.SqrLength() < 0.5f) right = {1, 0, 0};
        dyn_.clear();
        for (ParticleEmitter* pe : emitters) {
            if (!pe->enabled()) continue;
            Vec3 c = pe->followCamera ? cp : pe->object().position();
            int n = std::clamp(pe->maxParticles, 0, 20000);
            bool snow = pe->kind == ParticleKind::Snow;
            float w = std::max(pe->particleSize, 0.005f) * (snow ? 2.0f : 1.0f);
            float h = snow ? w : 0.6f;
            Color col = pe->color;
            for (int i = 0; i < n; ++i) {
                Vec3 p = pe->ParticlePosition(i, t, c);
                Vec3 a = p - right * w, b = p + right * w;
                Vec3 up{0, h, 0};
                auto Vx = [&](Vec3 q) { return MeshVertex{q.x, q.y, q.z, col.r, col.g, col.b, col.a, 0.5f, 0.5f}; };
                MeshVertex v0 = Vx(a), v1 = Vx(b), v2 = Vx(b + up), v3 = Vx(a + up);
                dyn_.insert(dyn_.end(), {v0, v1, v2, v0, v2, v3});
            }
        }
        if (dyn_.empty()) return;
        float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, id);
        glUniform4f(uColor_, 1, 1, 1, 1);
        glUniform4f(uTexST_, 1, 1, 0, 0);
        glUniform1i(uUnlit_, 1);
        glBindTexture(GL_TEXTURE_2D, GlTextures::Get().White());
        glBindVertexArray(dynVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        glBufferData(GL_ARRAY_BUFFER, dyn_.size() * sizeof(MeshVertex), dyn_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dyn_.size()));
        ++drawCalls_;
    }

    GLuint program_ = 0;
    GLint uModel_, uViewProj_, uColor_, uTex_, uTexST_, uCamPos_, uSunDir_, uSunColor_, uAmbient_;
    GLint uPointCount_, uPointPosRange_, uPointColor_, uFogColor_, uFog_, uFogOn_, uUnlit_;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::unordered_map<const Terrain*, TerrainMesh> terrains_;
    GLuint dynVao_ = 0, dynVbo_ = 0;
    std::vector<MeshVertex> dyn_;
    int drawCalls_ = 0;
};

RenderModule::RenderModule() = default;
RenderModule::~RenderModule() = default;

void RenderModule::OnEngineStart(Engine& e) {
    TextureLibrary::Get().SetContentDir(e.contentDir() + "/textures");
    if (e.headless()) return;
    GlWindow* w = GlWindow::Open(e.config().width, e.config().height, "Wildhood");
    if (!w) {
        Log::Error("no window: running without drawing");
        return;
    }
    gl_ = std::make_unique<RendererGl>();
    if (!gl_->Init()) {
        gl_.reset();
        return;
    }
    e.input().SetScreenSize({static_cast<float>(w->width()), static_cast<float>(w->height())});
}

void RenderModule::OnEngineStop(Engine&) {
    if (gl_) {
        gl_.reset();
        GlWindow::Close();
    }
}

void RenderModule::OnSceneUnloading(Scene&) {
    if (gl_) gl_->ForgetTerrains();
}

void RenderModule::Render(Engine& e) {
    GlWindow* w = GlWindow::Current();
    if (!gl_ || !w) return;
    gl_->DrawScene(e, w->width(), w->height());
}

void RenderModule::Present(Engine&) {
    GlWindow* w = GlWindow::Current();
    if (!gl_ || !w) return;
    if (captureRequested_) {
        w->ReadPixels(captured_, capturedW_, capturedH_);
        captureRequested_ = false;
    }
    w->Swap();
}

int RenderModule::drawCalls() const { return gl_ ? gl_->drawCalls() : 0; }

WH_ENGINE_MODULE(RenderModule, 600);

}  // namespace wh

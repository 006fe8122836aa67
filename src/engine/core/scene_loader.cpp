// The scene-data loader. Two passes per file: build every object and
// component and read their fields (references are noted), then resolve the
// noted references by path. Templates are files in content/templates/ holding
// one object tree; each loads once per scene into the scene's template pool.
#include "engine/core/scene_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "common/engine.h"
#include "common/log.h"
#include "common/registry.h"
#include "engine/core/scene_runtime.h"

namespace wh {

bool ReadTextFile(const std::string& path, std::string& out, std::string* why, size_t limit) {
    std::string reason;
    auto fail = [&](std::string r) {
        if (why) *why = std::move(r);
        return false;
    };
    // O_NONBLOCK: opening a FIFO does not wait for a writer; it is then
    // refused as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    const std::string tooLarge = Str("larger than ", limit >> 20, " MB, the most such a file may hold");
    if (static_cast<uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return fail(tooLarge);
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return fail(std::strerror(e));
        }
        if (n == 0) break;
        if (text.size() + static_cast<size_t>(n) > limit) {  // it grew while being read
            ::close(fd);
            return fail(tooLarge);
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

namespace {

const std::set<std::string> kObjectKeys = {"name",     "tag",      "active",  "position",
                                           "euler",    "rotation", "scale",   "components",
                                           "children", "template", "override"};

class Loader;

// How deep objects may nest, counting the objects of the templates they copy.
// Our content goes about a dozen levels deep; a file nested thousands deep
// would take the loader's recursion (and every walk of the tree after it)
// past the end of the stack, so it is refused instead.
constexpr int kMaxObjectDepth = 128;

// One file's worth of loading: its name, its path scope and noted references.
struct FileScope {
    std::string file;
    SceneObject* templateRoot = nullptr;  // null: paths start at the scene roots
    struct Pending {
        std::string path;
        std::function<bool(SceneObject*)> bind;
        std::string what;
        std::string objectPath, field;
    };
    std::vector<Pending> pending;
};

class Loader final : public LoadContext {
  public:
    Loader(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

    std::vector<std::string> errors;

    void Error(const std::string& message) override {
        std::string where = scope_ ? scope_->file : std::string("?");
        if (!objectPath_.empty()) where += ": " + objectPath_;
        if (!fieldPath_.empty()) where += ": " + fieldPath_;
        errors.push_back(where + ": " + message);
    }
    void DeferRef(const std::string& path, std::function<bool(SceneObject*)> bind,
                  const std::string& what) override {
        scope_->pending.push_back({path, std::move(bind), what, objectPath_, fieldPath_});
    }
    Engine* engine() override { return &engine_; }
    const std::string& contentDir() override { return engine_.contentDir(); }

    SceneObject* Template(const std::string& name) override {
        if (SceneObject* t = scene_.FindTemplate(name)) return t;
        if (name.empty() || name.find("..") != std::string::npos || name.find('/') == 0) {
            Error("bad template name '" + name + "'");
            return nullptr;
        }
        if (loadingTemplates_.count(name)) {
            Error("template '" + name + "' includes itself");
            return nullptr;
        }
        std::string rel = "templates/" + name + ".json";
        std::string text, why;
        if (!ReadTextFile(engine_.contentDir() + "/" + rel, text, &why)) {
            Error("no template '" + name + "' (" + rel + ": " + why + ")");
            return nullptr;
        }
        Json j = Json::parse(text, nullptr, false);
        SaveState saved(*this);
        FileScope scope;
        scope.file = rel;
        scope_ = &scope;
        objectPath_.clear();
        fieldPath_.clear();
        if (j.is_discarded()) {
            Error("bad JSON");
            return nullptr;
        }
        if (!j.is_object()) {
            Error("a template file holds one object");
            return nullptr;
        }
        loadingTemplates_.insert(name);
        size_t before = errors.size();
        if (j.contains("name") && !j["name"].is_string()) {
            Error("\"name\" must be a string");
            loadingTemplates_.erase(name);
            return nullptr;
        }
        SceneObject* root = SceneRuntime::CreateTemplateRoot(
            scene_, j.contains("name") ? j["name"].get<std::string>() : name);
        scope.templateRoot = root;
        BuildObject(j, root, "");
        ResolvePending(scope);
        loadingTemplates_.erase(name);
        if (errors.size() != before) return nullptr;
        return SceneRuntime::AdoptTemplate(scene_, name, root);
    }

    // Scene file: {"name": ..., "objects": [...]}
    void LoadScene(const Json& j, const std::string& file) {
        FileScope scope;
        scope.file = file;
        scope_ = &scope;
        if (!j.is_object()) {
            Error("a scene file is an object with \"objects\"");
            return;
        }
        for (auto& [k, v] : j.items())
            if (k != "name" && k != "objects" && k != "comment") Error("unknown key '" + k + "'");
        if (!j.contains("objects") || !j["objects"].is_array()) {
            Error("a scene needs an \"objects\" list");
            return;
        }
        for (auto& o : j["objects"]) LoadObject(o, nullptr);
        ResolvePending(scope);
    }

  private:
    struct SaveState {
        explicit SaveState(Loader& l) : l_(l), scope(l.scope_), obj(l.objectPath_), field(l.fieldPath_) {}
        ~SaveState() {
            l_.scope_ = scope;
            l_.objectPath_ = obj;
            l_.fieldPath_ = field;
        }
        Loader& l_;
        FileScope* scope;
        std::string obj, field;
    };

    // An entry of "objects" or "children": a new object, or a template copy.
    void LoadObject(const Json& j, SceneObject* parent) {
        std::string parentPath = objectPath_;
        if (depth_ >= kMaxObjectDepth) {
            Error(Str("objects nest more than ", kMaxObjectDepth, " levels deep"));
            return;
        }
        struct Deeper {
            explicit Deeper(int& d) : d_(d) { ++d_; }
            ~Deeper() { --d_; }
            int& d_;
        } deeper(depth_);
        if (!j.is_object()) {
            Error(std::string("an object must be a JSON object, got ") + j.type_name());
            return;
        }
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        if (j.contains("template")) {
            if (!j["template"].is_string()) {
                Error("\"template\" must be a template name");
                return;
            }
            std::string tname = j["template"].get<std::string>();
            SceneObject* t = Template(tname);
            if (!t) return;
            SceneObject* o;
            {
                // Built, overridden, then awoken with the rest of the scene.
                SceneRuntime::SuspendActivation hold(scene_);
                o = scene_.Instantiate(t, parent);
            }
            if (!name.empty()) o->SetName(name);
            BuildObject(j, o, parentPath, /*isCopy=*/true);
            objectPath_ = parentPath;
            return;
        }
        SceneObject* o =
            scope_->templateRoot ? SceneRuntime::CreateTemplateRoot(scene_, name) : scene_.CreateObject(name);
        if (scope_->templateRoot)
            o->SetParent(parent ? parent : scope_->templateRoot, false);
        else if (parent)
            o->SetParent(parent, false);
        BuildObject(j, o, parentPath);
        objectPath_ = parentPath;
    }

    void BuildObject(const Json& j, SceneObject* o, const std::string& parentPath, bool isCopy = false) {
        objectPath_ = parentPath.empty() ? o->name() : parentPath + "/" + o->name();
        if (!j.is_object()) return;
        for (auto& [k, v] : j.items()) {
            if (!kObjectKeys.count(k)) {
                Part part(*this, k);
                Error("unknown object key");
            }
        }
        if (!j.contains("name") && !isCopy && o->name().empty()) Error("an object needs a \"name\"");
        if (j.contains("name") && !j["name"].is_string()) Error("\"name\" must be a string");
        if (j.contains("tag")) {
            if (j["tag"].is_string())
                o->SetTag(j["tag"].get<std::string>());
            else
                Error("\"tag\" must be a string");
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean())
                o->SetActive(j["active"].get<bool>());
            else
                Error("\"active\" must be true or false");
        }
        ReadTransform(j, o);
        if (j.contains("components")) {
            if (!j["components"].is_array()) {
                Error("\"components\" must be a list");
            } else {
                std::set<Component*> overridden;
                for (auto& c : j["components"]) ReadComponent(c, o, isCopy, overridden);
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) {
                Error("\"children\" must be a list");
            } else {
                std::string me = objectPath_;
                for (auto& c : j["children"]) {
                    LoadObject(c, o);
                    objectPath_ = me;
                }
            }
        }
        if (j.contains("override")) ReadOverrides(j["override"], o, isCopy);
    }

    // "override" on a copy: {"Path/Inside/The/Copy": {object keys}, ...} sets
    // the components, transform, tag, active flag or added children of objects
    // below the copy's root, the way the copy's own keys do for the root. Its
    // references are read in the file that makes the copy, so a scene can wire
    // a shared template's inner buttons to its own objects.
    void ReadOverrides(const Json& j, SceneObject* copy, bool isCopy) {
        const std::string me = objectPath_;
        if (!isCopy) {
            Error("\"override\" is only for template copies");
            return;
        }
        if (!j.is_object()) {
            Error("\"override\" must map paths inside the copy to objects");
            return;
        }
        for (auto& [path, body] : j.items()) {
            objectPath_ = me;
            SceneObject* target = path.empty() ? nullptr : copy->Find(path);
            // The root itself takes the copy's own keys; ".." would leave the copy.
            if (target == copy) target = nullptr;
            if (!target || path.find("..") != std::string::npos) {
                Error("override: no object '" + path + "' in the copy");
                continue;
            }
            if (!body.is_object()) {
                Error("override '" + path + "' must be an object");
                continue;
            }
            if (body.contains("name") || body.contains("template")) {
                Error("override '" + path + "' cannot rename or replace the object");
                continue;
            }
            std::string parent = me;
            size_t slash = path.rfind('/');
            if (slash != std::string::npos) parent += "/" + path.substr(0, slash);
            BuildObject(body, target, parent, /*isCopy=*/true);
        }
        objectPath_ = me;
    }

    void ReadTransform(const Json& j, SceneObject* o) {
        auto vec = [&](const char* key, Vec3& out) {
            if (!j.contains(key)) return false;
            Part part(*this, key);
            return FieldTraits<Vec3>::Read(j[key], out, *this);
        };
        Vec3 p = o->localPosition();
        if (vec("position", p)) o->SetLocalPosition(p);
        if (j.contains("euler") && j.contains("rotation")) Error("give \"euler\" or \"rotation\", not both");
        Vec3 e;
        if (vec("euler", e)) o->SetLocalRotation(Quat::Euler(e));
        if (j.contains("rotation")) {
            Part part(*this, "rotation");
            Quat q = o->localRotation();
            if (FieldTraits<Quat>::Read(j["rotation"], q, *this)) o->SetLocalRotation(q);
        }
        Vec3 s = o->localScale();
        if (j.contains("scale") && j["scale"].is_number()) {
            Part part(*this, "scale");
            float f = 1;
            if (FieldTraits<float>::Read(j["scale"], f, *this)) o->SetLocalScale({f, f, f});
        } else if (vec("scale", s)) {
            o->SetLocalScale(s);
        }
    }

    // On a copy an entry sets fields on the component of its type the copy
    // carries (or adds one); `overridden` holds those this object entry set.
    void ReadComponent(const Json& j, SceneObject* o, bool mayOverride, std::set<Component*>& overridden) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            Error("a component needs a \"type\"");
            return;
        }
        std::string type = j["type"].get<std::string>();
        const ClassDesc* d = ComponentRegistry::Get().Find(type);
        if (!d) {
            Error("unknown component type '" + type + "'");
            return;
        }
        if (!d->create) {
            Error("component type '" + type + "' cannot be created (abstract)");
            return;
        }
        Component* c = nullptr;
        if (mayOverride)
            for (auto& existing : o->components())
                if (&existing->desc() == d) {
                    c = existing.get();
                    break;
                }
        if (c && overridden.count(c)) {
            // A second read of its fields would leave the references noted by
            // the first pointing into lists it has since replaced.
            Error("component type '" + type + "' is given twice for this copy");
            return;
        }
        if (!c) c = o->AddComponentInstance(d->create());
        if (mayOverride) overridden.insert(c);
        std::string savedPath = objectPath_;
        objectPath_ += ":" + type;
        ReadFields(d->fields, j, c, *this, type, [&](const std::string& k, const Json& v) {
            if (k == "type") return true;
            if (k != "enabled") return false;
            if (v.is_boolean())
                c->SetEnabled(v.get<bool>());
            else
                Error("expected true or false");
            return true;
        });
        objectPath_ = savedPath;
    }

    SceneObject* ResolvePath(const FileScope& s, const std::string& path) {
        if (s.templateRoot) {
            std::string_view p = path;
            while (!p.empty() && p.front() == '/') p.remove_prefix(1);
            return s.templateRoot->Find(p);
        }
        return scene_.FindByPath(path);
    }

    void ResolvePending(FileScope& s) {
        for (auto& p : s.pending) {
            objectPath_ = p.objectPath;
            fieldPath_ = p.field;
            SceneObject* target = ResolvePath(s, p.path);
            if (!target) {
                Error("broken reference: no object at '" + p.path + "'");
                continue;
            }
            if (!p.bind(target)) Error("broken reference: '" + p.path + "' has no " + p.what);
        }
        s.pending.clear();
        objectPath_.clear();
        fieldPath_.clear();
    }

    Engine& engine_;
    Scene& scene_;
    FileScope* scope_ = nullptr;
    std::string objectPath_;
    std::set<std::string> loadingTemplates_;
    int depth_ = 0;  // objects being loaded, one inside the other
};

}  // namespace

SceneLoadResult LoadSceneText(Engine& engine, const std::string& text, const std::string& fileName) {
    SceneLoadResult r;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        // Parse again with exceptions for the position of the fault.
        std::string why = "bad JSON";
        try {
            Json again = Json::parse(text);
            (void)again;
        } catch (const std::exception& e) {
            why = std::string("bad JSON: ") + e.what();
        }
        r.errors.push_back(fileName + ": " + why);
        return r;
    }
    std::string name = j.is_object() && j.contains("name") && j["name"].is_string()
                           ? j["name"].get<std::string>()
                           : fileName;
    auto scene = std::make_unique<Scene>(&engine, name);
    Loader loader(engine, *scene);
    {
        SceneRuntime::SuspendActivation hold(*scene);
        // Every read checks its types; this is the last guard, so that a value
        // of an unexpected JSON type anywhere is an error and never a crash.
        try {
            loader.LoadScene(j, fileName);
        } catch (const Json::exception& e) {
            loader.errors.push_back(fileName + ": bad data: " + e.what());
        }
    }
    r.errors = std::move(loader.errors);
    if (r.errors.empty()) r.scene = std::move(scene);
    return r;
}

SceneLoadResult LoadSceneFile(Engine& engine, const std::string& rel) {
    std::string text, why;
    if (!ReadTextFile(engine.contentDir() + "/" + rel, text, &why)) {
        SceneLoadResult r;
        r.errors.push_back(rel + ": cannot read the file (" + why + ")");
        return r;
    }
    return LoadSceneText(engine, text, rel);
}

}  // namespace wh

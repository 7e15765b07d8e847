/*
 * Turns the JSON text of a scene or template into a SceneDesc, or into one message that says where
 * the first problem is; no object is built. The first pass reads the entries' headers and copies
 * in the objects of placed templates, so that the index made after it knows all the names. The
 * second pass resolves parents, looks up component types and fields, and checks each field value
 * through a CheckingReader. The description is handed over only at the very end, so a caller can
 * tell failure by its missing scene.
 */
#include "engine/scene/scene_parser.h"

#include <set>

#include "engine/core/field_codec.h"
#include "engine/data/json_reader.h"
#include "engine/scene/object_index.h"

namespace engine {

namespace {

using nlohmann::json;

// Checks field values without building anything: references must name
// objects that exist in the same file, prefabs must load.
class CheckingReader final : public FieldReader {
public:
    // Keeps references only, so the index and the template source must outlive the reader; in
    // parseScene all of them last for the whole second pass.
    CheckingReader(const ComponentRegistry& types, const ObjectIndex& index, const TemplateSource& templates)
        : types_(types), index_(index), templates_(templates) {}
    bool checking() const override { return true; }
    const ComponentRegistry& types() const override { return types_; }
    // No world is offered, since parsing may run on a thread of its own while the world goes on.
    // Field code that gets this reader has to do without one.
    World* world() const override { return nullptr; }
    // Success means only that the name was found: out is null even then, because no object exists
    // yet.
    bool resolveObject(const json& value, GameObject*& out) override {
        out = nullptr;
        return find(value) >= 0;
    }
    // The component's type is confirmed when the scene is built: a field may
    // name a base type, which only a built component can be tested against.
    bool resolveComponent(const json& value, const ComponentType*, bool (*)(const Component&),
                          Component*& out) override {
        out = nullptr;
        return find(value) >= 0;
    }
    // Fetches the template for real, so a field that names a missing or broken one is reported
    // while parsing, not when it is first used.
    bool resolvePrefab(const std::string& name, Prefab& out) override {
        return resolvePrefabWith(templates_, name, out, *this);
    }

private:
    // Returns the object's index, or -1 after recording the reason with fail(); parseScene reads
    // that text back through reader.error().
    int find(const json& value) {
        if (!value.is_string()) {
            fail("expected an object name");
            return -1;
        }
        std::string err;
        const int at = index_.resolve(value.get<std::string>(), err);
        if (at < 0) fail(err);
        return at;
    }
    const ComponentRegistry& types_;
    const ObjectIndex& index_;
    const TemplateSource& templates_;
};

std::string objectLabel(const std::string& name) { return "object \"" + name + "\""; }

// On failure out may be partly written: [1, "x", 3] has already set the first number. Callers must
// give up on the object rather than use it.
bool readVec3(const json& j, glm::vec3& out, std::string& error) {
    if (!j.is_array() || j.size() != 3) {
        error = "expected an array of 3 numbers";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) {
            error = "expected an array of 3 numbers";
            return false;
        }
        const double d = j[i].get<double>();
        // Written as a negated "inside the range" test so that NaN, which fails both comparisons,
        // is refused too. The limits themselves are refused as well.
        if (!(d > -1e9 && d < 1e9)) {
            error = "coordinate out of range";
            return false;
        }
        out[i] = static_cast<float>(d);
    }
    return true;
}

// Returns the error text, empty when all is well. Keys left out keep the defaults of ObjectDesc.
// "parent" and "components" are accepted here but not looked at, because they may need names that
// are only known in the second pass.
std::string parseObjectHeader(const json& jo, ObjectDesc& o) {
    static const std::set<std::string> keys = {"id", "name", "tag", "layer", "active", "parent", "transform",
                                               "components"};
    // A misspelt key is an error rather than ignored, or "postion" would silently leave an object
    // at the default place.
    for (auto it = jo.begin(); it != jo.end(); ++it)
        if (!keys.count(it.key())) return "unknown key \"" + it.key() + "\"";
    if (!jo.contains("name") || !jo["name"].is_string()) return "\"name\" must be a string";
    o.name = jo["name"].get<std::string>();
    if (jo.contains("id")) {
        if (!jo["id"].is_string() || jo["id"].get<std::string>().empty()) return "\"id\" must be a non-empty string";
        o.id = jo["id"].get<std::string>();
    } else {
        // Names may repeat, so ids taken from them may too; only ids written out in the file are
        // checked for duplicates.
        o.id = o.name;
    }
    if (jo.contains("tag")) {
        if (!jo["tag"].is_string()) return "\"tag\" must be a string";
        o.tag = jo["tag"].get<std::string>();
    }
    if (jo.contains("layer")) {
        // The range is tested on a long long before the value is narrowed: 4294967297 cut to 32
        // bits would pass as layer 1.
        if (!jo["layer"].is_number_integer() || jo["layer"].get<long long>() < 0 || jo["layer"].get<long long>() > 31)
            return "\"layer\" must be a whole number from 0 to 31";
        o.layer = jo["layer"].get<int>();
    }
    if (jo.contains("active")) {
        if (!jo["active"].is_boolean()) return "\"active\" must be true or false";
        o.active = jo["active"].get<bool>();
    }
    if (jo.contains("transform")) {
        const json& t = jo["transform"];
        if (!t.is_object()) return "\"transform\" must be an object";
        for (auto it = t.begin(); it != t.end(); ++it) {
            std::string err;
            // Parts that the file leaves out keep their defaults, so a transform with just a
            // position still has scale 1.
            glm::vec3* target = it.key() == "position" ? &o.position
                                : it.key() == "rotation" ? &o.rotation
                                : it.key() == "scale"    ? &o.scale
                                                         : nullptr;
            if (!target) return "transform: unknown key \"" + it.key() + "\"";
            if (!readVec3(it.value(), *target, err)) return "transform " + it.key() + ": " + err;
        }
    }
    return {};
}

// An entry that places a template: {"template": "Duck", "name": "Duck 3",
// "id": ..., "parent": ..., "transform": {...}, "active": ...}. Fills `o` with
// the overrides for the template's first object; `hasTransform` says which
// parts of the transform the entry gives.
std::string parseInstanceHeader(const json& jo, ObjectDesc& o, std::string& templateName, bool hasTransform[3]) {
    // "tag" and "layer" are not accepted here: the placed objects keep those of the template. The
    // caller must have seen the "template" key, since it is read below without a test for its
    // presence.
    static const std::set<std::string> keys = {"template", "id", "name", "active", "parent", "transform",
                                               "components"};
    for (auto it = jo.begin(); it != jo.end(); ++it)
        if (!keys.count(it.key())) return "unknown key \"" + it.key() + "\" (a template entry takes " +
                                          "template, name, id, parent, transform, active and components)";
    if (!jo["template"].is_string() || jo["template"].get<std::string>().empty())
        return "\"template\" must be a template's name";
    templateName = jo["template"].get<std::string>();
    // Copies the keys shared with plain objects into a header of their own, so that
    // parseObjectHeader applies the same checks without stumbling over "template". With no "name",
    // an entry for "Duck" gets the name Duck, and the id Duck unless it gives one.
    json header = json::object();
    header["name"] = jo.contains("name") ? jo["name"] : json(templateName);
    for (const char* k : {"id", "active", "transform"})
        if (jo.contains(k)) header[k] = jo[k];
    if (std::string err = parseObjectHeader(header, o); !err.empty()) return err;
    hasTransform[0] = hasTransform[1] = hasTransform[2] = false;
    // Must follow parseObjectHeader, which has confirmed that the transform is an object with no
    // keys but the three known ones. That is why anything other than position and rotation can be
    // taken as scale.
    if (jo.contains("transform"))
        for (auto it = jo["transform"].begin(); it != jo["transform"].end(); ++it)
            hasTransform[it.key() == "position" ? 0 : it.key() == "rotation" ? 1 : 2] = true;
    return {};
}

// Appends a template's objects to `scene` as a new instance (a new scope, and
// one more for each instance inside the template). Returns the indices of its
// root objects; the first one takes the entry's overrides.
std::vector<int> spliceInstance(SceneDesc& scene, const SceneDesc& templ, const ObjectDesc& entry,
                                const bool hasTransform[3]) {
    // Indices and scopes in the template start at 0, so both are shifted by what the scene already
    // holds. With 5 objects and one scope present, base is 5 and firstScope is 1: the template's
    // object 2 becomes 7, and its scopes 0 and 1 become 1 and 2.
    const int base = static_cast<int>(scene.objects.size());
    const int firstScope = static_cast<int>(scene.outerScope.size());
    // The template's own scope is seen from the file, scope 0; instances nested in it keep their
    // nesting, shifted. A template with outerScope {-1, 0}, placed in a scene with {-1}, gives
    // {-1, 0, 1}.
    for (size_t t = 0; t < templ.outerScope.size(); ++t)
        scene.outerScope.push_back(t == 0 ? 0 : firstScope + templ.outerScope[t]);
    std::vector<int> roots;
    for (size_t k = 0; k < templ.objects.size(); ++k) {
        ObjectDesc o = templ.objects[k];
        o.scope += firstScope;
        // A field scope of -1 must stay as it is: it means the scope of its object, which has just
        // been shifted.
        for (ComponentDesc& c : o.components)
            for (FieldDesc& f : c.fields)
                if (f.scope >= 0) f.scope += firstScope; // an override inside the template sees the template's names
        // Parents come before their children, so the template's first object cannot have one. It
        // is therefore the first entry in roots, which the second pass relies on to find the
        // object that an entry overrides.
        if (o.parent >= 0) o.parent += base;
        else roots.push_back(base + static_cast<int>(k));
        if (k == 0) {
            // Has to come before the entry's name and id are written over the old ones, or
            // references inside the template could no longer find its root by the name they use.
            if (o.localId.empty()) o.localId = o.id;
            if (o.localName.empty()) o.localName = o.name;
            o.name = entry.name;
            o.id = entry.id;
            o.active = entry.active;
            // Only the parts given are replaced: an entry with just a position keeps the
            // template's rotation and scale.
            if (hasTransform[0]) o.position = entry.position;
            if (hasTransform[1]) o.rotation = entry.rotation;
            if (hasTransform[2]) o.scale = entry.scale;
        }
        scene.objects.push_back(std::move(o));
    }
    return roots;
}

} // namespace

// out is written only on success; on failure the reason is left in the reader. The prefab shares
// ownership of the template, so it can be held after the source has let go of it.
bool resolvePrefabWith(const TemplateSource& templates, const std::string& name, Prefab& out, FieldReader& reader) {
    if (!templates) return reader.fail("templates are not available here");
    std::string err;
    auto t = templates(name, err);
    if (!t) return reader.fail(err);
    out.name = name;
    out.data = std::move(t);
    return true;
}

// The resulting description points at component types and fields of the registry, so types must
// outlive it, not just this call. templates may be empty, in which case placing a template is an
// error.
SceneParseResult parseScene(std::string_view text, const std::string& source, const ComponentRegistry& types,
                            const TemplateSource& templates) {
    SceneParseResult result;
    std::optional<json> parsed = parseJson(text, source, result.error);
    if (!parsed) return result;
    json& doc = *parsed;
    if (!doc.is_object()) {
        result.error = source + ": expected a JSON object with an \"objects\" array";
        return result;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") {
            result.error = source + ": unknown key \"" + it.key() + "\"";
            return result;
        }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        result.error = source + ": expected an \"objects\" array";
        return result;
    }

    auto scene = std::make_unique<SceneDesc>();
    scene->source = source;
    json& objects = doc["objects"];
    // Only a first guess, as one entry can bring in many objects. The vector may still move while
    // it grows, so the first pass keeps indices and no pointers.
    scene->objects.reserve(objects.size());
    std::set<std::string> explicitIds;

    // Pass 1: object headers, so that references can point forward; template
    // entries bring in their template's objects here. entryRoots[i]: the
    // objects that entry i's "parent" applies to (one, or an instance's roots).
    std::vector<std::vector<int>> entryRoots(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& jo = objects[i];
        // Until the name is known, messages go by the entry's place in the array, counted from 0:
        // the first is "#0".
        DataPlace place{source, objectLabel("#" + std::to_string(i)), {}, {}};
        if (!jo.is_object()) {
            result.error = place.describe("expected an object");
            return result;
        }
        if (jo.contains("template")) {
            ObjectDesc entry;
            std::string templateName;
            bool hasTransform[3];
            if (std::string err = parseInstanceHeader(jo, entry, templateName, hasTransform); !err.empty()) {
                result.error = place.describe(err);
                return result;
            }
            place.object = objectLabel(entry.name);
            if (!templates) {
                result.error = place.describe("templates are not available here");
                return result;
            }
            std::string err;
            std::shared_ptr<const ObjectTemplate> t = templates(templateName, err);
            // A null result comes with its reason in err; an empty template gets its own message.
            // It has to be refused here, as the second pass takes the first root of each entry
            // without checking that there is one.
            if (!t || t->desc.objects.empty()) {
                result.error = place.describe(t ? "template \"" + templateName + "\" has no objects" : err);
                return result;
            }
            // Only ids written in this file are compared. Those inside a template live in the
            // instance's own scope, so the same template can be placed many times.
            if (jo.contains("id") && !explicitIds.insert(entry.id).second) {
                result.error = place.describe("another object already has the id \"" + entry.id + "\"");
                return result;
            }
            entryRoots[i] = spliceInstance(*scene, t->desc, entry, hasTransform);
            continue;
        }
        // Taken before the push, so the current size is the index that the object is about to get.
        entryRoots[i] = {static_cast<int>(scene->objects.size())};
        ObjectDesc o;
        if (std::string err = parseObjectHeader(jo, o); !err.empty()) {
            // The header may have failed before the name was read into o, so the label is taken
            // from the JSON if it holds a usable one.
            if (jo.contains("name") && jo["name"].is_string()) place.object = objectLabel(jo["name"].get<std::string>());
            result.error = place.describe(err);
            return result;
        }
        if (jo.contains("id") && !explicitIds.insert(o.id).second) {
            place.object = objectLabel(o.name);
            result.error = place.describe("another object already has the id \"" + o.id + "\"");
            return result;
        }
        scene->objects.push_back(std::move(o));
    }
    // Made after the first pass so that it covers the objects brought in by templates and those
    // further down the file. The second pass adds no objects.
    ObjectIndex index(*scene);

    // Pass 2: parents and components (a template's objects were checked in their own file).
    CheckingReader reader(types, index, templates);
    for (size_t i = 0; i < objects.size(); ++i) {
        json& jo = objects[i];
        const int self = entryRoots[i].front();
        // This reference stays good because the objects vector does not grow any more.
        ObjectDesc& o = scene->objects[static_cast<size_t>(self)];
        DataPlace place{source, objectLabel(o.name), {}, {}};
        if (jo.contains("parent") && !jo["parent"].is_null()) {
            if (!jo["parent"].is_string()) {
                result.error = place.describe("\"parent\" must be an object name");
                return result;
            }
            std::string err;
            const int p = index.resolve(jo["parent"].get<std::string>(), err);
            if (p < 0) {
                result.error = place.describe("parent: " + err);
                return result;
            }
            // A lower index is required, so an object cannot be its own parent and no cycle can
            // form, and the parent already exists when its children are built. For a template
            // entry, self is the first placed root, which also rules out parents within the same
            // instance.
            if (p >= self) {
                result.error = place.describe("parent \"" + jo["parent"].get<std::string>() +
                                              "\" must come before its children in the file");
                return result;
            }
            // A template can have several roots; all of them hang under the entry's parent, though
            // only the first takes its other overrides.
            for (int root : entryRoots[i]) scene->objects[static_cast<size_t>(root)].parent = p;
        }
        if (!jo.contains("components")) continue;
        // On a template entry the components override the placed root's: fields
        // of a component it has are set again (after the template's own), a
        // component it lacks is added. Their references see this file's names.
        const bool overriding = jo.contains("template");
        json& comps = jo["components"];
        if (!comps.is_array()) {
            result.error = place.describe("\"components\" must be an array");
            return result;
        }
        for (json& jc : comps) {
            // Clears what the previous component left, or a message about this one would name the
            // wrong type or field.
            place.component.clear();
            place.field.clear();
            if (!jc.is_object() || !jc.contains("type") || !jc["type"].is_string()) {
                result.error = place.describe("each component needs a \"type\" string");
                return result;
            }
            place.component = jc["type"].get<std::string>();
            ComponentDesc c;
            c.type = types.find(place.component);
            // A type can be known to the registry and yet have no create function; it cannot be
            // placed in a file either.
            if (!c.type || !c.type->create) {
                result.error = place.describe("unknown component type");
                return result;
            }
            for (auto it = jc.begin(); it != jc.end(); ++it)
                if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
                    result.error = place.describe("unknown key \"" + it.key() + "\"");
                    return result;
                }
            if (jc.contains("enabled")) {
                if (!jc["enabled"].is_boolean()) {
                    result.error = place.describe("\"enabled\" must be true or false");
                    return result;
                }
                c.enabled = jc["enabled"].get<bool>();
            }
            if (jc.contains("fields")) {
                json& fields = jc["fields"];
                if (!fields.is_object()) {
                    result.error = place.describe("\"fields\" must be an object");
                    return result;
                }
                // nlohmann::json keeps object keys sorted, so the fields are stored, and later
                // set, by name and not in the order of the file.
                for (auto it = fields.begin(); it != fields.end(); ++it) {
                    place.field = it.key();
                    const FieldInfo* f = c.type->field(it.key());
                    if (!f) {
                        result.error = place.describe("no such field");
                        return result;
                    }
                    // The one reader serves all fields, so an old message must not be left for
                    // error() to report.
                    reader.clearError();
                    if (!f->check(it.value(), reader)) {
                        result.error = place.describe(reader.error());
                        return result;
                    }
                    // The value is moved out only after its check, which needs it whole. Scope 0
                    // lets an override name this file's objects; -1 would give it the placed
                    // root's scope, where just the template's names are seen.
                    c.fields.push_back(FieldDesc{f, std::move(it.value()), overriding ? 0 : -1});
                }
                place.field.clear();
            }
            ComponentDesc* existing = nullptr;
            // Without a break, the last component of the type is chosen if the root has several.
            // An entry that lists a type twice also lands here the second time, as the first has
            // been added by then. Plain objects skip this, so they can hold two components of one
            // type.
            if (overriding)
                for (ComponentDesc& have : o.components)
                    if (have.type == c.type) existing = &have;
            if (existing) {
                // c.enabled is true when the key is missing, so copying it regardless would switch
                // on a component that the template has turned off.
                if (jc.contains("enabled")) existing->enabled = c.enabled;
                for (FieldDesc& f : c.fields) existing->fields.push_back(std::move(f));
            } else {
                o.components.push_back(std::move(c));
            }
        }
    }
    result.scene = std::move(scene);
    return result;
}

} // namespace engine

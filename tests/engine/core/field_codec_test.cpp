// Editor field values: every supported type reads what a scene file may say
// and refuses the rest with a message saying what was expected.
//
// References go through a FieldReader; the scene loader has the real ones
// (tests/engine/scene covers them end to end). Here a small reader looks names
// up in a world, which is all the codecs need.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtx/string_cast.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/component_type.h"
#include "engine/core/field_codec.h"
#include "engine/core/record_codec.h"
#include "engine/core/world.h"

namespace {

using engine::Component;
using engine::FieldCodec;
using engine::GameObject;
using engine::Json;

// Target of the method call tests. There is one method for each kind of argument (none, int,
// float, bool, string), and each changes a field of its own, so a test can tell which method ran
// and with what value.
class Buddy : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    int pings = 0;
    void Ping() { ++pings; }
    void SetCount(int v) { count = v; }
    void SetSpeed(float v) { speed = v; }
    void SetFlag(bool v) { flag = v; }
    void SetLabel(const std::string& v) { label = v; }
    // The strings here are what a scene's "method" key is matched against. "Fly" is not declared,
    // so a call naming it is refused.
    static void describe(engine::TypeBuilder<Buddy>& t) {
        t.method("Ping", &Buddy::Ping)
            .method("SetCount", &Buddy::SetCount)
            .method("SetSpeed", &Buddy::SetSpeed)
            .method("SetFlag", &Buddy::SetFlag)
            .method("SetLabel", &Buddy::SetLabel);
    }
};
class Base : public Component {};
// The fixture attaches a Derived and no plain Base, so reading a Ref<Base> succeeds only if the
// match goes by inheritance and not by exact type.
class Derived : public Base {};

// The gap between 1 and 5 matters: 2 lies inside the range but is no member, so a plain minimum
// and maximum check would wrongly accept it.
enum class Mode : int { Calm = 0, Busy = 1, Wild = 5 };

// A record inside a field, as a level table holds them.
struct Stage {
    engine::Ref<GameObject> root;
    // The default is not zero, so a test can tell a kept default from a value that was merely
    // zeroed.
    int target = 7;
    std::vector<float> times;
    // These names are the keys a record accepts. A key outside the list, such as "goal", is an
    // error, while a listed key that is absent leaves its member as it was constructed.
    static void describeRecord(engine::RecordBuilder<Stage>& r) {
        r.field("root", &Stage::root).field("target", &Stage::target).field("times", &Stage::times);
    }
};
// One byte wide, with members at both ends of its range: cast without a check, 256 would become 0
// (Low) and -1 would become 255 (High).
enum class Small : std::uint8_t { Low = 0, High = 255 };

} // namespace

namespace engine {
ENGINE_DECLARE_NAMED_ENUM(Mode);
ENGINE_DECLARE_NAMED_ENUM(Small);
// The tables repeat the enumerators' numbers, so a change to Mode or Small has to be made here
// too. The expected messages list the members in this same order.
ENGINE_ENUM_CODEC_WITH_VALUES(Mode, {"Calm", 0}, {"Busy", 1}, {"Wild", 5})
ENGINE_ENUM_CODEC_WITH_VALUES(Small, {"Low", 0}, {"High", 255})
} // namespace engine

namespace {

// Resolves references by object name in a world; references stay empty while checking.
class WorldReader final : public engine::FieldReader {
public:
    // Keeps only a reference, so the world has to outlive the reader.
    explicit WorldReader(engine::World& w) : world_(w) {}
    bool checkingMode = false;

    bool checking() const override { return checkingMode; }
    const engine::ComponentRegistry& types() const override { return world_.types(); }
    // Null while checking, in line with the resolvers below, which hand out no live objects in
    // that mode.
    engine::World* world() const override { return checkingMode ? nullptr : &world_; }
    bool resolveObject(const Json& value, GameObject*& out) override {
        // Cleared before the lookup, so a failed or checking read cannot leave an earlier object
        // in the caller's hands.
        out = nullptr;
        GameObject* g = lookUp(value);
        if (!g) return false;
        if (!checkingMode) out = g;
        return true;
    }
    // Finds the object by name, then takes its first component that passes isA; the type serves
    // only to word the error. An unknown object is refused in both modes.
    bool resolveComponent(const Json& value, const engine::ComponentType* type, bool (*isA)(const Component&),
                          Component*& out) override {
        out = nullptr;
        GameObject* g = lookUp(value);
        if (!g) return false;
        // Returns before the components are looked at, so checking proves that the object exists
        // but not that it carries the wanted component.
        if (checkingMode) return true;
        for (const auto& c : g->components())
            if (isA(*c)) {
                out = c.get();
                return true;
            }
        // The type may be null, in which case the message says "no such component".
        return fail("object \"" + g->name() + "\" has no " + (type ? type->name : std::string("such")) +
                    " component");
    }
    // Templates are files: tests/engine/scene reads them through the real loader.
    bool resolvePrefab(const std::string& name, engine::Prefab&) override {
        return fail("no template named \"" + name + "\"");
    }

private:
    // A value that is not a string and a name the world lacks end in the same error. dump() writes
    // the value as JSON, so a string keeps its quotes: no object "Ghost". The error is recorded
    // here, and callers just return false.
    GameObject* lookUp(const Json& value) {
        GameObject* g = value.is_string() ? world_.find(value.get<std::string>()) : nullptr;
        if (!g) fail("no object " + value.dump());
        return g;
    }
    engine::World& world_;
};

class FieldCodecTest : public testing::Test {
protected:
    // The registered names are what a method call's "component" key looks up. Target carries a
    // Buddy and a Derived, while Plain carries nothing, for the cases where the object exists but
    // the component does not.
    FieldCodecTest() : reader(world) {
        world.types().add<Buddy>("Buddy");
        world.types().add<Base>("Base");
        world.types().add<Derived>("Derived");
        target = &world.createObject("Target");
        buddy = target->addComponent<Buddy>();
        derived = target->addComponent<Derived>();
        plain = &world.createObject("Plain");
    }

    // Reads `text` as a T: empty string on success, else the message.
    template <class T>
    std::string read(const std::string& text, T& out) {
        // The reader is shared by all reads of a test, so an old message has to go before the next
        // read.
        reader.clearError();
        // Json::parse throws on malformed text, so each row must be valid JSON even when the codec
        // is meant to refuse it.
        if (FieldCodec<T>::read(Json::parse(text), out, reader)) return {};
        // An empty result means success, so a refusal that left no message is given a text of its
        // own and cannot pass for a good read.
        return reader.error().empty() ? std::string("refused without a message") : reader.error();
    }

    template <class T>
    struct Good {
        const char* json;
        T want;
    };
    struct Bad {
        const char* json;
        const char* message; // a part of the message
    };

    // Good rows must read without a message and equal the wanted value under same; bad rows must
    // give a message containing the given part. A bad row that is accepted yields an empty string,
    // which contains no such part, so it fails. Each row starts from a fresh value, and the trace
    // names the row's JSON on failure.
    template <class T, class Eq>
    void expectAll(const std::vector<Good<T>>& goods, const std::vector<Bad>& bads, Eq same) {
        for (const auto& g : goods) {
            SCOPED_TRACE(g.json);
            T got{};
            EXPECT_EQ(read(g.json, got), "");
            EXPECT_TRUE(same(got, g.want));
        }
        for (const auto& b : bads) {
            SCOPED_TRACE(b.json);
            T got{};
            EXPECT_THAT(read(b.json, got), testing::HasSubstr(b.message));
        }
    }
    template <class T>
    void expectAll(const std::vector<Good<T>>& goods, const std::vector<Bad>& bads) {
        expectAll<T>(goods, bads, [](const T& a, const T& b) { return a == b; });
    }

    // Declared before reader, which refers to it: members are destroyed in reverse order, so the
    // reader goes first.
    engine::World world;
    WorldReader reader;
    // Plain pointers into the world, which owns the objects. They dangle once a test destroys the
    // object.
    GameObject* target = nullptr;
    GameObject* plain = nullptr;
    Buddy* buddy = nullptr;
    Derived* derived = nullptr;
};

// Compares each channel within 1e-6, since colour channels come from a division by 255 and need
// not match to the last bit.
bool closeTo(glm::vec4 a, glm::vec4 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-6f))); }

// ---- plain values ------------------------------------------------------------------

TEST_F(FieldCodecTest, Integers) {
    // What counts is the value, not its spelling: 3.0 is whole and reads as 3, while 1e12 is whole
    // but too large. 18446744073709551615 is 2^64 - 1, which would turn into -1 if it were cast to
    // a signed type before the range check.
    expectAll<int>({{"42", 42}, {"-7", -7}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"3.0", 3}},
                   {{"3.5", "expected an integer, got a number"},
                    {"1e12", "integer out of range"},
                    {"2147483648", "integer out of range"},
                    {"-2147483649", "integer out of range"},
                    {"18446744073709551615", "integer out of range"},
                    {"\"5\"", "expected an integer, got a string"},
                    {"true", "expected an integer, got a boolean"},
                    {"null", "expected an integer, got null"},
                    {"[1]", "expected an integer, got an array"}});
}

TEST_F(FieldCodecTest, NumbersAndBooleansAndStrings) {
    // 1e39 is above the largest float, about 3.4e38, and is refused instead of becoming infinity.
    // The double codec below takes 1e300.
    expectAll<float>({{"1.5", 1.5f}, {"2", 2.0f}, {"-0.25", -0.25f}, {"1e-3", 0.001f}},
                     {{"1e39", "number out of range"},
                      {"\"1\"", "expected a number, got a string"},
                      {"null", "expected a number, got null"},
                      {"{}", "expected a number, got an object"}});
    expectAll<double>({{"1e300", 1e300}, {"-2", -2.0}}, {{"false", "expected a number, got a boolean"}});
    expectAll<bool>({{"true", true}, {"false", false}},
                    {{"1", "expected true or false, got a number"}, {"\"true\"", "expected true or false, got a string"}});
    // The JSON escape for U+00E9 arrives as its two UTF-8 bytes, C3 A9.
    expectAll<std::string>({{"\"hi\"", "hi"}, {"\"\"", ""}, {"\"caf\\u00e9\"", "caf\xc3\xa9"}},
                           {{"5", "expected a string, got a number"}, {"null", "expected a string, got null"}});
}

TEST_F(FieldCodecTest, VectorsColoursAndEulerRotations) {
    expectAll<glm::vec2>({{"[1, 2]", {1, 2}}}, {{"[1, 2, 3]", "expected an array of 2 numbers, got an array of 3"}});
    expectAll<glm::vec3>({{"[1, 2, 3]", {1, 2, 3}}, {"[0.5, -1, 1e3]", {0.5f, -1, 1000}}},
                         {{"[1, 2]", "expected an array of 3 numbers, got an array of 2"},
                          {"[1, 2, 3, 4]", "expected an array of 3 numbers, got an array of 4"},
                          {"[1, 2, \"3\"]", "expected a number, got a string"},
                          {"\"1,2,3\"", "expected an array of 3 numbers, got a string"},
                          {"{\"x\": 1}", "expected an array of 3 numbers, got an object"}});
    // A colour may also be written as hex text in either letter case. Six digits leave alpha at 1;
    // eight give it last, so 80 is 128 / 255, about 0.502. Three or seven digits, or a missing #,
    // are refused.
    expectAll<glm::vec4>({{"[1, 2, 3, 4]", {1, 2, 3, 4}},
                          {"\"#FF8000\"", {1, 128 / 255.0f, 0, 1}},
                          {"\"#00000080\"", {0, 0, 0, 128 / 255.0f}},
                          {"\"#ffFFff\"", {1, 1, 1, 1}}},
                         {{"\"#GG0000\"", "expected a colour like \"#RRGGBB\""},
                          {"\"FF8000\"", "expected a colour"},
                          {"\"#FFF\"", "expected a colour"},
                          {"\"#FF80000\"", "expected a colour"},
                          {"[1, 2, 3]", "expected an array of 4 numbers, got an array of 3"}},
                         closeTo);
    // A rotation is written as three angles in degrees. q and -q are the same rotation, so the
    // comparison takes the absolute dot product, which is 1 for equal rotations of either sign.
    expectAll<glm::quat>(
        {{"[0, 90, 0]", engine::Transform::fromEulerDegrees({0, 90, 0})},
         {"[10, 20, 30]", engine::Transform::fromEulerDegrees({10, 20, 30})}},
        {{"[0, 90]", "expected an array of 3 numbers"}, {"90", "expected an array of 3 numbers, got a number"}},
        [](glm::quat a, glm::quat b) { return std::abs(std::abs(glm::dot(a, b)) - 1) < 1e-6f; });
}

TEST_F(FieldCodecTest, EnumsReadAMembersNameOrNumberAndNothingElse) {
    // Names match without regard to case, so "wild" reads as Wild. A misspelt name gets the list
    // of names, and a wrong number gets the names with their values.
    expectAll<Mode>({{"5", Mode::Wild}, {"0", Mode::Calm}, {"\"Busy\"", Mode::Busy}, {"\"wild\"", Mode::Wild}},
                    {{"\"Bussy\"", "unknown value \"Bussy\" (one of Calm, Busy, Wild)"},
                     {"2", "value 2 is not one of Calm = 0, Busy = 1, Wild = 5"},
                     {"1.5", "expected a number or one of Calm, Busy, Wild"},
                     {"null", "expected a number or one of"}});
    // A number the underlying type cannot hold would wrap into another member.
    expectAll<Small>({{"255", Small::High}, {"\"Low\"", Small::Low}},
                     {{"256", "is not one of"}, {"-1", "is not one of"}, {"18446744073709551615", "is not one of"}});
    EXPECT_EQ(engine::fieldKind<Mode>(), "one of Calm = 0, Busy = 1, Wild = 5");
    EXPECT_EQ(engine::fieldKind<Small>(), "one of Low = 0, High = 255");
}

TEST_F(FieldCodecTest, ListsReadEachElementAndNameTheOneThatIsWrong) {
    // Elements count from 0, so the "x" in second place is reported as element 1, followed by the
    // element codec's own message.
    expectAll<std::vector<int>>({{"[1, 2, 3]", {1, 2, 3}}, {"[]", {}}},
                                {{"[1, \"x\"]", "element 1: expected an integer, got a string"},
                                 {"5", "expected an array, got a number"}});
    expectAll<std::vector<glm::vec3>>({{"[[1, 2, 3], [4, 5, 6]]", {{1, 2, 3}, {4, 5, 6}}}},
                                      {{"[[1, 2, 3], [4, 5]]", "element 1: expected an array of 3 numbers"}});
    expectAll<std::vector<std::string>>({{"[\"a\", \"b\"]", {"a", "b"}}}, {{"[\"a\", null]", "element 1"}});
    // A list read again replaces what it held.
    std::vector<int> list{9, 9, 9, 9};
    EXPECT_EQ(read("[1]", list), "");
    EXPECT_EQ(list, std::vector<int>{1});
}

// ---- references ----------------------------------------------------------------------

TEST_F(FieldCodecTest, ObjectAndComponentReferences) {
    engine::Ref<GameObject> obj;
    EXPECT_EQ(read("\"Target\"", obj), "");
    EXPECT_EQ(obj.get(), target);
    // obj still holds Target here, so null has to succeed and also clear the reference.
    EXPECT_EQ(read("null", obj), "");
    EXPECT_FALSE(obj);
    // A value of the wrong kind gets the codec's own message, not the "no object" text that lookUp
    // would give.
    EXPECT_THAT(read("5", obj), testing::HasSubstr("expected an object name, got a number"));
    EXPECT_THAT(read("\"Ghost\"", obj), testing::HasSubstr("no object \"Ghost\""));

    engine::Ref<Buddy> b;
    EXPECT_EQ(read("\"Target\"", b), "");
    EXPECT_EQ(b.get(), buddy);
    EXPECT_THAT(read("\"Plain\"", b), testing::HasSubstr("object \"Plain\" has no Buddy component"));
    EXPECT_THAT(read("[1]", b), testing::HasSubstr("expected an object name, got an array"));
    EXPECT_EQ(read("null", b), "");
    EXPECT_FALSE(b);

    engine::Ref<Base> base; // a field may name a base type: a derived component fits
    EXPECT_EQ(read("\"Target\"", base), "");
    EXPECT_EQ(base.get(), derived);

    // While checking, a reference to an existing object is accepted and left empty.
    reader.checkingMode = true;
    EXPECT_EQ(read("\"Target\"", b), "");
    EXPECT_FALSE(b);
    EXPECT_THAT(read("\"Ghost\"", b), testing::HasSubstr("no object"));
}

TEST_F(FieldCodecTest, TemplateReferencesAreNamesOrNull) {
    engine::Prefab p;
    // The test reader refuses every template name, so this shows that a string reaches
    // resolvePrefab and that its message comes back. A number is refused with the codec's message,
    // and null is accepted as no template.
    EXPECT_THAT(read("\"Ghost\"", p), testing::HasSubstr("no template named \"Ghost\""));
    EXPECT_THAT(read("3", p), testing::HasSubstr("expected a template name, got a number"));
    EXPECT_EQ(read("null", p), "");
    EXPECT_FALSE(p);
}

TEST_F(FieldCodecTest, MethodCallsBindAMethodWithAnArgumentOfItsKind) {
    struct Call {
        const char* json;
        // Evaluated twice for each row: false after reading, true after invoke().
        std::function<bool(const Buddy&)> effect;
    };
    // An "arg" of null counts as none, so Ping accepts it, and a float parameter accepts the whole
    // number 2.
    const Call goods[] = {
        {R"({"object": "Target", "component": "Buddy", "method": "Ping"})", [](const Buddy& b) { return b.pings == 1; }},
        {R"({"object": "Target", "component": "Buddy", "method": "Ping", "arg": null})",
         [](const Buddy& b) { return b.pings == 1; }},
        {R"({"object": "Target", "component": "Buddy", "method": "SetCount", "arg": 3})",
         [](const Buddy& b) { return b.count == 3; }},
        {R"({"object": "Target", "component": "Buddy", "method": "SetSpeed", "arg": 2.5})",
         [](const Buddy& b) { return b.speed == 2.5f; }},
        {R"({"object": "Target", "component": "Buddy", "method": "SetSpeed", "arg": 2})",
         [](const Buddy& b) { return b.speed == 2.0f; }},
        {R"({"object": "Target", "component": "Buddy", "method": "SetFlag", "arg": true})",
         [](const Buddy& b) { return b.flag; }},
        {R"({"object": "Target", "component": "Buddy", "method": "SetLabel", "arg": "hi"})",
         [](const Buddy& b) { return b.label == "hi"; }},
    };
    for (const Call& c : goods) {
        SCOPED_TRACE(c.json);
        // All rows share one Buddy. Without the reset the second Ping row would start with pings
        // at 1, and its effect would seem to have happened before the call.
        buddy->pings = buddy->count = 0;
        buddy->speed = 0;
        buddy->flag = false;
        buddy->label.clear();
        engine::MethodCall call;
        // Stops the test here on failure, since the steps below need a bound call.
        ASSERT_EQ(read(c.json, call), "");
        EXPECT_EQ(call.target.get(), buddy);
        EXPECT_FALSE(c.effect(*buddy)) << "nothing is called while reading";
        call.invoke();
        EXPECT_TRUE(c.effect(*buddy));
    }
}

TEST_F(FieldCodecTest, MethodCallsWithAWrongArgumentOrTargetAreRefused) {
    // A missing "arg" is treated as null, hence "got null" for SetCount. The other rows cover a
    // wrong argument type, a misspelt or missing key, and a type, method, component or object that
    // does not exist.
    const Bad bads[] = {
        {R"({"object": "Target", "component": "Buddy", "method": "SetCount", "arg": "three"})",
         "expected an integer, got a string"},
        {R"({"object": "Target", "component": "Buddy", "method": "SetCount", "arg": 2.5})", "expected an integer"},
        {R"({"object": "Target", "component": "Buddy", "method": "SetCount"})", "expected an integer, got null"},
        {R"({"object": "Target", "component": "Buddy", "method": "SetSpeed", "arg": "x"})", "expected a number"},
        {R"({"object": "Target", "component": "Buddy", "method": "SetFlag", "arg": 1})", "expected true or false"},
        {R"({"object": "Target", "component": "Buddy", "method": "SetLabel", "arg": 5})", "expected a string"},
        {R"({"object": "Target", "component": "Buddy", "method": "Ping", "arg": 1})",
         "method \"Ping\" takes no argument"},
        {R"({"object": "Target", "component": "Buddy", "method": "Ping", "args": 1})",
         "unknown key \"args\" in a method call"},
        {R"({"object": "Target", "component": "Buddy"})", "needs \"object\", \"component\" and \"method\""},
        {R"({"object": "Target", "component": 5, "method": "Ping"})", "must be strings"},
        {R"({"object": "Target", "component": "Nope", "method": "Ping"})", "unknown component type \"Nope\""},
        {R"({"object": "Target", "component": "Buddy", "method": "Fly"})", "has no method \"Fly\""},
        {R"({"object": "Plain", "component": "Buddy", "method": "Ping"})", "object \"Plain\" has no Buddy component"},
        {R"({"object": "Ghost", "component": "Buddy", "method": "Ping"})", "no object \"Ghost\""},
        {R"("Ping")", "expected an object with \"object\", \"component\" and \"method\""},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.json);
        engine::MethodCall call;
        EXPECT_THAT(read(b.json, call), testing::HasSubstr(b.message));
    }
}

TEST_F(FieldCodecTest, AMethodCallWhoseTargetIsGoneDoesNothing) {
    engine::MethodCall call;
    ASSERT_EQ(read(R"({"object": "Target", "component": "Buddy", "method": "Ping"})", call), "");
    world.destroy(*target);
    // The reference reads as empty straight after destroy(), with no world step in between.
    EXPECT_FALSE(call.target);
    call.invoke(); // must not touch the freed component
    // A call that was never read from JSON has no target either, and invoking it must be just as
    // harmless.
    engine::MethodCall unbound;
    unbound.invoke();
}

} // namespace

namespace {

TEST_F(FieldCodecTest, RecordsReadTheirDeclaredKeysKeepDefaultsAndNameWhatIsWrong) {
    std::vector<Stage> stages;
    // The second record is empty on purpose: it is valid, and its members keep their defaults.
    ASSERT_EQ(read(R"([{"root": "Target", "target": 3, "times": [1.5]}, {}])", stages), "");
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].root.get(), target);
    EXPECT_EQ(stages[0].target, 3);
    EXPECT_EQ(stages[0].times, std::vector<float>{1.5f});
    EXPECT_EQ(stages[1].target, 7) << "a key not given keeps the record's default";
    // Each row holds one faulty record, so the message must name both the problem and element 0.
    // For a bad value inside a known key, the key itself has to appear.
    const Bad bads[] = {
        {R"([{"target": 3, "goal": 4}])", "unknown key 'goal'"},
        {R"([{"target": "three"}])", "'target'"},
        {R"([{"root": "Nobody"}])", "'root'"},
        {R"([7])", "an object"},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.json);
        std::vector<Stage> got;
        const std::string message = read(b.json, got);
        EXPECT_NE(message.find(b.message), std::string::npos) << message;
        EXPECT_NE(message.find("element 0"), std::string::npos) << "names the record: " << message;
    }
}

} // namespace

/*
 * Ties the scene tests' types to the engine by name and gives each test a disposable copy of the
 * fixture content. A test passes its registry to registerTypes() so the component names resolve,
 * and edits files through a ScratchContent, whose constructor copies the fixtures and whose
 * destructor deletes the copy. The marker journal is shared by the whole process, and nothing here
 * empties it between tests.
 */
#include "scene_test_types.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace engine {
// Values are spelled out because they are not consecutive: Wild is 5, not its position 2.
ENGINE_ENUM_CODEC_WITH_VALUES(scenetest::Mode, {"Calm", 0}, {"Busy", 1}, {"Wild", 5})
} // namespace engine

namespace scenetest {

std::vector<std::string>& markerJournal() {
    static std::vector<std::string> j;
    return j;
}

// A field added to Probe needs its own line here too, or the TypeBuilder never learns of it.
void Probe::describe(engine::TypeBuilder<Probe>& t) {
    t.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("weight", &Probe::weight)
        .field("flag", &Probe::flag)
        .field("label", &Probe::label)
        .field("size", &Probe::size)
        .field("offset", &Probe::offset)
        .field("colour", &Probe::colour)
        .field("turn", &Probe::turn)
        .field("mode", &Probe::mode)
        .field("numbers", &Probe::numbers)
        .field("names", &Probe::names)
        .field("target", &Probe::target)
        .field("targets", &Probe::targets)
        .field("buddy", &Probe::buddy)
        .field("prefab", &Probe::prefab)
        .field("onPress", &Probe::onPress);
}

void registerTypes(engine::ComponentRegistry& types) {
    types.add<Marker>("Marker");
    types.add<Warmed>("Warmed");
    types.add<Piecewise>("Piecewise");
    types.add<Slow>("Slow");
    types.add<Buddy>("Buddy");
    types.add<Probe>("Probe");
}

std::string dataDir() { return REEDWATER_SCENE_TEST_DATA; }

ScratchContent::ScratchContent() {
    // mkdtemp() overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the real directory name.
    std::string pattern = (std::filesystem::temp_directory_path() / "reedwater-scene-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    dir_ = pattern;
    for (const char* sub : {"scenes", "templates"}) {
        std::filesystem::create_directories(std::filesystem::path(dir_) / sub);
        std::filesystem::copy(std::filesystem::path(dataDir()) / sub, std::filesystem::path(dir_) / sub,
                              std::filesystem::copy_options::recursive);
    }
}

ScratchContent::~ScratchContent() {
    // With an error_code, remove_all() reports failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void ScratchContent::writeFile(const std::string& relative, const std::string& text) const {
    std::ofstream out(std::filesystem::path(dir_) / relative, std::ios::binary);
    out << text;
    // A failed open also leaves the stream in a failed state, so a missing parent directory ends
    // up here; none is created.
    if (!out) throw std::runtime_error("cannot write " + relative);
}

void ScratchContent::writeScene(const std::string& name, const std::string& text) const {
    writeFile("scenes/" + name + ".json", text);
}

void ScratchContent::writeTemplate(const std::string& name, const std::string& text) const {
    writeFile("templates/" + name + ".json", text);
}

} // namespace scenetest

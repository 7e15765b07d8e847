#pragma once
// Composite models described in content data: a JSON file lists parts, each a
// primitive with its own transform, colour and material name. Loading bakes
// the parts into one MeshData per material (the colour goes into the
// vertices), so a whole duck is one or two draws.
//
// File format (all fields but "shape" optional; unknown fields are errors):
//   { "name": "duck", "parts": [ { "name": "body", "shape": "sphere",
//       "radius": 0.5, "segments": 12, "rings": 8, "offset": [0, 0.5, 0],
//       "position": [0, 0.3, 0], "rotation": [0, 90, 0], "scale": [1, 0.8, 1.4],
//       "colour": "#6b5a48", "material": "lit", "mirror": "x",
//       "scatter": { "count": 12, "radius": 0.4, "seed": 3, "scale": [0.7, 1.2],
//                    "tilt": 10, "yaw": true } } ] }
// Shapes and their fields: box (size [x,y,z]); sphere (radius, segments,
// rings); capsule (radius, height, segments, rings); cylinder (radius or
// radiusBottom/radiusTop, height, segments, caps); cone (radius, height,
// segments, caps); plane (size [x,z], cells [x,z]). Shapes are centred on
// their own origin; "offset" moves the shape before it is scaled and turned
// (so [0, height/2, 0] makes a blade grow and lean from its base). Rotation is
// in degrees, applied as yaw (Y), then pitch (X), then roll (Z), after the
// scale. A model with a front faces -Z, the way a transform looks
// (engine/core/transform.h), with +Y up and its left on -X; units are
// metres. "mirror" adds a copy
// reflected across the named axis' plane; "scatter" places `count` copies at
// random (seeded, reproducible) points within `radius` of the position.
//
// Errors never throw: the result carries one message naming the file, and
// the part (name and number, counted from 1) when a part is at fault.
// Callers must not: pass untrusted files expecting them to be shown as is
// (sizes and counts are capped, so a typo cannot build millions of triangles).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh_data.h"

namespace engine::render {

struct ModelBatch {
    std::string material; // material name from the file ("lit" when not given)
    MeshData mesh;
};

struct ModelData {
    std::string name;
    std::vector<ModelBatch> batches; // one per material, in order of first use
    size_t partCount = 0;            // parts after mirroring and scattering

    size_t triangleCount() const;
    Bounds bounds() const;
};

struct ModelLoadResult {
    std::optional<ModelData> model;
    std::string error; // empty on success

    explicit operator bool() const { return model.has_value(); }
};

// Parses model JSON; `sourceName` is used in messages (normally the path).
// Below 1, `detail` builds a cheaper version of the same model for far away:
// segments and rings scaled by it (never below what keeps each shape's
// outline: 3 sides, a sphere 6 segments and 4 rings) and each scatter keeping
// the square root of that share of its copies (0.5 keeps 71%), the first
// ones, where they stand at full detail,
// widened across (not heightened) to cover about the area all of them did.
// The batches are the same materials in the same order at any detail.
ModelLoadResult parseModel(std::string_view json, std::string_view sourceName, float detail = 1.0f);

// Reads and parses a model file; on failure also writes the error to the log.
ModelLoadResult loadModelFile(const std::string& path);

} // namespace engine::render

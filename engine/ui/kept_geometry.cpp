#include "engine/ui/kept_geometry.h"

#include <cfloat>
#include <cstring>

#include <imgui_internal.h>

namespace engine {

GeometryContext currentGeometryContext() {
    const ImDrawListSharedData& shared = *ImGui::GetDrawListSharedData();
    GeometryContext c;
    c.clip = shared.ClipRectFullscreen;
    c.fontTexture = ImGui::GetIO().Fonts->TexID;
    c.whiteTexel = shared.TexUvWhitePixel;
    c.flags = ImGui::GetBackgroundDrawList()->Flags;
    return c;
}

KeptGeometry::KeptGeometry(ImDrawListSharedData* shared) : scratch_(std::make_unique<ImDrawList>(shared)) {}

KeptGeometry::~KeptGeometry() = default;

void KeptGeometry::beginFrame(const GeometryContext& context) {
    if (!(context == context_)) {
        kept_.clear(); // made for another clip rect or font texture
        lastItems_.clear();
        order_.clear();
        context_ = context;
    }
    next_.clear();
    items_.clear();
    drawn_.clear();
    cursor_ = 0;
}

KeptGeometry::Entry& KeptGeometry::take(const void* owner, size_t kind) {
    const auto matches = [&](const Entry& e) { return e.owner == owner && e.kind == kind; };
    size_t found = kept_.size();
    if (cursor_ < kept_.size() && matches(kept_[cursor_])) {
        found = cursor_;
    } else {
        // The hierarchy changed since last frame (a panel opened or closed): a search, then on from there.
        for (size_t i = 0; i < kept_.size(); ++i)
            if (matches(kept_[i])) {
                found = i;
                break;
            }
    }
    if (found < kept_.size()) {
        next_.push_back(std::move(kept_[found]));
        kept_[found].owner = nullptr; // taken: no widget is at null
        cursor_ = found + 1;
    } else {
        next_.emplace_back();
        next_.back().owner = owner;
        next_.back().kind = kind;
    }
    return next_.back();
}

ImDrawList& KeptGeometry::startCapture() {
    ImDrawList& s = *scratch_;
    s._ResetForNewFrame();
    s.Flags = context_.flags;
    s.PushTextureID(context_.fontTexture);
    s.PushClipRectFullScreen();
    return s;
}

void KeptGeometry::finishCapture(Entry& e, const void* texture) {
    const ImDrawList& s = *scratch_;
    e.texture = texture;
    e.vertices.assign(s.VtxBuffer.Data, s.VtxBuffer.Data + s.VtxBuffer.Size);
    e.indices.assign(s.IdxBuffer.Data, s.IdxBuffer.Data + s.IdxBuffer.Size);
    e.base = 0; // the scratch list starts at vertex 0
    UiRect bounds{glm::vec2(FLT_MAX), glm::vec2(-FLT_MAX)};
    for (const ImDrawVert& v : e.vertices) {
        const glm::vec2 p(v.pos.x, v.pos.y);
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    e.bounds = bounds;
}

void KeptGeometry::use(Entry& e) {
    if (e.vertices.empty()) return; // nothing to show
    drawn_.push_back(static_cast<int>(next_.size()) - 1);
    items_.push_back(DrawItem{e.texture, e.bounds});
}

// What ImDrawList::AddImage (or AddText, in the font's texture) does with a
// run of prepared vertices: switch to the item's texture if the list is not
// in it, append, and switch back. The indices are rewritten only when the
// item starts at another vertex of the list than last time (something before
// it changed), else copied as they are.
void KeptGeometry::append(ImDrawList& list, Entry& e) {
    ImTextureID id = const_cast<void*>(e.texture);
    const bool push = id != list._CmdHeader.TextureId;
    if (push) list.PushTextureID(id);
    const int vtx = static_cast<int>(e.vertices.size()), idx = static_cast<int>(e.indices.size());
    list.PrimReserve(idx, vtx); // may start a command at a vertex offset: _VtxCurrentIdx is read after it
    if (e.base != list._VtxCurrentIdx) {
        const unsigned int from = e.base, to = list._VtxCurrentIdx;
        for (ImDrawIdx& i : e.indices) i = static_cast<ImDrawIdx>(i - from + to);
        e.base = to;
    }
    std::memcpy(list._VtxWritePtr, e.vertices.data(), e.vertices.size() * sizeof(ImDrawVert));
    std::memcpy(list._IdxWritePtr, e.indices.data(), e.indices.size() * sizeof(ImDrawIdx));
    list._VtxWritePtr += vtx;
    list._IdxWritePtr += idx;
    list._VtxCurrentIdx += static_cast<unsigned int>(vtx);
    if (push) list.PopTextureID();
}

void KeptGeometry::endFrame(ImDrawList& list) {
    if (items_ != lastItems_) {
        order_ = batchedOrder(items_);
        lastItems_ = items_;
    }
    for (int i : order_) {
        append(list, next_[static_cast<size_t>(drawn_[static_cast<size_t>(i)])]);
    }
    kept_.swap(next_);
    next_.clear(); // last frame's items no widget asked for again
    items_.clear();
    drawn_.clear();
    cursor_ = 0;
}

} // namespace engine

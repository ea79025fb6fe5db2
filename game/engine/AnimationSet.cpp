/*
 * Loads sprite animation XML files into scenes of keyframed tracks and draws them.
 * AnimationLibrary::Get caches one AnimationSet per bare file name, and AnimationSet::Load checks
 * the file's root and version before handing each named scene to ParseScene. ParseScene maps asset
 * names to image files and binds anim names to those assets through objects. It then turns each
 * bound anim's frames into timed keys, scaled by the scene resolution or the texture size.
 * DrawTracks samples every track at a time, folds a pendulum's second half back and tints it with
 * the caller's colour, then sends one sprite per track to the render backend.
 */
#include "engine/AnimationSet.h"
#include <helvane/XmlText.h>

#include "engine/RenderBackend.h"
#include "kv/KVDirector.h"

#include <helvane/ResourceFileManager.h>
#include <win32/Files.h>
#include <win32/Text.h>

#include <tinyxml.h>

#include <cstdio>

namespace {

// A frame's "rotate" value is in degrees; it is multiplied by this before it becomes the Z
// rotation key.
constexpr float kDegreesToRadians = 0.017453292f;
// Turns a 0–255 channel of a packed colour into a 0..1 factor, so a byte of 255 gives about 1.0.
constexpr float kColourScale = 0.003921569f;
// A sprite whose final alpha is below this is skipped entirely, so fully faded tracks cost no draw
// call.
constexpr float kInvisibleAlpha = 0.00390625f;

// The file name with its extension, without any folder.
std::string BareFileName(const std::string& path)
{
    // Both separators are searched, so Windows and Unix style paths give the same key:
    // "a/b\\c.xml" gives "c.xml".
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The "val" of the frame's first child of that name, or the fallback when there is none.
float Channel(const TiXmlElement& frame, const char* name, float fallback)
{
    // Only the first child of that name counts; a present channel whose "val" is missing or not a
    // number also yields the fallback.
    const TiXmlElement* channel = frame.FirstChildElement(name);
    double value = 0.0;
    if (!channel || channel->QueryDoubleAttribute("val", &value) != TIXML_SUCCESS)
        return fallback;
    return static_cast<float>(value);
}

// Clamps a 0..1 value to a byte with rounding: 0.5 gives 0.5*255+0.5 = 128.0, so 128, and anything
// at or past either end gives 0 or 255.
uint8_t ColourByte(float value)
{
    if (value >= 1.0f)
        return 255;
    if (value <= 0.0f)
        return 0;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Asset name -> image file, and anim name -> the image its object draws.
using NameMap = std::map<std::string, std::string>;

// Unnamed assets are skipped, an asset without a path maps to an empty file name, and a repeated
// name keeps the last asset's path.
NameMap ReadAssets(const TiXmlElement& scene)
{
    NameMap assets;
    for (const TiXmlElement* asset = scene.FirstChildElement("asset"); asset; asset = asset->NextSiblingElement("asset")) {
        const char* name = asset->Attribute("name");
        if (!name)
            continue;
        const char* path = asset->Attribute("path");
        assets[name] = path ? BareFileName(path) : std::string();
    }
    return assets;
}

// An object binds only with an "ani" attribute and an "asset" child whose "link" names a known
// asset; when two objects give the same anim name, the later one wins.
NameMap BindAnims(const TiXmlElement& scene, const NameMap& assets)
{
    NameMap anims;
    for (const TiXmlElement* object = scene.FirstChildElement("object"); object;
         object = object->NextSiblingElement("object")) {
        const char* ani = object->Attribute("ani");
        const TiXmlElement* asset = object->FirstChildElement("asset");
        if (!ani || !asset)
            continue;
        const char* link = asset->Attribute("link");
        if (!link)
            continue;
        auto found = assets.find(link);
        if (found != assets.end())
            anims[ani] = found->second;
    }
    return anims;
}

// Only "RES" and "LOOP" params are read. A failed QueryIntAttribute leaves its field untouched, so
// a missing x or y keeps the scene's existing value.
void ReadParams(const TiXmlElement& sceneElement, AnimationScene& scene)
{
    for (const TiXmlElement* param = sceneElement.FirstChildElement("param"); param;
         param = param->NextSiblingElement("param")) {
        const char* type = param->Attribute("type");
        if (!type)
            continue;
        if (std::string(type) == "RES") {
            param->QueryIntAttribute("x", &scene.m_nResX);
            param->QueryIntAttribute("y", &scene.m_nResY);
        } else if (std::string(type) == "LOOP") {
            int pendulum = 0;
            // Pendulum is only ever switched on here; a later LOOP param with pendulum 0 does not
            // clear an earlier one.
            if (param->QueryIntAttribute("pendulum", &pendulum) == TIXML_SUCCESS && pendulum != 0)
                scene.m_bPendulum = 1;
        }
    }
}

// Adds one frame's keys. Channels a frame leaves out take the format's defaults.
void AddFrameKeys(const TiXmlElement& frame, float t, float unitX, float unitY, AnimationTrack& track)
{
    // Positions are fractions of the unit: with a resolution 800 wide, posx 0.25 becomes 200.
    D3DXVECTOR3 translation(Channel(frame, "posx", 0.0f) * unitX, Channel(frame, "posy", 0.0f) * unitY, 0.0f);
    D3DXVECTOR3 rotation(0.0f, 0.0f, Channel(frame, "rotate", 0.0f) * kDegreesToRadians);
    D3DXVECTOR3 scale(Channel(frame, "scalex", 1.0f), Channel(frame, "scaley", 1.0f), 1.0f);
    // The centre defaults to the middle of the texture; DrawTracks later multiplies it by the
    // texture size.
    D3DXVECTOR3 centre(Channel(frame, "centerx", 0.5f), Channel(frame, "centery", 0.5f), 1.0f);
    D3DXCOLOR colour(1.0f, 1.0f, 1.0f, Channel(frame, "alpha", 1.0f));
    track.AddTranslationKey(t, translation);
    track.AddRotationKey(t, rotation);
    track.AddScaleKey(t, scale);
    track.AddCenterKey(t, centre);
    track.AddColorKey(t, colour);
    // Visibility is keyed only on frames that carry it, so frames without it add no visible key.
    const TiXmlElement* visible = frame.FirstChildElement("visible");
    int visibleValue = 0;
    if (visible && visible->QueryIntAttribute("val", &visibleValue) == TIXML_SUCCESS)
        track.AddVisibleKey(t, visibleValue);
}

} // namespace

// Assets and object bindings are read first and params second, so the resolution is known before
// any anim's keys are scaled. Anims that no object binds to an asset produce no track.
std::unique_ptr<AnimationScene> AnimationSet::ParseScene(const TiXmlElement& sceneElement) const
{
    auto scene = std::make_unique<AnimationScene>();
    NameMap anims = BindAnims(sceneElement, ReadAssets(sceneElement));
    ReadParams(sceneElement, *scene);

    RenderBackend& renderer = GetRenderBackend();
    // Starts far below any real frame time, so the first frame's time always replaces it.
    float length = -10000.0f;
    for (const TiXmlElement* anim = sceneElement.FirstChildElement("anim"); anim; anim = anim->NextSiblingElement("anim")) {
        const char* name = anim->Attribute("name");
        auto bound = name ? anims.find(name) : anims.end();
        if (bound == anims.end())
            continue;
        auto track = std::make_unique<AnimationTrack>();
        track->m_strName = name;
        // The texture is looked up by the asset's bare file name, so folders in the asset path
        // play no part.
        track->m_nTexture = renderer.GetTextureHandle(bound->second.c_str(), true);
        renderer.GetTextureSize(track->m_nTexture, &track->m_nTextureWidth, &track->m_nTextureHeight);
        // The scene resolution is used only when both sides are non-zero; otherwise positions
        // scale by this track's own texture size.
        bool useRes = scene->m_nResX != 0 && scene->m_nResY != 0;
        float unitX = static_cast<float>(useRes ? scene->m_nResX : track->m_nTextureWidth);
        float unitY = static_cast<float>(useRes ? scene->m_nResY : track->m_nTextureHeight);

        for (const TiXmlElement* frame = anim->FirstChildElement("frame"); frame;
             frame = frame->NextSiblingElement("frame")) {
            int cnt = 0;
            // Frames without a numeric "cnt" add no keys and do not extend the length.
            if (frame->QueryIntAttribute("cnt", &cnt) != TIXML_SUCCESS)
                continue;
            // cnt is in milliseconds: cnt 1500 gives a key at 1.5 seconds.
            float t = static_cast<float>(cnt) / 1000.0f;
            length = std::max(length, t);
            AddFrameKeys(*frame, t, unitX, unitY, *track);
        }
        scene->m_Tracks.push_back(std::move(track));
    }

    // A scene whose anims have no frames has no length at all.
    length = std::max(length, 0.0f);
    // A pendulum's length covers forward and back, so a last frame at 2 s gives a scene length of
    // 4 s.
    if (scene->m_bPendulum)
        length *= 2.0f;
    scene->m_fLength = length;
    for (auto& track : scene->m_Tracks) {
        // Every track gets the whole scene's length, so tracks with shorter key lists still share
        // one timeline.
        track->SetMaxTime(length);
        // Build and sort every track now, on the loading thread: sampling is then read-only,
        // so players on the main thread never race with a load.
        stAnimDrawInfo primed{};
        track->GetAnimationInterval(0.0f, primed);
        track->IsVisible(0.0f);
    }
    return scene;
}

// Returns false when the path can't be resolved, the file can't be read within the XML size limit,
// the XML fails to parse, the root isn't "kvanimation" or its version can't be read.
bool AnimationSet::Load(const std::string& key)
{
    // The key is stored before any check, so a failed load still records the name it tried.
    m_strKey = key;
    const wchar_t* path = singleton<CResourceFileManager>::GetSingleton().GetFullPathNameW(platform::Widen(key), kResourceData);
    if (!path)
        return false;
    std::string bytes;
    if (!platform::ReadWholeFile(platform::Narrow(path), bytes, platform::kMaxXmlFileBytes))
        return false;
    TiXmlDocument document;
    ParseXmlText(document, bytes);
    if (document.Error())
        return false;

    const TiXmlElement* root = document.RootElement();
    if (!root || std::string(root->Value()) != "kvanimation")
        return false;
    uint32_t packed = 0;
    if (!kv::ReadAnimationVersion(root, packed))
        return false;
    // Files before 1.2 hold no sprite scenes this reader understands.
    if (packed <= 65537u)
        return true;

    // Unnamed scenes are skipped and scenes without tracks are dropped; a repeated scene name
    // replaces the earlier scene.
    for (const TiXmlElement* sceneElement = root->FirstChildElement("scene"); sceneElement;
         sceneElement = sceneElement->NextSiblingElement("scene")) {
        const char* name = sceneElement->Attribute("name");
        if (!name)
            continue;
        std::unique_ptr<AnimationScene> scene = ParseScene(*sceneElement);
        if (!scene->m_Tracks.empty())
            m_Scenes[name] = std::move(scene);
    }
    return true;
}

// The scene stays owned by this set; an unknown name gives null.
AnimationScene* AnimationSet::FindScene(const std::string& name) const
{
    auto found = m_Scenes.find(name);
    return found == m_Scenes.end() ? nullptr : found->second.get();
}

// A linear scan, so with duplicate track names the first one is returned.
AnimationTrack* AnimationScene::FindTrack(const std::string& name) const
{
    for (const auto& track : m_Tracks)
        if (track->m_strName == name)
            return track.get();
    return nullptr;
}

void AnimationScene::Draw(float time, const D3DXMATRIX* matrix, D3DCOLOR colour, float rotation,
                          const D3DXVECTOR3* scale) const
{
    DrawTracks(time, matrix, colour, rotation, scale, false);
}

void AnimationScene::DrawSorted(float time, const D3DXMATRIX* matrix, D3DCOLOR colour, float rotation,
                                const D3DXVECTOR3* scale) const
{
    DrawTracks(time, matrix, colour, rotation, scale, true);
}

void AnimationScene::DrawTracks(float time, const D3DXMATRIX* matrix, D3DCOLOR colour, float rotation,
                                const D3DXVECTOR3* scale, bool sorted) const
{
    // The colour is ARGB: 0x80FF0000 gives alpha 128/255, about 0.5, red 1.0, and green and blue
    // 0.
    const float red = static_cast<float>((colour >> 16) & 0xFF) * kColourScale;
    const float green = static_cast<float>((colour >> 8) & 0xFF) * kColourScale;
    const float blue = static_cast<float>(colour & 0xFF) * kColourScale;
    const float alpha = static_cast<float>(colour >> 24) * kColourScale;
    RenderBackend& renderer = GetRenderBackend();

    for (const auto& track : m_Tracks) {
        float t = time;
        // A pendulum scene plays its second half backward.
        const float half = m_fLength * 0.5f;
        // Folding back: length 4 and time 3 give half 2 and t = 2 - (3 - 2) = 1, so the second
        // half replays the first backward.
        if (m_bPendulum && t > half)
            t = half - (t - half);
        // Visibility is checked before sampling, so hidden tracks skip the interval lookup.
        if (!track->IsVisible(t))
            continue;
        stAnimDrawInfo state{};
        track->GetAnimationInterval(t, state);
        float r = state.r * red;
        float g = state.g * green;
        float b = state.b * blue;
        // The track's own colour and alpha are tinted by the caller's colour, channel by channel.
        float a = state.a * alpha;
        if (a < kInvisibleAlpha)
            continue;

        // The centre fraction becomes pixels of this track's texture: 0.5 of a 64-wide texture is
        // 32.
        float centreX = state.cx * static_cast<float>(track->m_nTextureWidth);
        float centreY = state.cy * static_cast<float>(track->m_nTextureHeight);
        // The caller's scale multiplies the track's scale rather than replacing it.
        if (scale) {
            state.sx *= scale->x;
            state.sy *= scale->y;
            state.sz *= scale->z;
        }
        D3DXMATRIX world;
        D3DXMATRIX step;
        // In D3DX row-vector order the sprite is first moved so its centre sits at the origin,
        // then rotated with the caller's extra roll, scaled, placed at its translation and finally
        // put through the caller's matrix.
        D3DXMatrixTranslation(&world, -centreX, -centreY, 0.0f);
        D3DXMatrixRotationYawPitchRoll(&step, state.rx, state.ry, state.rz + rotation);
        D3DXMatrixMultiply(&world, &world, &step);
        D3DXMatrixScaling(&step, state.sx, state.sy, state.sz);
        D3DXMatrixMultiply(&world, &world, &step);
        D3DXMatrixTranslation(&step, state.tx, state.ty, state.tz);
        D3DXMatrixMultiply(&world, &world, &step);
        if (matrix)
            D3DXMatrixMultiply(&world, &world, matrix);

        // Channels are clamped back to bytes, so a bright tint can't wrap past 255.
        D3DCOLOR packed = D3DCOLOR_ARGB(ColourByte(a), ColourByte(r), ColourByte(g), ColourByte(b));
        if (sorted)
            renderer.DrawSortSprite(track->m_nTexture, packed, &world);
        else
            renderer.DrawSprite(track->m_nTexture, packed, &world);
    }
}

AnimationLibrary& AnimationLibrary::Instance()
{
    // A function-local static: the language builds it on first use, and only once even across
    // threads.
    static AnimationLibrary library;
    return library;
}

AnimationSet* AnimationLibrary::Get(const std::string& path)
{
    // Sets are cached by bare file name, so two paths to files of the same name share one set.
    std::string key = BareFileName(path);
    AnimationLibrary& library = Instance();
    // The lock is held across Load, so concurrent callers wait for it and the same file is never
    // loaded twice at once.
    std::lock_guard lock(library.m_lock);
    auto found = library.m_Sets.find(key);
    if (found != library.m_Sets.end())
        return found->second.get();
    auto set = std::make_unique<AnimationSet>();
    // A failed load is not cached, so every later Get for that key tries again.
    if (!set->Load(key))
        return nullptr;
    // The pointer is taken before the move; the map then owns the set, which keeps its address.
    AnimationSet* loaded = set.get();
    library.m_Sets[key] = std::move(set);
    return loaded;
}

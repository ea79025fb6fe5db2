// UI animation director and scenes: playing, looping, swinging, drawing, and driving windows.
#include "kv/KVDirector.h"
#include <helvane/XmlText.h>

#include "kv/KVEventArgs.h"
#include "kv/KVInterface.h"
#include "kv/KVRenderer.h"
#include "kv/KVString.h"
#include "kv/KVVisualEffect.h"
#include "kv/KVWnd.h"
#include "kv/KVWndDesc.h"

#include <helvane/Log.h>

#include <tinyxml.h>

#include <cmath>
#include <cstdio>

namespace kv {

// AnimationObject

void AnimationObject::Draw(float alpha)
{
    // The draw event goes out first; a handler that sets handled draws the object itself. The
    // default draw then runs only for image and text objects that have a track and a scene.
    AnimDrawEventArgs args;
    args.object = this;
    args.alpha = alpha;
    FireEvent(EventAnimObjectDraw, args);
    if (args.handled || (type != kImage && type != kText) || !track || !scene)
        return;
    // A scene without a director draws under an empty director name.
    const std::wstring& directorName = scene->director ? scene->director->name : std::wstring();
    track->Draw(directorName, scene->name, link, alpha);
}

// KVAnimation

KVRect KVAnimation::LayoutRect(const AnimationObject& object) const
{
    // Player objects cover the scene's whole screen from the origin: a screen from 100 to 740
    // across gives a width of 640.
    if (object.type == AnimationObject::kPlayer)
        return {0, screen.right - screen.left, 0, screen.bottom - screen.top};
    return object.rect;
}

void KVAnimation::Start()
{
    // A scene with no objects is left stopped, so Update never sees zero of zero finished and
    // never ends it.
    if (objects.empty()) {
        finishedCount = 0;
        time = 0;
        playing = false;
        return;
    }
    for (AnimationObject& object : objects) {
        if (!object.track)
            continue;
        if (reversed)
            object.track->ResetBackward();
        else
            object.track->ResetForward();
    }
    // endTime is in milliseconds and time in seconds: a backward play of a 2500 ms scene starts at
    // 2.5 s and counts down.
    time = reversed ? endTime / 1000.0f : 0;
    progress = reversed ? 1.0f : 0.0f;
    finishedCount = 0;
    playing = true;
}

void KVAnimation::Stop()
{
    time = 0;
    playing = false;
    // Stopping also resets the direction to forward, and the finished event fires even when the
    // scene was not playing.
    reversed = kForward;
    finishedCount = 0;
    for (AnimationObject& object : objects)
        if (object.track)
            object.track->Stop();
    if (director) {
        EventArgs args;
        director->FireEvent(EventAnimFinished, args);
    }
}

void KVAnimation::GoToEnd()
{
    // The tracks jump to their final keys, and the scene ends stopped at full progress without
    // firing the finished event.
    time = 0;
    playing = false;
    for (AnimationObject& object : objects)
        if (object.track)
            object.track->GoToEnd(LayoutRect(object));
    time = endTime / 1000.0f;
    progress = 1;
}

void KVAnimation::Update(float dt)
{
    if (!playing)
        return;
    // When every object finished on the previous update, a one-shot scene ends here; a looping one
    // restarts, flipping its direction first when it swings.
    if (finishedCount == static_cast<int32_t>(objects.size())) {
        if (!loop) {
            // The state is final before the event fires: a handler may delete this scene.
            playing = false;
            progress = 1;
            finishedCount = 0;
            if (director) {
                EventArgs args;
                director->FireEvent(EventAnimFinished, args);
            }
            return;
        }
        if (pendulum)
            reversed = reversed ? kForward : kBackward;
        Start();
    }
    // Rounds time to whole milliseconds: 1.2346 s gives trunc(1234.6 + 0.5) = 1235 ms.
    uint32_t ms = static_cast<uint32_t>(std::trunc(time * 1000.0f + 0.5f));
    float span = endTime - startTime;
    // With a start of 0 and an end of 2000 ms, 500 ms gives a progress of 0.25; a zero or negative
    // span reports 1.
    progress = span > 0 ? (static_cast<float>(ms) - startTime) / span : 1.0f;
    // The count is rebuilt on every update, so the scene ends on the update after its last track
    // stops.
    finishedCount = 0;
    for (AnimationObject& object : objects) {
        // An object that no anim drives counts as finished, so its scene can still end.
        if (!object.track || !object.track->IsPlaying()) {
            ++finishedCount;
            continue;
        }
        if (reversed)
            object.track->StepBackward(ms, LayoutRect(object));
        else
            object.track->StepForward(ms, LayoutRect(object));
    }
    // Backward time is clamped at 0 rather than going negative.
    time += reversed ? -dt : dt;
    if (time < 0)
        time = 0;
}

void KVAnimation::Draw(float alpha)
{
    for (AnimationObject& object : objects)
        object.Draw(alpha);
}

void KVAnimation::UpdateMatrices()
{
    for (AnimationObject& object : objects)
        if (object.track)
            object.track->UpdateTransform(object.rect);
}

void KVAnimation::SetTransform(const KVRect& rect, const KVPoint& newScale)
{
    // The screen is stored so that LayoutRect for player objects follows the new placement.
    screen = rect;
    scale = newScale;
    for (AnimationObject& object : objects)
        if (object.track)
            object.track->SetTransform(rect, newScale);
}

AnimationObject* KVAnimation::FindObject(const std::wstring& objectName)
{
    for (AnimationObject& object : objects)
        if (object.name == objectName)
            return &object;
    return nullptr;
}

// KVDirector

KVDirector::~KVDirector()
{
    // The renderer's resources are released under the director's name before the scenes go.
    if (renderer)
        renderer->ReleaseAnimation(name);
    currentScene = nullptr;
    scenes.clear();
    m_modifiers.clear();
}

KVAnimation* KVDirector::FindScene(const std::wstring& sceneName)
{
    // An empty name looks for the scene named after the director, which is the name a single-scene
    // file gets when it is loaded without a scene name.
    const std::wstring& wanted = sceneName.empty() ? name : sceneName;
    for (auto& scene : scenes)
        if (scene->name == wanted)
            return scene.get();
    return nullptr;
}

int32_t KVDirector::PlayScene(const std::wstring& sceneName)
{
    KVAnimation* scene = FindScene(sceneName);
    if (!scene)
        return 0;
    currentScene = scene;
    // Stop before Start resets the direction and the finished count, and it fires the finished
    // event once.
    scene->Stop();
    scene->Start();
    return 1;
}

int32_t KVDirector::PlaySceneIndex(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= scenes.size())
        return 0;
    // Unlike PlayScene, this starts without Stop, so the scene keeps its current direction.
    currentScene = scenes[static_cast<size_t>(index)].get();
    currentScene->Start();
    return 1;
}

void KVDirector::SetTransform(const KVPoint& position, const KVPoint& scale)
{
    // Each scene is placed at the position, sized by its own resolution: position (10, 20) with a
    // resolution of 640 by 480 gives left 10, right 650, top 20 and bottom 500.
    for (auto& scene : scenes)
        scene->SetTransform({position.x, position.x + scene->res.x, position.y, position.y + scene->res.y}, scale);
}

void KVDirector::UpdateMatrices()
{
    for (auto& scene : scenes)
        scene->UpdateMatrices();
}

int32_t KVDirector::LoadFile(const std::wstring& sceneName, const std::wstring& fileName)
{
    if (!iface)
        return kUnreadable;
    // The path goes through the narrow code page, as every file path does before it is opened.
    std::wstring path = NarrowToWide(WideToNarrow(iface->GetDataPath(false) + fileName).c_str());
    std::string bytes;
    if (ReadWholeFile(*iface, path, bytes) != KVReadResult::kRead)
        return kUnreadable;
    return ParseFile(bytes, sceneName);
}

KVAnimation* KVDirector::NewScene(const std::wstring& sceneName)
{
    auto scene = std::make_unique<KVAnimation>();
    scene->name = sceneName;
    // New scenes copy the director's version, renderer, interface and size, and belong to the
    // scenes list, which gives the returned pointer its lifetime.
    scene->version = version;
    scene->director = this;
    scene->renderer = renderer;
    scene->iface = iface;
    scene->screen = {0, width, 0, height};
    scenes.push_back(std::move(scene));
    return scenes.back().get();
}

bool ReadAnimationVersion(const TiXmlElement* root, uint32_t& version)
{
    const char* text = root->Attribute("version");
    int major = 0;
    int minor = 0;
    if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2)
        return false;
    // Major goes in the high 16 bits and minor in the low 16 bits, so "1.2" gives 0x00010002; a
    // bare "2" fails because both parts are required.
    version = (static_cast<uint32_t>(major) << 16) | (static_cast<uint32_t>(minor) & 0xFFFF);
    return true;
}

int32_t KVDirector::ParseFile(const std::string& bytes, const std::wstring& sceneName)
{
    TiXmlDocument document;
    ParseXmlText(document, bytes);
    if (document.Error())
        return kUnreadable;
    TiXmlElement* root = document.FirstChildElement("kvanimation");
    if (!root)
        return kUnreadable;
    if (!ReadAnimationVersion(root, version))
        return kUnreadable;

    // With that packing, files up to version 1.1 hold one scene in the root, while later files
    // hold scene elements.
    constexpr uint32_t kLastSingleSceneVersion = 0x00010001;
    if (version <= kLastSingleSceneVersion) {
        NewScene(sceneName.empty() ? name : sceneName)->Read(root);
        return kLoaded;
    }
    TiXmlElement* sceneElement = root->FirstChildElement("scene");
    if (!sceneElement)
        return kNoScene;
    // Scenes are appended to any already loaded, and each is read from its own element.
    for (; sceneElement; sceneElement = sceneElement->NextSiblingElement("scene")) {
        const char* attr = sceneElement->Attribute("name");
        // A given scene name overrides every element's name, so all the file's scenes share it and
        // FindScene finds only the first; an element without a name gets an empty one.
        NewScene(sceneName.empty() ? Utf8ToWide(attr ? attr : "") : sceneName)->Read(sceneElement);
    }
    return kLoaded;
}

namespace {

// The alpha modifier a director puts on each window it drives; it tells the director when its
// window is destroyed.
class DirectorModifier final : public KVWindowModifier {
public:
    explicit DirectorModifier(KVDirector& director) : m_director(director) {}
    // Dropping the map entry when the window dies keeps the director from reaching the freed
    // window through the map.
    void OnWindowDestroyed(KVWnd* window) override { m_director.ForgetWindow(window); }

private:
    KVDirector& m_director;
};

} // namespace

KVWindowModifier* KVDirector::ModifierFor(KVWnd* target)
{
    // Each window gets one modifier, attached once and owned by the map; it starts at factor 0
    // until a key sets its alpha.
    auto it = m_modifiers.find(target);
    if (it != m_modifiers.end())
        return it->second.get();
    auto modifier = std::make_unique<DirectorModifier>(*this);
    modifier->SetName(L"AnimationWindowModifier");
    modifier->SetFactor(0);
    target->AddWindowModifier(modifier.get());
    return m_modifiers.emplace(target, std::move(modifier)).first->second.get();
}

void KVDirector::ForgetWindow(KVWnd* window)
{
    m_modifiers.erase(window);
}

void KVDirector::ApplyToWindow(const AnimationObject& object, KVWnd* target)
{
    // The track's current key drives the window's alpha, visibility, size and offset.
    const KVAnimKey k = object.track->Current();
    ModifierFor(target)->SetFactor(k.Value(KVAnimKey::kAlpha));
    // Visibility follows the key only for windows whose mask has kAnimDrivesVisible, and only when
    // it differs.
    if ((target->GetAnimationMask() & KVWnd::kAnimDrivesVisible) && target->IsVisible() != k.visible) {
        target->SetVisibleFlag(k.visible);
        target->SetEffectState(k.visible ? KVWnd::kShown : KVWnd::kHidden);
    }
    int32_t type = target->GetDescriptionType();
    // Only these three description types are resized, to the key's scale times the object's rect,
    // truncated: a scale of 0.5 on a right of 300 gives a width of 150.
    if (type == kDescWndBase || type == kDescWndEx || type == kDescPicture) {
        float width = std::trunc(k.Value(KVAnimKey::kScaleX) * object.rect.right);
        float height = std::trunc(k.Value(KVAnimKey::kScaleY) * object.rect.bottom);
        if (width != target->GetWidth() || height != target->GetHeight()) {
            target->SetSize(width, height);
            target->OnResize(KVWnd::kSizeChanged);
        }
    }
    const KVPoint res = object.scene->res;
    const KVPoint base = target->GetLayoutPosition();
    // The key position is a fraction of the scene resolution, turned into an offset from the
    // layout position: 0.25 of 800 with a layout x of 150 gives trunc(200 + 0.5 - 150) = 50.
    target->SetAnimationOffset({std::trunc(k.Value(KVAnimKey::kPosX) * res.x + 0.5f - base.x),
                                std::trunc(k.Value(KVAnimKey::kPosY) * res.y + 0.5f - base.y)});
}

void KVDirector::Update(KVWnd* window, float dt)
{
    if (!currentScene || !currentScene->playing || !window)
        return;
    KVAnimation* scene = currentScene;
    // The scene advances first; then each tracked object is matched by name to the window itself
    // or one of its children.
    scene->Update(dt);
    for (const AnimationObject& object : scene->objects) {
        if (!object.track)
            continue;
        KVWnd* target = object.name == window->GetName() ? window : window->FindChild(object.name);
        // Objects whose names match no window are skipped.
        if (target)
            ApplyToWindow(object, target);
    }
}

void KVDirector::DetachModifiersFrom(KVWnd* window)
{
    // Only live windows are visited: the map may still name windows deleted since.
    if (!window)
        return;
    auto it = m_modifiers.find(window);
    // The modifier is only taken off the window; the map keeps ownership of it, and the recursion
    // then covers every child.
    if (it != m_modifiers.end())
        window->RemoveWindowModifier(it->second.get());
    for (int32_t i = 0; i < window->GetChildCount(); ++i)
        DetachModifiersFrom(window->GetChild(i));
}

} // namespace kv

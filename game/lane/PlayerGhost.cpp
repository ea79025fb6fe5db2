/*
 * Plays back a recorded opponent from an XML replay. Load reads the document, caches the sounds it
 * names and points m_pCurrent at the first "Rep" record; each Update then advances m_dClock, and
 * PlayDueEvents turns every record whose time has passed into battle messages through the
 * GhostWorld sinks. ShowNextAttacks looks ahead from m_pCurrent to fill the six preview slots,
 * which ShowPreviews and DrawNextAttacks show as bullet animations and numbers in the windows that
 * Init finds. Init needs the layout root before previews can appear, Load must succeed before any
 * record plays, and Rewind restarts the same document.
 */
#include "lane/PlayerGhost.h"

#include "data/GameDataXml.h"
#include "board/GameMessages.h"
#include "engine/PlayerSettings.h"
#include "kv/KVWnd.h"

#include <helvane/Log.h>
#include <win32/Text.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr int kSkinEnemyBullet = 55;      // "BattleEnemybullet"
constexpr int kDigitStyleResourceBtn = 1; // "Num_Battle_ResourceBtn"
// Cap on each colour's bullet total; whatever goes past it is fired at once as an attack of the
// excess.
constexpr int kMaxGhostBullets = 400;
// Time given to a record whose "T" is missing or unreadable, so PlayDueEvents plays such a record
// only once the clock has passed it.
constexpr double kMissingTime = 1000000.0;
// The range the game uses for a replay's counts and powers: a recorded battle holds a few
// hundred. Larger values in a file, and hit points beyond Player_Ghost::kMaxHp, are held at
// these limits as they are read.
constexpr int kMaxGhostValue = 100000;
// The rival's spoken line stands in the open sky between the two towers, under the names and the
// clock of the top bar and above the attack lane, so it covers neither.
constexpr int kMessageTop = 96;
// Animation scenes for the five attack kinds, indexed by the digit of the "DA" or "A" key;
// ShowPreviews clamps the kind into 0..4 before indexing.
constexpr const char* kPreviewScenes[5] = {"bullet_1", "bullet_2", "bullet_3", "bullet_star", "bullet_stone"};

double TimeOf(const TiXmlElement* rep)
{
    double t = kMissingTime;
    if (!gamedata::QueryRealAttribute(rep, "T", -kMissingTime, kMissingTime, &t))
        t = kMissingTime;
    return t;
}

// Builds the key from a pattern and an index, so "SA%d" with 2 gives "SA2", and reads it within
// ±kMaxGhostValue; false when the record lacks that key.
bool IntKey(const TiXmlElement* rep, const char* format, int i, int* value)
{
    char key[8];
    std::snprintf(key, sizeof key, format, i);
    return gamedata::QueryIntAttribute(rep, key, -kMaxGhostValue, kMaxGhostValue, value);
}

// Goes through unsigned char so that bytes above 127 never reach tolower as negative values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A text of at most 127 bytes, cut at a character boundary, for the 128-byte message fields.
std::string FieldText(const char* text)
{
    std::string s = text ? text : "";
    if (s.size() < kGhostMessageBytes)
        return s;
    size_t cut = kGhostMessageBytes - 1;
    // Steps back over UTF-8 continuation bytes: for a 200-byte text whose byte 127 is the second
    // byte of a two-byte character, cut becomes 126, so that character is left out whole.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut;
    return s.substr(0, cut);
}

// A ghost's sound is a plain file name under the data folder: not empty, not absolute, no ".."
// part and no drive or backslash, so a replay file cannot make the game open any other file.
bool IsPlainDataName(const char* name)
{
    if (!name || !*name || name[0] == '/' || std::strchr(name, '\\') || std::strchr(name, ':'))
        return false;
    std::string_view rest(name);
    // Each part between slashes must be non-empty and not "..": "sfx/hit.wav" passes, while "a//b"
    // and "../x" are refused.
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        rest.remove_prefix(slash + 1);
    }
    // The name must also be shorter than a message field, so the name posted by PlayDueEvents is
    // the whole name.
    return std::strlen(name) < kGhostMessageBytes;
}

} // namespace

// Loads the shipped starting ghost and writes it to path; a null path fails before anything is
// read.
bool ResetGhostFile(const char* path)
{
    TiXmlDocument doc;
    if (!path || !gamedata::LoadXmlFile(kInitialBattleGhostFile, doc))
        return false;
    return gamedata::SaveXmlFile(path, doc);
}

Player_Ghost::Player_Ghost(GhostWorld world) : m_World(std::move(world)) {}

Player_Ghost::~Player_Ghost() = default;

void Player_Ghost::Post(int32_t id, const PayloadWriter& payload)
{
    payload.PostTo(m_World.messages, id);
}

void Player_Ghost::Attack(int flag, int kind, int power)
{
    // The payload is three 32-bit ints in the order flag, kind, power; PlayDueEvents passes flag 1
    // for "SA" keys and 0 for every other attack.
    Post(MSG_ENEMY_ATTACK, PayloadWriter().I32(flag).I32(kind).I32(power));
}

const TiXmlElement* Player_Ghost::FirstRep() const
{
    // Null when no document is loaded, or when it lacks a "Replay" root or any "Rep"; this ends
    // both playback and previews.
    const TiXmlElement* root = m_pDocument ? m_pDocument->FirstChildElement("Replay") : nullptr;
    return root ? root->FirstChildElement("Rep") : nullptr;
}

bool Player_Ghost::Load(const char* fileName)
{
    auto doc = std::make_unique<TiXmlDocument>();
    // Tries the given path first, and only then the data-folder index, when the battle supplied
    // one.
    bool loaded = fileName && gamedata::LoadXmlFile(fileName, *doc);
    if (!loaded && fileName && m_World.findDataFile) {
        const std::string found = m_World.findDataFile(fileName);
        loaded = !found.empty() && gamedata::LoadXmlFile(found.c_str(), *doc);
    }
    const TiXmlElement* root = loaded ? doc->FirstChildElement("Replay") : nullptr;
    if (!root) {
        DFLog(LOG_WARN, L"Ghost: %hs refused (%hs)", fileName ? fileName : "(none)",
              loaded ? "no Replay root" : "not readable XML");
        return false;
    }
    // The old document is replaced only after the new one proves to have a "Replay" root, so a
    // refused file leaves the previous replay in place.
    m_pDocument = std::move(doc);
    const char* loop = root->Attribute("loop");
    // A missing "loop" means looping; otherwise only "true" in any letter case loops, so "TRUE"
    // loops and "yes" does not.
    m_bLoop = !loop || Lower(loop) == "true";
    int hp = 1000;
    // Without "HP" the ghost starts at 1000, and the real and shown gauge values start equal.
    gamedata::QueryIntAttribute(root, "HP", 0, kMaxHp, &hp);
    m_fRealHp = m_fShownHp = static_cast<float>(hp);
    m_nUserHp = 1000;
    gamedata::QueryIntAttribute(root, "UserHP", 0, kMaxHp, &m_nUserHp);
    // m_fLength ends as the time of the last record. Each distinct sound name is loaded once,
    // keyed by its text, and a refused name stays out of m_Sounds, so PlayDueEvents never plays
    // it.
    for (const TiXmlElement* rep = FirstRep(); rep; rep = rep->NextSiblingElement("Rep")) {
        m_fLength = static_cast<float>(TimeOf(rep));
        const char* sound = rep->Attribute("Sound");
        if (!sound || m_Sounds.count(sound))
            continue;
        if (!IsPlainDataName(sound)) {
            DFLog(LOG_WARN, L"Ghost: sound name refused in %hs", fileName);
            continue;
        }
        m_Sounds[sound] = m_World.sounds.LoadFile(std::string("data/") + sound);
    }
    // Playback starts at the first record, and the previews are filled before any time has passed.
    m_pCurrent = FirstRep();
    ShowNextAttacks();
    return true;
}

void Player_Ghost::Rewind()
{
    m_pCurrent = FirstRep();
    m_dClock = 0;
    m_Message.clear();
    m_fMessageTime = 3.0f;
    m_bStop = 0;
    ShowNextAttacks();
}

void Player_Ghost::PlayDueEvents()
{
    // One wrap at most per call: a replay whose times never pass the loop's restart clock would
    // otherwise go round for ever within one frame.
    bool wrapped = false;
    // A record is due once the clock is strictly past its time; each pass of this loop handles one
    // record and then advances m_pCurrent.
    while (m_pCurrent && m_dClock > TimeOf(m_pCurrent)) {
        const TiXmlElement* rep = m_pCurrent;
        // Keys are checked for indices 0 to 4, and the first "S", "SA", "DA" or "A" key found ends
        // the scan. A "B" key alone lets the scan go on to the other keys and indices.
        for (int i = 0; i < 5; ++i) {
            int value = 0;
            if (IntKey(rep, "B%d", i, &value)) {
                // Only the three colours have a bullet total; other bullet keys are ignored.
                if (i < kColours) {
                    m_nBullets[i] = gamedata::SaturatingAdd(m_nBullets[i], value);
                    // Overflow example: with 390 held and B0=30, the total becomes 420, is cut to
                    // 400, and an attack of kind 0 with power 20 is sent at once.
                    if (m_nBullets[i] > kMaxGhostBullets) {
                        const int excess = m_nBullets[i] - kMaxGhostBullets;
                        m_nBullets[i] = kMaxGhostBullets;
                        Attack(0, i, excess);
                        break;
                    }
                }
            }
            if (IntKey(rep, "S%d", i, &value)) {
                Post(MSG_GHOST_COMMAND, PayloadWriter().I32(i).I32(value));
                break;
            }
            if (IntKey(rep, "SA%d", i, &value)) {
                Attack(1, i, value);
                break;
            }
            if (IntKey(rep, "DA%d", i, &value)) {
                Attack(0, i, value);
                ShowNextAttacks();
                break;
            }
            // A plain attack spends the colour's whole bullet total before firing; the previews
            // are then refilled because this attack has left the queue.
            if (IntKey(rep, "A%d", i, &value)) {
                if (i < kColours)
                    m_nBullets[i] = 0;
                Attack(0, i, value);
                ShowNextAttacks();
                break;
            }
        }
        // The message and the sound are handled whatever keys the record has, after its attack.
        if (const char* msg = rep->Attribute("Msg")) {
            m_Message = FieldText(msg);
            m_fMessageTime = 3.0f;
            Post(MSG_GHOST_TEXT, PayloadWriter().Text(m_Message, kGhostMessageBytes));
        }
        if (const char* sound = rep->Attribute("Sound"); sound && m_Sounds.count(sound)) {
            // A negative id from LoadFile skips local playback, but the sound's name is still
            // posted.
            if (const int id = m_Sounds[sound]; id >= 0)
                m_World.sounds.PlayFile(id);
            Post(MSG_GHOST_SOUND, PayloadWriter().Text(FieldText(sound), kGhostMessageBytes));
        }
        m_pCurrent = rep->NextSiblingElement("Rep");
        if (!m_pCurrent) {
            if (m_bLoop) {
                m_pCurrent = FirstRep();
                // On a wrap the clock goes to -10, so records timed from 0 wait again for a new
                // run; a second wrap within one call stops there.
                m_dClock = -10.0;
                if (wrapped)
                    return;
                wrapped = true;
            } else {
                // A finished non-looping replay posts a win; m_pCurrent stays null, so later calls
                // play nothing.
                Post(MSG_GAME_WIN, PayloadWriter());
                return;
            }
        }
    }
}

void Player_Ghost::ShowNextAttacks()
{
    // Every slot is hidden first. With no current record the method returns before ShowPreviews
    // refreshes the displays.
    for (Preview& slot : m_Previews)
        slot.shown = 0;
    const TiXmlElement* first = FirstRep();
    const TiXmlElement* rep = m_pCurrent;
    if (!rep)
        return;
    // When the current record is already due, its first attack is about to be played, so the first
    // attack found is skipped rather than shown.
    bool skip = !(m_dClock < TimeOf(rep));
    size_t filled = 0;
    bool foundInPass = false;
    while (filled < m_Previews.size()) {
        int kind = -1, power = 0;
        // One attack per record: the lowest index with a "DA" key, or failing that an "A" key,
        // gives the kind and power.
        for (int j = 0; j < 5 && kind < 0; ++j) {
            if (IntKey(rep, "DA%d", j, &power) || IntKey(rep, "A%d", j, &power))
                kind = j;
        }
        if (kind >= 0) {
            foundInPass = true;
            if (skip)
                skip = false;
            else
                m_Previews[filled++] = {kind, power, 1};
        }
        rep = rep->NextSiblingElement("Rep");
        // A non-looping replay leaves the remaining slots hidden. A looping one goes on from the
        // first record, so a short replay's attacks can repeat across the six slots.
        if (!rep) {
            if (!m_bLoop)
                break;
            // A looping replay without any attack would go round for ever: nothing to show.
            if (!foundInPass && filled == 0) {
                for (Preview& slot : m_Previews)
                    slot.shown = 0;
                return;
            }
            foundInPass = false;
            rep = first;
        }
    }
    ShowPreviews();
}

void Player_Ghost::ShowPreviews()
{
    for (size_t n = 0; n < m_Previews.size(); ++n) {
        const Preview& slot = m_Previews[n];
        if (slot.shown)
            m_PreviewPlayers[n].Play(kPreviewScenes[std::clamp(slot.kind, 0, 4)]);
        if (m_PreviewNumbers[n]) {
            m_PreviewNumbers[n]->m_bVisible = slot.shown;
            m_PreviewNumbers[n]->SetValue(slot.power);
        }
    }
    // The enemy light is shown only once the clock has run past 0, not for the previews filled at
    // load.
    if (m_dClock > 0 && m_pRoot) {
        if (kv::KVWnd* light = m_pRoot->FindWindow(L"Pic_battle_enemy_light")) {
            light->SetVisible(true);
            light->PlayUIScene(L"Pic_battle_enemy_light_Default");
        }
    }
}

void Player_Ghost::Init(kv::KVWnd* root)
{
    Player_CPU::Init(root);
    if (!root)
        return;
    const std::string bullet = GetSkinFileName(kSkinEnemyBullet);
    // One animation and one number display per slot. A slot whose "Pic_num_enemy_bullet_N" window
    // (N counted from 1) is missing gets no number, and every user of m_PreviewNumbers checks for
    // that.
    for (size_t n = 0; n < m_PreviewPlayers.size(); ++n) {
        m_PreviewPlayers[n].Load(bullet);
        const std::wstring name = L"Pic_num_enemy_bullet_" + std::to_wstring(n + 1);
        m_PreviewNumbers[n].reset();
        if (kv::KVWnd* place = root->FindWindow(name.c_str())) {
            auto display = std::make_unique<DigitDisplay>();
            const kv::KVPoint at = place->GetAbsolutePosition();
            display->Create(3, kDigitStyleResourceBtn, 0, 0, 24, 0, 0);
            display->m_fX = at.x;
            display->m_fY = at.y;
            m_PreviewNumbers[n] = std::move(display);
        }
    }
    // DrawNextAttacks runs on the enemy picture's draw event.
    m_AttacksHook.Hang<Player_Ghost>(root->FindWindow(L"Pic_battle_enemy"), kv::EventDraw, this,
                                     &Player_Ghost::DrawNextAttacks);
    if (kv::KVWnd* light = root->FindWindow(L"Pic_battle_enemy_light"))
        light->SetVisible(false);
}

void Player_Ghost::Update(float seconds)
{
    // The message expires 3 seconds after it is set, counted down by the frame times.
    m_dClock += seconds;
    if (m_fMessageTime > 0) {
        m_fMessageTime -= seconds;
        if (m_fMessageTime <= 0)
            m_Message.clear();
    }
    // The stop flag halts only the replay; the gauge and the preview animations still advance.
    if (!m_bStop)
        PlayDueEvents();
    UpdateGauge(seconds);
    for (AnimationPlayer& player : m_PreviewPlayers)
        player.Update(seconds);
    for (auto& number : m_PreviewNumbers)
        if (number)
            number->Update(seconds);
}

void Player_Ghost::UpdateGauge(float seconds)
{
    UpdateDisplay(seconds);
    // A replay that ends counts down instead of taking damage: its hit points read 9999.
    if (!m_bLoop && m_pNumberWindow && m_pHpNumber) {
        m_pHpNumber->SetValue(9999);
        m_pHpNumber->Update(0.0f);
    }
}

void Player_Ghost::Draw()
{
    Player_CPU::Draw();
    if (m_Message.empty() || !m_World.drawText)
        return;
    const std::wstring text = platform::Widen(m_Message);
    const int width = m_World.textWidth ? m_World.textWidth(text) : 0;
    // Centred on x 512: a text 200 wide starts at x 412.
    m_World.drawText(512 - width / 2, kMessageTop, 0xFFFF0000, text);
}

void Player_Ghost::DrawNextAttacks(kv::EventArgs&)
{
    if (!m_pRoot)
        return;
    for (size_t n = 0; n < m_Previews.size(); ++n) {
        const Preview& slot = m_Previews[n];
        if (!slot.shown)
            continue;
        const std::wstring name = L"Pic_battle_enemy_bullet_" + std::to_wstring(n + 1);
        kv::KVWnd* place = m_pRoot->FindWindow(name.c_str());
        if (!place)
            continue;
        // Kinds 0 to 2 scale with power, with 100 as full size: power 50 gives 0.5, power 5 gives
        // 0.05 raised to 0.084, and power 200 gives 2 cut to 1.3. Kinds 3 and 4 stay at full size.
        float s = slot.kind >= 3 ? 1.0f : static_cast<float>(slot.power) / 100.0f;
        s = std::clamp(s, 0.084f, 1.3f);
        const kv::KVPoint at = place->GetAbsolutePosition();
        D3DXMATRIX m;
        D3DXMatrixScaling(&m, s, s, 1.0f);
        // The translation is written straight into the scaling matrix, so the bullet is scaled
        // about its own origin and placed at the window.
        m._41 = at.x;
        m._42 = at.y;
        m_PreviewPlayers[n].Draw(&m, 0xFFFFFFFF, 0.0f, nullptr);
        if (slot.power > 0 && m_PreviewNumbers[n])
            m_PreviewNumbers[n]->Render(nullptr, 0.0f);
    }
}

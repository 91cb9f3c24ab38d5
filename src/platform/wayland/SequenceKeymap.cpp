#include "platform/wayland/SequenceKeymap.h"

#include "platform/PrivateVirtualKeys.h"

#include <QList>
#include <QSet>

#include <algorithm>

#include <xkbcommon/xkbcommon.h>

namespace tarvik {

namespace {

struct NamedKey {
    quint8 vk;
    quint32 code; // Linux input code, the key's usual place
    const char *keysym;
};

// The keys the grammar names, the modifiers it holds, and the space bar.
constexpr NamedKey kNamedKeys[] = {
    {VK_CANCEL, 223, "Cancel"},   {VK_BACK, 14, "BackSpace"}, {VK_TAB, 15, "Tab"},
    {VK_CLEAR, 84, "Clear"},      {VK_RETURN, 28, "Return"},  {VK_SHIFT, 42, "Shift_L"},
    {VK_CONTROL, 29, "Control_L"}, {VK_MENU, 56, "Alt_L"},    {VK_CAPITAL, 58, "Caps_Lock"},
    {VK_ESCAPE, 1, "Escape"},     {0x20, 57, "space"},        {0x21, 104, "Prior"},
    {0x22, 109, "Next"},          {0x23, 107, "End"},         {0x24, 102, "Home"},
    {0x25, 105, "Left"},          {0x26, 103, "Up"},          {0x27, 106, "Right"},
    {0x28, 108, "Down"},          {0x2A, 99, "Print"},        {0x2D, 110, "Insert"},
    {0x2E, 111, "Delete"},        {0x2F, 138, "Help"},        {0x70, 59, "F1"},
    {0x71, 60, "F2"},             {0x72, 61, "F3"},           {0x73, 62, "F4"},
    {0x74, 63, "F5"},             {0x75, 64, "F6"},           {0x76, 65, "F7"},
    {0x77, 66, "F8"},             {0x78, 67, "F9"},           {0x79, 68, "F10"},
    {0x7A, 87, "F11"},            {0x7B, 88, "F12"},          {0x7C, 183, "F13"},
    {0x7D, 184, "F14"},           {0x7E, 185, "F15"},         {0x7F, 186, "F16"},
    {VK_NUMLOCK, 69, "Num_Lock"}, {VK_SCROLL, 70, "Scroll_Lock"},
};

// Letters and digits keep their virtual keys and their US places, so that
// shortcuts such as ^c find the key a program may look for.
constexpr quint32 kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                      49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr quint32 kDigitCodes[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The keymap's keycodes are the input codes shifted by 8, as XKB numbers them.
constexpr quint32 kXkbOffset = 8;
constexpr quint32 kLastInputCode = 247;

// Virtual keys left for the other characters: the OEM punctuation keys
// first, then the codes no key owns.
QList<quint8> characterVirtualKeys()
{
    QList<quint8> pool;
    for (int v = 0xBA; v <= 0xC0; ++v)
        pool.append(quint8(v));
    for (int v = 0xDB; v <= 0xDF; ++v)
        pool.append(quint8(v));
    pool.append(0xE2);
    for (quint8 v : privateVirtualKeys())
        if (!pool.contains(v))
            pool.append(v);
    return pool;
}

QByteArray keysymName(char16_t ch)
{
    char name[64];
    const xkb_keysym_t sym = xkb_utf32_to_keysym(ch);
    if (sym == XKB_KEY_NoSymbol || xkb_keysym_get_name(sym, name, sizeof name) <= 0)
        return QByteArray();
    return QByteArray(name);
}

bool typable(QChar ch)
{
    return ch.unicode() >= 0x20 && ch.unicode() != 0x7F && !ch.isSurrogate() && !(ch.unicode() >= 0x80 && ch.unicode() < 0xA0);
}

} // namespace

SequenceKeymap::SequenceKeymap(const QString &characters)
{
    QSet<quint32> usedCodes;
    QByteArray symbols;
    const auto addKey = [&](quint32 code, const QByteArray &body) {
        usedCodes.insert(code);
        symbols += "    key <K" + QByteArray::number(code + kXkbOffset) + "> { " + body + " };\n";
    };
    for (const NamedKey &k : kNamedKeys) {
        m_code[k.vk] = k.code;
        addKey(k.code, QByteArray("[ ") + k.keysym + " ]");
    }
    m_chars.insert(u' ', 0x20);

    // One key per character; a letter and its capital share one, as on a
    // real keyboard, so that "+a" gives "A".
    QList<quint8> pool = characterVirtualKeys();
    // The places of letters and digits stay theirs, even for those the
    // sequence does not type: another character given one would share it.
    for (quint32 code : kLetterCodes)
        usedCodes.insert(code);
    for (quint32 code : kDigitCodes)
        usedCodes.insert(code);
    quint32 nextFree = 2;
    const auto freeCode = [&]() -> quint32 {
        while (nextFree <= kLastInputCode && usedCodes.contains(nextFree))
            ++nextFree;
        return nextFree <= kLastInputCode ? nextFree : 0;
    };
    for (const QChar ch : characters) {
        if (m_chars.contains(ch.unicode()) || !typable(ch))
            continue;
        const QChar lower = ch.toLower();
        const QChar upper = ch.toUpper();
        const bool paired = lower != upper && typable(lower) && typable(upper) && lower.toUpper() == upper;
        const QChar base = paired ? lower : ch;
        const QByteArray baseName = keysymName(base.unicode());
        const QByteArray upperName = paired ? keysymName(upper.unicode()) : QByteArray();
        if (baseName.isEmpty() || (paired && upperName.isEmpty()))
            continue;
        quint8 vk = 0;
        quint32 code = 0;
        if (base >= u'a' && base <= u'z') {
            vk = quint8(base.toUpper().unicode());
            code = kLetterCodes[base.unicode() - u'a'];
        } else if (base >= u'0' && base <= u'9') {
            vk = quint8(base.unicode());
            code = kDigitCodes[base.unicode() - u'0'];
        } else {
            if (pool.isEmpty())
                continue;
            code = freeCode();
            if (code == 0)
                continue;
            vk = pool.takeFirst();
        }
        m_code[vk] = code;
        if (paired) {
            addKey(code, "type = \"ALPHABETIC\", [ " + baseName + ", " + upperName + " ]");
            m_chars.insert(lower.unicode(), vk);
            m_chars.insert(upper.unicode(), quint16((VKKEYSCANSHIFTON << 8) | vk));
        } else {
            addKey(code, "[ " + baseName + " ]");
            m_chars.insert(ch.unicode(), vk);
        }
    }

    QList<quint32> codes;
    for (quint32 code : usedCodes)
        if (symbols.contains("<K" + QByteArray::number(code + kXkbOffset) + ">"))
            codes.append(code);
    std::sort(codes.begin(), codes.end());
    QByteArray keycodes;
    for (quint32 code : codes)
        keycodes += "    <K" + QByteArray::number(code + kXkbOffset) + "> = " + QByteArray::number(code + kXkbOffset)
            + ";\n";
    m_text = "xkb_keymap {\n"
             "xkb_keycodes \"tarvik\" {\n    minimum = 8;\n    maximum = 255;\n"
        + keycodes
        + "};\n"
          "xkb_types \"tarvik\" {\n"
          "    type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n"
          "    type \"TWO_LEVEL\" { modifiers = Shift; map[Shift] = Level2;\n"
          "        level_name[Level1] = \"Base\"; level_name[Level2] = \"Shift\"; };\n"
          "    type \"ALPHABETIC\" { modifiers = Shift + Lock; map[Shift] = Level2; map[Lock] = Level2;\n"
          "        level_name[Level1] = \"Base\"; level_name[Level2] = \"Caps\"; };\n"
          "};\n"
          "xkb_compatibility \"tarvik\" {\n"
          "    interpret Shift_L { action = SetMods(modifiers = Shift); };\n"
          "    interpret Control_L { action = SetMods(modifiers = Control); };\n"
          "    interpret Alt_L { action = SetMods(modifiers = Mod1); };\n"
          "    interpret Caps_Lock { action = LockMods(modifiers = Lock); };\n"
          "};\n"
          "xkb_symbols \"tarvik\" {\n"
        + symbols
        + "    modifier_map Shift { <K" + QByteArray::number(m_code[VK_SHIFT] + kXkbOffset) + "> };\n"
        + "    modifier_map Lock { <K" + QByteArray::number(m_code[VK_CAPITAL] + kXkbOffset) + "> };\n"
        + "    modifier_map Control { <K" + QByteArray::number(m_code[VK_CONTROL] + kXkbOffset) + "> };\n"
        + "    modifier_map Mod1 { <K" + QByteArray::number(m_code[VK_MENU] + kXkbOffset) + "> };\n"
        + "};\n};\n";
    m_text.append('\0');
}

quint16 SequenceKeymap::vkKeyScan(QChar ch) const
{
    return m_chars.value(ch.unicode(), INVALIDKEY);
}

quint32 SequenceKeymap::modifierMask(quint8 vk)
{
    // XKB numbers the real modifiers Shift, Lock, Control, Mod1, … from bit 0.
    switch (vk) {
    case VK_SHIFT: return 1u << 0;
    case VK_CONTROL: return 1u << 2;
    case VK_MENU: return 1u << 3;
    default: return 0;
    }
}

} // namespace tarvik

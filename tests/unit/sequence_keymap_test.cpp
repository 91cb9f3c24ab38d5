// The keymap a sway virtual keyboard carries for one sequence, compiled the
// way the compositor compiles it (xkbcommon): every character of the
// sequence comes out of the key vkKeyScan() names, at the level its Shift
// bit selects, whatever the user's layout.

#include "platform/Keyboard.h"
#include "platform/wayland/SequenceKeymap.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <memory>

using tarvik::INVALIDKEY;
using tarvik::SequenceKeymap;
using tarvik::VKKEYSCANSHIFTON;

namespace {

struct Compiled {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{
        xkb_context_new(xkb_context_flags(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)), xkb_context_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, xkb_keymap_unref};

    explicit Compiled(const SequenceKeymap &k)
    {
        keymap.reset(xkb_keymap_new_from_string(context.get(), k.text().constData(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                XKB_KEYMAP_COMPILE_NO_FLAGS));
    }

    // What the key of a virtual key gives with the given modifiers held.
    char32_t typed(const SequenceKeymap &k, quint8 vk, quint32 mods) const
    {
        std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()), xkb_state_unref);
        xkb_state_update_mask(state.get(), mods, 0, 0, 0, 0, 0);
        return xkb_state_key_get_utf32(state.get(), k.inputCode(vk) + 8);
    }
    xkb_keysym_t keysym(const SequenceKeymap &k, quint8 vk) const
    {
        std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()), xkb_state_unref);
        return xkb_state_key_get_one_sym(state.get(), k.inputCode(vk) + 8);
    }
};

TEST(SequenceKeymap, EveryCharacterOfTheSequenceComesOutOfItsKey)
{
    const char *const sequences[] = {
        "aé ç €Zß",                      // accents, the euro, a capital, sharp s
        "MotDePasse!2024 #{}~+^%()",     // a password with the grammar's signs
        "àâäéèêëîïôöùûüÿæœÀÉÈÇ«»°§µ²",   // French letters and signs, capitals too
        "Ωλ жЖ",                         // beyond Latin-1
        "ç1 ü2ñ9",                       // signs first, then the digits whose places they must not take
    };
    for (const char *s : sequences) {
        const QString text = QString::fromUtf8(s);
        SequenceKeymap k(text);
        Compiled c(k);
        ASSERT_TRUE(c.keymap) << s << "\n" << k.text().constData();
        for (const QChar ch : text) {
            const quint16 key = k.vkKeyScan(ch);
            ASSERT_NE(key, INVALIDKEY) << s << ": " << QString(ch).toStdString();
            const quint32 mods = (key >> 8) & VKKEYSCANSHIFTON ? SequenceKeymap::modifierMask(tarvik::VK_SHIFT) : 0;
            EXPECT_EQ(c.typed(k, quint8(key & 0xFF), mods), char32_t(ch.unicode()))
                << s << ": " << QString(ch).toStdString();
        }
    }
}

TEST(SequenceKeymap, LettersShareAKeyWithTheirCapitalAndKeepTheirUsPlace)
{
    SequenceKeymap k(QStringLiteral("aAzé"));
    Compiled c(k);
    ASSERT_TRUE(c.keymap);
    EXPECT_EQ(k.vkKeyScan(u'a'), 'A');
    EXPECT_EQ(k.vkKeyScan(u'A'), (VKKEYSCANSHIFTON << 8) | 'A');
    EXPECT_EQ(k.vkKeyScan(u'Z'), (VKKEYSCANSHIFTON << 8) | 'Z');
    EXPECT_EQ(k.inputCode('A'), 30u) << "the US place of a, for shortcuts such as ^a";
    EXPECT_EQ(k.vkKeyScan(u'É') & 0xFF, k.vkKeyScan(u'é'));
    EXPECT_EQ(c.typed(k, 'Z', SequenceKeymap::modifierMask(tarvik::VK_SHIFT)), U'Z');
    EXPECT_NE(k.inputCode('Z'), k.inputCode('A'));
}

TEST(SequenceKeymap, NamedKeysAndModifiersAreAlwaysThere)
{
    const SequenceKeymap k{QString()};
    Compiled c(k);
    ASSERT_TRUE(c.keymap);
    const struct {
        quint8 vk;
        xkb_keysym_t sym;
    } cases[] = {{tarvik::VK_RETURN, XKB_KEY_Return}, {tarvik::VK_TAB, XKB_KEY_Tab},
                 {tarvik::VK_BACK, XKB_KEY_BackSpace}, {tarvik::VK_ESCAPE, XKB_KEY_Escape},
                 {0x2E, XKB_KEY_Delete},   {0x25, XKB_KEY_Left},      {0x74, XKB_KEY_F5},
                 {0x7F, XKB_KEY_F16},      {tarvik::VK_SHIFT, XKB_KEY_Shift_L},
                 {tarvik::VK_CONTROL, XKB_KEY_Control_L}, {tarvik::VK_MENU, XKB_KEY_Alt_L}};
    for (const auto &cs : cases)
        EXPECT_EQ(c.keysym(k, cs.vk), cs.sym) << int(cs.vk);
    // The modifier bits the client is told match the keymap's own.
    for (const auto &[vk, name] : {std::pair{tarvik::VK_SHIFT, XKB_MOD_NAME_SHIFT},
                                   std::pair{tarvik::VK_CONTROL, XKB_MOD_NAME_CTRL},
                                   std::pair{tarvik::VK_MENU, XKB_MOD_NAME_ALT}})
        EXPECT_EQ(SequenceKeymap::modifierMask(vk), 1u << xkb_keymap_mod_get_index(c.keymap.get(), name)) << name;
    EXPECT_EQ(k.vkKeyScan(u'x'), INVALIDKEY) << "a character the sequence does not type has no key";
    EXPECT_EQ(k.text().back(), '\0');
}

TEST(SequenceKeymap, ControlCharactersGetNoKeyAndTheRestStillCompiles)
{
    SequenceKeymap k(QString::fromUtf8("a\tb\x7f\xc2\x85" "c"));
    Compiled c(k);
    ASSERT_TRUE(c.keymap);
    EXPECT_EQ(k.vkKeyScan(u'\t'), INVALIDKEY);
    EXPECT_EQ(k.vkKeyScan(QChar(0x7F)), INVALIDKEY);
    EXPECT_EQ(k.vkKeyScan(QChar(0x85)), INVALIDKEY);
    EXPECT_EQ(c.typed(k, quint8(k.vkKeyScan(u'c')), 0), U'c');
}

TEST(SequenceKeymap, AsManyDistinctSignsAsTheVirtualKeysAllow)
{
    // More distinct characters than a sequence plausibly holds: each one that
    // got a key gives its character, the others are refused, nothing clashes.
    QString text;
    for (char16_t c = 0x100; c < 0x100 + 200; ++c)
        text.append(QChar(c));
    SequenceKeymap k(text);
    Compiled c(k);
    ASSERT_TRUE(c.keymap);
    int keyed = 0;
    for (const QChar ch : text) {
        const quint16 key = k.vkKeyScan(ch);
        if (key == INVALIDKEY)
            continue;
        ++keyed;
        const quint32 mods = (key >> 8) & VKKEYSCANSHIFTON ? SequenceKeymap::modifierMask(tarvik::VK_SHIFT) : 0;
        EXPECT_EQ(c.typed(k, quint8(key & 0xFF), mods), char32_t(ch.unicode()));
    }
    EXPECT_GE(keyed, 100);
}

} // namespace

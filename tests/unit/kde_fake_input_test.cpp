// The decisions of the KDE route without KWin: the layout is read from the
// keymap a compositor hands its clients (made here by xkbcommon from the
// usual layout names), a character the active layout lacks refuses the
// sequence before its first key, and the key codes sent are the layout's
// own (AZERTY's A is where QWERTY has Q).

#include "platform/Keyboard.h"
#include "platform/wayland/FakeInputSender.h"
#include "platform/wayland/XkbLayout.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

using namespace tarvik;

namespace {

QByteArray keymapOf(const char *layouts)
{
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    xkb_keymap *keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    QByteArray text;
    if (keymap) {
        char *s = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        text = s;
        std::free(s);
        xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
    return text;
}

KeyTable tableOf(const char *layouts, unsigned group)
{
    const auto layout = xkbKeyboardLayout(keymapOf(layouts), group);
    EXPECT_TRUE(layout) << layouts;
    return layout ? KeyTable(*layout, xkbKeysymCase, {}) : KeyTable();
}

quint16 scan(KeyTable &t, QChar ch)
{
    return t.vkKeyScan(ch, [] { return false; }, [](quint8) { return false; });
}

TEST(KdeFakeInput, ACharacterTheActiveLayoutLacksIsFoundBeforeAnyKey)
{
    const struct {
        const char *layouts;
        unsigned group;
        const char *text;
        const char16_t missing; // 0: none
    } cases[] = {
        {"us", 0, "Motdepasse!2024", 0},
        {"us", 0, "aé ç", u'é'},
        {"fr", 0, "aé ç €Zß", 0},
        {"fr", 0, "AZERTY àùç", 0},
        {"fr", 0, "Ω", u'Ω'},
        {"us,fr", 0, "é", u'é'},  // the first layout is the active one
        {"us,fr", 1, "é€", 0},    // the second is
        {"de", 0, "ßöä", 0},
    };
    for (const auto &c : cases) {
        KeyTable t = tableOf(c.layouts, c.group);
        const QChar missing = FakeInputSender::missingCharacter(t, QString::fromUtf8(c.text));
        EXPECT_EQ(missing, QChar(c.missing)) << c.layouts << " " << c.group << " " << c.text;
    }
}

TEST(KdeFakeInput, KeyCodesAreTheActiveLayoutsOwn)
{
    // evdev numbering: the key right of Tab is 24 (Q on QWERTY, A on AZERTY).
    constexpr int kAD01 = 24, kAC01 = 38, kAD03 = 26;
    const struct {
        const char *layouts;
        char16_t ch;
        int keycode;
        bool shift;
        int levelKeys; // keys held around it for its level (AltGr)
    } cases[] = {
        {"us", u'a', kAC01, false, 0}, {"fr", u'a', kAD01, false, 0}, {"fr", u'A', kAD01, true, 0},
        {"fr", u'€', kAD03, false, 1}, {"us", u'Q', kAD01, true, 0},
    };
    for (const auto &c : cases) {
        KeyTable t = tableOf(c.layouts, 0);
        const quint16 key = scan(t, QChar(c.ch));
        ASSERT_NE(key, INVALIDKEY) << c.layouts << " " << QString(QChar(c.ch)).toStdString();
        const KeyBinding b = t.resolve(quint8(key & 0xFF), false);
        EXPECT_EQ(b.keycode, c.keycode) << c.layouts << " " << QString(QChar(c.ch)).toStdString();
        EXPECT_EQ(((key >> 8) & VKKEYSCANSHIFTON) != 0, c.shift);
        EXPECT_EQ(b.modKeycodes.size(), c.levelKeys);
        EXPECT_FALSE(b.spare) << "no keycode is remapped under KWin";
    }
}

TEST(KdeFakeInput, TextThatIsNoKeymapGivesNoLayout)
{
    EXPECT_FALSE(xkbKeyboardLayout(QByteArray("not a keymap"), 0));
    EXPECT_FALSE(xkbKeyboardLayout(QByteArray(), 0));
}

} // namespace

#include "platform/wayland/XkbLayout.h"

#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace tarvik {

namespace {

struct ContextFree {
    void operator()(xkb_context *c) const { xkb_context_unref(c); }
};
struct KeymapFree {
    void operator()(xkb_keymap *k) const { xkb_keymap_unref(k); }
};
struct StateFree {
    void operator()(xkb_state *s) const { xkb_state_unref(s); }
};

} // namespace

std::optional<KeyboardLayout> xkbKeyboardLayout(const QByteArray &keymapText, unsigned group)
{
    // A keymap from a compositor is complete: nothing to look up on disk.
    std::unique_ptr<xkb_context, ContextFree> context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES));
    if (!context)
        return std::nullopt;
    // A keymap that does not compile is answered by no layout, not by lines on stderr.
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    const QByteArray text = keymapText.endsWith('\0') ? keymapText : keymapText + '\0';
    std::unique_ptr<xkb_keymap, KeymapFree> keymap(xkb_keymap_new_from_string(
        context.get(), text.constData(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        return std::nullopt;
    KeyboardLayout layout;
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap.get());
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap.get());
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap.get());
    if (groups == 0)
        return std::nullopt;
    if (group >= groups)
        group = 0;
    for (xkb_keycode_t kc = first; kc <= last && kc <= 255; ++kc) {
        const xkb_layout_index_t keyGroups = xkb_keymap_num_layouts_for_key(keymap.get(), kc);
        if (keyGroups == 0)
            continue;
        const xkb_layout_index_t g = group < keyGroups ? group : 0;
        KeyboardLayout::Key key;
        key.keycode = int(kc);
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap.get(), kc, g);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            KeyboardLayout::Level l;
            const xkb_keysym_t *syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap.get(), kc, g, level, &syms) >= 1)
                l.keysym = syms[0];
            if (level > 0) {
                xkb_mod_mask_t masks[16];
                const size_t n = xkb_keymap_key_get_mods_for_level(keymap.get(), kc, g, level, masks, 16);
                for (size_t i = 0; i < n; ++i)
                    l.masks.append(masks[i]);
            }
            key.levels.append(l);
        }
        layout.keys.append(key);

        // The modifiers a key holds while it is down: its place in the
        // modifier map.
        std::unique_ptr<xkb_state, StateFree> state(xkb_state_new(keymap.get()));
        if (state) {
            xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, g);
            xkb_state_update_key(state.get(), kc, XKB_KEY_DOWN);
            const xkb_mod_mask_t held = xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED);
            for (int bit = 0; bit < 8; ++bit)
                if (held & (1u << bit))
                    layout.modifierMap[bit].append(int(kc));
        }
    }
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_NUM);
    if (numLock != XKB_MOD_INVALID && numLock < 8)
        layout.numLockMask = 1u << numLock;
    return layout;
}

void xkbKeysymCase(quint32 keysym, quint32 *lower, quint32 *upper)
{
    *lower = xkb_keysym_to_lower(keysym);
    *upper = xkb_keysym_to_upper(keysym);
}

} // namespace tarvik

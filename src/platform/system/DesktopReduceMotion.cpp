/*
 * Answers whether motion should be reduced, from an environment variable first and a GSettings
 * boolean second. The constructor keeps a settings object only once the schema, the key and the
 * key's type have all been checked, so a non-null settings_ is what lets reduceMotion() read
 * without checking again.
 */
#include "platform/system/DesktopReduceMotion.h"

#include <gio/gio.h>

namespace skerryvale::platform {

// The GSettings object lives in a main context of its own, so its change notices are taken in
// when we ask and never run inside someone else's loop.
struct DesktopReduceMotion::Settings {
    GMainContext* context = nullptr;
    GSettings* settings = nullptr;
    std::string key;

    ~Settings() {
        if (settings != nullptr) g_object_unref(settings);
        if (context != nullptr) g_main_context_unref(context);
    }
};

DesktopReduceMotion::DesktopReduceMotion(const Environment& environment, std::string schema,
                                         std::string key)
    : environment_(environment) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return;  // no schemas installed at all
    GSettingsSchema* found = g_settings_schema_source_lookup(source, schema.c_str(), TRUE);
    if (found == nullptr) return;
    bool usable = false;
    // GLib treats asking for a key the schema lacks, or reading another type as a boolean, as a
    // programming error, so both are tested before settings_ is filled.
    if (g_settings_schema_has_key(found, key.c_str())) {
        GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(found, key.c_str());
        usable = g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey),
                                      G_VARIANT_TYPE_BOOLEAN);
        g_settings_schema_key_unref(schemaKey);
    }
    if (usable) {
        auto settings = std::make_unique<Settings>();
        settings->context = g_main_context_new();
        // GSettings sends its change notices to the context that is the thread default when it is
        // created, so the push must come before the creation and the pop after it.
        g_main_context_push_thread_default(settings->context);
        settings->settings = g_settings_new_full(found, nullptr, nullptr);
        g_main_context_pop_thread_default(settings->context);
        settings->key = std::move(key);
        if (settings->settings != nullptr) settings_ = std::move(settings);
    }
    g_settings_schema_unref(found);
}

DesktopReduceMotion::~DesktopReduceMotion() = default;

bool DesktopReduceMotion::hasDesktopSetting() const {
    return settings_ != nullptr;
}

bool DesktopReduceMotion::reduceMotion() {
    // Any value other than "1" or "0", such as "yes", falls through to the desktop setting.
    if (const auto value = environment_.variable("SKERRYVALE_REDUCE_MOTION")) {
        if (*value == "1") return true;
        if (*value == "0") return false;
    }
    if (!settings_) return false;
    // FALSE keeps the iteration from blocking; the loop ends once no pending notice is left, so
    // the read below sees the latest value.
    while (g_main_context_iteration(settings_->context, FALSE)) {
    }
    return !g_settings_get_boolean(settings_->settings, settings_->key.c_str());
}

}  // namespace skerryvale::platform

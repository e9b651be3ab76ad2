#include "sound/gst/stream_identity.h"

#include <cstring>

namespace {

constexpr const char* kApplicationName = "Vorlane";
constexpr const char* kApplicationId = "org.example.Vorlane";
// Not "event": a mixer files event sounds under the desktop's own alert sounds, hidden from its
// list of programs and muted with them, which a timer's alarm must not be.
constexpr const char* kMediaRole = "alarm";

bool IsServerSink(GstElement* pElement) {
    GstElementFactory* pFactory = gst_element_get_factory(pElement);
    return pFactory != nullptr &&
           std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(pFactory)), "pulsesink") == 0;
}

}  // namespace

void NameStreamForMixers(GstElement* pElement) {
    if (!IsServerSink(pElement)) {
        return;
    }
    GstStructure* pProperties = gst_structure_new(
        "properties", "application.name", G_TYPE_STRING, kApplicationName, "application.id",
        G_TYPE_STRING, kApplicationId, "application.icon_name", G_TYPE_STRING, kApplicationId,
        "media.role", G_TYPE_STRING, kMediaRole, nullptr);
    // The client's own name too: the server lists the connection under it, and takes the
    // stream's application name from it where a mixer reads that.
    g_object_set(pElement, "client-name", kApplicationName, "stream-properties", pProperties,
                 nullptr);
    gst_structure_free(pProperties);
}

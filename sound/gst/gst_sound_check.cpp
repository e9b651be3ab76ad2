#include "sound/gst/gst_sound_check.h"
#include "sound/gst/stream_identity.h"

#include <gst/gst.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using GstRef = std::unique_ptr<GstElement, decltype(&gst_object_unref)>;

enum class Preroll { Done, FileFailed, OutputFailed, TimedOut };

// Whether the message came from the audio output or from anything inside it.
bool IsFromOutput(GstMessage* pMessage, GstElement* pOutput) {
    GstObject* pSource = GST_MESSAGE_SRC(pMessage);
    return pSource == GST_OBJECT(pOutput) ||
           (pSource != nullptr && gst_object_has_as_ancestor(pSource, GST_OBJECT(pOutput)));
}

Preroll PrerollInto(GstElement* pGraph, GstElement* pOutput, std::chrono::milliseconds nLimit) {
    const GstStateChangeReturn result = gst_element_set_state(pGraph, GST_STATE_PAUSED);
    if (result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL) {
        return Preroll::Done;
    }
    GstBus* pBus = gst_element_get_bus(pGraph);
    // A refused change has posted its reason already; only a pending one is waited for.
    const gint64 nDeadlineUs =
        g_get_monotonic_time() +
        (result == GST_STATE_CHANGE_ASYNC ? nLimit.count() * G_TIME_SPAN_MILLISECOND : 0);
    // A refusal that gives no reason is put down to the file: an output that cannot be opened
    // is replaced by a stand-in rather than refused.
    Preroll outcome = result == GST_STATE_CHANGE_ASYNC ? Preroll::TimedOut : Preroll::FileFailed;
    for (;;) {
        const gint64 nLeftUs = std::max<gint64>(nDeadlineUs - g_get_monotonic_time(), 0);
        GstMessage* pMessage = gst_bus_timed_pop_filtered(
            pBus, nLeftUs * GST_USECOND,
            static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE));
        if (pMessage == nullptr) {
            break;
        }
        const bool bError = GST_MESSAGE_TYPE(pMessage) == GST_MESSAGE_ERROR;
        const bool bDone = !bError && GST_MESSAGE_SRC(pMessage) == GST_OBJECT(pGraph);
        if (bError) {
            outcome = IsFromOutput(pMessage, pOutput) ? Preroll::OutputFailed : Preroll::FileFailed;
        } else if (bDone) {
            outcome = Preroll::Done;
        }
        gst_message_unref(pMessage);
        if (bError || bDone) {
            break;
        }
    }
    gst_object_unref(pBus);
    return outcome;
}

// The element the automatic output settled on; null when it holds none.
GstRef ChosenOutput(GstElement* pOutput) {
    GstRef pChosen(nullptr, &gst_object_unref);
    if (!GST_IS_BIN(pOutput)) {
        return pChosen;
    }
    GstIterator* pIterator = gst_bin_iterate_elements(GST_BIN(pOutput));
    GValue item = G_VALUE_INIT;
    if (gst_iterator_next(pIterator, &item) == GST_ITERATOR_OK) {
        pChosen.reset(GST_ELEMENT(g_value_dup_object(&item)));
        g_value_unset(&item);
    }
    gst_iterator_free(pIterator);
    return pChosen;
}

QByteArray FactoryName(GstElement* pElement) {
    GstElementFactory* pFactory = gst_element_get_factory(pElement);
    return pFactory != nullptr
               ? QByteArray(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(pFactory)))
               : QByteArray();
}

// With no sound server or device to open, the automatic output plays into a sink that throws
// the sound away, and prerolls as if all were well.
bool IsStandIn(GstElement* pChosen) {
    if (pChosen == nullptr) {
        return true;
    }
    const QByteArray name = FactoryName(pChosen);
    return name == "fakesink" || name == "fakeaudiosink";
}

bool HasProperty(GstElement* pElement, const char* szName) {
    return g_object_class_find_property(G_OBJECT_GET_CLASS(pElement), szName) != nullptr;
}

// Where a stream on a sound server went, for the server to be asked whether that sink is muted;
// Muted already when the stream itself is. Nothing else this player may use says so.
SoundPreroll ServerStreamOf(GstElement* pChosen) {
    if (FactoryName(pChosen) != "pulsesink") {
        return {SoundCheck::Playable, QString()};
    }
    gboolean bStreamMuted = FALSE;
    if (HasProperty(pChosen, "mute")) {
        g_object_get(pChosen, "mute", &bStreamMuted, nullptr);
    }
    if (bStreamMuted) {
        return {SoundCheck::Muted, QString()};
    }
    QString strSink = QStringLiteral("@DEFAULT_SINK@");
    if (HasProperty(pChosen, "current-device")) {
        gchar* pszDevice = nullptr;
        g_object_get(pChosen, "current-device", &pszDevice, nullptr);
        if (pszDevice != nullptr && *pszDevice != '\0') {
            strSink = QString::fromUtf8(pszDevice);
        }
        g_free(pszDevice);
    }
    return {SoundCheck::Playable, strSink};
}

}  // namespace

SoundPreroll PrerollSoundOnGStreamer(const QString& strPath, const SoundCheckLimits& limits) {
    if (!gst_init_check(nullptr, nullptr, nullptr)) {
        return {SoundCheck::NoOutput, QString()};
    }
    GstRef pGraph(gst_element_factory_make("playbin", nullptr), &gst_object_unref);
    if (!pGraph) {
        return {SoundCheck::FileUnplayable, QString()};
    }
    gst_object_ref_sink(pGraph.get());
    // The same output the player makes; kept here to look inside once it has chosen.
    GstRef pOutput(gst_element_factory_make("autoaudiosink", nullptr), &gst_object_unref);
    if (!pOutput) {
        return {SoundCheck::NoOutput, QString()};
    }
    gst_object_ref_sink(pOutput.get());
    gchar* pszUri = gst_filename_to_uri(
        QFile::encodeName(QFileInfo(strPath).absoluteFilePath()).constData(), nullptr);
    if (pszUri == nullptr) {
        return {SoundCheck::FileUnplayable, QString()};
    }
    // Named as the player names its stream: the check's stream shows in a mixer for a moment.
    g_signal_connect(
        pGraph.get(), "element-setup",
        G_CALLBACK(+[](GstElement*, GstElement* pElement) { NameStreamForMixers(pElement); }),
        nullptr);
    g_object_set(pGraph.get(), "audio-sink", pOutput.get(), "flags", 0x02 /* audio only */, "uri",
                 pszUri, nullptr);
    g_free(pszUri);

    SoundPreroll preroll{SoundCheck::Playable, QString()};
    switch (PrerollInto(pGraph.get(), pOutput.get(), limits.nPreroll)) {
        case Preroll::FileFailed:
            preroll.check = SoundCheck::FileUnplayable;
            break;
        case Preroll::OutputFailed:
        case Preroll::TimedOut:
            preroll.check = SoundCheck::NoOutput;
            break;
        case Preroll::Done: {
            GstRef pChosen = ChosenOutput(pOutput.get());
            if (IsStandIn(pChosen.get())) {
                preroll.check = SoundCheck::NoOutput;
            } else {
                preroll = ServerStreamOf(pChosen.get());
            }
            break;
        }
    }
    gst_element_set_state(pGraph.get(), GST_STATE_NULL);
    return preroll;
}

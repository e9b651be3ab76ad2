#include "sound/gst/gst_sound_check.h"

#include <gst/gst.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <memory>

#include "sound/sound_file_probe.h"

namespace {

// A killed client ends at once; this only bounds one stuck in the kernel.
constexpr int kKilledClientMs = 2500;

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

enum class Answer { Given, Refused, None };

// Asks the sound server through its own command-line client, never through a shell, and gives
// up on it when it keeps the client waiting. None too when there is no client to ask.
Answer AskServer(const QStringList& arrArguments, std::chrono::milliseconds nLimit,
                 QByteArray& output) {
    const QString strClient = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    if (strClient.isEmpty()) {
        return Answer::None;
    }
    QProcess query;
    // Its answers are translated otherwise.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    query.setProcessEnvironment(environment);
    query.start(strClient, arrArguments);
    const int nLimitMs = static_cast<int>(nLimit.count());
    if (!query.waitForFinished(nLimitMs)) {
        query.kill();
        query.waitForFinished(kKilledClientMs);
        return Answer::None;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        return Answer::Refused;
    }
    output = query.readAllStandardOutput();
    return Answer::Given;
}

// A server that takes a connection and then says nothing holds the media library for half a
// minute before it gives up on it; the client is asked first, and can be stopped.
bool IsServerSilent(std::chrono::milliseconds nLimit) {
    if (QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        return false;
    }
    QByteArray output;
    return AskServer({QStringLiteral("info")}, nLimit, output) == Answer::None;
}

bool IsServerSinkMuted(const QString& strSink, std::chrono::milliseconds nLimit) {
    QByteArray output;
    if (AskServer({QStringLiteral("get-sink-mute"), strSink}, nLimit, output) != Answer::Given) {
        // No answer is no proof of silence.
        return false;
    }
    const QList<QByteArray> arrLines = output.split('\n');
    return std::any_of(arrLines.begin(), arrLines.end(),
                       [](const QByteArray& line) { return line.trimmed() == "Mute: yes"; });
}

// Both the sound's own stream and the device it goes to can be muted on a sound server.
bool IsOutputMuted(GstElement* pChosen, std::chrono::milliseconds nServerLimit) {
    if (FactoryName(pChosen) != "pulsesink") {
        // Nothing else this player may use says so.
        return false;
    }
    gboolean bStreamMuted = FALSE;
    if (HasProperty(pChosen, "mute")) {
        g_object_get(pChosen, "mute", &bStreamMuted, nullptr);
    }
    if (bStreamMuted) {
        return true;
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
    return IsServerSinkMuted(strSink, nServerLimit);
}

}  // namespace

SoundCheck CheckSoundOnGStreamer(const QString& strPath, const SoundCheckLimits& limits) {
    // A file that never gives its bytes would hold the preroll for good, where no bound of its
    // own applies.
    if (!IsSoundFileReadable(strPath, limits.nFileBound)) {
        return SoundCheck::FileUnplayable;
    }
    const QFileInfo info(strPath);
    if (IsServerSilent(limits.nServerAnswer) || !gst_init_check(nullptr, nullptr, nullptr)) {
        return SoundCheck::NoOutput;
    }
    GstRef pGraph(gst_element_factory_make("playbin", nullptr), &gst_object_unref);
    if (!pGraph) {
        return SoundCheck::FileUnplayable;
    }
    gst_object_ref_sink(pGraph.get());
    // The same output the player makes; kept here to look inside once it has chosen.
    GstRef pOutput(gst_element_factory_make("autoaudiosink", nullptr), &gst_object_unref);
    if (!pOutput) {
        return SoundCheck::NoOutput;
    }
    gst_object_ref_sink(pOutput.get());
    gchar* pszUri =
        gst_filename_to_uri(QFile::encodeName(info.absoluteFilePath()).constData(), nullptr);
    if (pszUri == nullptr) {
        return SoundCheck::FileUnplayable;
    }
    g_object_set(pGraph.get(), "audio-sink", pOutput.get(), "flags", 0x02 /* audio only */, "uri",
                 pszUri, nullptr);
    g_free(pszUri);

    SoundCheck check = SoundCheck::Playable;
    switch (PrerollInto(pGraph.get(), pOutput.get(), limits.nPreroll)) {
        case Preroll::FileFailed:
            check = SoundCheck::FileUnplayable;
            break;
        case Preroll::OutputFailed:
        case Preroll::TimedOut:
            check = SoundCheck::NoOutput;
            break;
        case Preroll::Done: {
            GstRef pChosen = ChosenOutput(pOutput.get());
            if (IsStandIn(pChosen.get())) {
                check = SoundCheck::NoOutput;
            } else if (IsOutputMuted(pChosen.get(), limits.nServerAnswer)) {
                check = SoundCheck::Muted;
            }
            break;
        }
    }
    gst_element_set_state(pGraph.get(), GST_STATE_NULL);
    return check;
}

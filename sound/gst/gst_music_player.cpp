#include "sound/gst/gst_music_player.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>

#include "platform/window_message.h"
#include "sound/sound_file_probe.h"

namespace {

// Opening prerolls the file; a file that has not prerolled by then is refused.
constexpr GstClockTime kOpenTimeout = 5 * GST_SECOND;
// Release waits for a sound still playing, but never for ever: a stalled sink would otherwise
// hang the program on its way out.
constexpr gint64 kReleaseMarginNs = 3 * GST_SECOND;
constexpr gint64 kReleaseUnknownNs = 30 * GST_SECOND;
// Without clock sync the sink reports the end once the last sample is in its buffer, which it
// holds for up to this long (the audio sinks' default buffer-time); stopping at once would cut
// off a sound that ends loud.
constexpr std::chrono::milliseconds kSinkBufferTime{200};

}  // namespace

CMusicPlayer::CMusicPlayer(QObject* pNotifyWnd, std::chrono::milliseconds nFileBound)
    : m_hNotifyWnd(pNotifyWnd), m_nFileBound(nFileBound) {
    m_initThread = std::thread([this] { InitNow(); });
}

CMusicPlayer::~CMusicPlayer() {
    Release();
}

void CMusicPlayer::WaitForInit() {
    // A second caller waits here until the first has joined, and then finds the start done.
    std::call_once(m_initJoined, [this] {
        if (m_initThread.joinable()) {
            m_initThread.join();
        }
    });
}

int CMusicPlayer::Init() {
    WaitForInit();
    return InitNow();
}

int CMusicPlayer::InitNow() {
    if (m_pEvent != nullptr) {
        return 1;
    }
    if (!gst_init_check(nullptr, nullptr, nullptr)) {
        return 2;
    }
    m_pGraph = gst_element_factory_make("playbin", nullptr);
    if (m_pGraph == nullptr) {
        return 3;
    }
    gst_object_ref_sink(m_pGraph);
    GstElement* pSink = gst_element_factory_make("autoaudiosink", nullptr);
    if (pSink == nullptr) {
        return 4;
    }
    // An alert is played from its start and has nothing to keep in step with, so a sound
    // card's sink writes the sound as it comes instead of placing it by the clock. Placed by
    // the clock, a sound prepared ahead would wait as long as it stood prerolled: the sink's
    // buffer starts counting when the stream opens, and the sound would be put that far into it
    // behind silence. Only sinks with such a buffer are told: one without (the stand-in when
    // there is no output) would then race through the sound instead of taking its time.
    g_signal_connect(m_pGraph, "element-setup", G_CALLBACK(+[](GstElement*, GstElement* pElement) {
                         const GType audioSink = g_type_from_name("GstAudioBaseSink");
                         if (audioSink != 0 && g_type_is_a(G_OBJECT_TYPE(pElement), audioSink)) {
                             g_object_set(pElement, "sync", FALSE, nullptr);
                         }
                     }),
                     nullptr);
    // Video and visualisations are never wanted; sound files may carry cover art.
    g_object_set(m_pGraph, "audio-sink", pSink, "flags", 0x02 /* audio only */, nullptr);
    m_pEvent = gst_element_get_bus(m_pGraph);
    if (m_pEvent == nullptr) {
        return 5;
    }
    {
        std::lock_guard lock(m_mutex);
        m_bNotifying = m_hNotifyWnd != nullptr;
        m_bDetached = false;
        m_bStopping = false;
    }
    gst_bus_set_sync_handler(m_pEvent, reinterpret_cast<GstBusSyncHandler>(&OnBusMessage), this,
                             nullptr);
    return 1;
}

int CMusicPlayer::OnBusMessage(GstBus* pBus, GstMessage* pMessage, void* pPlayer) {
    auto* pThis = static_cast<CMusicPlayer*>(pPlayer);
    std::function<void(GstBus*)> fnProbe;
    {
        std::lock_guard lock(pThis->m_mutex);
        if (pThis->m_bDetached) {
            gst_message_unref(pMessage);
            return GST_BUS_DROP;
        }
        ++pThis->m_nInHandler;
        fnProbe = pThis->m_fnBusProbe;
    }
    if (fnProbe) {
        fnProbe(pBus);
    }
    switch (GST_MESSAGE_TYPE(pMessage)) {
        case GST_MESSAGE_EOS:
            if (GST_MESSAGE_SRC(pMessage) == GST_OBJECT(pThis->m_pGraph)) {
                // The end is told once the sink's buffer has been heard too; an owner stopping
                // meanwhile is not kept waiting for it.
                {
                    std::unique_lock lock(pThis->m_mutex);
                    pThis->m_cvStopping.wait_for(lock, kSinkBufferTime,
                                                 [pThis] { return pThis->m_bStopping; });
                }
                pThis->Queue(EC_COMPLETE);
            }
            break;
        case GST_MESSAGE_ERROR:
            pThis->Queue(EC_ERRORABORT);
            break;
        default:
            break;
    }
    gst_message_unref(pMessage);
    // Told under the lock: once Release sees zero it may free the player, cv and all.
    std::lock_guard lock(pThis->m_mutex);
    if (--pThis->m_nInHandler == 0) {
        pThis->m_cvHandler.notify_all();
    }
    return GST_BUS_DROP;
}

void CMusicPlayer::SetBusProbe(std::function<void(GstBus*)> fnProbe) {
    std::lock_guard lock(m_mutex);
    m_fnBusProbe = std::move(fnProbe);
}

bool CMusicPlayer::IsWaitingForBusHandler() {
    std::lock_guard lock(m_mutex);
    return m_bWaitingForHandler;
}

void CMusicPlayer::Queue(long lEventCode) {
    std::lock_guard lock(m_mutex);
    if (lEventCode == EC_ERRORABORT) {
        if (m_bErrorQueued) {
            return;
        }
        m_bErrorQueued = true;
        // A file that fails while it is being opened is refused by Open's result alone; an
        // owner draining the queue from another thread meanwhile must not see it as well.
        if (m_bOpening) {
            return;
        }
    }
    m_bEnded = true;
    m_cvEnded.notify_all();
    // The event must be in the queue before the owner hears of it, or the owner may drain an
    // empty queue and never look again.
    m_arrEvents.push_back(lEventCode);
    if (m_bNotifying) {
        QCoreApplication::postEvent(m_hNotifyWnd, new QEvent(WM_PLAYER_EVENT));
    }
}

int CMusicPlayer::Open(const QString& strPath) {
    WaitForInit();
    if (m_pGraph == nullptr) {
        return 0;
    }
    if (IsReadyToPlay(strPath)) {
        return 1;
    }
    gst_element_set_state(m_pGraph, GST_STATE_NULL);
    // The file before stays set in the player element; a refused open must not let Play
    // sound it.
    m_bOpened = false;
    m_bReady = false;
    // Opening the file inside the player waits on it without a bound.
    if (!IsSoundFileReadable(strPath, m_nFileBound)) {
        return 0;
    }
    const QFileInfo info(strPath);
    gchar* pszUri =
        gst_filename_to_uri(QFile::encodeName(info.absoluteFilePath()).constData(), nullptr);
    if (pszUri == nullptr) {
        return 0;
    }
    g_object_set(m_pGraph, "uri", pszUri, nullptr);
    g_free(pszUri);
    {
        std::lock_guard lock(m_mutex);
        m_bEnded = false;
        m_bErrorQueued = false;
        m_bOpening = true;
    }
    GstStateChangeReturn result = gst_element_set_state(m_pGraph, GST_STATE_PAUSED);
    if (result == GST_STATE_CHANGE_ASYNC) {
        result = gst_element_get_state(m_pGraph, nullptr, nullptr, kOpenTimeout);
    }
    bool bFailed = result == GST_STATE_CHANGE_FAILURE || result == GST_STATE_CHANGE_ASYNC;
    {
        std::lock_guard lock(m_mutex);
        bFailed = bFailed || m_bErrorQueued;
        // A file that prerolled is played from here on, and its errors are the owner's.
        m_bOpening = bFailed;
    }
    if (bFailed) {
        // Its streaming threads are gone once it has stopped, and with them any late error.
        gst_element_set_state(m_pGraph, GST_STATE_NULL);
        std::lock_guard lock(m_mutex);
        m_bOpening = false;
        m_bErrorQueued = false;
        m_bEnded = false;
        return 0;
    }
    m_bOpened = true;
    m_bReady = true;
    m_strOpened = strPath;
    return 1;
}

bool CMusicPlayer::IsReadyToPlay(const QString& strPath) {
    if (!m_bReady || strPath != m_strOpened) {
        return false;
    }
    {
        // Whatever went wrong since the preroll is found out by prerolling again.
        std::lock_guard lock(m_mutex);
        if (m_bEnded || m_bErrorQueued) {
            return false;
        }
    }
    GstState state = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    return gst_element_get_state(m_pGraph, &state, &pending, 0) == GST_STATE_CHANGE_SUCCESS &&
           state == GST_STATE_PAUSED;
}

bool CMusicPlayer::Play() {
    WaitForInit();
    m_bPlaying = true;
    m_bReady = false;
    if (m_pGraph == nullptr || !m_bOpened) {
        return false;
    }
    return gst_element_set_state(m_pGraph, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void CMusicPlayer::SetStopping(bool bStopping) {
    std::lock_guard lock(m_mutex);
    m_bStopping = bStopping;
    m_cvStopping.notify_all();
}

int CMusicPlayer::Stop() {
    WaitForInit();
    if (m_pGraph == nullptr) {
        return 0;
    }
    // Down to nothing, which closes the stream on the sound server: a stream left open, even
    // paused, keeps the server's output awake until the next alert. Its streaming threads
    // are gone once this returns, and with them any late report of the sound stopped.
    m_bReady = false;
    SetStopping(true);
    if (gst_element_set_state(m_pGraph, GST_STATE_NULL) == GST_STATE_CHANGE_FAILURE) {
        SetStopping(false);
        return 0;
    }
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = false;
        m_bEnded = false;
        m_bErrorQueued = false;
    }
    m_bPlaying = false;
    return 1;
}

bool CMusicPlayer::WaitUntilEnded(std::chrono::nanoseconds nWait) {
    std::unique_lock lock(m_mutex);
    return m_cvEnded.wait_for(lock, nWait, [this] { return m_bEnded; });
}

qint64 CMusicPlayer::PositionMs() {
    WaitForInit();
    gint64 nPosition = 0;
    if (m_pGraph == nullptr || !gst_element_query_position(m_pGraph, GST_FORMAT_TIME, &nPosition)) {
        // A stopped player has closed its stream, and with it the position; it stands at the
        // start of the file it will play.
        return m_pGraph != nullptr && m_bOpened && !m_bPlaying ? 0 : -1;
    }
    return nPosition / GST_MSECOND;
}

bool CMusicPlayer::GetNextEvent(long& lEventCode) {
    // Only the queue is read, which needs nothing the start makes: an owner asking while the
    // media library still starts is not kept waiting.
    std::lock_guard lock(m_mutex);
    if (m_arrEvents.empty()) {
        return false;
    }
    lEventCode = m_arrEvents.front();
    m_arrEvents.pop_front();
    return true;
}

void CMusicPlayer::Release() {
    WaitForInit();
    if (m_pGraph == nullptr) {
        return;
    }
    GstState state = GST_STATE_NULL;
    gst_element_get_state(m_pGraph, &state, nullptr, 0);
    if (state == GST_STATE_PLAYING) {
        gint64 nPosition = 0, nDuration = 0;
        const bool bKnown = gst_element_query_position(m_pGraph, GST_FORMAT_TIME, &nPosition) &&
                            gst_element_query_duration(m_pGraph, GST_FORMAT_TIME, &nDuration) &&
                            nDuration > 0;
        const gint64 nWaitNs = bKnown
                                   ? std::max<gint64>(nDuration - nPosition, 0) + kReleaseMarginNs
                                   : kReleaseUnknownNs;
        WaitUntilEnded(std::chrono::nanoseconds(nWaitNs));
    }
    {
        // The owner hears nothing of what stopping the player reports.
        std::lock_guard lock(m_mutex);
        m_bNotifying = false;
    }
    // Stopping joins the streaming threads, so none of them can be on its way into the handler
    // after the count below has fallen to zero: taking the handler off the bus does not wait
    // for a thread that has already fetched it.
    SetStopping(true);
    gst_element_set_state(m_pGraph, GST_STATE_NULL);
    {
        std::unique_lock lock(m_mutex);
        m_bDetached = true;
        m_bWaitingForHandler = m_nInHandler > 0;
        m_cvHandler.wait(lock, [this] { return m_nInHandler == 0; });
        m_bWaitingForHandler = false;
    }
    if (m_pEvent != nullptr) {
        gst_bus_set_sync_handler(m_pEvent, nullptr, nullptr, nullptr);
        gst_object_unref(m_pEvent);
        m_pEvent = nullptr;
    }
    gst_object_unref(m_pGraph);
    m_pGraph = nullptr;
    m_bOpened = false;
    m_bPlaying = false;
    m_hNotifyWnd = nullptr;
    std::lock_guard lock(m_mutex);
    m_arrEvents.clear();
}

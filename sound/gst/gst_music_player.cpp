#include "sound/gst/gst_music_player.h"
#include "sound/gst/stream_identity.h"

#include <gst/gst.h>

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "sound/sound_file_probe.h"

namespace {

// Opening prerolls the file; a file that has not prerolled by then is refused.
constexpr std::chrono::seconds kOpenTimeout{5};
// Without clock sync the sink reports the end once the last sample is in its buffer, which it
// holds for up to this long (the audio sinks' default buffer-time); reporting the end at once
// would have the owner cut off a sound that ends loud.
constexpr std::chrono::milliseconds kSinkBufferTime{200};
// How much further the sound must have gone into the output before the owner hears of it again:
// often enough to tell a sound that stands still within a fraction of a second, seldom enough
// that the reports cost the owner nothing.
constexpr GstClockTime kProgressStep = 100 * GST_MSECOND;

}  // namespace

// What the player shares with its thread and with GStreamer's streaming threads. The bus
// handler holds it as long as the bus lives, so that a report still on its way when the player
// and its thread are gone finds it whole.
struct CMusicPlayer::SCore {
    using Ptr = std::shared_ptr<SCore>;

    SCore(QObject* pOwnerContext, std::function<void()> fnQueued, std::chrono::milliseconds nBound)
        : pContext(pOwnerContext), fnEventQueued(std::move(fnQueued)), nFileBound(nBound) {}

    QObject* const pContext;
    const std::function<void()> fnEventQueued;
    const std::chrono::milliseconds nFileBound;

    std::mutex mutex;
    // Wakes the player's thread: a call, the end of the player, a preroll's outcome, a stop.
    std::condition_variable cvWork;
    // Wakes the waits of tests: a playback has ended, or a call has been carried out.
    std::condition_variable cvEnded;
    struct SCall {
        Call call;
        QString strPath;
        unsigned nPlay;
    };
    std::deque<SCall> arrCalls;
    unsigned nStops = 0;  // counts the Stops, which make the report of an ending under way moot
    // The calls posted, and those the player's thread has carried out.
    unsigned nPosted = 0;
    unsigned nCarriedOut = 0;
    bool bQuit = false;
    bool bNotifying = true;  // the owner is there to be told
    std::deque<long> arrEvents;
    GstElement* pGraph = nullptr;  // set and cleared by the player's thread
    unsigned nPlaying = 0;         // the Play the current playback was started by
    unsigned nEnded = 0;           // the last Play whose playback has ended or failed
    bool bErrorQueued = false;     // one error report per playback is enough
    bool bOpening = false;         // a preroll is under way: an error refuses the file
    bool bOpenFailed = false;
    bool bPrerolled = false;
    // The sound is played: what goes into the output from now on is progress to be told.
    bool bPlayed = false;
    GstClockTime nProgressAt = GST_CLOCK_TIME_NONE;  // where in the sound it was told last
    bool bProgressQueued = false;                    // one report waits in the queue already
    std::function<void(GstBus*)> fnBusProbe;

    // Only the player's thread touches these.
    bool bOpened = false;           // the last open was accepted
    bool bReady = false;            // prerolled by the last open, neither played nor stopped since
    bool bRefusalReported = false;  // the last open was refused, and the owner told
    QString strOpened;

    // Under the lock. The event is in the queue before the owner hears of it, or the owner may
    // drain an empty queue and never look again.
    void QueueLocked(const std::shared_ptr<SCore>& pSelf, long lEventCode) {
        if (lEventCode == EC_ERRORABORT) {
            if (bErrorQueued) {
                return;
            }
            bErrorQueued = true;
        }
        nEnded = nPlaying;
        cvEnded.notify_all();
        PostLocked(pSelf, lEventCode);
    }
    // Under the lock: the event is queued and the owner told, unless the owner has gone.
    void PostLocked(const std::shared_ptr<SCore>& pSelf, long lEventCode) {
        if (!bNotifying) {
            return;
        }
        arrEvents.push_back(lEventCode);
        if (pContext == nullptr || !fnEventQueued) {
            return;
        }
        // Posted while the owner is known to be there; run on its thread, where it can only go
        // between calls, so the check there is the last word.
        QMetaObject::invokeMethod(
            pContext,
            [pWeak = std::weak_ptr<SCore>(pSelf)] {
                const std::shared_ptr<SCore> pCore = pWeak.lock();
                if (!pCore) {
                    return;
                }
                {
                    std::lock_guard lock(pCore->mutex);
                    if (!pCore->bNotifying) {
                        return;
                    }
                }
                // The owner may destroy the player from inside; the function is the core's.
                pCore->fnEventQueued();
            },
            Qt::QueuedConnection);
    }
    void Queue(const std::shared_ptr<SCore>& pSelf, long lEventCode) {
        std::lock_guard lock(mutex);
        QueueLocked(pSelf, lEventCode);
    }

    static GstBusSyncReply OnBusMessage(GstBus* pBus, GstMessage* pMessage, gpointer pData);
    static GstPadProbeReturn OnSoundData(GstPad* pPad, GstPadProbeInfo* pInfo, gpointer pData);
    static GstElement* MakeGraph(const std::shared_ptr<SCore>& pCore);
    static void Run(const std::shared_ptr<SCore>& pCore);
    void Close();
    void Refuse(const std::shared_ptr<SCore>& pSelf);
    bool IsReadyToPlay(const QString& strPath);
    void OpenNow(const std::shared_ptr<SCore>& pSelf, const QString& strPath);
    void PlayNow(const std::shared_ptr<SCore>& pSelf, unsigned nPlay);
    void StopNow();
};

GstBusSyncReply CMusicPlayer::SCore::OnBusMessage(GstBus* pBus, GstMessage* pMessage,
                                                  gpointer pData) {
    const Ptr& pCore = *static_cast<Ptr*>(pData);
    std::function<void(GstBus*)> fnProbe;
    GstElement* pGraph = nullptr;
    {
        std::lock_guard lock(pCore->mutex);
        fnProbe = pCore->fnBusProbe;
        pGraph = pCore->pGraph;
    }
    if (fnProbe) {
        fnProbe(pBus);
    }
    const bool bFromGraph = pGraph != nullptr && GST_MESSAGE_SRC(pMessage) == GST_OBJECT(pGraph);
    switch (GST_MESSAGE_TYPE(pMessage)) {
        case GST_MESSAGE_ASYNC_DONE:
            if (bFromGraph) {
                std::lock_guard lock(pCore->mutex);
                pCore->bPrerolled = true;
                pCore->cvWork.notify_all();
            }
            break;
        case GST_MESSAGE_EOS:
            if (bFromGraph) {
                // The end is told once the sink's buffer has been heard too; a stop meanwhile
                // makes the report moot, and is not kept waiting for it.
                std::unique_lock lock(pCore->mutex);
                const unsigned nStops = pCore->nStops;
                if (!pCore->cvWork.wait_for(lock, kSinkBufferTime, [&] {
                        return pCore->nStops != nStops || pCore->bQuit;
                    })) {
                    pCore->QueueLocked(pCore, EC_COMPLETE);
                }
            }
            break;
        case GST_MESSAGE_ERROR: {
            std::lock_guard lock(pCore->mutex);
            if (pCore->bOpening) {
                // A file that fails while it is being opened is refused by the open, once.
                pCore->bOpenFailed = true;
                pCore->cvWork.notify_all();
            } else {
                pCore->QueueLocked(pCore, EC_ERRORABORT);
            }
            break;
        }
        default:
            break;
    }
    gst_message_unref(pMessage);
    return GST_BUS_DROP;
}

// Runs on the streaming thread for everything that goes into the output. A sink takes the sound
// only as fast as its sound server plays it, and takes nothing while the server stands still:
// there its streaming thread waits for room, however long. The position a query gives then is
// that of the last sound taken and holds still as well, while the sink's clock runs on, as it
// goes by its own estimate of the server; so what goes in tells whether the sound moves on.
GstPadProbeReturn CMusicPlayer::SCore::OnSoundData(GstPad*, GstPadProbeInfo* pInfo,
                                                   gpointer pData) {
    const Ptr& pCore = *static_cast<Ptr*>(pData);
    GstBuffer* pBuffer = nullptr;
    if ((GST_PAD_PROBE_INFO_TYPE(pInfo) & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
        pBuffer = GST_PAD_PROBE_INFO_BUFFER(pInfo);
    } else if (GstBufferList* pList = GST_PAD_PROBE_INFO_BUFFER_LIST(pInfo);
               pList != nullptr && gst_buffer_list_length(pList) > 0) {
        pBuffer = gst_buffer_list_get(pList, 0);
    }
    const GstClockTime nAt = pBuffer != nullptr ? GST_BUFFER_PTS(pBuffer) : GST_CLOCK_TIME_NONE;
    std::lock_guard lock(pCore->mutex);
    // The sound that prerolls goes in before it is played, and tells nothing.
    if (!pCore->bPlayed) {
        return GST_PAD_PROBE_OK;
    }
    const GstClockTime nLast = pCore->nProgressAt;
    if (GST_CLOCK_TIME_IS_VALID(nAt) && GST_CLOCK_TIME_IS_VALID(nLast) && nAt >= nLast &&
        nAt < nLast + kProgressStep) {
        return GST_PAD_PROBE_OK;
    }
    pCore->nProgressAt = nAt;
    // An owner that has not drained the last report learns nothing more from a second.
    if (!std::exchange(pCore->bProgressQueued, true)) {
        pCore->PostLocked(pCore, EC_PROGRESS);
    }
    return GST_PAD_PROBE_OK;
}

// The playbin, with the handler on its bus; null when the media library cannot start or has no
// player or output.
GstElement* CMusicPlayer::SCore::MakeGraph(const Ptr& pCore) {
    if (!gst_init_check(nullptr, nullptr, nullptr)) {
        return nullptr;
    }
    GstElement* pGraph = gst_element_factory_make("playbin", nullptr);
    if (pGraph == nullptr) {
        return nullptr;
    }
    gst_object_ref_sink(pGraph);
    GstElement* pSink = gst_element_factory_make("autoaudiosink", nullptr);
    if (pSink == nullptr) {
        gst_object_unref(pGraph);
        return nullptr;
    }
    // An alert is played from its start and has nothing to keep in step with, so a sound
    // card's sink writes the sound as it comes instead of placing it by the clock. Placed by
    // the clock, a sound prepared ahead would wait as long as it stood prerolled: the sink's
    // buffer starts counting when the stream opens, and the sound would be put that far into it
    // behind silence. Only sinks with such a buffer are told: one without (the stand-in when
    // there is no output) would then race through the sound instead of taking its time.
    g_signal_connect(pGraph, "element-setup", G_CALLBACK(+[](GstElement*, GstElement* pElement) {
                         const GType audioSink = g_type_from_name("GstAudioBaseSink");
                         if (audioSink != 0 && g_type_is_a(G_OBJECT_TYPE(pElement), audioSink)) {
                             g_object_set(pElement, "sync", FALSE, nullptr);
                         }
                         NameStreamForMixers(pElement);
                     }),
                     nullptr);
    // Video and visualisations are never wanted; sound files may carry cover art.
    g_object_set(pGraph, "audio-sink", pSink, "flags", 0x02 /* audio only */, nullptr);
    // Like the bus handler, the probe keeps the core as long as the sink lives.
    if (GstPad* pSinkPad = gst_element_get_static_pad(pSink, "sink"); pSinkPad != nullptr) {
        gst_pad_add_probe(pSinkPad,
                          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER |
                                                       GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          &OnSoundData, new Ptr(pCore),
                          [](gpointer pData) { delete static_cast<Ptr*>(pData); });
        gst_object_unref(pSinkPad);
    }
    GstBus* pBus = gst_element_get_bus(pGraph);
    if (pBus == nullptr) {
        gst_object_unref(pGraph);
        return nullptr;
    }
    // The handler keeps the core until the bus itself goes, which no thread posting on it can
    // outrun: each holds the bus while it posts.
    gst_bus_set_sync_handler(pBus, &OnBusMessage, new Ptr(pCore),
                             [](gpointer pData) { delete static_cast<Ptr*>(pData); });
    gst_object_unref(pBus);
    return pGraph;
}

void CMusicPlayer::SCore::Close() {
    if (pGraph != nullptr) {
        // Down to nothing, which closes the stream on the sound server: a stream left open,
        // even paused, keeps the server's output awake until the next alert. The streaming
        // threads are gone once this returns, and with them any late report.
        gst_element_set_state(pGraph, GST_STATE_NULL);
    }
    bOpened = false;
    bReady = false;
    std::lock_guard lock(mutex);
    bOpening = false;
    bErrorQueued = false;
    bPlayed = false;
}

void CMusicPlayer::SCore::Refuse(const Ptr& pSelf) {
    Close();
    bRefusalReported = true;
    Queue(pSelf, EC_ERRORABORT);
}

bool CMusicPlayer::SCore::IsReadyToPlay(const QString& strPath) {
    if (!bReady || strPath != strOpened) {
        return false;
    }
    {
        // Whatever went wrong since the preroll is found out by prerolling again.
        std::lock_guard lock(mutex);
        if (bErrorQueued) {
            return false;
        }
    }
    GstState state = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    return gst_element_get_state(pGraph, &state, &pending, 0) == GST_STATE_CHANGE_SUCCESS &&
           state == GST_STATE_PAUSED;
}

void CMusicPlayer::SCore::OpenNow(const Ptr& pSelf, const QString& strPath) {
    if (pGraph != nullptr && IsReadyToPlay(strPath)) {
        return;
    }
    // The file before stays set in the player element; a refused open must not let Play
    // sound it.
    Close();
    bRefusalReported = false;
    // Opening the file inside the player waits on it without a bound.
    if (pGraph == nullptr || !IsSoundFileReadable(strPath, nFileBound)) {
        Refuse(pSelf);
        return;
    }
    gchar* pszUri = gst_filename_to_uri(
        QFile::encodeName(QFileInfo(strPath).absoluteFilePath()).constData(), nullptr);
    if (pszUri == nullptr) {
        Refuse(pSelf);
        return;
    }
    g_object_set(pGraph, "uri", pszUri, nullptr);
    g_free(pszUri);
    {
        std::lock_guard lock(mutex);
        bOpening = true;
        bOpenFailed = false;
        bPrerolled = false;
    }
    // Into an output that talks to a sound server this takes as long as the server does.
    const GstStateChangeReturn result = gst_element_set_state(pGraph, GST_STATE_PAUSED);
    bool bDone = result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
    bool bAbandoned = false;
    bool bFailed = false;
    {
        std::unique_lock lock(mutex);
        if (result == GST_STATE_CHANGE_ASYNC) {
            // The player's end need not wait for the preroll. Every call made before it is
            // carried out in its turn, so that the owner hears of each file it opened.
            bDone = cvWork.wait_for(lock, kOpenTimeout,
                                    [&] { return bPrerolled || bOpenFailed || bQuit; });
        }
        bAbandoned = bQuit;
        bFailed = !bDone || bOpenFailed || result == GST_STATE_CHANGE_FAILURE;
        // A file that prerolled is played from here on, and its errors are the owner's. One
        // that failed stays in its opening until it is closed: a second error it posts on its
        // way down is the same failure, which the refusal reports once.
        bOpening = bFailed;
    }
    if (bAbandoned) {
        // The player is going: nobody is told, and its thread closes everything next.
        return;
    }
    if (bFailed) {
        Refuse(pSelf);
        return;
    }
    bOpened = true;
    bReady = true;
    strOpened = strPath;
}

void CMusicPlayer::SCore::PlayNow(const Ptr& pSelf, unsigned nPlay) {
    {
        std::lock_guard lock(mutex);
        nPlaying = nPlay;
    }
    bReady = false;
    if (!bOpened) {
        // A refused file has been reported already; its owner needs to hear of it once.
        if (!bRefusalReported) {
            bRefusalReported = true;
            Queue(pSelf, EC_ERRORABORT);
        }
        return;
    }
    {
        // Set before the sound can move, so that none of its progress goes untold.
        std::lock_guard lock(mutex);
        bPlayed = true;
        nProgressAt = GST_CLOCK_TIME_NONE;
    }
    if (gst_element_set_state(pGraph, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        Queue(pSelf, EC_ERRORABORT);
    }
}

void CMusicPlayer::SCore::StopNow() {
    // Stopped and rewound, the file stays opened: the next Play prerolls it afresh.
    const bool bWasOpened = bOpened;
    Close();
    bOpened = bWasOpened;
}

// The player's thread: it alone changes the media library's state. It ends when the player
// goes, once the sound has stopped; the bus may keep the core a little longer.
void CMusicPlayer::SCore::Run(const Ptr& pCore) {
    GstElement* pMade = MakeGraph(pCore);
    {
        std::lock_guard lock(pCore->mutex);
        pCore->pGraph = pMade;
    }
    for (;;) {
        SCall call;
        {
            std::unique_lock lock(pCore->mutex);
            pCore->cvWork.wait(lock, [&] { return pCore->bQuit || !pCore->arrCalls.empty(); });
            if (pCore->bQuit) {
                break;
            }
            call = std::move(pCore->arrCalls.front());
            pCore->arrCalls.pop_front();
        }
        switch (call.call) {
            case Call::Open:
                pCore->OpenNow(pCore, call.strPath);
                break;
            case Call::Play:
                pCore->PlayNow(pCore, call.nPlay);
                break;
            case Call::Stop:
                pCore->StopNow();
                break;
        }
        {
            std::lock_guard lock(pCore->mutex);
            ++pCore->nCarriedOut;
        }
        pCore->cvEnded.notify_all();
    }
    pCore->Close();
    {
        std::lock_guard lock(pCore->mutex);
        pCore->pGraph = nullptr;
    }
    if (pMade != nullptr) {
        gst_object_unref(pMade);
    }
}

CMusicPlayer::CMusicPlayer(QObject* pContext, std::function<void()> fnEventQueued,
                           std::chrono::milliseconds nFileBound)
    : m_pCore(std::make_shared<SCore>(pContext, std::move(fnEventQueued), nFileBound)) {
    // Starting the media library scans its plugins, the first time for seconds; nothing waits
    // for it but the calls queued meanwhile.
    std::thread([pCore = m_pCore] { SCore::Run(pCore); }).detach();
}

CMusicPlayer::~CMusicPlayer() {
    Release();
}

void CMusicPlayer::Post(Call call, const QString& strPath) {
    {
        std::lock_guard lock(m_pCore->mutex);
        if (call == Call::Stop) {
            ++m_pCore->nStops;
        }
        m_pCore->arrCalls.push_back(SCore::SCall{call, strPath, m_nPlays});
        ++m_pCore->nPosted;
    }
    m_pCore->cvWork.notify_all();
}

bool CMusicPlayer::Open(const QString& strPath) {
    if (m_bReleased) {
        return false;
    }
    Post(Call::Open, strPath);
    return true;
}

bool CMusicPlayer::Play() {
    m_bPlaying = true;
    if (m_bReleased) {
        return false;
    }
    ++m_nPlays;
    Post(Call::Play, QString());
    return true;
}

bool CMusicPlayer::Stop() {
    m_bPlaying = false;
    if (m_bReleased) {
        return false;
    }
    Post(Call::Stop, QString());
    return true;
}

bool CMusicPlayer::GetNextEvent(long& lEventCode) {
    std::lock_guard lock(m_pCore->mutex);
    if (m_pCore->arrEvents.empty()) {
        return false;
    }
    lEventCode = m_pCore->arrEvents.front();
    m_pCore->arrEvents.pop_front();
    if (lEventCode == EC_PROGRESS) {
        m_pCore->bProgressQueued = false;
    }
    return true;
}

void CMusicPlayer::Release() {
    if (std::exchange(m_bReleased, true)) {
        return;
    }
    m_bPlaying = false;
    {
        std::lock_guard lock(m_pCore->mutex);
        // The owner hears nothing of what stopping the player reports.
        m_pCore->bNotifying = false;
        m_pCore->bQuit = true;
        m_pCore->arrCalls.clear();
        m_pCore->arrEvents.clear();
    }
    m_pCore->cvWork.notify_all();
}

bool CMusicPlayer::WaitUntilCarriedOut(std::chrono::nanoseconds nWait) {
    std::unique_lock lock(m_pCore->mutex);
    return m_pCore->cvEnded.wait_for(lock, nWait,
                                     [this] { return m_pCore->nCarriedOut == m_pCore->nPosted; });
}

bool CMusicPlayer::WaitUntilEnded(std::chrono::nanoseconds nWait) {
    std::unique_lock lock(m_pCore->mutex);
    return m_pCore->cvEnded.wait_for(lock, nWait, [this] { return m_pCore->nEnded == m_nPlays; });
}

qint64 CMusicPlayer::PositionMs() {
    if (!m_bPlaying) {
        // A stopped player stands at the start of the file it will play.
        return 0;
    }
    GstElement* pGraph = nullptr;
    {
        std::lock_guard lock(m_pCore->mutex);
        if (m_pCore->pGraph != nullptr) {
            pGraph = GST_ELEMENT(gst_object_ref(m_pCore->pGraph));
        }
    }
    gint64 nPosition = -1;
    if (pGraph != nullptr) {
        if (!gst_element_query_position(pGraph, GST_FORMAT_TIME, &nPosition)) {
            nPosition = -1;
        }
        gst_object_unref(pGraph);
    }
    return nPosition < 0 ? -1 : nPosition / GST_MSECOND;
}

void CMusicPlayer::SetBusProbe(std::function<void(GstBus*)> fnProbe) {
    std::lock_guard lock(m_pCore->mutex);
    m_pCore->fnBusProbe = std::move(fnProbe);
}

#pragma once

#include <QObject>
#include <QString>
#include <deque>

class IMessageBox;

// The engine's messages, shown one box at a time, each once the step that asked for it is done:
// a message box lets the windows be used while it is open, and so runs the event loop, in which
// a click must not run the engine half-way through a step.
class CMessageQueue final : public QObject {
    Q_OBJECT

  public:
    // The message box must outlive the queue.
    explicit CMessageQueue(IMessageBox& messageBox, QObject* pParent = nullptr);

    // %1 of the text, if it has one, is strFile.
    void Post(unsigned nTextId, unsigned nCaptionId, const QString& strFile);
    // Forgets what waits and ends the box that is open, for a window that has closed.
    void DropAll();

  private:
    void ShowAll();

    struct CQueuedMessage {
        unsigned nTextId;
        unsigned nCaptionId;
        QString strFile;
    };
    IMessageBox& m_rMessageBox;
    std::deque<CQueuedMessage> m_arrMessages;
    bool m_bShowing = false;  // a box is open; what comes meanwhile follows once it is answered
};

// The toolkit floor: the cheapest Qt Widgets program that shows a countdown, the yardstick
// bench/side_by_side.sh measures Vorlane against. It is naive on purpose, as anyone would first
// write it: a QWidget with a QLabel in a layout, whose text a precise one-second QTimer sets;
// the platform and style are Qt's own choice. What Vorlane costs above it is Vorlane's own.
//
//   floor [HH:MM:SS]
//
// Shows the countdown given (none by default) in a window of 390x410 outer pixels, as big as
// Vorlane's, and counts it down once Return is pressed, as Vorlane starts its countdown. At
// zero it stops: it has no alert.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QString>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

constexpr QSize kOuterSize(390, 410);

class CFloorWindow final : public QWidget {
  public:
    explicit CFloorWindow(int nSeconds) : m_nSecondsLeft(nSeconds) {
        setWindowTitle(QStringLiteral("floor"));
        auto* pLayout = new QVBoxLayout(this);
        m_pLabel = new QLabel(this);
        m_pLabel->setAlignment(Qt::AlignCenter);
        // As big and bold as Vorlane's time, so that a tick repaints as many pixels.
        QFont font = m_pLabel->font();
        font.setPixelSize(30);
        font.setBold(true);
        m_pLabel->setFont(font);
        pLayout->addWidget(m_pLabel);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1000);
        connect(&m_timer, &QTimer::timeout, this, &CFloorWindow::OnTick);
        resize(kOuterSize);
        ShowTime();
    }

  protected:
    void keyPressEvent(QKeyEvent* pEvent) override {
        if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
            if (!m_timer.isActive() && m_nSecondsLeft > 0) {
                m_timer.start();
            }
            return;
        }
        QWidget::keyPressEvent(pEvent);
    }

    // The window manager tells the frame only once the window is framed; the outer size is
    // what is compared, so the inside gives way to the frame.
    void moveEvent(QMoveEvent* pEvent) override {
        QWidget::moveEvent(pEvent);
        const QSize inner = kOuterSize - (frameGeometry().size() - size());
        if (isVisible() && inner != size()) {
            resize(inner);
        }
    }

  private:
    void OnTick() {
        --m_nSecondsLeft;
        ShowTime();
        if (m_nSecondsLeft <= 0) {
            m_timer.stop();
        }
    }

    void ShowTime() {
        m_pLabel->setText(QStringLiteral("%1:%2:%3")
                              .arg(m_nSecondsLeft / 3600, 2, 10, QLatin1Char('0'))
                              .arg(m_nSecondsLeft / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(m_nSecondsLeft % 60, 2, 10, QLatin1Char('0')));
    }

    QLabel* m_pLabel = nullptr;
    QTimer m_timer;
    int m_nSecondsLeft;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int nSeconds = 0;
    if (argc > 1) {
        const QTime time = QTime::fromString(QString::fromLocal8Bit(argv[1]), u"hh:mm:ss");
        if (!time.isValid()) {
            std::fprintf(stderr, "floor: the countdown is HH:MM:SS\n");
            return 2;
        }
        nSeconds = time.msecsSinceStartOfDay() / 1000;
    }
    CFloorWindow window(nSeconds);
    window.show();
    return app.exec();
}

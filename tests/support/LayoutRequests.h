#pragma once

// Counts the layout requests that reach a widget or any widget inside it,
// for the tests of refreshes that must leave a laid-out panel as it is.

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>

class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(QWidget& root) : m_root(root) { qApp->installEventFilter(this); }
    ~LayoutRequests() override { qApp->removeEventFilter(this); }

    int count() const { return int(m_receivers.size()); }
    // The receivers, each as its class and object name, for a failure's message.
    QString receivers() const { return m_receivers.join(QStringLiteral(", ")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::LayoutRequest && widget && (widget == &m_root || m_root.isAncestorOf(widget)))
            m_receivers << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('/')
                               + widget->objectName();
        return false;
    }

private:
    QWidget& m_root;
    QStringList m_receivers;
};

// Lets the event loop run until a turn of `turn` passes with no layout
// request inside `root` (at most about two seconds): a panel just shown can
// take several turns to settle on a loaded machine, and a test that counts
// the requests of a later refresh must not count the first layout's.
inline void settleLayout(QWidget& root, std::chrono::milliseconds turn = std::chrono::milliseconds(20))
{
    for (int i = 0; i < 100; ++i) {
        LayoutRequests requests(root);
        QEventLoop loop;
        QTimer::singleShot(turn, &loop, &QEventLoop::quit);
        loop.exec();
        if (requests.count() == 0)
            return;
    }
}

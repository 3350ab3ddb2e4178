// A generic plugin that the start-up benchmark loads into the programs it starts
// (QT_QPA_GENERIC_PLUGINS=quorvaprimodisegno): once the window named in QUORVA_FINESTRA_ATTESA (its
// objectName) has been painted on screen, the process ends at once, so that the time of the
// whole process is the time to its first window drawn, and its peak memory that of its start.
// On a window system with a server of its own (X) the window is drawn once the server has taken
// in the image: the process waits for a reply of the server's before it ends, so that a program
// is not charged with the server's work of a window that the floor leaves unfinished.

#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class Attesa : public QObject {
public:
    explicit Attesa(QString finestra) : m_finestra(std::move(finestra)) {}

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() != QEvent::Paint || m_visto)
            return false;
        auto* w = qobject_cast<QWidget*>(oggetto);
        if (w && w->window()->objectName() == m_finestra && w->window()->isVisible()) {
            m_visto = true;
            // After the painting under way has been flushed, and the server has drawn it.
            QTimer::singleShot(0, [] {
                QGuiApplication::sync();
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QString m_finestra;
    bool m_visto = false;
};

} // namespace

class PrimoDisegno : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "PrimoDisegno.json")
public:
    QObject* create(const QString& chiave, const QString&) override
    {
        const QString finestra = qEnvironmentVariable("QUORVA_FINESTRA_ATTESA");
        if (chiave.compare(QLatin1String("quorvaprimodisegno"), Qt::CaseInsensitive) != 0 || finestra.isEmpty())
            return nullptr;
        auto* attesa = new Attesa(finestra);
        qApp->installEventFilter(attesa);
        return attesa;
    }
};

#include "PrimoDisegno.moc"

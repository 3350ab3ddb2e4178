// The plugin that holds Qt WebEngine (see platform/WebView.h): the program loads it the first time
// it shows a web page, so that a start which shows none never maps the engine.

#include "platform/WebEngine.h"

#include <QObject>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

// The view and the WebPage handed out are one object: deleting the widget ends the page, and a
// parent widget, when there is one, deletes it with its other children.
class Page : public QWebEngineView, public platform::WebPage {
public:
    Page(QWidget* parent, Events events) : QWebEngineView(parent), m_events(std::move(events))
    {
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (m_events.loadFinished)
                m_events.loadFinished(ok);
        });
        connect(this, &QWebEngineView::titleChanged, this, [this](const QString& title) {
            if (m_events.titleChanged)
                m_events.titleChanged(title);
        });
        // Without a handler, or when it answers false for the chain and host, the certificate is
        // rejected. The error is copied because the signal gives it as const and accepting or
        // rejecting changes it.
        connect(page(), &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
            QWebEngineCertificateError e(error);
            if (m_events.certificate && m_events.certificate(e.certificateChain(), e.url().host()))
                e.acceptCertificate();
            else
                e.rejectCertificate();
        });
    }

    QWidget* widget() override { return this; }
    // The base class is named because a bare setUrl() would call this override again without end;
    // url() and title() do the same.
    void setUrl(const QUrl& url) override { QWebEngineView::setUrl(url); }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        // The result arrives after this function has returned, so the lambda takes done over; an
        // empty one is allowed.
        page()->runJavaScript(script, [done = std::move(done)](const QVariant& v) {
            if (done)
                done(v);
        });
    }

private:
    Events m_events;
};

class Engine : public QObject, public platform::WebEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUORVA_WEBENGINE_IID)
    Q_INTERFACES(platform::WebEngine)

public:
    platform::WebPage* createPage(QWidget* parent, platform::WebPage::Events events) override
    {
        // The caller gets a bare pointer; without a parent, deleting the page is left to the
        // caller.
        return new Page(parent, std::move(events));
    }

    QString version() const override
    {
        return QStringLiteral("Qt WebEngine %1 (Chromium %2)")
            .arg(QString::fromLatin1(qWebEngineVersion()), QString::fromLatin1(qWebEngineChromiumVersion()));
    }
};

} // namespace

#include "WebEnginePlugin.moc"

#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

class QSslCertificate;

namespace platform {

class WebPage;

// A web page shown inside a window, through Qt WebEngine. The engine is large (mapping its
// libraries alone takes several times what the rest of the program takes to start), so it lives in
// a plugin beside the executable (see WebEngineLoader.h), loaded the first time a view is made or its version is asked:
// a run that shows no web page never maps it.
//
// When the plugin cannot be loaded the view says so in its place, loads nothing, and reports every
// load as failed.
class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent);
    ~WebView() override;

    // Whether the engine is there and the page shown.
    bool available() const { return m_page != nullptr; }
    void setUrl(const QUrl& url);
    QUrl url() const;
    QString title() const;
    // Runs a script in the page; done receives its result (an invalid value without a page).
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done);
    // Decides on a certificate that the engine's own checks refused: true accepts it. Without a
    // check every such certificate is refused.
    using CertificateCheck = std::function<bool(const QList<QSslCertificate>& chain, const QString& host)>;
    void setCertificateCheck(CertificateCheck check);

    // The engine and the browser it is built on ("Qt WebEngine 6.4.2 (Chromium 90.0.4430.228)"),
    // loading the plugin when needed; empty when it cannot be loaded.
    static QString engineVersion();

signals:
    void loadFinished(bool ok);
    void titleChanged(const QString& title);

private:
    WebPage* m_page = nullptr;     // its view is a child of this widget
    QUrl m_url;
    CertificateCheck m_check;
};

} // namespace platform
